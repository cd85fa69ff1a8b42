// "列/字段定制" (dialog 137): which columns of a report list are shown, and
// in which order. Edits the column set only on "确认"; "恢复缺省" closes at
// once with the restore flag set, for the caller to remove the stored set.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "lists/report/GfxColumnFormatDlg.h"

class CGfxColumnSet;

// A column's name in the dialogs: an image column shows its description.
CString GfxColumnDisplayName(const GfxColumnDef& def);

class CGfxColumnsDlg : public CNuvBaseDialog {
public:
    enum {
        IDD = 137,
        IDC_SHOWN = 1009,
        IDC_AVAILABLE = 1014,
        IDC_ADD = 10009,
        IDC_REMOVE = 10071,
        IDC_UP = 10072,
        IDC_DOWN = 10073,
        IDC_RESTORE = 3,
    };
    explicit CGfxColumnsDlg(CWnd* parent = nullptr);

    CGfxColumnSet* m_columnSet = nullptr;
    int m_restoreDefaults = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnAdd();
    void OnRemove();
    void OnMove(bool up);
    void RefreshButtons();

private:
    CListBox* List(int id) const;
    static void MoveEntry(CListBox* from, int index, CListBox* to);
    static std::vector<int> Selected(CListBox* box);
    void MoveSelected(CListBox* from, CListBox* to);
};
