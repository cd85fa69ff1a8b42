// The tax-rate dialog of the floating profit and loss calculator
// ("税率(买入卖出税率和)修改"): the rate of buys and sells in per mille.
#pragma once

#include "controls/NuvBaseDialog.h"

class CTaxDlg : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 129, IDC_RATE = 1008 };

    explicit CTaxDlg(float rate, CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    float m_fRate;
};
