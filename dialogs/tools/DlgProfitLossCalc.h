// The floating profit and loss calculator ("浮动盈亏计算器"): the trader
// records his buys and sells of several stocks; each stock has one record
// with its average buy and sell prices, the realised profit after the
// transaction tax and the floating profit at the latest quote, which the
// dialog asks the quote server for. The capital, the tax rate and the
// records can be saved to and loaded from ".ykh" history files; the tax
// rate is kept in the main profile ("浮动盈亏计算器" "税率").
#pragma once

#include <vector>

#include "app/StockCode.h"
#include "controls/NuvBaseDialog.h"
#include "dialogs/tools/ProfitLossTrade.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"

struct StockInfo;
struct CommNotify;

class CDlgProfitLossCalc : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 30860,
        IDC_LOAD = 1000,
        IDC_SAVE = 1001,
        IDC_SAVE_AS = 1002,
        IDC_CAPITAL_INPUT = 1003,
        IDC_ADD_CAPITAL = 1004,
        IDC_CALCULATE = 1012,
        IDC_TAKE_BACK = 1017,
        IDC_CLEAR = 1018,
        IDC_STOCK = 1020,
        IDC_PRICE = 1027,
        IDC_BUY = 1028,
        IDC_TOTAL = 1031,
        IDC_REMAINING = 1032,
        IDC_TAX_TEXT = 1033,
        IDC_QUANTITY = 1034,
        IDC_RESULT = 1036,
        IDC_CHOOSE = 10003,
        IDC_ADD = 10009,
        IDC_QUIT = 10081,
        IDC_TRADES = 10158,
        IDC_SELL = 10324,
        IDC_TAX = 10349,
    };
    // The index byte of the dialog's quote requests.
    static constexpr uint8_t kRequestIndex = 0x67;

    explicit CDlgProfitLossCalc(CWnd* parent = nullptr);
    ~CDlgProfitLossCalc() override;

    // The calculator while its window is open, else null.
    static CDlgProfitLossCalc* Shown();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnLoad();
    void OnSave();
    void OnSaveAs();
    void OnAddCapital();
    void OnTaxRate();
    void OnCalculate();
    void OnClear();
    void OnChoose();

    // Adds the stock (with currentCode) to the stock combo unless it is
    // there, selects it and names it in the caption.
    void AddStockToCombo(StockInfo* stock);
    // Records (add) or takes back the fill of the inputs; with recompute,
    // only recomputes record index with the current tax rate.
    bool ApplyTrade(bool add, bool recompute = false, int index = -1);
    // Asks the quote server for the latest quotes of the codes.
    void RequestQuotes(const StockCode* codes, int count);
    // Takes the real-time records of an answer of length bytes.
    void ApplyQuoteAnswer(const BYTE* packet, int length);
    int FindTradeByCode(const CString& text) const;

    const std::vector<CProfitLossTrade>& Trades() const { return m_trades; }
    CListCtrl& TradeList() { return m_list; }
    CComboBox& StockCombo() { return m_stockCombo; }

    CString m_strCapitalInput;
    double m_dTotalCapital = 0;
    double m_dRemainingCapital = 0;
    float m_fTaxRate = 10;
    float m_fPrice = 0;
    int m_nQuantity = 0;
    int m_nDirection = 0;  // 0 buy, 1 sell
    CString m_strTaxText;
    CString m_strResult;
    CString m_strFilePath;
    StockCode m_currentCode{};

protected:
    // Runs the tax-rate dialog; false when it was cancelled.
    virtual bool AskTaxRate(float& rate);

private:
    bool ValidateTradeInput(bool recompute);
    void UpdateFloatingProfit(const StockCode& code, const BYTE* body);
    void ShowSums();
    void FillTradeList();
    void UpdateTradeRow(const CProfitLossTrade& trade, int index);
    void SetCaptionFor(int entry);
    void SelectRowStock(int row);
    void SaveTo(const CString& path);
    void UpdateTaxText();
    LRESULT OnCommData(LPARAM lParam);
    LRESULT OnDragData(LPARAM lParam);

    std::vector<StockInfo*> m_comboStocks;
    std::vector<StockCode> m_comboCodes;
    std::vector<CProfitLossTrade> m_trades;
    CComboBox m_stockCombo;
    CListCtrl m_list;
};
