#include "formula/FollowingOperand.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>

#include "app/FormulaSeries.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/ExpHolders.h"
#include "formula/FormulaValues.h"
#include "formula/SameCalculation.h"
#include "formula/functions/FollowingSma.h"

namespace {
// Longer series are left alone: the kept values stay within the size of
// the arrays kept for reuse elsewhere.
constexpr int kMaxBars = 1 << 16;
// The flags of a context that an evaluation in it reads.
constexpr DWORD kContextFlags = FormulaSeries::kCallerRecord | FormulaSeries::kOneBarRequest;

// A subtree of the tree under `root` that is the same calculation as
// `node`, or null.
CExpToken* FindSame(CExpToken* root, const CExpToken* node, CExpression* formula, int level = 0) {
    if (!root || level > 32) return nullptr;
    int depth = 0;
    if (root->m_byCode == node->m_byCode && SameCalculation(root, node, formula, &depth)) return root;
    if (root->m_byCode == CExpToken::kCall) {
        const auto* holder = static_cast<const CallHolder*>(root->m_pObject);
        const CArgumentList* args = holder ? holder->m_pArgs : nullptr;
        for (int i = 0; args && i < args->GetCount(); ++i)
            if (CExpToken* found = FindSame(args->GetAt(i), node, formula, level + 1)) return found;
        return nullptr;
    }
    if (CExpToken* found = FindSame(root->m_pLeft, node, formula, level + 1)) return found;
    return FindSame(root->m_pRight, node, formula, level + 1);
}

// How a subtree is written (codes, numbers, names, functions), so that a
// later subtree can be compared with it without the earlier one.
void AppendShape(const CExpToken* node, std::vector<uint64_t>* shape) {
    if (!node) {
        shape->push_back(~uint64_t{0});
        return;
    }
    shape->push_back(node->m_byCode | uint64_t{node->m_byFlags} << 8);
    if (node->m_byCode == CExpToken::kNumber) shape->push_back(std::bit_cast<uint64_t>(node->m_dNumber));
    if (const CString* text = node->GetTextPtr()) {
        shape->push_back(static_cast<uint64_t>(text->GetLength()));
        shape->push_back(std::hash<std::string_view>{}(std::string_view(text->GetString(), text->GetLength())));
    }
    if (node->m_byCode == CExpToken::kCall) {
        const auto* holder = static_cast<const CallHolder*>(node->m_pObject);
        const CArgumentList* args = holder ? holder->m_pArgs : nullptr;
        shape->push_back(reinterpret_cast<uintptr_t>(holder ? holder->m_pFunction : nullptr));
        const int count = args ? args->GetCount() : 0;
        shape->push_back(static_cast<uint64_t>(count));
        for (int i = 0; i < count; ++i) AppendShape(args->GetAt(i), shape);
        return;
    }
    AppendShape(node->m_pLeft, shape);
    AppendShape(node->m_pRight, shape);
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
    return series.m_pDataSource == m_source && series.m_pHost == m_host &&
           (series.m_dwFlags & kContextFlags) == m_flags && series.m_nFirst == m_first && series.m_nEnd == m_end &&
           series.m_nIndex == m_index;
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
    CExpValue* after = NextStatement(formula);
    CExpression* next = after ? after->GetFormula() : nullptr;
    CExpToken* target = next ? FindSame(next->GetRoot(), node, formula) : nullptr;
    if (!target) return;
    // What was kept before goes, whether or not this is kept.
    m_ready = false;
    if (!ReadLeaves(formula, node, context, &m_leaves)) return;
    m_values.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) m_values[static_cast<size_t>(i)] = values[i].m_dValue;
    m_next = next;
    m_target = target;
    m_shape.clear();
    AppendShape(node, &m_shape);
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
    if (!m_ready || formula != m_next || node != m_target || !series) return false;
    // Once at most, whatever the answer.
    m_ready = false;
    // Written as the call the values were calculated for (the pointers
    // alone could be those of a formula made since), and plain.
    std::vector<uint64_t> shape;
    AppendShape(node, &shape);
    int depth = 0;
    if (shape != m_shape || !SameCalculation(node, node, formula, &depth) || !SameContext(context)) return false;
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
        if (count != kept.bars.size()) return false;
        if (count && !SameBits(values, kept.bars.data(), 0, static_cast<int>(count))) return false;
    }
    FormulaNumber* out = series->AllocForOverwrite(static_cast<int>(m_values.size()));
    if (!out) return false;
    for (size_t i = 0; i < m_values.size(); ++i) out[i].m_dValue = m_values[i];
    series->m_Scalar = m_scalar;
    *value = m_value;
    ++m_taken;
    return true;
}
