/*
 * Builds a run's own picture of its descriptor before workers start. The single item and the group
 * items first get their defaults, then are copied, and the formulas the copies name are duplicated
 * from the library. Evaluators later look those up through FindFormula by name and type. Stocks,
 * the member map and the block-index stocks are kept as plain pointers, so what they point at must
 * outlive the run.
 */
#include "tasks/TaskRun.h"

#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "tasks/ConditionKinds.h"
#include "tasks/TaskItems.h"

namespace {

std::unique_ptr<CGroupItem> CopyItem(const CGroupItem& item) {
    auto copy = std::make_unique<CGroupItem>();
    copy->Assign(&item);
    return copy;
}

// Kind 9 reads ENTERLONG and EXITLONG when its lines are not named; the
// names stay in the caller's item, as the item editor shows them.
void ApplyDefaults(CGroupItem& item) {
    if (item.m_extra.m_bFlag == kKindTradeSignal && !IsDataFieldItem(item)) ApplyTradingLineDefaults(item);
}

// Items naming "MA" and " ma " with the same type share one entry, since the name is trimmed and
// compared without case. Whatever cannot be copied is skipped silently, and FindFormula then
// returns null for it.
void AddFormula(TaskRun& run, const CGroupItem& item, const CExpressionMap* library) {
    if (IsDataFieldItem(item) || !library) return;
    const CString name = CString(item.m_strName).Trim();
    const int type = ItemFormulaType(item);
    if (run.FindFormula(name, type)) return;
    CObject* found = nullptr;
    if (!library->FindFormula(name, type, found)) return;
    // The library hands out a CObject; an entry of another class gives null here and is skipped.
    auto* value = dynamic_cast<CExpValue*>(found);
    const CExpression* formula = value ? value->GetFormula() : nullptr;
    if (!formula) return;
    auto copy = std::make_shared<CExpression>();
    copy->CopyFrom(formula);
    run.formulas.push_back(TaskFormula{name, type, std::move(copy)});
}

}  // namespace

// The pointer belongs to the entry in formulas and stays valid only while that entry holds it.
const CExpression* TaskRun::FindFormula(const CString& name, int type) const {
    for (const TaskFormula& f : formulas)
        if (f.type == type && f.name.CompareNoCase(name) == 0) return f.source.get();
    return nullptr;
}

std::unique_ptr<TaskRun> SnapshotTaskRun(CLargeSettings& descriptor, const std::vector<const StockInfo*>& stocks,
                                         const CExpressionMap* library) {
    auto run = std::make_unique<TaskRun>();
    run->flags = descriptor.m_wKind;
    run->endDate = descriptor.m_lEndDate;
    run->startDate = descriptor.m_lStartDate;
    run->options = descriptor.m_wOptions;
    run->title = descriptor.m_strTitle;
    run->stocks = stocks;
    if (descriptor.m_pItem) {
        // Must come before CopyItem, or the run's item would lack the default line names.
        ApplyDefaults(*descriptor.m_pItem);
        run->single = CopyItem(*descriptor.m_pItem);
        AddFormula(*run, *run->single, library);
    }
    if (descriptor.m_pGroups) {
        run->groups = std::make_unique<CGroupList>();
        for (const auto& group : descriptor.m_pGroups->m_groups)
            for (const auto& item : group->m_items) ApplyDefaults(*item);
        run->groups->CopyFrom(*descriptor.m_pGroups);
        for (const auto& group : run->groups->m_groups)
            for (const auto& item : group->m_items) AddFormula(*run, *item, library);
    }
    if (const TaskColumnSpec* spec = descriptor.m_pColumnSpec) {
        // Set even when the spec lists no columns: RunTechSort returns early on a spec without
        // data columns.
        run->hasColumnSpec = true;
        for (const DataColumnDef* def : spec->m_dataColumns)
            if (def) run->dataColumns.push_back(*def);
        for (const CGroupItem* item : spec->m_formulaItems) {
            if (!item) continue;
            run->sortItems.push_back(CopyItem(*item));
            AddFormula(*run, *run->sortItems.back(), library);
        }
    }
    if (const TaskBlockList* blocks = descriptor.m_pBlocks) {
        run->hasBlocks = true;
        for (const TaskBlock* block : blocks->m_blocks) {
            // A null block still takes a place in both vectors, so one index fits blocks and
            // blockIndexStocks.
            run->blocks.push_back(block ? std::make_unique<TaskBlock>(*block) : nullptr);
            run->blockIndexStocks.push_back(block ? FindBlockIndexStock(block->m_strName, SEARCH_NAME) : nullptr);
        }
    }
    run->members = descriptor.m_pMembers;
    return run;
}
