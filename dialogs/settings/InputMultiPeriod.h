// "请输入分析周期": the length of the multi-day or multi-minute chart period,
// asked before the chart switches to it. Type and both lengths live in the
// main profile's section "多日线天数" ("多周期类型", "多日线天数",
// "多分钟"); OK writes the type and the shown length.
#pragma once

#include "controls/NuvBaseDialog.h"

class CInputMultiPeriod : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 7109, IDC_LENGTH = 10036, IDC_MINUTES = 10353, IDC_UNIT = 10354 };

    explicit CInputMultiPeriod(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The stored length of the kind (minutes or days) and its unit label.
    void LoadMultiPeriodValue(BOOL minutes);

    int m_nLength = 0;
    int m_bMinutes = FALSE;

private:
    void OnMinutesClicked();
};
