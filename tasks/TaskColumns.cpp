/*
 * Packs column headers and per-stock results into relay records and sends them to the run's notify
 * target. The records are locals passed by address, so a receiver may use them only while Send is
 * running.
 */
#include "formula/FormulaValues.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskWorkers.h"

void SendColumnMessage(const TaskRun& run, int first, const TaskResultRecord& record) {
    if (!run.notify) return;
    RelayRecord message;
    RelayRecordInit(message);
    SetColumnMessage(message, first, GetTaskColumnCounter(), &record);
    run.notify.Send(kTaskColumns, reinterpret_cast<LPARAM>(&message));
}

void SendResultRows(const TaskRun& run, int total, int index, const TaskResultList& rows, const StockInfo* stock) {
    RelayRecord progress;
    RelayRecordInit(progress);
    SetProgressTotal(progress, total);
    SetProgressIndex(progress, index);
    TaskValueRecord values;
    values.m_dValue = InvalidFormulaValue;
    values.m_pResults = &rows;
    values.m_pStock = stock;
    SetProgressValues(progress, &values);
    run.notify.Send(kTaskStockDone, reinterpret_cast<LPARAM>(&progress));
}

void AddDataColumns(TaskRun& run, TaskResultRecord& header) {
    // Read before ids are taken: with the counter at 500 and three columns, the ids are 500 to
    // 502, and the message carries first 500 and counter 503.
    const int first = GetTaskColumnCounter();
    for (DataColumnDef& def : run.dataColumns) {
        def.m_nId = TakeTaskColumnId();
        header.AddColumn(def.m_nId, def.m_strName);
    }
    SendColumnMessage(run, first, header);
}
