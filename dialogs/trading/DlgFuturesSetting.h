// The fee settings of the futures calculator ("费率设置"): the contracts with
// their margin, fee and lot unit, and the minimum profit and maximum loss.
// It edits the calculator's settings in memory; 确定 checks every edit
// first and stores nothing while one of them is not a number.
#pragma once

#include "controls/NuvBaseDialog.h"

struct FuturesCalcSettings;

class CDlgFuturesSetting : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10188,
        IDC_ADD = 3,
        IDC_DELETE = 4,
        IDC_MARGIN = 10036,
        IDC_FEE = 10037,
        IDC_LOT_UNIT = 10038,
        IDC_MIN_PROFIT = 10039,
        IDC_MAX_LOSS = 10040,
        IDC_CONTRACT = 10042,
        IDC_FEE_PER_MILLE = 10307,
        IDC_FEE_PER_LOT = 10324,
    };

    // current: the calculator's selected contract, -1 for none.
    CDlgFuturesSetting(FuturesCalcSettings& settings, int current, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnAdd();
    void OnDelete();
    int Current() const { return m_current; }

private:
    void FillContracts();
    void ShowContract();
    void SetNumber(UINT id, float value, const char* format);
    // Stores the edits into the current contract and the settings; false,
    // with the first bad edit's message and nothing stored, when an edit
    // holds anything but digits and points.
    bool Store();

    FuturesCalcSettings& m_settings;
    int m_current;
};
