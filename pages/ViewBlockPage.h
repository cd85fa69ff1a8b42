// A pane of a multi-pane page (the four panes of 板块热点追踪) that shows its
// own page and is linked to other panes of the same page: when the current
// stock of its report grid changes, the linked panes show that stock, and
// the pane sends the requests of its request panes in one batch. The host
// page fills both lists after the splitter's panes exist; the pane owns
// neither the lists' views nor their windows (handles: a destroyed view is
// skipped).
#pragma once

#include <vector>

#include "pages/ViewCutPage.h"

struct StockInfo;

class CViewBlockPage : public CViewCutPage {
    DECLARE_DYNCREATE(CViewBlockPage)
public:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    // The keyboard wizard's confirmation (repeat 0x1000) opens or activates
    // the technical-analysis page and hands it the same key; other keys
    // do nothing here.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // A pane filled by a table hands the table the answer; other panes
    // hand it to their chart objects.
    LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam) override;
    // The pane's requests with its table's (the rows on screen) among them,
    // so that a batch of panes carries the tables' requests too.
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    // The pane's requests as one group.
    void RerequestData() override;
    // A trend pane (intraday kind) shows every stock handed to it as the
    // intraday chart, block indexes too: an index's own trend page would
    // stay without minutes here.
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    using CViewCutPage::ShowStockRecord;

    // The report grid hosted by this pane changed its current stock: every
    // linked view but this pane shows it (with the mode as its show flags).
    // Mode 0 then sends the request panes' requests in one batch and
    // answers GoToStock's result; other modes answer the number of linked
    // views.
    int FollowStock(const StockInfo* stock, int mode);
    // The grid's current stock (none: nothing) as FollowStock; true.
    bool FollowGridStock(const StockInfo* stock, int mode) override {
        if (stock) FollowStock(stock, mode);
        return true;
    }
    // Mode 2 asks the request panes, other modes the frame's page views.
    // Enter (13) and 0x22 take the listed views' requests, 0x22 and 0x29
    // this pane's own; with a mode other than 0 the packets go out as one
    // group. The number of views in the list; 0 without a child frame or
    // list.
    int GoToStock(UINT key, const StockInfo* stock, int mode);

    void AddLinkedView(CViewCutPage* view) { Add(m_linkedViews, view); }
    void AddRequestView(CViewCutPage* view) { Add(m_requestViews, view); }
    std::vector<CViewCutPage*> GetLinkedViews() const { return Live(m_linkedViews); }
    std::vector<CViewCutPage*> GetRequestViews() const { return Live(m_requestViews); }

private:
    static void Add(std::vector<HWND>& list, CViewCutPage* view);
    static std::vector<CViewCutPage*> Live(const std::vector<HWND>& list);

    std::vector<HWND> m_linkedViews;
    std::vector<HWND> m_requestViews;
};

// The panes' requests (each with its table's) sent as one group: groups
// sent one after another would each replace the one still waiting. At
// once: sent now, never waiting to be replaced.
void SendPaneRequests(const std::vector<CViewCutPage*>& panes, bool atOnce = false);
