// CDefRightBase: the host window of a right-hand table panel. A host owns
// one content window (a report grid for the table panels), made when the
// host is created or at the latest on its first stock, laid over the client
// area 2 px below its top on every size change, and deleted with the host.
//
// The host relays between its grid and the page: the grid offers its keys
// through "NUV_PARENT_MSG" (wParam the grid, lParam a ParentNotifyRecord):
// arrows stay with the grid, any other key goes to the active page view as
// WM_KEYDOWN. The right-hand view collects a panel's request through the same
// message (wParam the panel id, lParam its PanelRequestRecord), which the
// hosts that ask the server answer. Up and Down on the host move the grid's
// focus and scroll it one line; numeric-pad plus and minus and double
// clicks go on to the host's parent.
//
// The current stock is a copy; the grid is owned. GUI thread only.
#pragma once

#include <memory>

#include "data/StockInfo.h"
#include "platform/ui/Wnd.h"

class CDC;
class CPageHostView;
class CPageHostFrame;

class CDefRightBase : public CWnd {
    DECLARE_DYNCREATE(CDefRightBase)
public:
    // The lowest and highest panel ids a host takes a stock for.
    static constexpr int kFirstHostPanel = 40029;
    static constexpr int kLastHostPanel = 40048;
    // The grid lies this far below the host's top edge.
    static constexpr int kGridTopGap = 2;

    CDefRightBase() = default;
    ~CDefRightBase() override;

    // Makes the host a visible child of the parent.
    BOOL CreatePane(CWnd* parent, const RECT& rect, UINT id);

    // ---- the host's own operations ------------------------------------------
    // Deletes the content grid, when there is one.
    virtual void DestroyGrid();
    // Up and Down move the grid's focus to the first (less one) or last
    // visible row and scroll one line; plus and minus of the numeric pad go to
    // the parent first. Other keys: the default handling.
    virtual void OnHostKeyDown(UINT key, UINT repeat, UINT flags);
    // The double click goes on to the parent, in the parent's coordinates.
    virtual void OnHostDoubleClick(UINT flags, CPoint point);
    // A panel id of the hosts' range with a stock gives the host that stock.
    virtual void OnPanelCommand(int panelId, const StockInfo* stock);
    // Keeps a stock other than the shown one, then makes the grid when
    // there is none yet (also for the shown stock).
    virtual void SetStock(const StockInfo* stock);
    // The existing grid, else a new one; the base makes none.
    virtual CWnd* CreateGrid() { return m_pGrid.get(); }
    // "NUV_PARENT_MSG": a key offered by the grid (see above); 0 when the
    // key stays with the grid.
    virtual LRESULT OnParentMessage(WPARAM wParam, LPARAM lParam);
    // Places the grid over the rectangle, its top moved down 2 px.
    virtual void LayoutGrid(const CRect& rect);
    virtual void DrawHostBackground(CDC* dc, const CRect& rect) {
        (void)dc;
        (void)rect;
    }
    virtual void OnHostContextMenu(CWnd* window, CPoint point) {
        (void)window;
        (void)point;
    }

    // ---- helpers ---------------------------------------------------------------
    CWnd* GetGrid() const { return m_pGrid.get(); }
    // The shown stock, or null before the first.
    const StockInfo* GetStock() const { return m_bHasStock ? &m_stock : nullptr; }
    // The nearest ancestor page view, or null (also without a window).
    CPageHostView* FindParentPage();
    // The nearest ancestor page frame, or null.
    CPageHostFrame* FindParentChildFrame();
    // The view becomes the active pane of the host's page frame: 1, or 0
    // without a frame.
    int ActivatePage(CWnd* view);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The grid's focus step for Up and Down; FALSE when the host has no
    // grid that scrolls (the key then takes the default handling).
    virtual BOOL StepGridRow(UINT key) {
        (void)key;
        return FALSE;
    }
    // Takes the grid the host made (an existing one is destroyed first).
    CWnd* AdoptGrid(std::unique_ptr<CWnd> grid);

private:
    std::unique_ptr<CWnd> m_pGrid;
    StockInfo m_stock;
    bool m_bHasStock = false;
};
