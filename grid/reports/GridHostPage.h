// The page a report grid lies in, as the grid sees it when it opens the
// stock of a row or hands a row's stock on to the panes beside it: where
// the page lies in a split page and its page tree, and how it shows a
// stock. The page view of the program implements it (pages/), beside
// CPageHostView; a grid reaches it from its host view.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/WinTypes.h"

class CVqView;
class CWnd;
struct StockInfo;

class IGridHostPage {
public:
    virtual ~IGridHostPage() = default;

    // ---- Where the page lies ---------------------------------------------------
    // The analysis unit of the split page the page lies in (the page itself
    // when it is one) as a chart host, whose flag word says how the unit
    // passes a stock on; null outside a split page.
    virtual CVqView* SplitUnitHost() = 0;
    // A zoomed unit around the page shows the hidden units again; 1 when it
    // did, 0 when no unit around the page is zoomed.
    virtual int ShowHiddenSplitUnits() = 0;
    // The page right below the page frame on the way up, or null.
    virtual IGridHostPage* TopLevelHostPage() = 0;
    // The number of page views of the page's frame (0 outside a frame).
    virtual size_t CountFramePages() const = 0;
    // The page has a partner page or child panes.
    virtual bool HasLinkedPanes() const = 0;
    // The page's own tab bar (not the strip of a split unit), or null.
    virtual CWnd* PageOwnTabBar() = 0;

    // ---- Showing a stock -------------------------------------------------------
    // Shows a stock in the panes linked to this page and sends their
    // requests (key 13, 34 or 41); the number of panes visited.
    virtual int ShowStockInLinkedPanes(UINT key, const StockInfo* stock, int send, int takeAll) = 0;
    // Shows a stock (flags as CPageHostView::ShowStockRecord); the page's
    // keys then step through the list, which the page never frees.
    virtual int ShowStockStepping(const StockInfo* stock, DWORD flags, const std::vector<StockInfo*>& steps) = 0;
    // A pane of a multi-pane page hands the stock of its grid's current row
    // (null: none) to its linked panes: with mode 1 they ask for it
    // themselves, with 0 the pane asks for them in one batch. False on any
    // other page, which leaves the stock alone.
    virtual bool FollowGridStock(const StockInfo* stock, int mode) = 0;
};
