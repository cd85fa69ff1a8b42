// The stock calculator ("股市计算器"): for one round trip in a stock the
// break-even sell price, the capital invested and returned, the fees, the
// profit and its ratio; separately the price after a bonus issue, a rights
// issue and a dividend. The fee rate and the minimum fee are kept in the
// main profile ("UserData" "PoundAge" / "MinPound") when the window closes.
// One modeless window per program (Show).
#pragma once

#include "controls/NuvBaseDialog.h"
#include <string>

#include "platform/CString.h"

class CDlgInvestCalc : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10090,
        IDC_CODE = 10230,
        IDC_QUANTITY = 10231,
        IDC_FEE_RATE = 10232,
        IDC_BUY = 10233,
        IDC_SELL = 10234,
        IDC_BREAK_EVEN = 10235,
        IDC_INVESTED = 10236,
        IDC_BONUS = 10237,
        IDC_DIVIDEND = 10238,
        IDC_RIGHTS = 10239,
        IDC_RIGHTS_PRICE = 10240,
        IDC_BASE_PRICE = 10241,
        IDC_EX_PRICE = 10242,
        IDC_MINIMUM_FEE = 10243,
        IDC_RETURNED = 10043,
        IDC_FEES = 10044,
        IDC_PROFIT = 10045,
        IDC_RATIO = 10046,
        IDC_RESET = 10301,
        IDC_DESKTOP_CALCULATOR = 10322,
    };

    // Creates the window (modeless, centred on parent) unless one exists,
    // then shows, activates and raises it.
    static CDlgInvestCalc* Show(CWnd* parent);
    // The open window, or null.
    static CDlgInvestCalc* Instance();

    explicit CDlgInvestCalc(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnReset();
    void OnDesktopCalculator();
    // Writes the results into their edits.
    void Calculate();
    // One side's fee: quantity x price x rate, at least the minimum fee.
    float Fee(float quantity, float price) const;
    // The sell price that returns what was invested; 0 for no quantity or a
    // rate of 100 % and more.
    float BreakEvenPrice(int quantity, float buy) const;
    // The first desktop calculator found on PATH (gnome-calculator, kcalc,
    // galculator, qalculate-gtk), or empty.
    static std::string FindDesktopCalculator();

    CString m_strCode;
    int m_nQuantity = 0;
    CString m_strFeeRate = "5.5";
    float m_fBuyPrice = 0;
    float m_fSellPrice = 0;
    float m_fBonusShares = 0;
    float m_fRightsShares = 0;
    float m_fDividend = 0;
    float m_fRightsPrice = 0;
    float m_fBasePrice = 0;
    float m_fMinimumFee = 0;

private:
    LRESULT OnDragData(LPARAM lParam);
    float Rate() const;
    void SetResult(UINT id, const CString& text);
};
