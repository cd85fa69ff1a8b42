/*
 * Turns the run's condition definitions into fresh evaluation items, so each caller owns its items
 * while the definitions stay in the run. Items only point to their definitions, so the run must
 * outlive the groups. A run without the wanted definitions gives an empty list.
 */
#include "tasks/TaskItems.h"

#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "tasks/TaskRun.h"

namespace {

std::unique_ptr<TaskEvalItem> MakeItem(const CGroupItem& definition, bool withPeriod) {
    auto item = std::make_unique<TaskEvalItem>();
    item->item = &definition;
    CycleRecord cycle;
    // If the item's period can't be read or its count is 0, the defaults for day bars stay in both
    // cycle and periodCode.
    if (withPeriod && GetItemCycle(definition, cycle) && cycle.m_wCount > 0) {
        item->cycle = cycle;
        item->periodCode = definition.m_wMarker;
    }
    return item;
}

}  // namespace

TaskEvalGroups BuildEvalGroups(const TaskRun& run, bool single, bool withPeriods) {
    TaskEvalGroups groups;
    if (single) {
        if (!run.single) return groups;
        TaskEvalGroup group;
        group.nearSpan = run.startDate;
        group.farSpan = run.endDate;
        group.items.push_back(MakeItem(*run.single, withPeriods));
        groups.push_back(std::move(group));
        return groups;
    }
    if (!run.groups) return groups;
    for (const auto& named : run.groups->m_groups) {
        TaskEvalGroup group;
        group.nearSpan = named->m_nValues[0];
        group.farSpan = named->m_nValues[1];
        group.allItems = named->m_bFlag != 0;
        for (const auto& item : named->m_items) group.items.push_back(MakeItem(*item, withPeriods));
        groups.push_back(std::move(group));
    }
    return groups;
}
