// CDefRightBase: the base window of the right-hand small-chart panes. It
// creates its content when made, lays it out over the client area on every
// size change, hands the context menu (WM_CONTEXTMENU) to ContextMenu,
// answers the background erase as done and paints through Draw. It keeps the
// panel id it shows and the stock the page gave it last. The base's
// content, a report grid, comes with the report panes; here every operation
// is empty, so a pane overrides what it uses.
#pragma once

#include "data/StockInfo.h"
#include "platform/ui/Wnd.h"

class CDC;

class CDefRightBase : public CWnd {
public:
    CDefRightBase() = default;
    ~CDefRightBase() override = default;

    // Makes the pane a visible child of the parent.
    BOOL CreatePane(CWnd* parent, const RECT& rect, UINT id);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

    // The page's panel id and stock (null keeps the stock).
    virtual void SetStock(int panelId, const StockInfo* stock) {
        m_nShownPanel = panelId;
        if (stock) m_stock = *stock;
    }
    int GetShownPanel() const { return m_nShownPanel; }
    const StockInfo& GetStock() const { return m_stock; }

    // The pane's own operations.
    virtual BOOL CreateContent() { return TRUE; }
    virtual void LayoutContent(const CRect& client) { (void)client; }
    virtual void ContextMenu(CPoint screen) { (void)screen; }
    virtual void DestroyContentGrid() {}
    virtual void Draw(CDC* dc, const CRect& client) {
        (void)dc;
        (void)client;
    }

private:
    int m_nShownPanel = 0;
    StockInfo m_stock;
};
