#include "formula/BarExpressions.h"

#include <cmath>
#include <cstdint>

#include "app/FormulaSeries.h"
#include "formula/BarLanes.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/CFunExpresion.h"
#include "formula/ExpHolders.h"
#include "formula/FormulaValues.h"
#include "formula/OperatorRules.h"
#include "formula/OperatorTable.h"
#include "formula/SameCalculation.h"
#include "formula/functions/ConditionFunctions.h"
#include "formula/functions/FunctionFrame.h"

namespace {

enum class Kind { kOperand, kPlus, kMinus, kTimes, kDivide, kMax, kMin, kAbs };

// Longer expressions are left to the nested evaluation.
constexpr size_t kMaxNodes = 64;

// The kind of a node that computes; kOperand for any other. args: the
// call's arguments (MAX, MIN, ABS).
Kind KindOf(const CExpToken* node, CArgumentList** args) {
    switch (node->m_byCode) {
    case CExpToken::kPlus: return Kind::kPlus;
    case CExpToken::kMinus: return Kind::kMinus;
    case CExpToken::kMultiply: return Kind::kTimes;
    case CExpToken::kDivide: return Kind::kDivide;
    case CExpToken::kCall: break;
    default: return Kind::kOperand;
    }
    const auto* holder = static_cast<const CallHolder*>(node->m_pObject);
    const CValue* function = holder ? holder->m_pFunction : nullptr;
    if (!function || !function->TestValueFlags(CValue::kIsFunction) || !holder->m_pArgs) return Kind::kOperand;
    const BuiltinEvaluator evaluator = static_cast<const CFunExpresion*>(function)->m_pfnEvaluate;
    const int count = holder->m_pArgs->GetCount();
    *args = holder->m_pArgs;
    if ((evaluator == EvalMax || evaluator == EvalMin) && count == 2)
        return evaluator == EvalMax ? Kind::kMax : Kind::kMin;
    if (evaluator == EvalAbs && count == 1) return Kind::kAbs;
    return Kind::kOperand;
}

}  // namespace

struct BarExpressions::Node {
    Kind kind = Kind::kOperand;
    CExpToken* token = nullptr;
    int left = -1, right = -1;  // the nodes read (ABS: left)
    int operand = -1;           // kOperand: its entry in m_Operands
    int context = 0;            // the expression it belongs to
    bool perBar = false;        // it reads a per-bar operand
    bool root = false;          // an expression's value (read from its block)
};

struct BarExpressions::Operand {
    int level = 0;  // nesting below the expression's root
    std::unique_ptr<FormulaSeries> series;
    double value = 0;
    const FormulaNumber* values = nullptr;  // per bar; null for a number
};

BarExpressions::BarExpressions() = default;
BarExpressions::~BarExpressions() = default;

int BarExpressions::Collect(CExpToken* node, int level, int context) {
    if (!node || m_Nodes.size() >= kMaxNodes) return -1;
    // The same calculation as an earlier node: computed once.
    for (size_t j = 0; j < m_Nodes.size(); ++j) {
        int depth = 0;
        if (m_Nodes[j].token && SameCalculation(m_Nodes[j].token, node, m_pFormula, &depth)) return static_cast<int>(j);
    }
    CArgumentList* args = nullptr;
    Node n;
    n.kind = KindOf(node, &args);
    n.token = node;
    n.context = context;
    if (n.kind == Kind::kOperand) {
        n.operand = static_cast<int>(m_Operands.size());
        m_Operands.emplace_back();
        m_Operands.back().level = level;
    } else if (n.kind == Kind::kAbs) {
        if ((n.left = Collect(args->GetAt(0), level + 1, context)) < 0) return -1;
    } else if (n.kind == Kind::kMax || n.kind == Kind::kMin) {
        if ((n.left = Collect(args->GetAt(0), level + 1, context)) < 0) return -1;
        if ((n.right = Collect(args->GetAt(1), level + 1, context)) < 0) return -1;
    } else {
        if ((n.left = Collect(node->m_pLeft, level + 1, context)) < 0) return -1;
        if ((n.right = Collect(node->m_pRight, level + 1, context)) < 0) return -1;
    }
    m_Nodes.push_back(n);
    return static_cast<int>(m_Nodes.size()) - 1;
}

bool BarExpressions::Prepare(CExpToken* const* roots, int count, FormulaSeries* const* contexts, CExpression* formula) {
    m_pFormula = formula;
    m_Nodes.clear();
    m_Operands.clear();
    m_Roots.clear();
    m_Contexts.assign(contexts, contexts + count);
    m_nWork = 0;
    for (int k = 0; k < count; ++k) {
        // Plain calculations only: evaluating one changes nothing else.
        int depth = 0;
        if (!formula || !contexts[k] || contexts[k]->TestFlags(FormulaSeries::kOneBarRequest) ||
            !SameCalculation(roots[k], roots[k], formula, &depth))
            return false;
        const int root = Collect(roots[k], 0, k);
        if (root < 0) return false;
        m_Nodes[static_cast<size_t>(root)].root = true;
        m_Roots.push_back(root);
    }
    for (const Node& n : m_Nodes) m_nWork += n.kind != Kind::kOperand;
    if (m_nWork == 0) return false;
    // Each expression must be per bar: one that reads no per-bar operand
    // is refused below.
    // The operands in evaluation order (left to right), each in a context
    // copied from its expression's, at its nesting depth.
    m_nCount = 0;
    for (Node& n : m_Nodes) {
        if (n.kind != Kind::kOperand) {
            const bool left = m_Nodes[static_cast<size_t>(n.left)].perBar;
            const bool right = n.right >= 0 && m_Nodes[static_cast<size_t>(n.right)].perBar;
            n.perBar = left || right;
            // A computation over numbers alone would give one number: the
            // nested evaluation's scalar rules are not repeated here.
            if (!n.perBar) return false;
            continue;
        }
        Operand& operand = m_Operands[static_cast<size_t>(n.operand)];
        operand.series = std::make_unique<FormulaSeries>();
        operand.series->Init(m_Contexts[static_cast<size_t>(n.context)]);
        EvaluationDepthShift shift(operand.level);
        operand.value = formula->Evaluate(n.token, operand.series.get());
        operand.values = operand.series->GetValues();
        n.perBar = operand.values != nullptr;
        if (n.perBar != (operand.value == SeriesMarker)) return false;
        if (!n.perBar) continue;
        const int bars = operand.series->GetCount();
        if (bars <= 0 || (m_nCount > 0 && bars != m_nCount)) return false;
        m_nCount = bars;
    }
    for (int root : m_Roots)
        if (!m_Nodes[static_cast<size_t>(root)].perBar) return false;
    m_Slots.assign(m_Nodes.size() * kBlock, 0);
    m_Direct.assign(m_Nodes.size(), nullptr);
    // Numbers are the same at every bar.
    for (const Node& n : m_Nodes)
        if (n.kind == Kind::kOperand && !n.perBar) {
            double* const r = m_Slots.data() + static_cast<size_t>(&n - m_Nodes.data()) * kBlock;
            for (int t = 0; t < kBlock; ++t) r[t] = m_Operands[static_cast<size_t>(n.operand)].value;
        }
    return m_nCount > 0;
}

namespace {

constexpr Lanes kNoneLanes = {InvalidValue, InvalidValue};

// Two bars of an operator as operator_rules::Result gives them: the
// operation where both operands have a value and the rule allows it, else
// the fill value.
template <Kind kind>
inline Lanes Operator(Lanes a, Lanes b) {
    LaneMask ok = (a != kNoneLanes) & (b != kNoneLanes);
    Lanes v;
    if constexpr (kind == Kind::kPlus) v = a + b;
    else if constexpr (kind == Kind::kMinus) v = a - b;
    else if constexpr (kind == Kind::kTimes) v = a * b;
    else {
        v = a / b;
        ok &= b != Lanes{0, 0};
    }
    return ok ? v : BothLanes(operator_rules::kFill);
}

// Calls f with the lane reader of a node's values.
template <typename F>
void WithLanes(const double* slot, const FormulaNumber* numbers, F&& f) {
    if (numbers) f(NumberLanes{numbers});
    else f(BlockLanes{slot});
}

template <Kind kind, typename X, typename Y>
void OperatorBlock(X x, Y y, double* r) {
    for (int t = 0; t < BarExpressions::kBlock; t += 2) StoreLanes(r + t, Operator<kind>(x.At(t), y.At(t)));
}

// MAX or MIN: the first operand where it is strictly greater (smaller);
// no value where a per-bar operand has none (a number is taken as it is).
template <bool kHigh, typename X, typename Y>
void ChooseBlock(X x, Y y, bool xBar, bool yBar, double* r) {
    const LaneMask all = {-1, -1};
    for (int t = 0; t < BarExpressions::kBlock; t += 2) {
        const Lanes a = x.At(t), b = y.At(t);
        const LaneMask valid = (xBar ? LaneMask(a != kNoneLanes) : all) & (yBar ? LaneMask(b != kNoneLanes) : all);
        const LaneMask first = kHigh ? LaneMask(a > b) : LaneMask(a < b);
        StoreLanes(r + t, valid ? (first ? a : b) : kNoneLanes);
    }
}

// ABS: the sign bit cleared, as fabs does; no value stays none.
template <typename X>
void AbsBlock(X x, double* r) {
    const LaneMask magnitude = {INT64_MAX, INT64_MAX};
    for (int t = 0; t < BarExpressions::kBlock; t += 2) {
        const Lanes a = x.At(t);
        const Lanes abs = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(a) & magnitude);
        StoreLanes(r + t, a != kNoneLanes ? abs : kNoneLanes);
    }
}

}  // namespace

// Whole blocks are computed (values past len are never read). A whole
// block of an operand that is no expression's value is read where it is;
// the last bars, fewer than a block, are copied into the operand's block.
// Every per-bar operand is looked at for a NaN (the last bar of an odd
// count alone). The results need no look: over operands without a NaN, an
// operation makes only the processor's one default NaN (the same bits in a
// lane and in a scalar register), so whichever of two such NaN an
// operation passes on, the bits are the same.
bool BarExpressions::Block(int i0, int len) {
    LaneMask nan = {0, 0};
    bool lastNaN = false;
    for (size_t k = 0; k < m_Nodes.size(); ++k) {
        const Node& n = m_Nodes[k];
        double* const r = m_Slots.data() + k * kBlock;
        m_Direct[k] = nullptr;
        if (n.kind == Kind::kOperand) {
            if (!n.perBar) continue;
            const FormulaNumber* const values = m_Operands[static_cast<size_t>(n.operand)].values + i0;
            int t = 0;
            if (len == kBlock && !n.root) {
                m_Direct[k] = values;
                for (; t < kBlock; t += 2) {
                    const Lanes v = NumberLanes{values}.At(t);
                    nan |= v != v;
                }
                continue;
            }
            for (int j = 0; j < len; ++j) r[j] = values[j].m_dValue;
            for (; t + 2 <= len; t += 2) {
                const Lanes v = LoadLanes(r + t);
                nan |= v != v;
            }
            if (t < len) lastNaN |= r[t] != r[t];
            continue;
        }
        const size_t left = static_cast<size_t>(n.left), right = static_cast<size_t>(n.right >= 0 ? n.right : n.left);
        const double* const x = m_Slots.data() + left * kBlock;
        const double* const y = m_Slots.data() + right * kBlock;
        WithLanes(x, m_Direct[left], [&](auto a) {
            if (n.kind == Kind::kAbs) {
                AbsBlock(a, r);
                return;
            }
            WithLanes(y, m_Direct[right], [&](auto b) {
                switch (n.kind) {
                case Kind::kPlus: OperatorBlock<Kind::kPlus>(a, b, r); break;
                case Kind::kMinus: OperatorBlock<Kind::kMinus>(a, b, r); break;
                case Kind::kTimes: OperatorBlock<Kind::kTimes>(a, b, r); break;
                case Kind::kDivide: OperatorBlock<Kind::kDivide>(a, b, r); break;
                case Kind::kMax:
                case Kind::kMin: {
                    const bool xBar = m_Nodes[left].perBar, yBar = m_Nodes[right].perBar;
                    if (n.kind == Kind::kMax) ChooseBlock<true>(a, b, xBar, yBar, r);
                    else ChooseBlock<false>(a, b, xBar, yBar, r);
                    break;
                }
                case Kind::kAbs:
                case Kind::kOperand: break;
                }
            });
        });
    }
    return !(nan[0] | nan[1]) && !lastNaN;
}
