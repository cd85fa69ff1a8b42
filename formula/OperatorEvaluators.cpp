// Evaluators of the arithmetic, comparison, logical and mathematical
// operators and of number constants. Operands are scalars or per-bar
// arrays; where an operand has no value the result is 0 (not the invalid
// value), and a division by zero gives 0 without a message (the rules of
// the binary operators are in OperatorRules.h).
#include <algorithm>
#include <cmath>

#include "app/FormulaSeries.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/ArithmeticChain.h"
#include "formula/FormulaValues.h"
#include "formula/OperatorRules.h"
#include "formula/OperatorTable.h"

namespace {

using namespace operator_rules;

// Each child is evaluated with its own context: per-bar values stay in that context, while a
// scalar comes back as the return value, so Combine needs both. A missing child makes Evaluate
// return InvalidValue, and with a scalar on the other side the result is then 0.
template <typename Op>
double BinaryOperator(CExpToken* node, FormulaSeries* context, CExpression* formula, double* left, double* right,
                      FormulaSeries* leftContext, FormulaSeries* rightContext) {
    // A chain of arithmetic operators goes through one pass over the bars.
    if constexpr (kChainedOperator<Op>) {
        // A false return falls through to the ordinary evaluation of both operands. For Power the
        // block is not compiled in, so a power is combined from its two children here.
        double value = InvalidValue;
        if (EvaluateArithmeticChain(node, context, formula, &value)) return value;
    }
    *left = formula->Evaluate(node->m_pLeft, leftContext);
    *right = formula->Evaluate(node->m_pRight, rightContext);
    // Arrays of 5 and 3 bars give 5 results, of which bars 3 and 4 are 0 because the right operand
    // has no value there.
    return Combine<Op>(context, leftContext->GetValues(), leftContext->GetCount(), *left, rightContext->GetValues(),
                       rightContext->GetCount(), *right);
}

// A unary rule pairs Allowed, the domain test, with Apply, which runs once Allowed has passed.
// CombineUnary filters out InvalidValue before both, so neither tests for it.
struct Abs {
    static bool Allowed(double) { return true; }
    static double Apply(double a) { return std::fabs(a); }
};
// An operand without a value gives 0, not 1, because CombineUnary answers before Apply is reached.
// NOT of 5 is 0 and NOT of 0 is 1.
struct Not {
    static bool Allowed(double) { return true; }
    static double Apply(double a) { return a == 0 ? 1 : 0; }
};
// Both expressions must name their operand `a`. The parentheses around `(void)a, true` keep its
// comma from splitting the macro arguments.
#define CORVEL_MATH(Name, expr, condition)                      \
    struct Name {                                               \
        static bool Allowed(double a) { return condition; }     \
        static double Apply(double a) { return expr; }          \
    };
// Logx alone has a restricted domain in this list: 0 or -1 gives 0 instead of reaching std::log.
CORVEL_MATH(Sin, std::sin(a), ((void)a, true))
CORVEL_MATH(Cos, std::cos(a), ((void)a, true))
CORVEL_MATH(Exp, std::exp(a), ((void)a, true))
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
    // NOT keeps its operand in the right child, the other unary codes in the left.
    CExpToken* operand = node->m_byCode == CExpToken::kNot ? node->m_pRight : node->m_pLeft;
    *left = formula->Evaluate(operand, leftContext);
    // With kReportsDomain a scalar such as SQRT(-1) gives 0 and can add message -1004; the same
    // value inside an array gives 0 silently.
    return CombineUnary<Op, kReportsDomain>(context, leftContext->GetValues(), leftContext->GetCount(), *left);
}

// Leaves the contexts alone, so the parent operator sees a scalar operand.
double NumberConstant(CExpToken* node, FormulaSeries*, CExpression*, double*, double*, FormulaSeries*, FormulaSeries*) {
    return node->GetNumber();
}

}  // namespace

// A code that neither this function nor the statement operators fill stays null, and Evaluate then
// resolves its node as a leaf by name.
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
    table[kSquareRootCode] = UnaryOperator<SquareRoot, true>;
    table[155] = UnaryOperator<Logx, true>;
    table[156] = UnaryOperator<Tg>;
    table[157] = UnaryOperator<Ctg>;
    table[158] = UnaryOperator<Asin>;
    table[159] = UnaryOperator<Acos>;
    table[160] = UnaryOperator<Atan>;
    table[CExpToken::kNumber] = NumberConstant;
}
