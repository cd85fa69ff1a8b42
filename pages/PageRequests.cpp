/*
 * Turns a page frame into a list of views, asks those views which stocks and data packets they
 * need, and sends or returns the result. PageRequestSourceOf takes the snapshot; the collecting
 * functions work on that snapshot alone and can be run without sending anything. Split pages are
 * asked pane by pane, other pages through their active page. The refresh at the end uses the same
 * snapshot to push current stock records back into the views.
 */
#include "pages/PageRequests.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "app/PageRecord.h"
#include "app/RequestSerial.h"
#include "app/RequestSwitch.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/MainFrameHost.h"
#include "bars/TradingBarAccess.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/WinApp.h"

namespace {

bool g_requestInProgress = false;

constexpr int kModeMain = 0;
constexpr int kModePane = -2;

// One host's answer: its packets go to the packets when they were given
// (else they are dropped), the stocks that asked to the object list. The
// chart host builds the same requests whatever the mode.
void Gather(CVqView* host, int /*mode*/, int serial, bool /*passLists*/, RequestObjectList& objects,
            RequestPacketList* packets) {
    // Null hosts are normal here, since the pane list keeps an empty entry for a window that is
    // not a cut page.
    if (!host) return;
    RequestStockList asked;
    RequestPacketList more;
    // Built even when the packets are dropped, because the same call also reports the stocks.
    RequestPacket packet = host->BuildRequests(serial, asked, more);
    if (packets) {
        if (!packet.empty()) packets->push_back(std::move(packet));
        for (RequestPacket& extra : more)
            if (!extra.empty()) packets->push_back(std::move(extra));
    }
    for (StockInfo* stock : asked)
        if (stock) objects.push_back(stock);
}

int Collect(const PageRequestSource& source, RequestObjectList& objects, int serial, RequestPacketList* packets,
            int paneMode) {
    if (source.splitPage) {
        if (!source.hasPaneList) return 0;
        // The main view stands in only when the pane list is empty. A list that holds nothing but
        // null entries is not empty and so asks nobody.
        if (source.panes.empty() && source.mainView) Gather(source.mainView, kModeMain, serial, true, objects, packets);
        for (CVqView* pane : source.panes) Gather(pane, paneMode, serial, true, objects, packets);
        // The count is the size of the whole list, including objects the caller had put there
        // before.
        return static_cast<int>(objects.size());
    }
    if (!source.activePage) return 0;
    Gather(source.activePage, kModeMain, serial, false, objects, packets);
    return static_cast<int>(objects.size());
}

// The permanent lookup finds just windows that already have a lasting object and makes no
// temporary wrapper. A window of another class gives null.
CViewCutPage* PageOf(HWND hwnd) { return dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(hwnd)); }

}  // namespace

bool IsPageRequestInProgress() { return g_requestInProgress; }

void InstallPageCodeCollector() {
    SetPageCodeCollector([](CPageHostFrame* frame, std::vector<StockInfo*>& codes, int serial) {
        PageRequestSource source = PageRequestSourceOf(frame);
        // The trading bar's items are no stocks of the page.
        source.tradingBarItems.clear();
        RequestObjectList objects;
        CollectPageRequests(source, objects, serial, nullptr);
        // The cast from an untyped pointer holds because the hosts add StockInfo pointers and the
        // trading bar's items were removed above.
        for (void* object : objects) codes.push_back(static_cast<StockInfo*>(object));
    });
}

PageRequestSource PageRequestSourceOf(CPageHostFrame* frame) {
    PageRequestSource source;
    if (!frame) return source;
    source.splitPage = frame->HasPageRecord() && frame->PageRecordRef().m_nPageId == kSplitPageId;
    for (HWND view : frame->m_pageViews) source.panes.push_back(PageOf(view));
    if (auto* main = dynamic_cast<CViewCutPage*>(frame->GetActiveView())) source.mainView = main;
    CViewCutPage* active = PageOf(frame->m_hCurrentPage);
    // The frame's own current page wins; the active view is used when that handle leads to no cut
    // page.
    if (!active) active = dynamic_cast<CViewCutPage*>(frame->GetActiveView());
    source.activePage = active;
    // The trading bar of the main window, while shown, asks for its stocks.
    if (dynamic_cast<CMainFrameHost*>(AfxGetMainWnd())) CollectTradingBarItems(source.tradingBarItems);
    return source;
}

int CollectPageRequests(const PageRequestSource& source, RequestObjectList& objects, int serial,
                        RequestPacketList* packets) {
    // A page with nothing to ask (no pane list, no active page) asks nothing.
    if (source.splitPage ? !source.hasPaneList : !source.activePage) return 0;
    Collect(source, objects, serial, packets, kModePane);
    for (void* item : source.tradingBarItems) objects.push_back(item);
    return static_cast<int>(objects.size());
}

// Unlike CollectPageRequests, this leaves the trading bar's items out.
int CollectPaneRequests(const PageRequestSource& source, RequestObjectList& objects, int serial,
                        RequestPacketList* packets) {
    return Collect(source, objects, serial, packets, kModeMain);
}

// The result is 0 in all cases; what was added shows in the packet list, which grows by at most
// one packet.
int AppendRequests(const PageRequestSource& source, RequestPacketList* packets) {
    if (!packets || !source.splitPage) return 0;
    std::vector<StockInfo*> stocks;
    for (CVqView* pane : source.panes)
        if (pane) pane->CollectObjects(stocks);
    // Distinct stocks in the order first met; a code counts with its market,
    // so the same digits on two exchanges stay two stocks.
    std::vector<StockCode> codes;
    std::set<std::pair<WORD, std::string>> seen;
    for (const StockInfo* stock : stocks) {
        if (!stock) continue;
        // The set serves just to recognise repeats, as it would sort the codes; the vector keeps
        // their order. Market 1 "000001", market 2 "000001" and market 1 "000001" again give two
        // codes.
        if (seen.insert({stock->m_code.m_wMarket, std::string(stock->m_code.GetCode().view())}).second) codes.push_back(stock->m_code);
    }
    if (!codes.empty()) packets->push_back(MakeQuotedCodesRequest(codes));
    return 0;
}

void RequestPageData(CPageHostFrame* frame) {
    if (!ArePageRequestsEnabled() || !frame) return;
    // The destructor clears the flag on each way out, including the early return for an active
    // page.
    struct InProgress {
        InProgress() { g_requestInProgress = true; }
        ~InProgress() { g_requestInProgress = false; }
    } inProgress;
    const PageRequestSource source = PageRequestSourceOf(frame);
    CViewCutPage* activePage = dynamic_cast<CViewCutPage*>(source.activePage);
    if (source.splitPage) {
        // With an active page the request goes through the linked panes, starting from its current
        // stock. Packets are collected and sent here just when a split page has no active page.
        if (activePage) {
            activePage->ShowStockInLinkedPanes(41, activePage->GetCurrentStock(), 1, 1);
            return;
        }
        const int serial = NextRequestSerial(1);
        RequestObjectList objects;
        RequestPacketList packets;
        CollectPageRequests(source, objects, serial, &packets);
        RequestQuoteData(serial, packets, RequestStockList{}, 1);
        return;
    }
    if (activePage) activePage->RerequestData();
}

int RefreshPageStockRecords(CPageHostFrame* frame) {
    if (!frame) return 0;
    const PageRequestSource source = PageRequestSourceOf(frame);
    std::vector<CVqView*> views = source.panes;
    // The main view and the active page are often panes too, so they are added only if not yet
    // listed; otherwise they would be updated and counted twice.
    for (CVqView* view : {source.mainView, source.activePage})
        if (std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
    int walked = 0;
    for (CVqView* view : views) {
        if (!view) continue;
        ++walked;
        std::vector<StockInfo*> stocks;
        view->CollectObjects(stocks);
        for (const StockInfo* stock : stocks) {
            // The view's own record supplies the code, and the table entry found for it is what
            // gets passed back. A stock the table does not know is left as it is.
            const StockInfo* table = stock ? FindStock(&stock->m_code, false) : nullptr;
            if (table) view->UpdateStockRecords(table);
        }
    }
    // Counts the views visited, whether or not a stock in them was updated.
    return walked;
}
