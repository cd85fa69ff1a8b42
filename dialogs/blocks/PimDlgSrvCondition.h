// PimDlgSrvCondition (template 30866, "系统选股"): the server's stock
// selection conditions of Setting\condition.ini, one tab per section (but
// "说明"), one condition per key, its value the explanation. Choosing a
// condition with an explanation asks the server for its stocks (0x0408,
// keyed by the window's handle); the answer's stocks are listed and their
// quotes asked for (0x0201), and quote answers and price pushes (0x0A02)
// keep 现价, 开盘 and 涨幅 current. 走势 and 技术 show the chosen stock's
// intraday and technical pages, a double-click hands it to a page. One
// modeless window for the program (Open).
#pragma once

#include <cstdint>
#include <vector>

#include "chart/framework/PaneRequests.h"
#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"

struct CommNotify;
struct StockCode;
struct StockInfo;

class PimDlgSrvCondition : public CNuvBaseDialog {
public:
    enum : UINT {
        IDD = 30866,
        IDC_RESULTS = 1037,
        IDC_CONDITIONS = 1038,
        IDC_TABS = 1100,
        IDC_EXPLANATION = 10409,
        IDC_EXPLAIN = 10408,
        IDC_TREND = 3,
        IDC_TECH = 4,
    };
    enum Column { kCode, kName, kPrice, kOpen, kChange, kColumns };

    // The 系统选股 command: makes the window unless one is open (a second
    // call changes nothing); the open window, or null.
    static PimDlgSrvCondition* Open(CWnd* parent);
    static PimDlgSrvCondition* Instance();

    // With a slot the window is made modeless under parent and shown, and
    // the slot holds it until its window is gone.
    PimDlgSrvCondition(CWnd* parent, PimDlgSrvCondition** instanceSlot);
    ~PimDlgSrvCondition() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { DestroyWindow(); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The row of a code: the first of the rows' stocks with that code, -1
    // for none (a linear search, as each price record is looked up).
    static int FindResultRow(const std::vector<const StockInfo*>& stocks, const StockCode& code);

    // The key of the window's requests (its handle).
    uint32_t Handle() const { return m_handle; }
    CListCtrl& Results() { return m_results; }
    CListCtrl& Conditions() { return m_conditions; }
    CTabCtrl& Tabs() { return m_tabs; }
    const CString& Explanation() const { return m_explanation; }
    bool ShowsExplanation() const { return m_showExplanation != 0; }

protected:
    // Hands the stock to a page (the double-click); virtual for tests.
    virtual void OpenStockInPage(const StockInfo& stock);

private:
    void OnTabChange();
    void OnConditionChanged(int item);
    void OnExplain();
    void Layout();
    LRESULT OnCommData(const CommNotify* notify);
    void OnConditionStocks(const BYTE* packet, size_t length);
    void RequestQuotes();
    // Asks again for what the window shows: the quotes of its stocks, or
    // the selected condition's stocks while it has none.
    void AskAgain();
    void ApplyQuoteRecords(const BYTE* packet, size_t length);
    void ApplyPushRecords(const BYTE* packet, size_t length);
    // 现价 and 涨幅 (and 开盘 when given) of the row of a code.
    void UpdateRow(const StockCode& code, int32_t price, const int32_t* open);
    const StockInfo* SelectedStock() const;
    void OnResultDblClk();
    void ShowSelected(bool technical);
    CString SelectedTabText() const;

    uint32_t m_handle = 0;
    CPaneRequests m_requests;
    CNuvListCtrlBase m_results;
    CListCtrl m_conditions;
    CTabCtrl m_tabs;
    CString m_explanation;
    int32_t m_showExplanation = 0;
    // The rows' stocks in row order, taken again before each quote request.
    std::vector<const StockInfo*> m_stocks;
    // The template's "关闭" height and conditions width, taken on the first layout.
    int m_buttonHeight = 0;
    int m_conditionsWidth = 0;
};
