// "列设置" (dialog 30914): heading, second label, width in characters,
// alignment and number format of each shown column. Works on a copy of the
// list's column set; "确定" hands the edited definitions to the list's set.
#pragma once

#include <memory>

#include "controls/NuvBaseDialog.h"
#include "lists/report/GfxColumnSet.h"

class CGfxColumnFormatDlg : public CNuvBaseDialog {
public:
    enum {
        IDD = 30914,
        IDC_COLUMNS = 1009,
        IDC_FORMAT = 1015,
        IDC_LABEL1 = 1016,
        IDC_LABEL2 = 1017,
        IDC_WIDTH = 1018,
        IDC_RIGHT = 1019,
        IDC_CENTER = 1020,
        IDC_LEFT = 1021,
        IDC_EDITOR_KIND = 1022,
    };
    explicit CGfxColumnFormatDlg(CWnd* parent = nullptr);
    ~CGfxColumnFormatDlg() override;

    std::unique_ptr<CGfxColumnSet> m_workSet;
    CGfxColumnSet* m_listSet = nullptr;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void ShowColumn(int definition);
    // Average character width of the dialog's font.
    int AverageCharWidth();
    int SelectedDefinition() const;
    void OnLabel1Changed();
    void OnLabel2Changed();
    // False (with a message) for a width outside 0-1024 characters.
    bool OnWidthChanged();
    void OnFormatChanged();
    void OnAlignment(int alignment);
};
