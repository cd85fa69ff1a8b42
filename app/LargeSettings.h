// CLargeSettings: the settings of one formula batch task: what it runs (one
// formula item or a list of groups), over which stocks, and the cycles of
// the periods its items use.
#pragma once

#include <memory>
#include <vector>

#include "app/GroupRecords.h"
#include "app/RangeEntry.h"
#include "app/TaskStockSet.h"
#include "platform/Object.h"
#include "platform/WinTypes.h"

// A bar cycle: the count and the bar unit (16 day, 48 five minutes, 192
// minute, 224 second), as PeriodToCycle gives them and as the own interval
// of a multi-period item holds them.
struct TaskBlockList;
struct TaskColumnSpec;
struct TaskMemberMap;

struct CycleRecord {
    WORD m_wCount = 0;
    WORD m_wUnit = 0;
};

class CLargeSettings {
public:
    enum : WORD {
        kSingleItem = 0x100,  // m_pItem is what runs
        kGroupList = 0x200,   // m_pGroups is what runs
        // The batch engine's task flags.
        kTaskSelect = 0x8000,       // condition selection
        kTaskExchange = 0x4000,     // exchange table
        kTaskBlockReport = 0x2000,  // block report
        kTaskAllBars = 0x1000,      // record every bar a condition holds on
        kTaskSort = 0x0400,         // indicator sort (inside a selection: sort mode)
        kTaskEndAtOrAfter = 0x0080, // sort: end bar at or after the end date
        kTaskKeepSignals = 0x0040,  // calculation: keep every passing stock's signals
        kTaskExRights = 0x0020,     // day bars adjusted for ex-rights
    };
    // m_wOptions: do not complain when the range holds no stock.
    static constexpr WORD kOptionQuietEmptyRange = 0x0001;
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

    // What the batch engine reads. The range entries are the chosen markets,
    // blocks and stocks (null: no range given); the column spec belongs to
    // the window that fills the descriptor. The end date is yyyymmdd; the
    // start date a yyyymmdd date (0: no lower limit) for the calculation
    // and the sort, a number of bars for the selection.
    std::shared_ptr<std::vector<RangeEntry>> m_pRangeEntries;
    CString m_strTitle;
    LONG m_lEndDate = 0;
    LONG m_lStartDate = 0;
    const TaskColumnSpec* m_pColumnSpec = nullptr;
    // The block report's blocks and their members (the window's).
    const TaskBlockList* m_pBlocks = nullptr;
    const TaskMemberMap* m_pMembers = nullptr;
    WORD m_wOptions = 0;
    BYTE m_extra[kExtraSize] = {};  // carried unchanged
};

// The cycle of one item: its own interval for the multi period (9), else
// what PeriodToCycle gives for its period code. FALSE when there is none.
BOOL GetItemCycle(const CGroupItem& item, CycleRecord& cycle);
