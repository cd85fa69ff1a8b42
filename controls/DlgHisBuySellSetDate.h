// The date chooser ("选择日期") of the history-day viewer and the historical
// bid/ask order tables: one date picker ("yyyy-MM-dd dddd", from 1978-01-01
// to 2038-01-01) that starts on the day shown; after OK m_nDay holds the
// chosen day (yyyymmdd).
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/ui/DialogAnswer.h"

class CDlgHisBuySellSetDate : public AnswerableDialog<CDlgHisBuySellSetDate, CNuvBaseDialog> {
public:
    enum : UINT { IDD = 10109, IDC_DATE = 10268 };
    CDlgHisBuySellSetDate(int day, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nDay = 0;
};
using HisSetDateAnswer = DialogAnswer<CDlgHisBuySellSetDate>;
