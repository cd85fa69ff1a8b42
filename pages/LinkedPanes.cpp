// Linked panes: a stock chosen in one pane is shown in the panes the page
// registry links to it, and their requests go out together.
#include <algorithm>

#include "app/ErrorFilter.h"
#include "app/RequestSerial.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/StockInfo.h"
#include "pages/PageRegistry.h"
#include "pages/PageRequests.h"
#include "pages/PageSwitching.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/SplitterWnd.h"

namespace {

constexpr DWORD kHostHidden = 2048;
constexpr int kLinkedRequestFlags = 0x1201;

// Empty packets are dropped, so an empty list reliably tells SendLinkedRequests that there is
// nothing to ask for.
void AppendRequestsOf(CViewCutPage* page, int serial, RequestPacketList& packets) {
    RequestStockList codes;
    RequestPacket packet = page->BuildRequests(serial, codes, packets);
    if (!packet.empty()) packets.push_back(std::move(packet));
}

}  // namespace

// Rebuilds numbers from the registry's list for this page's link number. Only when that list
// yields nothing does takeAll substitute the numbers of all visible siblings.
int CViewCutPage::CollectLinkedPanes(std::vector<int>& numbers, BOOL takeAll) {
    numbers.clear();
    std::vector<CString> linked;
    GetPageRegistry()->ReadPageList(CString::Formatted("%d", GetLinkNumber()), linked, nullptr);
    // The linkage dialog ends every number with ",": no empty last entry.
    for (const CString& n : linked)
        if (!n.IsEmpty()) numbers.push_back(std::atoi(n.GetString()));
    if (numbers.empty() && takeAll)
        for (CViewCutPage* sibling : GetSiblingViews())
            if (sibling && !(sibling->m_dwStyle & kHostHidden)) numbers.push_back(sibling->GetLinkNumber());
    return static_cast<int>(numbers.size());
}

namespace {

// The panes a stock goes to: the frame's visible sibling views other than
// the page (with takeAll 1 every one, else those whose number is listed).
std::vector<CViewCutPage*> PanesOf(CViewCutPage* page, const std::vector<int>& numbers, int takeAll) {
    // Walks the siblings rather than the numbers, so a number listed twice still yields its pane
    // once, and the result follows sibling order. Only the value 1 means every pane; any other
    // value uses the list.
    std::vector<CViewCutPage*> panes;
    for (CViewCutPage* sibling : page->GetSiblingViews()) {
        if (!sibling || sibling == page || (sibling->m_dwStyle & kHostHidden)) continue;
        if (takeAll == 1 || std::find(numbers.begin(), numbers.end(), sibling->GetLinkNumber()) != numbers.end())
            panes.push_back(sibling);
    }
    return panes;
}

// Shows the stock in the panes (not for VK_SELECT) and appends their
// requests, and for VK_NEXT and VK_SELECT the page's own; panes visited.
int ShowInPanes(CViewCutPage* page, const std::vector<CViewCutPage*>& panes, UINT key, const StockInfo* stock,
                RequestPacketList& packets) {
    // One serial is shared by all packets of this round, and the stepping list is taken once,
    // before any pane changes its stock.
    const int serial = NextRequestSerial(1);
    const std::vector<StockInfo*> list = page->GetSteppingList();
    int visited = 0;
    // Any other key visits no pane, adds no request and returns 0.
    if (key == VK_RETURN || key == VK_NEXT || key == VK_SELECT) {
        for (CViewCutPage* pane : panes) {
            ++visited;
            if (key != VK_SELECT && stock) pane->ShowStockRecord(stock, 0, list);
            // A pane whose content page is this page is shown the stock but adds no request here;
            // the page's own request is added once below, for VK_NEXT and VK_SELECT.
            if (pane->GetContentPage() != page) AppendRequestsOf(pane, serial, packets);
        }
    }
    if (key == VK_NEXT || key == VK_SELECT) AppendRequestsOf(page, serial, packets);
    return visited;
}

void SendLinkedRequests(CPageHostFrame* frame, RequestPacketList& packets) {
    // Tested before the frame's source is consulted, so a round in which no pane has a request
    // sends nothing.
    if (packets.empty()) return;
    const PageRequestSource source = PageRequestSourceOf(frame);
    AppendRequests(source, &packets);
    RequestQuoteData(NextRequestSerial(0), packets, RequestStockList{}, kLinkedRequestFlags);
}

void MakeCurrentStock(const StockInfo* stock) {
    if (stock) GetCurrentStockCodeRecord()->m_code = stock->m_code;
}

}  // namespace

// VK_RETURN reaches all visible siblings when the page has no links. With VK_NEXT, no links and
// takeAll 0, no pane is visited and 0 is returned, yet the page's own request is still appended.
int CViewCutPage::BuildLinkedPaneRequests(UINT key, const StockInfo* stock, int takeAll, RequestPacketList& packets) {
    if (!GetChildFrame()) return 0;
    std::vector<int> numbers;
    CollectLinkedPanes(numbers, key == VK_RETURN);
    return ShowInPanes(this, PanesOf(this, numbers, takeAll), key, stock, packets);
}

int CViewCutPage::ShowStockInLinkedPanes(UINT key, const StockInfo* stock, int send, int takeAll) {
    CPageHostFrame* frame = GetChildFrame();
    if (!frame) return 0;
    // Set before the panes are shown the stock, so code that reads the current code record during
    // the round finds the new one. A null stock leaves the record as it was.
    MakeCurrentStock(stock);
    RequestPacketList packets;
    const int visited = BuildLinkedPaneRequests(key, stock, takeAll, packets);
    // With send 0 the panes still change, but the packets gathered are discarded.
    if (send) SendLinkedRequests(frame, packets);
    return visited;
}

// Uses the links of the frame's first page instead of this page's own. If the first page has
// number 1 and links to 2 and 3, a call from pane 3 reaches 1 and 2, because PanesOf leaves out
// the caller. Returns 0 when there is no frame or first page, or when this page is the first.
int CViewCutPage::ShowStockInFramePanes(UINT key, const StockInfo* stock, int send) {
    CPageHostFrame* frame = GetChildFrame();
    CViewCutPage* first = frame ? FirstPageOf(frame) : nullptr;
    if (!first || first == this) return 0;
    // The frame's first page and the panes linked to it.
    std::vector<int> linked;
    first->CollectLinkedPanes(linked, key == VK_RETURN);
    std::vector<int> numbers{first->GetLinkNumber()};
    numbers.insert(numbers.end(), linked.begin(), linked.end());
    MakeCurrentStock(stock);
    RequestPacketList packets;
    ShowInPanes(this, PanesOf(this, numbers, 0), key, stock, packets);
    if (send) SendLinkedRequests(frame, packets);
    return 1;
}

// Each number is looked up just before its pane gets the command, so no pane pointer is kept
// across calls that may change the page. The result counts listed numbers, not panes reached: with
// 2, 3 and 9 listed and no visible pane 9, it is 3.
int CViewCutPage::BroadcastToLinkedPanes(UINT command, WPARAM wParam, LPARAM lParam) {
    std::vector<int> numbers;
    const int count = CollectLinkedPanes(numbers, FALSE);
    for (int number : numbers) {
        if (CViewCutPage* pane = FindSiblingPane(number)) pane->OnBlockTabCommand(command, wParam, lParam);
    }
    return count;
}

// Text that does not start with a number is looked up as 0, as atoi returns that.
CViewCutPage* CViewCutPage::FindPaneByNumber(const char* text) {
    return text ? FindSiblingPane(std::atoi(text)) : nullptr;
}

// The first visible match wins. It asks HasLinkNumber, whereas PanesOf compares GetLinkNumber.
CViewCutPage* CViewCutPage::FindSiblingPane(int number) {
    for (CViewCutPage* sibling : GetSiblingViews()) {
        if (sibling && !(sibling->m_dwStyle & kHostHidden) && sibling->HasLinkNumber(number)) return sibling;
    }
    return nullptr;
}

// Prefers the upper left pane of a splitter and falls back to the active view. The frame must not
// be null.
CViewCutPage* CViewCutPage::FirstPageOf(CPageHostFrame* frame) {
    CWnd* first = nullptr;
    if (auto* splitter = dynamic_cast<CSplitterWnd*>(frame->m_pSplitter)) first = splitter->GetPane(0, 0);
    if (!first) first = frame->GetActiveView();
    return dynamic_cast<CViewCutPage*>(first);
}

// The stepping list is taken only after the stock was accepted, so a refusal leaves the pane's
// list alone.
int CViewCutPage::ShowStockRecord(const StockInfo* stock, DWORD flags, const std::vector<StockInfo*>& list) {
    if (!ShowStockRecord(stock, flags)) return 0;
    TakeStockList(list, stock);
    return 1;
}

int CViewCutPage::ShowStockRecord(const StockInfo* stock, DWORD flags) {
    if (IsSingleCut() || !stock) return 0;
    // Works on a copy of the page's request, so adapting it to the stock does not itself alter the
    // stored one.
    CStockParam description = GetPageRequest();
    AdaptDescriptionToStock(description, stock->m_code, flags, CurrentRightsFlags());
    ShowPageDescription(description, TRUE, TRUE);
    // Only the low word asks for data at once: 0x10000 does not, 0x10001 does. ShowInPanes passes
    // 0 because it gathers the requests to send them as one group.
    if (flags & 0xFFFF) RerequestData();
    return 1;
}
