// CShortIndicateDlg: the modal list of the indicator alarm monitor's quick
// alarms ("快速预警列表"), one row per task of list 0, with "删除" (the
// selected one) and "删除所有". The rows' item data are the monitor's
// tasks; a deletion stops the monitor's worker, changes the list and starts
// it again when it was running.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/ui/ListCtrl.h"

struct MonitorTask;

class CShortIndicateDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CShortIndicateDlg)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10314,
        IDC_TASK_LIST = 1459,
        IDC_DELETE = 3,
        IDC_DELETE_ALL = 4,
        IDC_CLOSE = 2,
    };

    explicit CShortIndicateDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    CListCtrl& List() { return m_list; }

    // The texts of the type and period columns of a task.
    static CString TypeText(int formulaType);
    static CString PeriodText(int periodCode, int count, int unit);

    void OnDelete();
    void OnDeleteAll();

protected:
    void OnListChanged(NMHDR* header, LRESULT* result);

private:
    void AddRow(MonitorTask& task);

    CListCtrl m_list;
};
