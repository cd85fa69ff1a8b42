// The Hong Kong option chain ("港股期权", template 30859): an underlying (the
// stock-option underlyings of market 0x2300, or up to twenty index-option
// underlyings of 0x2200 after "指数期权"), a data sheet and a contract month
// above a table of calls on the left, the strike in the middle and puts on
// the right. No source of option records or contract months exists in this
// system, so the table shows the sheet's column headers and no rows. A Hong
// Kong stock dropped on the window, typed through the keyboard wizard or
// chosen with "<<选择" joins its underlying list. One modeless window (Show).
#pragma once

#include <vector>

#include "controls/DaxListCtrl.h"
#include "controls/NuvBaseDialog.h"
#include "data/StockInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"

class CDaxQZReportDlg : public CNuvBaseDialog {
public:
    enum : UINT {
        IDD = 30859,
        IDC_TABLE = 1001,
        IDC_PUT_CAPTION = 1002,
        IDC_CALL_CAPTION = 1003,
        IDC_SEPARATOR = 1004,
        IDC_UNDERLYING = 1006,
        IDC_SHEET = 1007,
        IDC_MONTH = 1008,
        IDC_REBUILD = 1009,
        IDC_SELECT = 10003,
        IDC_TOGGLE = 10351,
    };
    static constexpr int kColumns = 15;
    static constexpr size_t kMostIndexUnderlyings = 20;

    // Creates the window (centred on frame) unless one is open, which only
    // gets the focus; the open window, or null.
    static CDaxQZReportDlg* Show(CWnd* frame);
    static CDaxQZReportDlg* Instance();

    explicit CDaxQZReportDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    // The table's columns for a data sheet (0 "标准" to 5 "分析 2").
    void BuildColumns(int sheet);
    // Switches between the index-option and the stock-option underlyings.
    void OnToggleMarket();
    // Adds a stock to the underlyings of its side (market type 0x2300 the
    // stock options) and selects it; the index list keeps its last twenty.
    void AddUnderlying(StockInfo* stock, WORD marketType);
    // "<<选择": a Hong Kong stock from the contract picker.
    void OnSelect();
    // Places the captions over the halves of the table and the table below.
    void Layout();
    // A stock label dropped on the window or chosen in the keyboard wizard.
    LRESULT OnDropStock(LPARAM lParam);

    CComboBox& Underlyings() { return m_underlying; }
    CComboBox& Sheets() { return m_sheet; }
    CDaxListCtrl& Table() { return m_table; }
    const CImageList& TableImages() const { return m_images; }
    const std::vector<StockInfo*>& IndexUnderlyings() const { return m_indexUnderlyings; }
    const std::vector<StockInfo*>& StockUnderlyings() const { return m_stockUnderlyings; }
    bool IndexMode() const { return m_bIndexMode; }

private:
    void FillInitialLists();
    void FillUnderlyingCombo(const std::vector<StockInfo*>& stocks);
    int AddUnderlyingEntry(const StockInfo& stock);

    bool m_bIndexMode = false;
    StockCode m_currentCode{};
    std::vector<StockInfo*> m_indexUnderlyings;
    std::vector<StockInfo*> m_stockUnderlyings;
    CComboBox m_underlying;
    CComboBox m_sheet;
    CComboBox m_month;
    CDaxListCtrl m_table;
    CImageList m_images;
};
