// Evaluators of the arithmetic, comparison, logical and mathematical
// operators and of number constants. Operands are scalars or per-bar
// arrays; where an operand has no value the result is 0 (not the invalid
// value), and a division by zero gives 0 without a message.
#include <algorithm>
#include <cmath>

#include "app/FormulaSeries.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/FormulaValues.h"
#include "formula/OperatorTable.h"

namespace {

constexpr double kFill = 0.0;  // start value of every bar of an operator's result

struct Plus {
    static bool Allowed(double, double) { return true; }
    static double Apply(double a, double b) { return a + b; }
};
struct Minus {
    static bool Allowed(double, double) { return true; }
    static double Apply(double a, double b) { return a - b; }
};
struct Times {
    static bool Allowed(double, double) { return true; }
    static double Apply(double a, double b) { return a * b; }
};
struct Divide {
    static bool Allowed(double, double b) { return b != 0; }
    static double Apply(double a, double b) { return a / b; }
};
struct Power {
    static bool Allowed(double, double) { return true; }
    static double Apply(double a, double b) { return std::pow(a, b); }
};
#define CORVEL_COMPARISON(Name, expr)                                    \
    struct Name {                                                        \
        static bool Allowed(double, double) { return true; }             \
        static double Apply(double a, double b) { return (expr) ? 1 : 0; } \
    };
CORVEL_COMPARISON(Less, a < b)
CORVEL_COMPARISON(Greater, a > b)
CORVEL_COMPARISON(Equal, a == b)
CORVEL_COMPARISON(GreaterEqual, a >= b)
CORVEL_COMPARISON(LessEqual, a <= b)
CORVEL_COMPARISON(NotEqual, a != b)
CORVEL_COMPARISON(Or, a != 0 || b != 0)
CORVEL_COMPARISON(And, a != 0 && b != 0)
#undef CORVEL_COMPARISON

// One bar of a binary operator: the operation where both operands have a
// value and it is allowed, else the fill value. Written as one store per
// bar (the result array holds the fill value already) so that the loops
// need no branch.
template <typename Op>
inline double Result(bool valid, double x, double y) {
    return valid && Op::Allowed(x, y) ? Op::Apply(x, y) : kFill;
}

inline void FillValue(FormulaNumber* out, int from, int to) {
    for (int i = from; i < to; ++i) out[i].m_dValue = kFill;
}

template <typename Op>
double BinaryOperator(CExpToken* node, FormulaSeries* context, CExpression* formula, double* left, double* right,
                      FormulaSeries* leftContext, FormulaSeries* rightContext) {
    *left = formula->Evaluate(node->m_pLeft, leftContext);
    *right = formula->Evaluate(node->m_pRight, rightContext);
    const FormulaNumber* a = leftContext->GetValues();
    const FormulaNumber* b = rightContext->GetValues();
    if (!a && !b) {
        if (*left == InvalidValue || *right == InvalidValue) return kFill;
        if (!Op::Allowed(*left, *right)) return kFill;
        return Op::Apply(*left, *right);
    }
    if (!context) return InvalidValue;
    const int countA = a ? leftContext->GetCount() : 0;
    const int countB = b ? rightContext->GetCount() : 0;
    const int count = std::max(countA, countB);
    // Every item is written below: the result array is not filled first.
    FormulaNumber* out = context->AllocForOverwrite(count);
    if (!out) return InvalidValue;
    const int start = std::min(std::max(StartIndex(context, 0), 0), count);
    int from = start, to = start;  // the bars computed; the rest hold the fill value
    if (a && b) {
        // Bars beyond the shorter operand have no value of it.
        to = std::max(start, std::min(countA, countB));
        for (int i = start; i < to; ++i) {
            const double x = a[i].m_dValue, y = b[i].m_dValue;
            out[i].m_dValue = Result<Op>(x != InvalidValue && y != InvalidValue, x, y);
        }
    } else {
        const FormulaNumber* values = a ? a : b;
        if (*right != SeriesMarker) {
            const double y = *right;
            if (y != InvalidValue) {
                to = count;
                for (int i = start; i < count; ++i) {
                    const double x = values[i].m_dValue;
                    out[i].m_dValue = Result<Op>(x != InvalidValue, x, y);
                }
            }
        } else if (*left != SeriesMarker) {
            const double x = *left;
            if (x != InvalidValue) {
                to = count;
                for (int i = start; i < count; ++i) {
                    const double y = values[i].m_dValue;
                    out[i].m_dValue = Result<Op>(y != InvalidValue, x, y);
                }
            }
        }
    }
    FillValue(out, 0, from);
    FillValue(out, to, count);
    return SeriesMarker;
}

struct Abs {
    static bool Allowed(double) { return true; }
    static double Apply(double a) { return std::fabs(a); }
};
struct Not {
    static bool Allowed(double) { return true; }
    static double Apply(double a) { return a == 0 ? 1 : 0; }
};
#define CORVEL_MATH(Name, expr, condition)                      \
    struct Name {                                               \
        static bool Allowed(double a) { return condition; }     \
        static double Apply(double a) { return expr; }          \
    };
CORVEL_MATH(Sin, std::sin(a), ((void)a, true))
CORVEL_MATH(Cos, std::cos(a), ((void)a, true))
CORVEL_MATH(Exp, std::exp(a), ((void)a, true))
CORVEL_MATH(Sqrt, std::sqrt(a), a >= 0)
CORVEL_MATH(Logx, std::log(a), a > 0)
CORVEL_MATH(Tg, std::tan(a), ((void)a, true))
CORVEL_MATH(Ctg, 1 / std::tan(a), ((void)a, true))
CORVEL_MATH(Asin, std::asin(a), ((void)a, true))
CORVEL_MATH(Acos, std::acos(a), ((void)a, true))
CORVEL_MATH(Atan, std::atan(a), ((void)a, true))
#undef CORVEL_MATH

template <typename Op, bool kReportsDomain = false>
double UnaryOperator(CExpToken* node, FormulaSeries* context, CExpression* formula, double* left, double*,
                     FormulaSeries* leftContext, FormulaSeries*) {
    CExpToken* operand = node->m_byCode == CExpToken::kNot ? node->m_pRight : node->m_pLeft;
    *left = formula->Evaluate(operand, leftContext);
    const FormulaNumber* a = leftContext->GetValues();
    if (!a) {
        if (*left == InvalidValue) return kFill;
        if (!Op::Allowed(*left)) {
            if (kReportsDomain) ReportUnderRule(context, -1004);
            return kFill;
        }
        return Op::Apply(*left);
    }
    if (!context) return InvalidValue;
    const int count = leftContext->GetCount();
    FormulaNumber* out = context->AllocForOverwrite(count);
    if (!out) return InvalidValue;
    const int start = std::min(std::max(StartIndex(context, 0), 0), count);
    FillValue(out, 0, start);
    for (int i = start; i < count; ++i) {
        const double x = a[i].m_dValue;
        out[i].m_dValue = x != InvalidValue && Op::Allowed(x) ? Op::Apply(x) : kFill;
    }
    return SeriesMarker;
}

double NumberConstant(CExpToken* node, FormulaSeries*, CExpression*, double*, double*, FormulaSeries*, FormulaSeries*) {
    return node->GetNumber();
}

}  // namespace

void RegisterArithmeticOperators(OperatorEvaluator* table) {
    table[CExpToken::kPlus] = BinaryOperator<Plus>;
    table[CExpToken::kMinus] = BinaryOperator<Minus>;
    table[CExpToken::kMultiply] = BinaryOperator<Times>;
    table[CExpToken::kDivide] = BinaryOperator<Divide>;
    table[CExpToken::kPower] = BinaryOperator<Power>;
    table[CExpToken::kLess] = BinaryOperator<Less>;
    table[CExpToken::kGreater] = BinaryOperator<Greater>;
    table[CExpToken::kEqual] = BinaryOperator<Equal>;
    table[CExpToken::kGreaterEqual] = BinaryOperator<GreaterEqual>;
    table[CExpToken::kLessEqual] = BinaryOperator<LessEqual>;
    table[CExpToken::kNotEqual] = BinaryOperator<NotEqual>;
    table[CExpToken::kOr] = BinaryOperator<Or>;
    table[CExpToken::kAnd] = BinaryOperator<And>;
    table[CExpToken::kAbs] = UnaryOperator<Abs>;
    table[CExpToken::kNot] = UnaryOperator<Not>;
    table[151] = UnaryOperator<Sin>;
    table[152] = UnaryOperator<Cos>;
    table[153] = UnaryOperator<Exp>;
    table[154] = UnaryOperator<Sqrt, true>;
    table[155] = UnaryOperator<Logx, true>;
    table[156] = UnaryOperator<Tg>;
    table[157] = UnaryOperator<Ctg>;
    table[158] = UnaryOperator<Asin>;
    table[159] = UnaryOperator<Acos>;
    table[160] = UnaryOperator<Atan>;
    table[CExpToken::kNumber] = NumberConstant;
}
