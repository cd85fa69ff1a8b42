// Least stand-ins for the page operations a report grid calls when it opens
// a stock inside a page or passes its selection on to other pages, until
// the page views bring their own: a page's stock opening and request, the
// split page's block-tab notice, the tab bar's entries and the frame's
// stock opening. Each one maps onto
// the nearest operation the page framework already has.
#pragma once

#include <vector>

#include "pages/ViewCutPage.h"

struct StockInfo;
class CFrameWnd;
class CVqChildFrame;

// The page is a split page or lies inside one.
BOOL IsSplitPageHost(CViewCutPage* page);
// Whether the page's tab bar has any of its twelve entries (or its own
// flag) set; pages have no tab bar yet.
BOOL PageTabBarHasEntries(CViewCutPage* page);
// The frame's data-sink opening of a stock for a page view (13, stock, 1).
int FrameOpenStockInPage(CVqChildFrame* frame, CViewCutPage* page, const StockInfo* stock);
// The page's open operation (13, stock, 1, 0): > 0 when a pane took it.
int PageOpenStock(CViewCutPage* page, const StockInfo* stock);
// The request mirror's view request (view, 13, stock, 0, 0, ""): non-zero
// when the view sent its request.
int SendViewRequest(CViewCutPage* view, const StockInfo* stock);
// Opens the registered page layout of that name; its frame or null.
CFrameWnd* OpenPageLayout(const char* name);
// The command page of a frame (its active view when that is a page view)
// shows the stock, asks for its data and steps through the list from it.
// FALSE when the frame shows no page view.
BOOL ShowStockWithList(CFrameWnd* frame, const StockInfo* stock, const std::vector<const StockInfo*>& list);
