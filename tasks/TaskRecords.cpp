/*
 * Keeps result cells by column id and turns the answer of a data column's evaluator into such a
 * cell. An invalid value writes nothing, so a row used again needs ResetValues first, or the cell
 * of the previous stock or block would remain.
 */
#include "tasks/TaskRecords.h"

#include "app/NumericUtil.h"
#include "data/StockInfo.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/FormulaValues.h"
#include "formula/functions/BlockStatistics.h"
#include "formula/functions/FunctionFrame.h"

int TaskResultRecord::AddColumn(int id, const char* name) {
    m_columns.push_back(TaskColumn{id, CString(name ? name : "")});
    return id;
}

void TaskResultRecord::Clear() {
    m_columns.clear();
    m_numbers.clear();
    m_texts.clear();
    m_nTag = 0;
}

// Columns and cell entries stay, so FindNumber still finds an id but may point to an invalid
// value.
void TaskResultRecord::ResetValues() {
    for (auto& entry : m_numbers) entry.second = InvalidFormulaValue;
    for (auto& entry : m_texts) entry.second.Empty();
}

const double* TaskResultRecord::FindNumber(int id) const {
    auto it = m_numbers.find(id);
    return it == m_numbers.end() ? nullptr : &it->second;
}

const CString* TaskResultRecord::FindText(int id) const {
    auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : &it->second;
}

int DataColumnDef::EvaluateAt(TaskResultRecord& record, CVqDataSource& source, int bar) const {
    if (!m_evaluator) return -1;
    double value = InvalidFormulaValue;
    const int flag = m_evaluator(value, source, m_params, bar);
    // The flag is returned even though no cell was written.
    if (!HasValue(value)) return flag;
    if (flag == kTextFlag)
        record.SetText(m_nId, CString::Formatted("%.0f", value));
    else
        record.SetNumber(m_nId, value);
    return flag;
}

int DataColumnDef::EvaluateForBlock(TaskResultRecord& record, CVqDataSource& source, CArgumentList& params,
                                    const std::vector<TaskBlockMember>& members) const {
    if (!m_blockEvaluator) return -1;
    std::vector<const uint8_t*> quotes;
    quotes.reserve(members.size());
    // Members without a quote go in as null, which keeps positions in this list equal to indexes
    // in members; the name lookup below relies on that.
    for (const TaskBlockMember& member : members) quotes.push_back(member.m_pQuote);
    BlockMemberList list;
    list.m_nCount = static_cast<int32_t>(quotes.size());
    list.m_ppMembers = quotes.data();
    CExpToken node;
    node.m_byCode = CExpToken::kMemberList;
    node.m_pObject = &list;
    params.Add(&node);
    // Only the node added here leaves the list; the parameters are the
    // column's and serve the next block.
    struct RemoveNode {
        CArgumentList& params;
        CExpToken* node;
        // Also runs when the evaluator throws. The node and the list are locals, so params must
        // not keep their address after the return. The search starts at the back, where the node
        // was added.
        ~RemoveNode() {
            std::vector<CExpToken*>& items = params.GetArray();
            for (size_t i = items.size(); i-- > 0;)
                if (items[i] == node) {
                    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
        }
    } remove{params, &node};
    double value = InvalidFormulaValue;
    const int flag = m_blockEvaluator(value, source, params);
    if (flag == CallStatusBlockValue || flag == CallStatusBlockCount) {
        if (HasValue(value)) record.SetNumber(m_nId, value);
        // Answers 1 even when the value was invalid and no number was stored.
        return 1;
    }
    if (HasValue(value)) {
        // The fraction is cut off: 2.0 picks the third member's name. A position outside the list,
        // or a member without a stock, stores nothing.
        const int64_t position = TruncateToInt64(value);
        const bool inside = position >= 0 && position < static_cast<int64_t>(members.size());
        const StockInfo* stock = inside ? members[static_cast<size_t>(position)].m_pStock : nullptr;
        if (stock) record.SetText(m_nId, stock->GetName());
    }
    return flag;
}
