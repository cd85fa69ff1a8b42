#include "formula/FollowingOperand.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "app/FormulaSeries.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/ExpHolders.h"
#include "formula/FormulaValues.h"
#include "formula/SameCalculation.h"

namespace {
// Longer series are left alone: the kept values stay within the size of
// the arrays kept for reuse elsewhere.
constexpr int kMaxBars = 1 << 16;
// The flags of a context that an evaluation in it reads.
constexpr DWORD kContextFlags = FormulaSeries::kCallerRecord | FormulaSeries::kOneBarRequest;

// The formula of the statement after the one `formula` calculates.
CExpression* StatementAfter(CExpression* formula) {
    CExpression* outer = formula ? formula->GetOuter() : nullptr;
    CExpressionMap* vars = outer ? outer->GetVarMap() : nullptr;
    if (!vars) return nullptr;
    const int count = vars->GetOrderedCount();
    for (int i = 0; i + 1 < count; ++i) {
        auto* statement = dynamic_cast<CExpValue*>(vars->GetOrderedAt(i));
        if (!statement || statement->GetFormula() != formula) continue;
        auto* next = dynamic_cast<CExpValue*>(vars->GetOrderedAt(i + 1));
        return next ? next->GetFormula() : nullptr;
    }
    return nullptr;
}

// Whether the tree under `root` holds a subtree that is the same
// calculation as `node`.
bool Holds(const CExpToken* root, const CExpToken* node, CExpression* formula, int level = 0) {
    if (!root || level > 32) return false;
    int depth = 0;
    if (root->m_byCode == node->m_byCode && SameCalculation(root, node, formula, &depth)) return true;
    if (root->m_byCode == CExpToken::kCall) {
        const auto* holder = static_cast<const CallHolder*>(root->m_pObject);
        const CArgumentList* args = holder ? holder->m_pArgs : nullptr;
        for (int i = 0; args && i < args->GetCount(); ++i)
            if (Holds(args->GetAt(i), node, formula, level + 1)) return true;
        return false;
    }
    return Holds(root->m_pLeft, node, formula, level + 1) || Holds(root->m_pRight, node, formula, level + 1);
}

// The leaves of a plain calculation whose values it reads, left to right:
// names (parameters, earlier statements) and calls without arguments (bar
// fields). Numbers are part of the text, compared by SameCalculation.
void CollectLeaves(CExpToken* node, std::vector<CExpToken*>* leaves) {
    if (!node) return;
    if (node->m_byCode == CExpToken::kName) {
        leaves->push_back(node);
        return;
    }
    if (node->m_byCode == CExpToken::kCall) {
        const auto* holder = static_cast<const CallHolder*>(node->m_pObject);
        const CArgumentList* args = holder ? holder->m_pArgs : nullptr;
        if (!args || args->GetCount() == 0) {
            leaves->push_back(node);
            return;
        }
        for (int i = 0; i < args->GetCount(); ++i) CollectLeaves(args->GetAt(i), leaves);
        return;
    }
    CollectLeaves(node->m_pLeft, leaves);
    CollectLeaves(node->m_pRight, leaves);
}

bool SameBitsOf(const FormulaNumber* values, const std::vector<double>& kept) {
    uint64_t differs = 0;
    for (size_t i = 0; i < kept.size(); ++i)
        differs |= std::bit_cast<uint64_t>(values[i].m_dValue) ^ std::bit_cast<uint64_t>(kept[i]);
    return differs == 0;
}
}  // namespace

FollowingOperand& FollowingOperand::OfThread() {
    static thread_local FollowingOperand following;
    return following;
}

bool FollowingOperand::ReadLeaves(CExpression* formula, CExpToken* node, const FormulaSeries& context,
                                  std::vector<Leaf>* leaves) {
    std::vector<CExpToken*> nodes;
    CollectLeaves(node, &nodes);
    leaves->resize(nodes.size());
    for (size_t k = 0; k < nodes.size(); ++k) {
        FormulaSeries series;
        series.Init(&context);
        Leaf& leaf = (*leaves)[k];
        leaf.value = formula->Evaluate(nodes[k], &series);
        const FormulaNumber* values = series.GetValues();
        if (leaf.value != SeriesMarker || !values) {
            leaf.bars.clear();
            continue;
        }
        const int count = series.GetCount();
        if (count <= 0 || count > kMaxBars) return false;
        leaf.bars.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) leaf.bars[static_cast<size_t>(i)] = values[i].m_dValue;
    }
    return true;
}

bool FollowingOperand::SameContext(const FormulaSeries& series) const {
    return series.m_pDataSource == m_source && series.m_pHost == m_host && (series.m_dwFlags & kContextFlags) == m_flags &&
           series.m_nFirst == m_first && series.m_nEnd == m_end && series.m_nIndex == m_index;
}

void FollowingOperand::Offer(CExpression* formula, CExpToken* node, const FormulaSeries& context,
                             const FormulaSeries& series, double value) {
    const FormulaNumber* values = series.GetValues();
    const int count = series.GetCount();
    if (!formula || !node || node->m_byCode != CExpToken::kCall || value != SeriesMarker || !values || count <= 0 ||
        count > kMaxBars || context.TestFlags(FormulaSeries::kOneBarRequest))
        return;
    const auto* holder = static_cast<const CallHolder*>(node->m_pObject);
    if (!holder || !holder->m_pArgs || holder->m_pArgs->GetCount() == 0) return;  // a bar field costs nothing
    int depth = 0;
    if (!SameCalculation(node, node, formula, &depth)) return;
    CExpression* next = StatementAfter(formula);
    if (!next || !Holds(next->GetRoot(), node, formula)) return;
    // What was kept before goes, whether or not this is kept.
    m_ready = false;
    if (!ReadLeaves(formula, node, context, &m_leaves)) return;
    m_values.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) m_values[static_cast<size_t>(i)] = values[i].m_dValue;
    m_next = next;
    m_node = node;
    m_source = context.m_pDataSource;
    m_host = context.m_pHost;
    m_flags = context.m_dwFlags & kContextFlags;
    m_first = context.m_nFirst;
    m_end = context.m_nEnd;
    m_index = context.m_nIndex;
    m_value = value;
    m_scalar = series.m_Scalar.m_dValue;
    m_ready = true;
}

bool FollowingOperand::Take(CExpression* formula, CExpToken* node, const FormulaSeries& context,
                            FormulaSeries* series, double* value) {
    if (!m_ready || formula != m_next || !node || !series || node->m_byCode != m_node->m_byCode) return false;
    int depth = 0;
    if (!SameCalculation(m_node, node, formula, &depth)) return false;
    // Once at most, whatever the answer.
    m_ready = false;
    if (!SameContext(context)) return false;
    // Every value read now has the bits it had then.
    std::vector<CExpToken*> nodes;
    CollectLeaves(node, &nodes);
    if (nodes.size() != m_leaves.size()) return false;
    for (size_t k = 0; k < nodes.size(); ++k) {
        FormulaSeries leaf;
        leaf.Init(&context);
        const double v = formula->Evaluate(nodes[k], &leaf);
        const Leaf& kept = m_leaves[k];
        if (std::bit_cast<uint64_t>(v) != std::bit_cast<uint64_t>(kept.value)) return false;
        const FormulaNumber* values = v == SeriesMarker ? leaf.GetValues() : nullptr;
        const size_t count = values ? static_cast<size_t>(std::max(leaf.GetCount(), 0)) : 0;
        if (count != kept.bars.size() || (count && !SameBitsOf(values, kept.bars))) return false;
    }
    FormulaNumber* out = series->AllocForOverwrite(static_cast<int>(m_values.size()));
    if (!out) return false;
    for (size_t i = 0; i < m_values.size(); ++i) out[i].m_dValue = m_values[i];
    series->m_Scalar = m_scalar;
    *value = m_value;
    ++m_taken;
    return true;
}
