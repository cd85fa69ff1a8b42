// "修改绝对预警条件": the two break prices of one watched stock.
#pragma once

#include "controls/NuvBaseDialog.h"

struct HqAlarmCondition;

class CDlgHQAlarmParam : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 10066, IDC_STOCK = 10168, IDC_UPPER = 10169, IDC_LOWER = 10170 };

    explicit CDlgHQAlarmParam(HqAlarmCondition* condition, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Refuses a bad price with its message (caption "提示") and stays open.
    void OnOK() override;

    double m_dUpper = 0;
    double m_dLower = 0;

private:
    HqAlarmCondition* m_pCondition;
};
