// Page request collection: the page frame gathers the request packets of
// the views that make up its page (the panes of the split page, else the
// active page and its region) and turns the split page's stocks into one
// code-list request.
//
// The code-list request (type 0x0A10), little-endian: type at 0, index 0,
// operator 0x04 (server class 1), key 3 at 4, 0x3F at 8, 1 at 12, the count
// n at 16, option 3 at 18, then n distinct 8-byte StockCode records in the
// order the panes were walked: 20 + 8n bytes.
#pragma once

#include <vector>

#include "chart/framework/RequestPackets.h"

class CVqView;
class CPageHostFrame;

using RequestObjectList = std::vector<void*>;

constexpr WORD kPageCodeListType = 0x0A10;

// What the collectors need of a page frame.
struct PageRequestSource {
    bool splitPage = false;                  // the frame shows the split page (page id 26043)
    bool hasPaneList = true;                 // the frame keeps a pane list
    std::vector<CVqView*> panes;             // the panes' chart hosts (null entries allowed)
    CVqView* mainView = nullptr;             // the frame's main view's host
    CVqView* activePage = nullptr;           // the active page view's host, or null
    std::vector<void*> tradingBarItems;      // the main window's shown trading bar's items
};

// The source of a page frame.
PageRequestSource PageRequestSourceOf(CPageHostFrame* frame);

// Gathers the page's packets into packets (null: every packet is dropped)
// and the objects that asked into objects, then the trading bar's items;
// the number of objects.
int CollectPageRequests(const PageRequestSource& source, RequestObjectList& objects, int serial,
                        RequestPacketList* packets);
// As CollectPageRequests, every pane asked with mode 0 and without the
// trading bar.
int CollectPaneRequests(const PageRequestSource& source, RequestObjectList& objects, int serial,
                        RequestPacketList* packets);
// On the split page: appends one code-list request of the panes' distinct
// stocks. Always 0.
int AppendRequests(const PageRequestSource& source, RequestPacketList* packets);
// The page's requests sent again (nothing while page requests are off).
void RequestPageData(CPageHostFrame* frame);
// The charts of the frame's panes and active page take their stocks'
// records from the tables again (a new day's code table moved the previous
// closes they draw against); the number of panes walked.
int RefreshPageStockRecords(CPageHostFrame* frame);

// Installs the page frames' collection of their pages' quoted stocks
// (CPageHostFrame::CollectPageRequests): the stocks the page's views ask
// for when they build their requests; their packets are dropped.
void InstallPageCodeCollector();

// True while RequestPageData runs.
bool IsPageRequestInProgress();
