// IRSSListSink: the news panel a chart figure hosts, seen from its two
// callers: the figure (stock, placement, a status line, its window) and the
// news fetches (their items, their end; both reach the panel on the GUI
// thread).
//
// The panel itself lives with the news client, which installs its maker
// and closer at start-up; CreateRSSDataBrowser gives null while none is
// installed or while the user's rights withhold the news (function 20).
#pragma once

#include <memory>
#include <vector>

#include "platform/Geometry.h"

class CWnd;
class CRSSFetchJob;
struct CRSSItem;
struct StockInfo;

using RSSItemList = std::vector<std::unique_ptr<CRSSItem>>;

class IRSSListSink {
public:
    // Copies the stock and fetches its market's news a little later; 0 for
    // null.
    virtual int SetStock(const StockInfo* stock) = 0;
    // Moves the panel to the rectangle unless it is the one it has.
    virtual void SetRect(const CRect& rect) = 0;
    // Takes the items (the list is left empty) for the next flush.
    virtual void AddItems(RSSItemList& items) = 0;
    // Empties the list; a non-empty text becomes its only row.
    virtual void ShowText(const char* text) = 0;
    // The job has delivered and goes.
    virtual void JobFinished(CRSSFetchJob* job) = 0;
    virtual CWnd* GetWindow() = 0;

protected:
    virtual ~IRSSListSink() = default;
};

using RSSPanelMaker = IRSSListSink* (*)(CWnd* parent);
using RSSPanelCloser = int (*)(IRSSListSink* panel);
void SetRSSDataBrowserFunctions(RSSPanelMaker maker, RSSPanelCloser closer);

// A new hidden panel, child of parent; null when none can be made.
IRSSListSink* CreateRSSDataBrowser(CWnd* parent);
// Stops the panel's work and deletes it: 1 when it was a panel, else 0.
int CloseRSSDataBrowser(IRSSListSink* panel);
