// Linked panes: a stock chosen in one pane is shown in the panes the page
// registry links to it, and their requests go out together.
#include <algorithm>

#include "app/ErrorFilter.h"
#include "app/RequestSerial.h"
#include "app/ui/standin/ChildFrames.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/StockInfo.h"
#include "pages/PageRegistry.h"
#include "pages/PageRequests.h"
#include "pages/PageSwitching.h"
#include "pages/ViewCutPage.h"

namespace {

constexpr DWORD kHostHidden = 2048;
constexpr int kLinkedRequestFlags = 0x1201;

void AppendRequestsOf(CViewCutPage* page, int serial, RequestPacketList& packets) {
    RequestStockList codes;
    RequestPacket packet = page->BuildRequests(serial, codes, packets);
    if (!packet.empty()) packets.push_back(std::move(packet));
}

}  // namespace

int CViewCutPage::CollectLinkedPanes(std::vector<int>& numbers, BOOL takeAll) {
    numbers.clear();
    std::vector<CString> linked;
    GetPageRegistry()->ReadPageList(CString::Formatted("%d", GetLinkNumber()), linked, nullptr);
    for (const CString& n : linked) numbers.push_back(std::atoi(n.GetString()));
    if (numbers.empty() && takeAll)
        for (CViewCutPage* sibling : GetSiblingViews())
            if (sibling && !(sibling->m_dwStyle & kHostHidden)) numbers.push_back(sibling->GetLinkNumber());
    return static_cast<int>(numbers.size());
}

int CViewCutPage::BuildLinkedPaneRequests(UINT key, const StockInfo* stock, int takeAll, RequestPacketList& packets) {
    if (!GetChildFrame()) return 0;
    std::vector<int> numbers;
    CollectLinkedPanes(numbers, key == VK_RETURN);
    const int serial = NextRequestSerial(1);
    std::vector<CViewCutPage*> panes;
    for (CViewCutPage* sibling : GetSiblingViews()) {
        if (!sibling || sibling == this || (sibling->m_dwStyle & kHostHidden)) continue;
        if (takeAll == 1 || std::find(numbers.begin(), numbers.end(), sibling->GetLinkNumber()) != numbers.end())
            panes.push_back(sibling);
    }
    int visited = 0;
    if (key == VK_RETURN || key == VK_NEXT || key == VK_SELECT) {
        for (CViewCutPage* pane : panes) {
            ++visited;
            if (key != VK_SELECT && stock) pane->ShowStockRecord(stock, 0);
            if (pane->GetContentPage() != this) AppendRequestsOf(pane, serial, packets);
        }
    }
    if (key == VK_NEXT || key == VK_SELECT) AppendRequestsOf(this, serial, packets);
    return visited;
}

int CViewCutPage::ShowStockInLinkedPanes(UINT key, const StockInfo* stock, int send, int takeAll) {
    CVqChildFrame* frame = GetChildFrame();
    if (!frame) return 0;
    RequestPacketList packets;
    const int visited = BuildLinkedPaneRequests(key, stock, takeAll, packets);
    if (!packets.empty() && send) {
        const PageRequestSource source = PageRequestSourceOf(frame);
        AppendRequests(source, &packets);
        RequestQuoteData(NextRequestSerial(0), packets, RequestStockList{}, kLinkedRequestFlags);
    }
    return visited;
}

int CViewCutPage::ShowStockRecord(const StockInfo* stock, DWORD flags) {
    if (IsSingleCut() || !stock) return 0;
    CStockParam description = GetPageRequest();
    AdaptDescriptionToStock(description, stock->m_code, flags, CurrentRightsFlags());
    ShowPageDescription(description, TRUE, TRUE);
    if (flags & 0xFFFF) RerequestData();
    return 1;
}
