// The futures calculator ("期货计算器"): from the open and close prices, the
// lots and a contract's terms, the margins, the fee, the totals, the net
// profit and its rate, and the break-even, minimum-profit and stop-loss
// prices. The settings are read when the calculator is made and written
// when it goes.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "dialogs/trading/FuturesCalcSettings.h"

// What one computation gives (single precision throughout).
struct FuturesCalcResult {
    float openMargin = 0, closeMargin = 0, fee = 0, openTotal = 0, closeTotal = 0;
    float profit = 0, profitRate = 0, breakEven = 0, minProfitPrice = 0, stopLossPrice = 0;
};

// open O, close C, quantity N in lots; minProfit P and maxLoss L in percent;
// direction 0 long, 1 short.
FuturesCalcResult ComputeFuturesTrade(const FuturesContract& contract, float open, float close, float quantity,
                                      float minProfit, float maxLoss, int direction);

class CDlgFuturesCalc : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10186,
        IDC_CLEAR = 5,
        IDC_LONG = 10307,
        IDC_SETTINGS = 10323,
        IDC_SHORT = 10324,
        IDC_OPEN_MARGIN = 10325,  // ... to 10334, in the order of FuturesCalcResult
        IDC_CONTRACT = 10340,
        IDC_OPEN = 10342,
        IDC_CLOSE = 10343,
        IDC_QUANTITY = 10344,
    };
    static constexpr int kResults = 10;

    // settingsPath: the settings file; empty for the program's own.
    explicit CDlgFuturesCalc(CWnd* parent = nullptr, const CString& settingsPath = {});
    ~CDlgFuturesCalc() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnClear();
    void OnSettings();
    // Computes with the selected contract and shows the results; "计算失败"
    // without a contract.
    void Compute();

    FuturesCalcSettings& Settings() { return m_settings; }
    // The result texts in control order.
    CString ResultText(int index);
    // The calculator on the screen, if any.
    static CDlgFuturesCalc* Shown();

    float m_fOpen = 0;
    float m_fClose = 0;
    float m_fQuantity = 0;

private:
    void FillContracts(int select);
    void ShowResults();

    FuturesCalcSettings m_settings;
    FuturesCalcResult m_result;
};
