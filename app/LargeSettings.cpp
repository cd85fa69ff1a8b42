/*
 * Derives bar cycles from the items a batch task runs, and releases the objects the task owns.
 * GetItemCycle resolves one item, CollectCycles applies it to the single item or to the groups,
 * and GetLastCycle takes the final entry of that collection.
 */
#include "app/LargeSettings.h"

#include "app/PeriodTable.h"

CLargeSettings::CLargeSettings() = default;

void CLargeSettings::FreeParts() {
    m_pObject.reset();
    m_pItem.reset();
    m_pGroups.reset();
    m_stockSet.FreeStocks();
}

BOOL GetItemCycle(const CGroupItem& item, CycleRecord& cycle) {
    const int code = item.m_wMarker;
    if (code == kMultiPeriod) {
        cycle.m_wCount = static_cast<WORD>(item.m_nCycle[0]);
        cycle.m_wUnit = static_cast<WORD>(item.m_nCycle[1]);
        return TRUE;
    }
    WORD multiple = 0, unit = 0;
    if (!PeriodToCycle(code, &multiple, &unit)) return FALSE;
    cycle.m_wCount = multiple;
    cycle.m_wUnit = unit;
    return TRUE;
}

int CLargeSettings::CollectCycles(std::vector<CycleRecord>& cycles, std::vector<int>& codes) const {
    int produced = 0;
    auto collect = [&](const CGroupItem& item) {
        CycleRecord cycle;
        // Returning before either push keeps cycles and codes aligned by index.
        if (!GetItemCycle(item, cycle)) return;
        cycles.push_back(cycle);
        codes.push_back(item.m_wMarker);
        ++produced;
    };
    // The single item wins when both kind bits are set; if its pointer is null, the group list is
    // still tried.
    if ((m_wKind & kSingleItem) && m_pItem) {
        collect(*m_pItem);
    } else if ((m_wKind & kGroupList) && m_pGroups) {
        for (const auto& group : m_pGroups->m_groups)
            for (const auto& item : group->m_items) collect(*item);
    }
    return produced;
}

BOOL CLargeSettings::GetLastCycle(CycleRecord& cycle, int& code) const {
    std::vector<CycleRecord> cycles;
    std::vector<int> codes;
    // Collected into local vectors, so cycle and code stay untouched on FALSE.
    if (CollectCycles(cycles, codes) == 0) return FALSE;
    cycle = cycles.back();
    code = codes.back();
    return TRUE;
}
