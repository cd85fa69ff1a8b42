// The records a batch task hands to its notify window: the result rows of
// the sort and the calculation (TaskResultRecord), one stock's result
// (TaskValueRecord), the data columns of a sort (DataColumnDef) and the
// column spec of a descriptor. The progress record is the shared
// RelayRecord; the helpers below name the fields the tasks use. Every record
// passed by pointer is valid only during the message; receivers copy it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/PacketRecords.h"
#include "app/StockCode.h"
#include "app/TaskValueRecord.h"
#include "platform/CString.h"
#include "tasks/TaskSignal.h"

class CArgumentList;
class CGroupItem;
class CVqDataSource;
struct StockInfo;

struct TaskColumn {
    int32_t m_nId = 0;
    CString m_strName;
};

// The columns one source adds to a result row and their cell values.
class TaskResultRecord {
public:
    int32_t m_nTag = 0;
    std::vector<TaskColumn> m_columns;
    std::map<int32_t, double> m_numbers;
    std::map<int32_t, CString> m_texts;

    int AddColumn(int id, const char* name);
    // Drops columns and values.
    void Clear();
    // Every number becomes the invalid value, every text empty.
    void ResetValues();
    const double* FindNumber(int id) const;
    const CString* FindText(int id) const;
    void SetNumber(int id, double value) { m_numbers[id] = value; }
    void SetText(int id, const char* text) { m_texts[id] = CString(text ? text : ""); }
};

using TaskResultList = std::vector<TaskResultRecord>;

// A member of a block as the block report knows it: its stock-table entry
// and its real-time record (a 32-byte head starting with the code, then the
// quote body; null when the stock has none).
struct TaskBlockMember {
    const StockInfo* m_pStock = nullptr;
    const uint8_t* m_pQuote = nullptr;
};

// A data column of a sort: a value of the stock at its end bar. The
// evaluator stores its result and answers a flag; kTextFlag shows the
// value as text. A column with parameters gets the window length in bars
// as its first parameter when the task has a start date.
//
// A column of the block report aggregates over a block's members instead:
// its block evaluator gets the parameters as argument nodes followed by
// the member-list node. A number status (-10000, -20000) gives a number;
// any other valid value is a position in the member list and shows that
// member's name.
struct DataColumnDef {
    static constexpr int kTextFlag = -30000;
    using Evaluator = std::function<int(double& result, CVqDataSource& source, const std::vector<double>& params,
                                        int bar)>;
    using BlockEvaluator = std::function<int(double& result, CVqDataSource& source, CArgumentList& args)>;

    int32_t m_nId = 0;
    CString m_strName;
    std::vector<double> m_params;
    Evaluator m_evaluator;
    BlockEvaluator m_blockEvaluator;

    // Evaluates at bar and stores the value in record (a valid value: as
    // "%.0f" text with kTextFlag, else as number). -1 without an evaluator.
    int EvaluateAt(TaskResultRecord& record, CVqDataSource& source, int bar) const;
    // Appends the member-list node of `members` to `params` (the column's
    // parameter nodes), evaluates and removes that node again, so the
    // parameters serve every block. 1 for a number; the flag otherwise; -1
    // without a block evaluator.
    int EvaluateForBlock(TaskResultRecord& record, CVqDataSource& source, CArgumentList& params,
                         const std::vector<TaskBlockMember>& members) const;
};

// A block of the block report: its name and the codes of its stocks.
struct TaskBlock {
    CString m_strName;
    std::vector<StockCode> m_entries;
};

// What the window that fills a block report's descriptor gives it: the
// blocks in report order (an entry may be null) and its members by code
// text. Both stay the window's; the members (and their records) are read
// during the run, so the window keeps them until the end message.
struct TaskBlockList {
    std::vector<const TaskBlock*> m_blocks;
};
struct TaskMemberMap {
    std::map<CString, TaskBlockMember> m_members;
};

// The result columns of a sort: data columns and formula items whose
// plotted lines become columns. Owned by the window that fills it.
struct TaskColumnSpec {
    std::vector<const DataColumnDef*> m_dataColumns;
    std::vector<const CGroupItem*> m_formulaItems;
};

// The first column id of every run's result columns.
constexpr int kFirstTaskColumnId = 11364;

// Fields of the progress record (RelayRecord).
inline void SetProgressPassed(RelayRecord& r, int passed) { r.m_state = static_cast<uintptr_t>(passed); }
inline int ProgressPassed(const RelayRecord& r) { return static_cast<int>(r.m_state); }
inline void SetProgressStock(RelayRecord& r, const StockInfo* s) { r.m_text = reinterpret_cast<uintptr_t>(s); }
inline const StockInfo* ProgressStock(const RelayRecord& r) { return reinterpret_cast<const StockInfo*>(r.m_text); }
inline void SetProgressBars(RelayRecord& r, int bars) { r.m_text = static_cast<uintptr_t>(bars); }
inline int ProgressBars(const RelayRecord& r) { return static_cast<int>(r.m_text); }
inline void SetProgressTotal(RelayRecord& r, int total) { r.m_dwTotal = static_cast<DWORD>(total); }
inline int ProgressTotal(const RelayRecord& r) { return static_cast<int>(r.m_dwTotal); }
inline void SetProgressIndex(RelayRecord& r, int index) { r.m_dwReceived = static_cast<DWORD>(index); }
inline int ProgressIndex(const RelayRecord& r) { return static_cast<int>(r.m_dwReceived); }
inline void SetProgressValues(RelayRecord& r, const TaskValueRecord* v) { r.m_pData = reinterpret_cast<const BYTE*>(v); }
inline const TaskValueRecord* ProgressValues(const RelayRecord& r) {
    return reinterpret_cast<const TaskValueRecord*>(r.m_pData);
}
// The column message (code 30): first id, next free id and the extended record.
inline void SetColumnMessage(RelayRecord& r, int first, int next, const TaskResultRecord* record) {
    r.m_dwReceived = static_cast<DWORD>(first);
    r.m_dwTotal = static_cast<DWORD>(next);
    r.m_pData = reinterpret_cast<const BYTE*>(record);
}
inline const TaskResultRecord* ColumnMessageRecord(const RelayRecord& r) {
    return reinterpret_cast<const TaskResultRecord*>(r.m_pData);
}
