// The task procedures of the batch engine and what they share with it:
// each runs one TaskRun on the calling (task) thread, which sends the
// messages while evaluators work on the other cores.
#pragma once

#include "platform/CString.h"
#include "tasks/TaskEngineState.h"
#include "tasks/TaskRecords.h"
#include "tasks/TaskRun.h"

void RunFormulaCalc(TaskRun& run, TaskStateWord& state);
void RunConditionSelect(TaskRun& run, TaskStateWord& state);
void RunTechSort(TaskRun& run, TaskStateWord& state);
void RunBlockReport(TaskRun& run, TaskStateWord& state);
void RunExchangeTable(TaskRun& run, TaskStateWord& state);

// The column counter: reset to the first id at the start of a run with
// columns; Take hands out the next id.
void ResetTaskColumnCounter();
int TakeTaskColumnId();
// Numbers the definitions' columns from the counter, adds them to the
// header record and announces them (code 30).
void AddDataColumns(TaskRun& run, TaskResultRecord& header);
// Sends the column message for ids [first, counter) of record.
void SendColumnMessage(const TaskRun& run, int first, const TaskResultRecord& record);

void SetTaskConditionText(const CString& text);

// Sends one stock's (or block's) result rows (code 4) at its index.
void SendResultRows(const TaskRun& run, int total, int index, const TaskResultList& rows, const StockInfo* stock);
