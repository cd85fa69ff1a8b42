// The detail page (明细表): a page whose main content is the detail table
// window, showing one detail table of one stock (ticks, price-volume, bars,
// index minutes) chosen by the page kind. F1 and F2 switch between the
// related tables; answers the page receives go to the table; a stock chosen
// in the keyboard wizard is shown in the same table kind.
#pragma once

#include <memory>

#include "app/PageStockView.h"
#include "pages/ViewCutPage.h"

class CSuperTitle;

class CViewDetail : public CViewCutPage, public IPageStockView {
    DECLARE_DYNCREATE(CViewDetail)
public:
    CViewDetail();
    ~CViewDetail() override;
    // The page's title bar "<name>[<code>]-<table>" is made with the page.
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDraw(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The order detail's day commands go to its table.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The wizard's confirmation (repeat 0x1000): a one- or two-character
    // entry never changes the stock ("03"-"05" act as F3-F5 on the active
    // figure in single-table mode); a code shows its stock in the table.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // A pick of the shown market kind: the page's wizard Enter (1); another
    // market kind 0x1000; anything else 0.
    int OnStockChosen(int code, const StockPick* pick) override;
    // The stock of the table.
    StockInfo* GetCurrentStock() override;
    CWnd* GetTableWindow() const { return GetMainTable(); }
    // The table's grid for the block menu: its class, and for the order
    // detail whether a later day can be shown.
    PageMenuGrid DescribeMenuGrid() override;
    // Shows the stock in the table's current kind (a table without a current
    // tab: the ticks, 97, normalised for the stock's market); 0 without a
    // table or stock.
    int ShowStockInTable(const StockInfo* stock, BOOL request);
    // A stock dropped on the page or shown by a linked page: shown in the
    // table, its data asked for when the low 16 bits of flags are set.
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    // Makes the title bar once (template 30844).
    void CreateTitleBar();
    CSuperTitle* GetTitleBar() const { return m_titleBar.get(); }
    // A stock the page handed on through the relay: the linked panes show it.
    LRESULT SetPageStock(UINT key, const StockInfo* stock, int show, int flags) override;

private:
    std::unique_ptr<CSuperTitle> m_titleBar;
};
