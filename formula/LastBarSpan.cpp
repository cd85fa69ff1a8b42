/*
 * Works out how many of the latest bars a compiled formula needs by walking its expression trees
 * from the root down. Operators and bar-by-bar functions take the largest span of their operands,
 * and window functions add their look-back to the span of their series. Names lead to the
 * statements they refer to, whose spans are remembered for the length of one walk. Whatever the
 * walker does not recognise counts as unbounded, and one unbounded statement makes the answer the
 * whole series. A new function therefore stays correct without an entry here, only slower.
 */
#include "formula/LastBarSpan.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CFunExpresion.h"
#include "formula/ExpHolders.h"
#include "formula/functions/ConditionFunctions.h"
#include "formula/functions/MarketDataFunctions.h"
#include "formula/functions/MathFunctions.h"
#include "formula/functions/MovingAverages.h"
#include "formula/functions/ReferenceFunctions.h"

namespace {

// Kept apart from kWholeSeries, which is 0, because inside the walk a span of 0 means a constant.
constexpr int kUnbounded = -1;
// Periods beyond this read the whole series of any real chart.
constexpr int kLongestPeriod = 100000;
// Deeper trees and reference chains are left to the whole series.
constexpr int kMaxDepth = 200;

bool IsPointwiseOperator(BYTE code) {
    switch (code) {
    case CExpToken::kPlus:
    case CExpToken::kMinus:
    case CExpToken::kMultiply:
    case CExpToken::kDivide:
    case CExpToken::kPower:
    case CExpToken::kLess:
    case CExpToken::kGreater:
    case CExpToken::kEqual:
    case CExpToken::kGreaterEqual:
    case CExpToken::kLessEqual:
    case CExpToken::kNotEqual:
    case CExpToken::kOr:
    case CExpToken::kAnd:
    case CExpToken::kAbs:
    case CExpToken::kNot: return true;
    // Relies on the codes from kSin to kAtan being contiguous and all working bar by bar; a code
    // inserted between them would be taken as pointwise too.
    default: return code >= CExpToken::kSin && code <= CExpToken::kAtan;
    }
}

bool IsBarField(BuiltinEvaluator fn) {
    return fn == EvalOpen || fn == EvalHigh || fn == EvalLow || fn == EvalClose || fn == EvalVol || fn == EvalAmount;
}

bool IsPointwiseFunction(BuiltinEvaluator fn) {
    return fn == EvalIf || fn == EvalAbs || fn == EvalMax || fn == EvalMin || fn == EvalNot;
}

// Spans add up: the sum of two spans, unbounded when either is or when it
// grows past any period.
int Add(int span, int more) {
    // The limit is tested before adding, so the sum may pass it once but cannot overflow; the next
    // addition then gives unbounded.
    if (span == kUnbounded || more < 0 || span > kLongestPeriod) return kUnbounded;
    return span + more;
}

class SpanWalker {
public:
    // Bars the node's last value reads (0 for a constant).
    int Node(CExpression* formula, const CExpToken* node, int depth) {
        if (!formula || !node || depth > kMaxDepth) return kUnbounded;
        if (node->m_byCode == CExpToken::kNumber) return 0;
        if (IsPointwiseOperator(node->m_byCode)) {
            if (!node->m_pLeft && !node->m_pRight) return kUnbounded;
            int span = 0;
            // A unary operator has only one child. Operands are read at the same bar, so their
            // spans overlap and the largest one counts: MA(C,5)-REF(C,1) has spans 5 and 2 and
            // needs 5.
            for (const CExpToken* child : {node->m_pLeft, node->m_pRight}) {
                if (!child) continue;
                const int s = Node(formula, child, depth + 1);
                if (s == kUnbounded) return kUnbounded;
                span = std::max(span, s);
            }
            return span;
        }
        if (node->m_byCode == CExpToken::kName) return Name(formula, node, depth);
        if (node->m_byCode == CExpToken::kCall) return Call(formula, node, depth);
        return kUnbounded;
    }

    // Bars a statement's last value reads.
    int Statement(CExpValue* value, int depth) {
        if (!value || value->IsExternal() || depth > kMaxDepth) return kUnbounded;
        // A name defined again later reads whichever definition stands
        // before its use: left to the whole series.
        if (value->GetLatestEarlier()) return kUnbounded;
        if (const auto it = m_spans.find(value); it != m_spans.end()) return it->second;
        // The placeholder must be stored before the walk below: a statement that reaches itself
        // through other names then finds it and comes out unbounded instead of recursing.
        m_spans[value] = kUnbounded;  // a statement that reads itself
        CExpression* formula = value->GetFormula();
        const int span = formula ? Node(formula, formula->GetRoot(), depth + 1) : kUnbounded;
        m_spans[value] = span;
        return span;
    }

private:
    int Name(CExpression* formula, const CExpToken* node, int depth) {
        const CString* name = node->GetTextPtr();
        if (!name) return kUnbounded;
        int kind = 0;
        // The lookup also reports the kind of name found. Only parameters (6) and statements (4)
        // are followed; other kinds give no span.
        CValue* value = formula->LookupName(*name, &kind, -1);
        if (!value) return kUnbounded;
        if (kind == 6) return 0;  // a parameter: one number for the run
        if (kind != 4 || !value->TestValueFlags(CValue::kIsExpValue)) return kUnbounded;
        return Statement(dynamic_cast<CExpValue*>(value), depth + 1);
    }

    // A period argument: a number written in the formula or a parameter.
    static bool ConstantPeriod(CExpression* formula, const CExpToken* node, int least, int& period) {
        if (!node) return false;
        double v = 0;
        if (node->m_byCode == CExpToken::kNumber) {
            v = node->GetNumber();
        } else if (node->m_byCode == CExpToken::kName && node->GetTextPtr()) {
            int kind = 0;
            CValue* value = formula->LookupName(*node->GetTextPtr(), &kind, -1);
            if (kind != 6 || !value || !value->TestValueFlags(CValue::kIsNumeric)) return false;
            v = value->GetValue(nullptr);
        } else {
            return false;
        }
        // These tests come before the cast, since converting a NaN or an out-of-range double to
        // int is undefined. A period of 2.5 is refused rather than rounded.
        if (!std::isfinite(v) || v != std::floor(v) || v < least || v > kLongestPeriod) return false;
        period = static_cast<int>(v);
        return true;
    }

    int Call(CExpression* formula, const CExpToken* node, int depth) {
        const auto* holder = static_cast<const CallHolder*>(node->m_pObject);
        // Stays null when the call's target is not a CFunExpresion, and such a call is left
        // unbounded.
        const auto* function = holder ? dynamic_cast<const CFunExpresion*>(holder->m_pFunction) : nullptr;
        if (!function) return kUnbounded;
        const BuiltinEvaluator fn = function->m_pfnEvaluate;
        const CArgumentList* args = holder->m_pArgs;
        const int count = args ? args->GetCount() : 0;
        // A bar field reads just its own bar. With arguments it may mean other data, so it gets no
        // span.
        if (IsBarField(fn)) return count == 0 ? 1 : kUnbounded;
        auto argument = [&](int i) { return Node(formula, args->GetAt(i), depth + 1); };
        if (IsPointwiseFunction(fn) || fn == EvalCross) {
            // The argument count must match the declared one, so a malformed call is never given a
            // span.
            if (count != function->m_wParamCount || count == 0) return kUnbounded;
            int span = 0;
            for (int i = 0; i < count; ++i) {
                const int s = argument(i);
                if (s == kUnbounded) return kUnbounded;
                span = std::max(span, s);
            }
            // CROSS compares each bar with the one before.
            return fn == EvalCross ? Add(span, 1) : span;
        }
        // Window functions: a series and a constant period.
        if (count != 2) return kUnbounded;
        // least is the smallest period whose look-back is known, and back corrects the period to
        // the extra bars read. A window of n bars includes the current one and reaches n-1 further
        // back, while REF by n reaches the full n.
        int least = 0, back = 0;
        if (fn == EvalMa || fn == EvalHhv || fn == EvalLlv) least = 1, back = -1;
        else if (fn == EvalCount || fn == EvalSum) least = 2, back = -1;  // a period of 0 or 1 counts from bar 0
        else if (fn == EvalRef) least = 0, back = 0;
        else return kUnbounded;
        int period = 0;
        if (!ConstantPeriod(formula, args->GetAt(1), least, period)) return kUnbounded;
        const int series = argument(0);
        // A constant first argument turns the roles of the two around.
        if (series == kUnbounded || series == 0) return kUnbounded;
        // MA(REF(C,1),5) has a series span of 2 and adds 5-1, giving 6.
        return Add(series, period + back);
    }

    // Spans by statement. They depend on the current parameter values, so a walker must not be
    // kept for a later run.
    std::map<const CValue*, int> m_spans;
};

}  // namespace

int LastBarsSpan(CExpression& formula, int lastBars) {
    if (lastBars < 1) return kWholeSeries;
    SpanWalker walker;
    int span = 0;
    const CExpressionMap* statements = formula.GetVarMap();
    const int count = statements ? statements->GetOrderedCount() : 0;
    for (int i = 0; i < count; ++i) {
        // An entry that is not a CExpValue becomes null here, which Statement reports as
        // unbounded.
        const int s = walker.Statement(dynamic_cast<CExpValue*>(statements->GetOrderedAt(i)), 0);
        if (s == kUnbounded) return kWholeSeries;
        span = std::max(span, s);
    }
    // A formula without statements is a single expression, measured from its root.
    if (count == 0) {
        const int s = walker.Node(&formula, formula.GetRoot(), 0);
        if (s == kUnbounded) return kWholeSeries;
        span = s;
    }
    // Each further bar wanted moves the window back by one: a span of 6 with 2 last bars needs 7.
    // A constant formula still gets one bar for each value.
    return std::max(span, 1) + lastBars - 1;
}
