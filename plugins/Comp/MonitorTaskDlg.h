// CMonitorTaskDlg (新版预警系统, 选股监控): the task files of one formula
// monitor kind (29903 indicator alarms, 29904 the selection monitor) with
// 新建, 修改, 删除 and 启用; 启动 and 停止 start and stop the program's monitor
// of the kind ("Compile Data" 29903 with the task record), whose state
// the window shows; 程序启动时自动运行 is the start-up option of the kind.
// CMonitorTaskEditDlg edits one task: name, condition, stocks and the
// file's settings. Unreadable task files are listed as such and never
// written unless the user saves that task anew.
#pragma once

#include <vector>

#include "app/ui/TaskPluginRecords.h"
#include "plugins/Comp/PluginDialog.h"

class CListCtrl;

class CMonitorTaskDlg : public CPluginDialog {
public:
    enum : UINT {
        IDC_TASKS = 3600,
        IDC_NEW,
        IDC_EDIT,
        IDC_DELETE,
        IDC_ENABLE,
        IDC_START,
        IDC_STOP,
        IDC_STATE,
        IDC_AUTO_START,
    };
    CMonitorTaskDlg(CWnd* parent, int kind);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

private:
    void FillTasks();
    int SelectedTask() const;
    void EditTask(bool fresh);
    void DeleteTask();
    void ToggleTask();
    void StartOrStop(bool stop);
    void ShowState();
    void SetAutoStart();

    DialogTemplate m_template;
    int m_kind;
    std::vector<MonitorTaskEntry> m_tasks;
    CListCtrl* m_pTasks = nullptr;
};

class CMonitorTaskEditDlg : public CPluginDialog {
public:
    enum : UINT {
        IDC_NAME = 3650,
        IDC_FORMULA,
        IDC_LINE,
        IDC_KIND,
        IDC_OTHER,
        IDC_PERIOD,
        IDC_STOCKS,
        IDC_SOUND,
        IDC_SOUND_FILE,
        IDC_ALARM_LIST,
        IDC_KEEP,
        IDC_POPUP,
        IDC_TIME_WINDOW,
        IDC_WINDOW_START,
        IDC_WINDOW_END,
        IDC_BARS,
    };
    CMonitorTaskEditDlg(CWnd* parent, int kind, const MonitorTaskSpec& task);

    BOOL OnInitDialog() override;
    void OnOK() override;

    MonitorTaskSpec m_task;

private:
    bool ReadFields();

    DialogTemplate m_template;
    int m_kind;
    std::vector<void*> m_formulas;
};

// Opens the task window of the kind modally; null.
void* OpenMonitorTasks(int kind);
// Starts the program's monitor of the kind without a window; its answer.
void* StartMonitor(int kind);
