// TaskValueRecord: the value record a sender builds on its stack and passes
// by pointer with a synchronous window message ("Compile Data" codes 100 to
// 104 of the monitors, the batch tasks' per-stock progress), destroying it
// after the message has returned. Receivers read it only during the message.
//
// The shared fields come first, in the order every reader knows them; the
// batch tasks and monitors keep their own fields after them. A sender that
// puts an object it owns into m_pAttached hands it to the record: the
// record's destruction gives it to the program's release hook (kind 3); a
// sender that puts in an object it does not own clears the field first.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/CString.h"

class CFormulaMonitor;
class CLargeSettings;
class TaskResultRecord;
struct BarValuesRecord;
struct CycleRecord;
struct CBlockExportHead;
struct StockInfo;
struct TaskSignal;

class TaskValueRecord {
public:
    // Release kind passed with an attached object.
    static constexpr int kReleaseKind = 3;

    TaskValueRecord() = default;
    ~TaskValueRecord();
    TaskValueRecord(const TaskValueRecord&) = delete;
    TaskValueRecord& operator=(const TaskValueRecord&) = delete;

    // Every field back to zero (an attached object is forgotten, not
    // released: the caller still owns it). Returns the record.
    TaskValueRecord& Init();

    // Shared fields.
    double m_dValue = 0;             // the tasks' sort value (invalid value when none)
    void* m_pAttached = nullptr;     // owned by the record, see above
    int32_t m_nKind = 0;             // codes 102-104: the monitor kind
    const std::vector<StockInfo*>* m_pStocks = nullptr;                // first list, code 102
    const std::map<CString, StockInfo*>* m_pStockMap = nullptr;        // first list, code 103
    const std::vector<CycleRecord>* m_pPeriods = nullptr;              // second list, code 102
    CFormulaMonitor* m_pMonitor = nullptr;                             // value source, codes 102-104

    // The batch tasks' and monitors' own fields.
    const std::vector<TaskResultRecord>* m_pResults = nullptr;  // this stock's result rows (100: empty)
    const StockInfo* m_pStock = nullptr;                         // tasks, 100
    const std::vector<const StockInfo*>* m_pPassed = nullptr;   // tasks: stocks passed so far
    const BarValuesRecord* m_pBarValues = nullptr;               // the first signal's bar, or null
    const CLargeSettings* m_pDescriptor = nullptr;               // 100, 102
    const CBlockExportHead* m_pSchedule = nullptr;               // 100: its first 32 bytes are the task name
    const char* m_pszBarTime = nullptr;                          // 100: the signal's bar time text
    const CycleRecord* m_pPeriod = nullptr;                      // 100: the condition period
    const TaskSignal* m_pSignal = nullptr;                       // 100: a copy of the first signal
};
