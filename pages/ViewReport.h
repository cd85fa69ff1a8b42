// The report page (动态显示牌, the start page): a page whose main content is
// a quote table. When it opens it describes its report (kind 130, flags
// 0x8100, Shanghai A shares 0x1101, as the report page's default command
// does, unless it was given a description) and takes the block table of its
// own as its main table, which fills the client area. Answers the page
// receives go to that window. The keyboard wizard's numbers 01 to 06 act
// as F1 to F6 on the table's grid; a stock chosen in the wizard opens its
// page as Enter on the stock's row does.
#pragma once

#include "app/StockParam.h"
#include "pages/ViewCutPage.h"

class CViewReport : public CViewCutPage {
    DECLARE_DYNCREATE(CViewReport)
public:
    // The description of the start page's report.
    static CStockParam DefaultParam();

    void OnInitialUpdate() override;
    bool IsQuoteBoard() const override { return true; }
    void OnDraw(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Answers handed on by the frame's other pages (a unit of a split page
    // hands them to its shown sub-page) go to the table as well.
    LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam) override;
    // The page's requests carry the table's: when the frame collects the
    // requests of all its pages (a split page's units) in one group, the
    // table's own request would otherwise be replaced by the later ones.
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    // The wizard's confirmation (repeat 0x1000) of a two-digit number:
    // 1-6 are F1-F6 for the grid, 7 and 8 nothing, others Enter.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    CWnd* GetTableWindow() const { return GetMainTable(); }
    bool IsReportPage() const override { return true; }
    // The grid window of the table, or null.
    CWnd* GetGridWindow() const;
    // A stock chosen in the keyboard wizard opens as from its row.
    BOOL OpenWizardStock();
    // The stock of the table's current row: the board's menus, keys and
    // commands act on the row the trader sees marked.
    StockInfo* GetCurrentStock() override;
    // Code 0x1001, or a pick of the shown market kind: the page's Enter;
    // another market kind 0x1000; anything else 0.
    int OnStockChosen(int code, const StockPick* pick) override;
    // The table's grid for the block menu: its class and the kind of the
    // block list it shows (0x300 a user block, whose members the menu can
    // remove and export).
    PageMenuGrid DescribeMenuGrid() override;
    // To the table's grid; 0 without one.
    LRESULT SendPageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The description without its name as kind 130: mode 1 loads it into
    // the page's table (nothing without one), others show it in the report
    // page. 0.
    int ShowDefaultReport(int mode) override;
};
