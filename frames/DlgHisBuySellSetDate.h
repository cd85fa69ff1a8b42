// The history-day viewer's date chooser ("选择日期") in its least form: one
// date picker that starts on the viewer's day; after OK m_nDay holds the
// chosen day (yyyymmdd).
#pragma once

#include "controls/NuvBaseDialog.h"
#include "pages/standin/DialogAnswer.h"

class CDlgHisBuySellSetDate : public AnswerableDialog<CDlgHisBuySellSetDate, CNuvBaseDialog> {
public:
    enum : UINT { IDD = 10109, IDC_DATE = 1000 };
    CDlgHisBuySellSetDate(int day, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nDay = 0;
};
using HisSetDateAnswer = DialogAnswer<CDlgHisBuySellSetDate>;
