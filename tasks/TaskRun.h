// TaskRun: what one batch run reads, copied on the GUI thread when the run
// starts, so that the window that started it may change its descriptor,
// range and formula library while the workers run. Also the replaceable
// services a run uses: where messages go, how bars are loaded and how a
// stock's quote or finance field is read.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/GroupRecords.h"
#include "app/LargeSettings.h"
#include "data/BarRecord.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "tasks/TaskRecords.h"

class CExpression;
class CExpressionMap;
class CVqDataSource;
struct StockInfo;

// Where a run's messages go: "Compile Data" with a code and lParam to the
// notify window. Null send: there is no notify window.
struct TaskNotifyTarget {
    std::function<LRESULT(WPARAM code, LPARAM parameter)> send;
    std::function<bool()> isLive;  // null: live while send is set
    // Runs a batch of sends where the sends go (the window's thread), so
    // that a run of ready stocks costs one hand-over rather than one per
    // stock; null: the batch runs on the calling thread.
    std::function<void(const std::function<void()>& batch)> handOver;

    explicit operator bool() const { return static_cast<bool>(send); }
    bool IsLive() const { return send && (!isLive || isLive()); }
    LRESULT Send(WPARAM code, LPARAM parameter) const { return send ? send(code, parameter) : 0; }
    void RunBatch(const std::function<void()>& batch) const {
        if (handOver)
            handOver(batch);
        else
            batch();
    }
};

// Loads a stock's bars of one cycle (the unit and multiple of its period);
// false when there are none. Called on evaluator threads.
using TaskBarLoader =
    std::function<bool(const StockInfo& stock, const CycleRecord& cycle, bool exRights, std::vector<BarRecord>& bars)>;
// Reads a quote (10049 up) or finance (11151 up) field of a stock's current
// quote; false when the stock has no such value. Called on evaluator threads.
using TaskFieldReader = std::function<bool(const StockInfo& stock, int field, double& value)>;

// A stock's share capital, read through an evaluator's data source (whose
// stock it may change). Called on evaluator threads.
using TaskCapitalReader = std::function<double(const StockInfo& stock, CVqDataSource& source)>;

// A formula of the library as the run found it, not yet compiled; each
// evaluator compiles its own copy.
struct TaskFormula {
    CString name;
    int type = 0;
    std::shared_ptr<const CExpression> source;
};

struct TaskRun {
    WORD flags = 0;
    int endDate = 0;
    int startDate = 0;
    WORD options = 0;
    CString title;
    std::unique_ptr<CGroupItem> single;
    std::unique_ptr<CGroupList> groups;
    std::vector<DataColumnDef> dataColumns;
    std::vector<std::unique_ptr<CGroupItem>> sortItems;
    bool hasColumnSpec = false;
    // Block report: copies of the blocks (null: a missing block) with the
    // block-index stock of each, and the window's members by code text: like
    // the real-time records they point at, the window keeps them unchanged
    // until the end message.
    std::vector<std::unique_ptr<TaskBlock>> blocks;
    std::vector<const StockInfo*> blockIndexStocks;
    bool hasBlocks = false;
    const TaskMemberMap* members = nullptr;
    std::vector<const StockInfo*> stocks;
    std::vector<TaskFormula> formulas;
    TaskNotifyTarget notify;
    TaskBarLoader loadBars;
    TaskFieldReader readField;
    TaskCapitalReader readCapital;
    int evaluators = 1;

    bool Has(WORD flag) const { return (flags & flag) != 0; }
    // The run's copy of a library formula; null when the library had none.
    const CExpression* FindFormula(const CString& name, int type) const;
};

// Copies the descriptor, the stock list and every formula its items name
// from the first library map. Kind 9 items with empty line names get
// ENTERLONG and EXITLONG, in the descriptor's items too.
std::unique_ptr<TaskRun> SnapshotTaskRun(CLargeSettings& descriptor, const std::vector<const StockInfo*>& stocks,
                                         const CExpressionMap* library);
