// CLargeSettings: the settings of one formula batch task: what it runs (one
// formula item or a list of groups), over which stocks, and the cycles of
// the periods its items use.
#pragma once

#include <memory>
#include <vector>

#include "app/GroupRecords.h"
#include "app/TaskStockSet.h"
#include "platform/Object.h"
#include "platform/WinTypes.h"

// A bar cycle: the count and the bar unit (16 day, 48 five minutes, 192
// minute, 224 second), as PeriodToCycle gives them and as the own interval
// of a multi-period item holds them.
struct CycleRecord {
    WORD m_wCount = 0;
    WORD m_wUnit = 0;
};

class CLargeSettings {
public:
    enum : WORD {
        kSingleItem = 0x100,  // m_pItem is what runs
        kGroupList = 0x200,   // m_pGroups is what runs
    };
    static constexpr int kReservedSize = 12;
    static constexpr int kExtraSize = 207;

    CLargeSettings();
    ~CLargeSettings() { FreeParts(); }
    CLargeSettings(const CLargeSettings&) = delete;
    CLargeSettings& operator=(const CLargeSettings&) = delete;

    // Deletes the three owned objects and the stock set's list.
    void FreeParts();

    // One cycle per item that runs (the single item, or every item of every
    // group in order), appended to `cycles`, its period code to `codes`.
    // Items whose period code has no cycle are skipped. Returns the number
    // of cycles produced.
    int CollectCycles(std::vector<CycleRecord>& cycles, std::vector<int>& codes) const;
    // The last collected cycle and its period code; FALSE when none.
    BOOL GetLastCycle(CycleRecord& cycle, int& code) const;

    WORD m_wKind = 0;
    LONG m_lValue = 0;
    std::unique_ptr<CObject> m_pObject;
    std::unique_ptr<CGroupItem> m_pItem;
    std::unique_ptr<CGroupList> m_pGroups;
    CTaskStockSet m_stockSet;
    BYTE m_reserved[kReservedSize] = {};
    BYTE m_extra[kExtraSize] = {};  // carried unchanged
};

// The cycle of one item: its own interval for the multi period (9), else
// what PeriodToCycle gives for its period code. FALSE when there is none.
BOOL GetItemCycle(const CGroupItem& item, CycleRecord& cycle);
