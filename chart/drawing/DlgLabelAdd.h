// CDlgLabelAdd ("添加...", template 10315): adds or edits one label button
// of a chart page's top row (a picture of the button folder, a tooltip, a
// function from a fixed catalogue and two parameters) or one tab of the
// right-hand panel (the function only). The owner hands in its record,
// reads it back after OK and stores it itself. Modes: 0 add a label button,
// 1 edit one, 2 a right-panel tab (the catalogue of one-character tabs,
// without those the owner's used list already holds in its first column).
// OK needs a function and, for a label button, a picture name.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/ui/DialogAnswer.h"
#include "platform/ui/Controls.h"

class CListCtrl;

// A label button or right-panel tab as its owner keeps it.
struct LabelButtonRecord {
    int32_t m_nKind = 0;
    int32_t m_nCommand = 0;
    CString m_strPicture;
    CString m_strParam1;
    CString m_strParam2;
    CString m_strTip;
    CString m_strName;
};

// One function the dialog offers: kind 512 a menu command of the program,
// kind 0 an action of the label row or a right-panel tab.
struct LabelFunctionItem {
    int32_t m_nKind = 0;
    int32_t m_nCommand = 0;
    CString m_strName;
};

class CDlgLabelAdd : public AnswerableDialog<CDlgLabelAdd, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 10315,
        IDC_PICTURE = 10037,
        IDC_FUNCTION = 10043,
        IDC_TIP = 10038,
        IDC_PARAM1 = 10039,
        IDC_PARAM2 = 10040,
        IDC_BROWSE = 3,
        IDC_PICTURE_LABEL = 1002,
        IDC_TIP_LABEL = 10186,
    };
    enum Mode { kAddButton = 0, kEditButton = 1, kPanelTab = 2 };

    CDlgLabelAdd(CWnd* parent, LabelButtonRecord* record, int mode);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    // Takes a "*.bmp" of the button folder; a picture elsewhere is not taken.
    void OnBrowse();

    // The functions of a mode, in the order they are offered.
    static std::vector<LabelFunctionItem> Catalogue(int mode);
    CComboBox& Functions() { return m_function; }

    LabelButtonRecord* m_pRecord = nullptr;
    int m_nMode = kAddButton;
    std::vector<LabelFunctionItem> m_catalogue;
    CComboBox m_function;
    // The owner's list of tabs in use (first column: their command ids).
    CListCtrl* m_pUsedList = nullptr;

private:
    bool IsInUse(const LabelFunctionItem& item) const;
};
using LabelAddAnswer = DialogAnswer<CDlgLabelAdd>;
