// CDataDownPath ("数据路径", template 10207): the two local folders the
// download window writes into (today's data, after-hours data) and its five
// switches. The opener fills the members, runs the dialog and reads them
// back after 确定.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/ui/DialogAnswer.h"

class CDataDownPath : public AnswerableDialog<CDataDownPath, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 10207,
        IDC_TODAY = 10036,
        IDC_AFTER_HOURS = 10037,
        IDC_BROWSE_TODAY = 10070,
        IDC_BROWSE_AFTER_HOURS = 10071,
        IDC_FORWARD = 10177,
        IDC_NO_TODAY_FILL = 10178,
        IDC_OTHER_LAYOUT = 10179,
        IDC_LARGE_INTRADAY = 10180,
        IDC_TICKS = 10181,
    };

    explicit CDataDownPath(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    // 选择 beside an edit: a chosen folder replaces the edit's text; a
    // cancelled browser leaves it.
    void OnBrowse(UINT edit);

    CString m_strTodayPath;
    CString m_strAfterHoursPath;
    int m_nForward = 0;
    int m_nNoTodayFill = 0;
    int m_nTicks = 0;
    int m_nOtherLayout = 0;
    int m_nLargeIntraday = 0;
};
using DataDownPathAnswer = DialogAnswer<CDataDownPath>;
