// CGridRightBase: the report grid of a right-hand table panel. Compact: no
// scroll bars, no header column-set menu, the font "右边小图表格字体" for every
// cell, grid lines always on, no title. Its stock is the page's (the stock of
// the command view of its page frame; for a panel page inside another page,
// a split page's unit, that panel page's own), not a row's. A click selects only;
// a double click and the numeric-pad plus and minus go to the host (the
// parent) instead of opening a row's stock; other keys take the report
// grid's path, which offers them to the host first.
#pragma once

#include "grid/reports/VqGridTable.h"

class CVqView;

class CGridRightBase : public CVqGridTable {
    DECLARE_DYNCREATE(CGridRightBase)
public:
    // Grid-line style bit 1 with 0x80000, whatever the layout chose.
    static constexpr UINT kRightGridLines = 0x80001;

    CFont* GetCustomFont() override;
    UINT GetGridLineStyle() override { return kRightGridLines; }
    CString GetTitle() override { return ""; }
    BOOL HasVertScrollBar() override { return FALSE; }
    BOOL HasHorzScrollBar() override { return FALSE; }
    // The page's stock, or null (no page frame, command view or stock).
    const StockInfo* GetCurrentStockInfo() override;
    // The page whose stock the grid shows: the panel page itself when it
    // sits inside another page (a split page's unit), else the command view
    // of the grid's page frame; null without one.
    CVqView* GetStockPage();

    // The grid's settings section ("[个股-右小图财]" and the like).
    void SetSectionName(const char* name) { m_sectionName = name ? name : ""; }
    const CString& GetSectionName() const { return m_sectionName; }

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // In a panel host the key went to the page already as a key-down (the
    // host passes it on, and a typed character opens the keyboard wizard
    // there): its character is not passed on a second time.
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    // Alt with a character still asks the menus (through the frame).
    void OnSysChar(UINT ch, UINT repeat, UINT flags) override { CVqGridTable::OnChar(ch, repeat, flags); }
    // The header's column-set menu is refused.
    void OnHeaderContextMenu(int, int, const CString&) override {}

private:
    CString m_sectionName;
};

// The style of a host's grid window: child, visible, border, tab stop.
constexpr DWORD kRightGridStyle = 0x50810000;

// Makes the grid's window as the host's child (empty rectangle, the id, the
// style above; the host owns the object) and sets it up; FALSE when the
// window could not be made.
BOOL CreateHostGrid(CVqGridTable& grid, CWnd* host, UINT id, const GridSetup& setup);

// A host's request collection ("NUV_PARENT_MSG" with wParam the panel id and
// lParam a PanelRequestRecord of that kind): the grid's packet goes to the
// record's result and, with lists, its further packets to the record's
// packet list. 1 when a packet was made, 0 when none (no grid, no stock);
// -1 when the message is no request of the panel (a key offer, say).
LRESULT CollectPanelRequest(CVqGridTable* grid, int panelId, WPARAM wParam, LPARAM lParam, bool withLists);

// Up and Down of a host over its grid: the focus goes to the first visible
// row less one (not above the first data row) or to the last visible row,
// the grid scrolls one line that way. FALSE without a grid window.
BOOL StepRightGridRow(CVqGridCtrl* grid, UINT key);
