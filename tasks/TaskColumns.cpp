#include "tasks/TaskEngine.h"
#include "tasks/TaskWorkers.h"

void SendColumnMessage(const TaskRun& run, int first, const TaskResultRecord& record) {
    if (!run.notify) return;
    RelayRecord message;
    RelayRecordInit(message);
    SetColumnMessage(message, first, GetTaskColumnCounter(), &record);
    run.notify.Send(kTaskColumns, reinterpret_cast<LPARAM>(&message));
}

void AddDataColumns(TaskRun& run, TaskResultRecord& header) {
    const int first = GetTaskColumnCounter();
    for (DataColumnDef& def : run.dataColumns) {
        def.m_nId = TakeTaskColumnId();
        header.AddColumn(def.m_nId, def.m_strName);
    }
    SendColumnMessage(run, first, header);
}
