// The per-bar rules of the binary operators and the combination of two
// evaluated operands (scalars or per-bar arrays) into an operator's result:
// shared by the operator evaluators and the one-pass evaluation of operator
// chains. Where an operand has no value the result is 0 (not the invalid
// value), and a division by zero gives 0.
#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "app/FormulaSeries.h"
#include "formula/FormulaValues.h"
#include "formula/OperatorTable.h"

namespace operator_rules {

inline constexpr double kFill = 0.0;  // start value of every bar of an operator's result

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

// The operators that a chain of them evaluates in one pass (ArithmeticChain.h):
// all but the power.
template <typename Op>
inline constexpr bool kChainedOperator = !std::is_same_v<Op, Power>;

// One bar of a binary operator: the operation where both operands have a
// value and it is allowed, else the fill value. Written as one store per
// bar so that the loops need no branch.
template <typename Op>
inline double Result(bool valid, double x, double y) {
    return valid && Op::Allowed(x, y) ? Op::Apply(x, y) : kFill;
}

// The operator over two scalars.
template <typename Op>
inline double ScalarResult(double x, double y) {
    return Result<Op>(x != InvalidValue && y != InvalidValue, x, y);
}

// SQRT: a root where the operand is at least 0 (a NaN is not), else the
// fill value.
struct SquareRoot {
    static bool Allowed(double a) { return a >= 0; }
    static double Apply(double a) { return std::sqrt(a); }
};

inline void FillValue(FormulaNumber* out, int from, int to) {
    for (int i = from; i < to; ++i) out[i].m_dValue = kFill;
}

// The operator over evaluated operands: `a` and `b` are the per-bar values
// (null for a scalar), `left` and `right` what the operands' evaluation
// returned. A per-bar result goes into the context (the series marker is
// returned), a scalar result is returned.
template <typename Op>
double Combine(FormulaSeries* context, const FormulaNumber* a, int countA, double left, const FormulaNumber* b,
               int countB, double right) {
    if (!a && !b) {
        if (left == InvalidValue || right == InvalidValue) return kFill;
        if (!Op::Allowed(left, right)) return kFill;
        return Op::Apply(left, right);
    }
    if (!context) return InvalidValue;
    if (!a) countA = 0;
    if (!b) countB = 0;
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
        if (right != SeriesMarker) {
            const double y = right;
            if (y != InvalidValue) {
                to = count;
                for (int i = start; i < count; ++i) {
                    const double x = values[i].m_dValue;
                    out[i].m_dValue = Result<Op>(x != InvalidValue, x, y);
                }
            }
        } else if (left != SeriesMarker) {
            const double x = left;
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

// A unary operator over its evaluated operand: `a` the per-bar values (null
// for a scalar), `left` what the operand's evaluation returned. A scalar
// outside the operator's domain is reported when kReportsDomain.
template <typename Op, bool kReportsDomain = false>
double CombineUnary(FormulaSeries* context, const FormulaNumber* a, int count, double left) {
    if (!a) {
        if (left == InvalidValue) return kFill;
        if (!Op::Allowed(left)) {
            if (kReportsDomain) ReportUnderRule(context, -1004);
            return kFill;
        }
        return Op::Apply(left);
    }
    if (!context) return InvalidValue;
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

}  // namespace operator_rules
