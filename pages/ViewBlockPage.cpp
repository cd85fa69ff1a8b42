/*
 * Ties the panes of one page together, so that a stock picked in one shows in the others.
 * FollowStock shows it in each linked view and, in mode 0, goes on to GoToStock, which collects
 * the request views' packets under one serial and sends them as one batch. SendPaneRequests does
 * the same for panes named by the caller. Both view lists hold window handles that are resolved at
 * each use; a view must have its window before it is added, or it is left out.
 */
#include "pages/ViewBlockPage.h"

#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/TableWindowOps.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Messages.h"

IMPLEMENT_DYNCREATE(CViewBlockPage, CViewCutPage)

namespace {

constexpr UINT kWizardConfirm = 0x1000;  // repeat 0x1000, flags 0
constexpr int kDefaultPage = -1;         // the technical-analysis page
constexpr UINT kKeyPageDown = 0x22, kKeyOwnOnly = 0x29;
constexpr int kBatchFlags = 0x0201;
constexpr LONG kIntradayKind = 96;

// BuildRequests may put further packets into the list itself, such as a table's; the page's own
// packet comes back as the result and goes behind them.
void AppendRequestsOf(CViewCutPage* page, int serial, RequestPacketList& packets, RequestStockList& codes) {
    RequestPacket packet = page->BuildRequests(serial, codes, packets);
    if (!packet.empty()) packets.push_back(std::move(packet));
}

}  // namespace

void CViewBlockPage::Add(std::vector<HWND>& list, CViewCutPage* view) {
    if (view && view->GetSafeHwnd()) list.push_back(view->GetSafeHwnd());
}

std::vector<CViewCutPage*> CViewBlockPage::Live(const std::vector<HWND>& list) {
    std::vector<CViewCutPage*> views;
    for (HWND hwnd : list)
        if (CViewCutPage* view = ::IsWindow(hwnd) ? PageOf(hwnd) : nullptr) views.push_back(view);
    return views;
}

void CViewBlockPage::OnInitialUpdate() {
    CViewCutPage::OnInitialUpdate();
    if (CPageHostFrame* frame = GetChildFrame()) frame->AddPageView(GetSafeHwnd());
}

void CViewBlockPage::OnDraw(CDC* pDC) { CViewCutPage::OnDraw(pDC); }

void CViewBlockPage::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // Flags fill the high half and the repeat count the low half: repeat 0x1000 with flags 0
    // matches, while flags 1 makes 0x11000 and is ignored.
    if ((flags << 16 | repeat) != kWizardConfirm) return;
    CFrameWnd* frame = OpenOrActivatePage(kDefaultPage);
    if (!frame) frame = OpenOrActivatePage(kDefaultPage);
    auto* pageFrame = dynamic_cast<CPageHostFrame*>(frame);
    // The key travels on with 0x1000 as its lParam, so the receiving view sees the same
    // confirmation mark.
    if (CWnd* view = pageFrame ? pageFrame->GetCommandView() : nullptr)
        view->SendMessage(WM_KEYDOWN, key, kWizardConfirm);
}

LRESULT CViewBlockPage::DispatchAnswer(WPARAM wParam, LPARAM lParam) {
    if (CWnd* table = GetMainTable(); table && table->GetParent() == this)
        return table->SendMessage(g_uMsgCommData, 0, lParam);
    return CViewCutPage::DispatchAnswer(wParam, lParam);
}

RequestPacket CViewBlockPage::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    RequestPacket own = CViewCutPage::BuildRequests(serial, codes, packets);
    const TableWindowOps& ops = GetTableWindowOps();
    // The table's packets enter the list here, ahead of the pane's own, which the caller appends
    // after the return.
    if (CWnd* table = GetMainTable(); table && table->GetParent() == this && ops.appendRequests)
        ops.appendRequests(table, serial, packets, codes);
    return own;
}

void CViewBlockPage::RerequestData() { SendPaneRequests({this}); }

void SendPaneRequests(const std::vector<CViewCutPage*>& panes, bool atOnce) {
    // One serial and one code list serve all panes, which makes their packets a single group. Null
    // panes are skipped, and nothing is sent when no pane has a packet.
    const int serial = NextRequestSerial(1);
    RequestStockList codes;
    RequestPacketList packets;
    for (CViewCutPage* pane : panes) {
        if (!pane) continue;
        RequestPacket packet = pane->BuildRequests(serial, codes, packets);
        if (!packet.empty()) packets.push_back(std::move(packet));
    }
    if (!packets.empty()) RequestQuoteData(serial, packets, codes, atOnce ? 1 | kRequestAtOnce : 1);
}

int CViewBlockPage::ShowStockRecord(const StockInfo* stock, DWORD flags) {
    if (!stock || GetPageRequest().m_lId != kIntradayKind) return CViewCutPage::ShowStockRecord(stock, flags);
    // Only the code changes in this copy, so the request keeps its intraday kind for the new
    // stock.
    CStockParam description = GetPageRequest();
    description.m_code = stock->m_code;
    SetPageRequest(description);
    ShowPage(description, TRUE, TRUE, 0, TRUE);
    // Low flag bits make the pane ask for its data itself. FollowStock passes mode 0 as flags 0,
    // so the pane then stays silent and the batch in GoToStock does the asking.
    if (flags & 0xFFFF) RerequestData();
    return 1;
}

int CViewBlockPage::FollowStock(const StockInfo* stock, int mode) {
    const std::vector<CViewCutPage*> linked = GetLinkedViews();
    for (CViewCutPage* view : linked)
        if (view != this) view->ShowStockRecord(stock, static_cast<DWORD>(mode));
    if (mode != 0) return static_cast<int>(linked.size());
    // The Enter key takes the request views' packets without this pane's own, and mode 2 selects
    // the request list.
    return GoToStock(VK_RETURN, stock, 2);
}

int CViewBlockPage::GoToStock(UINT key, const StockInfo*, int mode) {
    CPageHostFrame* frame = GetChildFrame();
    if (!frame) return 0;
    std::vector<CViewCutPage*> views = mode == 2 ? GetRequestViews() : GetSiblingViews();
    // Sibling views can contain null entries for windows that are gone; removing them protects the
    // loop below and keeps the returned count to live views.
    std::erase(views, nullptr);
    const int serial = NextRequestSerial(1);
    RequestPacketList packets;
    RequestStockList codes;
    if (key == VK_RETURN || key == kKeyPageDown)
        for (CViewCutPage* view : views) AppendRequestsOf(view, serial, packets, codes);
    if (key == kKeyPageDown || key == kKeyOwnOnly) AppendRequestsOf(this, serial, packets, codes);
    if (!packets.empty()) {
        std::vector<StockInfo*> pageCodes;
        frame->CollectPageRequests(pageCodes, -1);
        if (mode != 0) RequestQuoteData(serial, packets, codes, kBatchFlags);
    }
    return static_cast<int>(views.size());
}
