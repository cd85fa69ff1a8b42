// The formula batch engine: one job at a time (selection, calculation,
// indicator sort, block report, exchange table) started from the GUI thread and run by a task thread
// that hands the stocks to every core and reports each stock, in list
// order, to the notify window by sending "Compile Data".
//
// The starting window sets the descriptor, the notify window and the
// library maps, fills the range stock list and calls StartFormulaTask,
// which copies all of it (TaskRun) before the task thread starts.
#pragma once

#include <vector>

#include "app/LargeSettings.h"
#include "platform/CString.h"
#include "tasks/TaskRun.h"

class CExpressionMap;
class CWnd;
struct StockInfo;

// Codes of "Compile Data" sent by the engine.
enum TaskMessageCode : int {
    kTaskStockDone = 4,     // a stock is done (passed, for the calculation)
    kTaskEnded = 5,         // lParam: the descriptor's flags
    kTaskColumns = 30,      // result columns were added (block report: first and last id)
    kTaskStockFailed = 99,  // calculation: the stock did not pass
};

// The column id counter's value before any run.
constexpr int kInitialColumnCounter = 11324;

void SetTaskDescriptor(CLargeSettings* descriptor);
CLargeSettings* GetTaskDescriptor();
// The window that receives the task messages (null: none). Sends go to the
// window's thread and wait for it.
void SetTaskNotifyWindow(CWnd* window);
void SetTaskNotifyTarget(TaskNotifyTarget target);
// The target that sends to a window by its handle (null window: none).
TaskNotifyTarget MakeWindowNotifyTarget(CWnd* window);
// The environment's three formula-library maps and the pointer after them;
// formulas are looked up in the first.
void SetTaskLibraryMaps(CExpressionMap* const maps[4]);
// The first library map, where formulas are looked up.
const CExpressionMap* GetTaskLibrary();

// The stocks of the current range (de-duplicated; filled by the range
// expansion). GUI thread only.
std::vector<StockInfo*>& RangeStockList();

// 1 started (selection, block report, exchange table or sort), the thread's result for a calculation (0
// when no thread could be made); -1 busy, no descriptor or (calculation)
// no range entries; -2 a calculation whose range holds no stock.
int StartFormulaTask();
// Makes sure the bar loader and field reader exist. Returns 1.
int EnsureTaskEngine();
// Nothing to release: each run's evaluators own their groups.
void ClearTaskGroups();
// Stops a running task, waits for it (serving the GUI's hand-overs, at most
// a few seconds), then drops the engine's services.
void ReleaseTaskEngine();
// Wakes the formula monitor whose request key the answer's header holds,
// with the reason given as the context (1 quotes, 2 bars, 3 a block-index
// answer); 0 when no such monitor exists.
int RouteMonitorUpdate(void* context, const void* record);
// Takes the environment's three formula-library maps again.
void RefreshTaskLibraryMaps();
// The batch engine's reader of a stock's quote and finance fields.
bool ReadTaskStockField(const StockInfo& stock, int field, double& value);

// The conditions of the last calculation as text.
CString GetTaskConditionText();
// The next free result-column id.
int GetTaskColumnCounter();

// How many evaluators a run uses (0: one per core).
void SetTaskEvaluatorCount(int count);
int TaskEvaluatorCount();
// The bar loader and field reader (null: the local bar files and the
// stock's quote and finance columns).
void SetTaskBarLoader(TaskBarLoader loader);
void SetTaskFieldReader(TaskFieldReader reader);
// How the exchange table reads a stock's share capital (null: the data
// source's capital from the stock's finance record).
void SetTaskCapitalReader(TaskCapitalReader reader);
// The bar loader and field reader the engine uses (made when missing), for
// the slots that keep their own copies.
TaskBarLoader GetTaskBarLoader();
TaskFieldReader GetTaskFieldReader();
// The blocks of the last block report started, for the report grid.
const TaskBlockList* GetTaskBlockList();
