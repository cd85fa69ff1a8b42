#include "formula/ArithmeticChain.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "app/FormulaSeries.h"
#include "formula/BarLanes.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/ExpHolders.h"
#include "formula/FollowingOperand.h"
#include "formula/FormulaValues.h"
#include "formula/OperatorRules.h"
#include "formula/OperatorTable.h"
#include "formula/SameCalculation.h"
#include "formula/functions/BarCounters.h"
#include "formula/functions/MovingAverages.h"
#include "formula/functions/ReferenceFunctions.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace operator_rules;

// Longer chains are evaluated operator by operator (never met in practice).
constexpr int kMaxOperators = 64;
// Bars per block: every intermediate value of a block stays in the
// first-level cache.
constexpr int kBlock = 256;

// The arithmetic operators, the comparisons, AND and OR.
bool IsChained(const CExpToken* node) {
    if (!node) return false;
    switch (node->m_byCode) {
    case CExpToken::kPlus:
    case CExpToken::kMinus:
    case CExpToken::kMultiply:
    case CExpToken::kDivide:
    case CExpToken::kLess:
    case CExpToken::kGreater:
    case CExpToken::kEqual:
    case CExpToken::kGreaterEqual:
    case CExpToken::kLessEqual:
    case CExpToken::kNotEqual:
    case CExpToken::kAnd:
    case CExpToken::kOr:
        return true;
    default:
        return false;
    }
}

// SQRT over a part of the chain: one operand, taken into the pass as the
// operators are (its operand the left child).
bool IsChainedRoot(const CExpToken* node) { return node && node->m_byCode == kSquareRootCode && node->m_pLeft; }

bool IsCall(const CExpToken* node) { return node && node->m_byCode == CExpToken::kCall; }

// Calls f with the rule of an operator code of the chain.
template <typename F>
auto WithRule(BYTE code, F&& f) {
    switch (code) {
    case CExpToken::kPlus:
        return f(Plus{});
    case CExpToken::kMinus:
        return f(Minus{});
    case CExpToken::kMultiply:
        return f(Times{});
    case CExpToken::kDivide:
        return f(Divide{});
    case CExpToken::kLess:
        return f(Less{});
    case CExpToken::kGreater:
        return f(Greater{});
    case CExpToken::kEqual:
        return f(Equal{});
    case CExpToken::kGreaterEqual:
        return f(GreaterEqual{});
    case CExpToken::kLessEqual:
        return f(LessEqual{});
    case CExpToken::kNotEqual:
        return f(NotEqual{});
    case CExpToken::kAnd:
        return f(And{});
    default:
        return f(Or{});
    }
}

// A value on the operand stack of a block: a scalar, the block's bars in a
// block of its own, or (a whole block) read where they are.
struct BlockValue {
    double scalar = 0;
    const double* bars = nullptr;
    const FormulaNumber* numbers = nullptr;
    bool PerBar() const { return bars || numbers; }
};

// Two bars of a block operand from bar t on, by its kind.
struct ScalarLanes {
    Lanes v;
    Lanes At(int) const { return v; }
};

// Calls f with the lane reader of a block value.
template <typename F>
void WithLanes(const BlockValue& v, F&& f) {
    if (v.numbers) f(NumberLanes{v.numbers});
    else if (v.bars) f(BlockLanes{v.bars});
    else f(ScalarLanes{BothLanes(v.scalar)});
}

// 1 where a lane's test holds, else 0 (a comparison's value).
inline Lanes OneWhere(LaneMask test) { return test ? Lanes{1, 1} : Lanes{0, 0}; }

// Two bars of an operator as Result gives them: the operation is made on
// both and kept where both operands have a value and the rule allows it.
// A comparison of lanes is what the scalar comparison is on each (one
// with a NaN is false, != true).
template <typename Op>
inline Lanes LaneResult(Lanes a, Lanes b) {
    constexpr Lanes kNone = {InvalidValue, InvalidValue};
    constexpr Lanes kZero = {0, 0};
    Lanes v;
    LaneMask ok = (a != kNone) & (b != kNone);
    if constexpr (std::is_same_v<Op, Plus>) v = a + b;
    else if constexpr (std::is_same_v<Op, Minus>) v = a - b;
    else if constexpr (std::is_same_v<Op, Times>) v = a * b;
    else if constexpr (std::is_same_v<Op, Divide>) {
        v = a / b;
        ok &= b != kZero;
    } else if constexpr (std::is_same_v<Op, Less>) v = OneWhere(a < b);
    else if constexpr (std::is_same_v<Op, Greater>) v = OneWhere(a > b);
    else if constexpr (std::is_same_v<Op, Equal>) v = OneWhere(a == b);
    else if constexpr (std::is_same_v<Op, GreaterEqual>) v = OneWhere(a >= b);
    else if constexpr (std::is_same_v<Op, LessEqual>) v = OneWhere(a <= b);
    else if constexpr (std::is_same_v<Op, NotEqual>) v = OneWhere(a != b);
    else if constexpr (std::is_same_v<Op, And>) v = OneWhere((a != kZero) & (b != kZero));
    else {
        static_assert(std::is_same_v<Op, Or>);
        v = OneWhere((a != kZero) | (b != kZero));
    }
    return ok ? v : Lanes{kFill, kFill};
}

// One operator over a whole block into r (every block is computed whole;
// bars past the last hold earlier values and are never stored).
template <typename Op>
void BlockOperator(const BlockValue& x, const BlockValue& y, double* r) {
    static_assert(kBlock % 2 == 0);
    WithLanes(x, [&](auto a) {
        WithLanes(y, [&](auto b) {
            for (int t = 0; t < kBlock; t += 2) StoreLanes(r + t, LaneResult<Op>(a.At(t), b.At(t)));
        });
    });
}

// SQRT over a whole block into r, as CombineUnary<SquareRoot> gives each
// bar: the correctly rounded root (one instruction, scalar or two lanes,
// the same bits) where the operand has a value of at least 0.
inline Lanes LaneRoot(Lanes a) {
#if defined(__SSE2__)
    return _mm_sqrt_pd(a);
#else
    return Lanes{std::sqrt(a[0]), std::sqrt(a[1])};
#endif
}
void BlockRoot(const BlockValue& x, double* r) {
    constexpr Lanes kNone = {InvalidValue, InvalidValue};
    WithLanes(x, [&](auto a) {
        for (int t = 0; t < kBlock; t += 2) {
            const Lanes v = a.At(t);
            const LaneMask ok = (v != kNone) & (v >= Lanes{0, 0});
            StoreLanes(r + t, ok ? LaneRoot(v) : Lanes{kFill, kFill});
        }
    });
}

// The values of len bars into a block (the last bars, fewer than a block)
// and back (a whole block two bars at a time).
inline void CopyIn(const FormulaNumber* values, double* block, int len) {
    for (int t = 0; t < len; ++t) block[t] = values[t].m_dValue;
}
inline void CopyOut(const double* block, FormulaNumber* values, int len) {
    if (len == kBlock) {
        for (int t = 0; t < kBlock; t += 2) {
            const Lanes v = LoadLanes(block + t);
            values[t].m_dValue = v[0];
            values[t + 1].m_dValue = v[1];
        }
        return;
    }
    for (int t = 0; t < len; ++t) values[t].m_dValue = block[t];
}

// Scratch blocks of a chain: the thread's kept array when no other chain
// holds it (a chain inside an operand's evaluation makes its own).
class BlockScratch {
public:
    explicit BlockScratch(size_t size) {
        std::vector<double>& kept = Kept();
        if (t_held) {
            m_own.resize(size);
            m_data = m_own.data();
            return;
        }
        t_held = m_holds = true;
        if (kept.size() < size) kept.resize(size);
        m_data = kept.data();
    }
    ~BlockScratch() {
        if (m_holds) t_held = false;
    }
    BlockScratch(const BlockScratch&) = delete;
    BlockScratch& operator=(const BlockScratch&) = delete;
    double* data() { return m_data; }

private:
    static std::vector<double>& Kept() {
        static thread_local std::vector<double> kept;
        return kept;
    }
    static thread_local bool t_held;
    std::vector<double> m_own;
    double* m_data = nullptr;
    bool m_holds = false;
};
thread_local bool BlockScratch::t_held = false;

// One step of the chain in evaluation order (operands before their
// operator): an operator, or operand number `operand`.
struct Step {
    BYTE code = 0;  // 0: an operand
    int operand = -1;
};

// The operands of a chain: each evaluated into a series of its own, or
// taken from an earlier operand that is the same calculation.
struct Operand {
    CExpToken* node = nullptr;
    int level = 0;  // nesting below the top operator (its operands: 1)
    int sameAs = -1;
    std::unique_ptr<FormulaSeries> series;
    double value = InvalidValue;
    // A short HHV or LLV read block by block (its series stays empty until
    // the chain needs its values whole).
    std::unique_ptr<ShortWindowExtremes> window;
    bool PerBar() const { return window || series->GetValues(); }
    int Count() const { return window ? window->Count() : series->GetCount(); }
};

class Chain {
public:
    Chain(CExpToken* top, FormulaSeries* context, CExpression* formula) : m_pContext(context), m_pFormula(formula) {
        m_bCollected = Collect(top, 0);
    }

    // A chain of two operators or more (or one over two EMAs side by side),
    // whose every operator the depth cap lets through as it would the
    // nested evaluation.
    bool Worth() const {
        return m_bCollected && (m_nOperators >= 2 || HasPair()) &&
               EvaluationDepth() + m_nDeepestOperator <= kMaxEvaluationDepth;
    }

    double Evaluate() {
        EvaluateOperands();
        if (InBlocks()) return EvaluateInBlocks();
        EvaluateWindowsWhole();
        return EvaluateByOperator();
    }

private:
    bool Collect(CExpToken* node, int level) {
        if (IsChainedRoot(node)) {
            if (++m_nOperators > kMaxOperators) return false;
            m_nDeepestOperator = std::max(m_nDeepestOperator, level);
            if (!Collect(node->m_pLeft, level + 1)) return false;
            m_Steps.push_back({node->m_byCode, -1});
            return true;
        }
        if (!IsChained(node)) {
            m_Steps.push_back({0, static_cast<int>(m_Operands.size())});
            m_Operands.emplace_back();
            m_Operands.back().node = node;
            m_Operands.back().level = level;
            return true;
        }
        if (++m_nOperators > kMaxOperators) return false;
        m_nDeepestOperator = std::max(m_nDeepestOperator, level);
        if (!Collect(node->m_pLeft, level + 1) || !Collect(node->m_pRight, level + 1)) return false;
        m_Steps.push_back({node->m_byCode, -1});
        return true;
    }

    // Operands left to right, each at the nesting depth the nested
    // evaluation would reach (the top operator's evaluation runs now).
    void EvaluateOperands() {
        for (size_t k = 0; k < m_Operands.size(); ++k) {
            Operand& operand = m_Operands[k];
            operand.sameAs = EarlierSame(k);
            if (operand.sameAs >= 0) continue;
            if (k + 1 < m_Operands.size() && EvaluatePair(k)) {
                ++k;
                continue;
            }
            if (PrepareWindow(operand)) continue;
            EvaluateAlone(operand);
        }
    }

    // A call the statement before calculated alike is taken from it when
    // it read the same values; one the next statement calculates alike is
    // kept for it (FollowingOperand.h).
    void EvaluateAlone(Operand& operand) {
        operand.series = std::make_unique<FormulaSeries>();
        operand.series->Init(m_pContext);
        EvaluationDepthShift shift(operand.level - 1);
        FollowingOperand& following = FollowingOperand::OfThread();
        if (m_pContext && following.Take(m_pFormula, operand.node, *m_pContext, operand.series.get(), &operand.value))
            return;
        operand.value = m_pFormula->Evaluate(operand.node, operand.series.get());
        if (m_pContext) following.Offer(m_pFormula, operand.node, *m_pContext, *operand.series, operand.value);
    }

    // A short HHV or LLV over plain arguments, read block by block.
    bool PrepareWindow(Operand& operand) {
        bool high = false;
        if (!IsWindowExtremeCall(operand.node, &high)) return false;
        const CArgumentList* args = static_cast<const CallHolder*>(operand.node->m_pObject)->m_pArgs;
        int depthX = 0, depthN = 0;
        if (!SameCalculation(args->GetAt(0), args->GetAt(0), m_pFormula, &depthX) ||
            !SameCalculation(args->GetAt(1), args->GetAt(1), m_pFormula, &depthN) ||
            EvaluationDepth() + operand.level + std::max(depthX, depthN) > kMaxEvaluationDepth)
            return false;
        operand.series = std::make_unique<FormulaSeries>();
        operand.series->Init(m_pContext);
        auto window = std::make_unique<ShortWindowExtremes>();
        // The call's own level: its arguments are evaluated one below.
        EvaluationDepthShift shift(operand.level);
        if (!window->Prepare(m_pFormula, static_cast<CallHolder*>(operand.node->m_pObject)->m_pArgs,
                             operand.series.get(), high)) {
            operand.series.reset();
            return false;
        }
        operand.window = std::move(window);
        operand.value = SeriesMarker;
        return true;
    }

    // The windows evaluated as usual, for the operator by operator way.
    void EvaluateWindowsWhole() {
        for (Operand& operand : m_Operands)
            if (operand.window) {
                operand.window.reset();
                EvaluateAlone(operand);
            }
    }

    // Two neighbouring operands of one operator that are EMA calls over the
    // same series, evaluated side by side (MovingAverages.h).
    // Or two SMA calls with plain arguments (RSI's averages of the rises and
    // of the moves), their recursions run in one loop.
    enum class Pair { kNone, kEma, kSma };
    Pair PairOf(const Operand& a, const Operand& b, int* depth) const {
        if (a.level != b.level) return Pair::kNone;
        if (EmaCallsSideBySide(a.node, b.node, m_pFormula, depth)) return Pair::kEma;
        if (SmaCallsSideBySide(a.node, b.node, m_pFormula, depth)) return Pair::kSma;
        return Pair::kNone;
    }
    bool HasPair() const {
        int depth = 0;
        for (size_t k = 0; k + 1 < m_Operands.size(); ++k)
            if (PairOf(m_Operands[k], m_Operands[k + 1], &depth) != Pair::kNone) return true;
        return false;
    }
    bool EvaluatePair(size_t k) {
        Operand& a = m_Operands[k];
        Operand& b = m_Operands[k + 1];
        int depth = 0;
        const Pair pair = EarlierSame(k + 1) >= 0 ? Pair::kNone : PairOf(a, b, &depth);
        if (pair == Pair::kNone || EvaluationDepth() + a.level - 1 + depth > kMaxEvaluationDepth) return false;
        auto* const calls = static_cast<CallHolder*>(a.node->m_pObject);
        auto* const others = static_cast<CallHolder*>(b.node->m_pObject);
        CArgumentList* const args[2] = {calls->m_pArgs, others->m_pArgs};
        a.series = std::make_unique<FormulaSeries>();
        b.series = std::make_unique<FormulaSeries>();
        a.series->Init(m_pContext);
        b.series->Init(m_pContext);
        FormulaSeries* const series[2] = {a.series.get(), b.series.get()};
        double values[2] = {InvalidValue, InvalidValue};
        // The calls' own level: their arguments are evaluated one below.
        EvaluationDepthShift shift(a.level);
        const bool evaluated = pair == Pair::kEma ? EvaluateEmaSideBySide(m_pFormula, args, series, values)
                                                  : EvaluateSmaSideBySide(m_pFormula, args, series, values);
        if (!evaluated) {
            a.series.reset();
            b.series.reset();
            return false;
        }
        a.value = values[0];
        b.value = values[1];
        return true;
    }

    // An earlier operand that is the same calculation as operand k, and
    // which the depth cap lets through where either stands; -1 when none.
    int EarlierSame(size_t k) const {
        const Operand& operand = m_Operands[k];
        for (size_t j = 0; j < k; ++j) {
            const Operand& earlier = m_Operands[j];
            if (earlier.sameAs >= 0) continue;
            int depth = 0;
            if (!SameCalculation(earlier.node, operand.node, m_pFormula, &depth)) continue;
            if (EvaluationDepth() + std::max(earlier.level, operand.level) - 1 + depth > kMaxEvaluationDepth) continue;
            return static_cast<int>(j);
        }
        return -1;
    }

    const Operand& Source(int k) const {
        const Operand& operand = m_Operands[static_cast<size_t>(k)];
        return operand.sameAs >= 0 ? m_Operands[static_cast<size_t>(operand.sameAs)] : operand;
    }

    // Bar by bar gives what operator by operator gives when every per-bar
    // operand returned the series marker, no scalar operand or scalar
    // part of the chain is that marker, the arrays have one length and one
    // at least is an array.
    bool InBlocks() {
        if (!m_pContext) return false;
        m_nCount = 0;
        std::vector<BlockValue> stack;  // a scalar, or bars = a non-null mark
        double mark = 0;
        for (const Step& step : m_Steps) {
            if (!step.code) {
                const Operand& operand = Source(step.operand);
                const bool perBar = operand.PerBar();
                if (perBar != (operand.value == SeriesMarker)) return false;
                if (perBar) {
                    const int count = operand.Count();
                    if (count <= 0 || (m_nCount > 0 && count != m_nCount)) return false;
                    m_nCount = count;
                }
                stack.push_back({operand.value, perBar ? &mark : nullptr});
                continue;
            }
            // A root of a scalar (which may report its domain) is left to
            // the operator by operator way.
            if (step.code == kSquareRootCode) {
                if (!stack.back().bars) return false;
                continue;
            }
            const BlockValue y = stack.back();
            stack.pop_back();
            BlockValue& x = stack.back();
            if (x.bars || y.bars) {
                x.bars = &mark;
                continue;
            }
            x.scalar = WithRule(step.code, [&](auto rule) { return ScalarResult<decltype(rule)>(x.scalar, y.scalar); });
            if (x.scalar == SeriesMarker) return false;
        }
        return m_nCount > 0;
    }

    double EvaluateInBlocks() {
        const int n = m_nCount;
        FormulaNumber* out = m_pContext->AllocForOverwrite(n);
        if (!out) return InvalidValue;
        const int start = std::min(std::max(StartIndex(m_pContext, 0), 0), n);
        FillValue(out, 0, start);
        // A block of bars for each step: an operand's copy of its bars, an
        // operator's result. Every block is written before it is read (bars
        // past the last are computed from earlier values and never stored),
        // so the blocks of an earlier chain on this thread serve unfilled.
        BlockScratch scratch(m_Steps.size() * kBlock);
        std::vector<BlockValue> stack;
        stack.reserve(m_Steps.size());
        std::vector<const double*> copies(m_Operands.size());  // each evaluated operand's copy of the block
        for (int from = start; from < n; from += kBlock) {
            const int len = std::min(kBlock, n - from);
            stack.clear();
            std::fill(copies.begin(), copies.end(), nullptr);
            for (size_t s = 0; s < m_Steps.size(); ++s) {
                const Step& step = m_Steps[s];
                double* own = scratch.data() + s * kBlock;
                if (!step.code) {
                    const Operand& operand = Source(step.operand);
                    BlockValue v{operand.value, nullptr, nullptr};
                    if (operand.window) {
                        // Scanned once a block, whichever operand reads it.
                        const double*& copy = copies[static_cast<size_t>(&operand - m_Operands.data())];
                        if (!copy) {
                            operand.window->Block(from, len, own);
                            copy = own;
                        }
                        v.bars = copy;
                    } else if (const FormulaNumber* values = operand.series->GetValues()) {
                        if (len == kBlock) {
                            v.numbers = values + from;
                        } else {
                            // The last bars, copied into a block (an operand that
                            // is the same calculation as an earlier one reads
                            // that one's copy).
                            const double*& copy = copies[static_cast<size_t>(&operand - m_Operands.data())];
                            if (!copy) {
                                CopyIn(values + from, own, len);
                                copy = own;
                            }
                            v.bars = copy;
                        }
                    }
                    stack.push_back(v);
                    continue;
                }
                if (step.code == kSquareRootCode) {
                    BlockRoot(stack.back(), own);
                    stack.back() = {0, own, nullptr};
                    continue;
                }
                const BlockValue y = stack.back();
                stack.pop_back();
                BlockValue& x = stack.back();
                WithRule(step.code, [&](auto rule) {
                    using Rule = decltype(rule);
                    if (!x.PerBar() && !y.PerBar()) {
                        x.scalar = ScalarResult<Rule>(x.scalar, y.scalar);
                        return 0;
                    }
                    BlockOperator<Rule>(x, y, own);
                    x = {0, own, nullptr};
                    return 0;
                });
            }
            CopyOut(stack.back().bars, out + from, len);
        }
        return SeriesMarker;
    }

    // The exact nested evaluation, operator by operator over the evaluated
    // operands, each into a series of its own as its parent would give it.
    double EvaluateByOperator() {
        struct Slot {
            FormulaSeries* series;
            double value;
        };
        std::vector<std::unique_ptr<FormulaSeries>> results;
        std::vector<Slot> stack;
        for (size_t s = 0; s < m_Steps.size(); ++s) {
            const Step& step = m_Steps[s];
            if (!step.code) {
                const Operand& operand = Source(step.operand);
                stack.push_back({operand.series.get(), operand.value});
                continue;
            }
            FormulaSeries* target = m_pContext;
            if (s + 1 < m_Steps.size()) {
                results.push_back(std::make_unique<FormulaSeries>());
                target = results.back().get();
                target->Init(m_pContext);
            }
            if (step.code == kSquareRootCode) {
                Slot& x = stack.back();
                const double value =
                    CombineUnary<SquareRoot, true>(target, x.series->GetValues(), x.series->GetCount(), x.value);
                x = {target, value};
                continue;
            }
            const Slot y = stack.back();
            stack.pop_back();
            Slot& x = stack.back();
            const double value = WithRule(step.code, [&](auto rule) {
                return Combine<decltype(rule)>(target, x.series->GetValues(), x.series->GetCount(), x.value,
                                               y.series->GetValues(), y.series->GetCount(), y.value);
            });
            x = {target, value};
        }
        return stack.back().value;
    }

    FormulaSeries* m_pContext;
    CExpression* m_pFormula;
    std::vector<Step> m_Steps;
    std::vector<Operand> m_Operands;
    int m_nOperators = 0;
    int m_nDeepestOperator = 0;
    int m_nCount = 0;
    bool m_bCollected = false;
};

}  // namespace

bool EvaluateArithmeticChain(CExpToken* node, FormulaSeries* context, CExpression* formula, double* value) {
    if (!IsChained(node) || !formula) return false;
    // One operator alone is worth it only over two averages side by side.
    if (!IsChained(node->m_pLeft) && !IsChained(node->m_pRight) && !IsChainedRoot(node->m_pLeft) &&
        !IsChainedRoot(node->m_pRight) && !(IsCall(node->m_pLeft) && IsCall(node->m_pRight)))
        return false;
    Chain chain(node, context, formula);
    if (!chain.Worth()) return false;
    *value = chain.Evaluate();
    return true;
}
