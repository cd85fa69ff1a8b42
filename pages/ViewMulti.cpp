/*
 * Divides a page into a splitter grid and drives the panes as one. SplitPage leads to OnPostSplit,
 * which passes the description and any given stock list to BuildLayout; that fills the panes for
 * the current style and ends in one RerequestData. Whether GetSplitter is null decides the role in
 * most methods: a pane forwards requests and answers to OuterPage, while the outer page does the
 * work. Keys travel both ways: the outer page hands them to the selected pane, and a pane offers
 * them back through the splitter to OnPaneKey. Chart panes are remembered by window handle in
 * m_panes; ranking panes are looked up in the splitter.
 */
#include "pages/ViewMulti.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/InfoRequests.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "app/StockParam.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/KindNavigation.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RequestSending.h"
#include "grid/reports/NuvGridTableSpe.h"
#include "grid/reports/RankingPane.h"
#include "pages/STSplitterWnd.h"

IMPLEMENT_DYNCREATE(CViewMulti, CViewCutPage)

namespace {

constexpr int kIntradayKind = 96;
constexpr int kKLineKind = 105;
constexpr int kIndexKLineKind = 36;
constexpr LONG kIntradayOptions = 0x30;
constexpr int kDefaultPeriod = 6;
constexpr int kTechAnalysisPage = -1;
constexpr WORD kAllSharesMarket = 0x1141;
constexpr UINT kWizardConfirmation = 0x1000;
constexpr int kRankingCommand = 27331;
// The field at this offset is two bytes wide, so a request shorter than 28 bytes cannot take it
// and is not sent.
constexpr int kRankingNOffset = 26;
constexpr int kRankingPanes = 9;
constexpr WORD kRankingAnswerType = 0x0205;
constexpr WORD kLastRankingKind = 0x0100;
constexpr int kRankingMaskOffset = 16;
// Shorter answers are dropped. The 24 bytes cover both reads made before the panes see the answer:
// the type at 0 and the mask at 16.
constexpr int kRankingAnswerHead = 24;

// Looks only in MFC's permanent handle map, so no temporary wrapper is ever created. A destroyed
// window, or one of another class, gives null and the callers drop it.
CViewCutPage* PageOfHandle(HWND hwnd) {
    return hwnd && ::IsWindow(hwnd) ? dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(hwnd)) : nullptr;
}

// The pane at row-major position k of the splitter.
CWnd* PaneAt(ST_SplitterWnd* splitter, int k) {
    // With 3 columns, k = 5 is row 1, column 2. The check on cols prevents a division by zero
    // while the splitter has no columns.
    const int cols = splitter->GetColumnCount();
    return cols > 0 ? splitter->GetPane(k / cols, k % cols) : nullptr;
}

// A null splitter counts as no panes, so loops bounded by this need no check of their own.
int PaneCount(ST_SplitterWnd* splitter) {
    return splitter ? splitter->GetRowCount() * splitter->GetColumnCount() : 0;
}

// A pane shows a description with its stock and lays its chart out.
void ShowInPane(CViewCutPage* pane, const CStockParam& description) {
    // Sends no request itself: callers show all panes first and then let one RerequestData ask for
    // everything together.
    pane->ShowPage(description, TRUE, FALSE, 0, FALSE);
    pane->LayoutCuts(CRect());
    pane->Invalidate(FALSE);
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

// Returned by reference so that the setter can assign through it. The function-local static exists
// from the first call, whatever order other static objects are built in.
const CRuntimeClass*& RankingPaneClassSlot() {
    static const CRuntimeClass* paneClass = nullptr;
    return paneClass;
}

// A pane asks its outer page for the ranking layout after it returned:
// dividing the outer page destroys the pane.
UINT RankingLayoutMessage() {
    // Windows returns the same number for the same string throughout the session, so the poster
    // and OnWndMsg agree without a fixed message id.
    static const UINT message = RegisterWindowMessage("CorvelMultiChartRankingLayout");
    return message;
}

}  // namespace

void CViewMulti::SetRankingPaneClass(const CRuntimeClass* paneClass) { RankingPaneClassSlot() = paneClass; }
const CRuntimeClass* CViewMulti::RankingPaneClass() { return RankingPaneClassSlot(); }

// Returns 0 while no pane class is installed. Called on a pane, it stores the request in the outer
// page and posts a message, so the split runs after this call has returned; a page without an
// outer page is divided at once.
int CViewMulti::ShowPageKind272J(const CStockParam& request) {
    if (!RankingPaneClass()) return 0;
    if (CViewMulti* outer = OuterPage()) {
        outer->m_pendingRanking = request;
        outer->PostMessage(RankingLayoutMessage(), 0, 0);
        return 1;
    }
    // The copy keeps the description independent of the caller's object while SplitPage rebuilds
    // the page.
    const CStockParam description = request;
    SplitPage(RankingPaneClass(), kRankingCommand, &description, 0);
    return 1;
}

// The argument must point to a CStockParam, as the cast is unchecked. The given list is moved out
// before building, so it serves one layout; an empty list is passed as null and TakeStocks turns
// to its other sources.
void CViewMulti::OnPostSplit(int command, const void* argument, int) {
    const std::vector<StockInfo*> given = std::move(m_givenStocks);
    m_givenStocks.clear();
    BuildLayout(command, static_cast<const CStockParam*>(argument), given.empty() ? nullptr : &given);
}

void CViewMulti::BuildLayout(int, const CStockParam* description, const std::vector<StockInfo*>* stocks) {
    ST_SplitterWnd* splitter = GetSplitter();
    if (!description || !splitter) return;
    // Copied before SetPageRequest, because the description may be the page's own request.
    const CStockParam shown = *description;
    SetPageRequest(shown);
    // PassKeyToSelectedPane reads this, so after a split the keys start at the first pane.
    if (CPageHostFrame* frame = GetChildFrame()) frame->m_pSelectedPane = splitter->GetPane(0, 0);
    switch (m_layoutStyle) {
    case kLayoutRanking: BuildRankingLayout(shown); break;
    case kLayoutStocks: BuildStockLayout(shown, stocks); break;
    case kLayoutPeriods: BuildPeriodLayout(shown, stocks); break;
    // Other styles leave without filling panes or sending a request.
    default: return;
    }
    RerequestData();
}

// Keeps the market for the request and the title, and returns the request state to 1 so that the
// next answers count as a first round. Each pane is told which ranking row it shows by its
// position, 0 to 8.
void CViewMulti::BuildRankingLayout(const CStockParam& description) {
    ST_SplitterWnd* splitter = GetSplitter();
    m_rankingMarket = description.m_code.m_wMarket;
    m_stocks.clear();
    m_requestState = 1;
    for (int k = 0; k < PaneCount(splitter) && k < kRankingPanes; ++k)
        if (auto* pane = dynamic_cast<IRankingPane*>(PaneAt(splitter, k))) pane->ShowRankingRow(k);
}

// Tries the sources in order: the caller's list, the stepping list, the stocks of the market kind,
// then those of the market. A non-empty caller's list ends the search even if all its entries are
// null, while a stepping list with nothing usable falls through. The list holds plain pointers
// that this page does not delete.
void CViewMulti::TakeStocks(const CStockParam& description, const std::vector<StockInfo*>* stocks) {
    m_stocks.clear();
    if (stocks && !stocks->empty()) {
        for (StockInfo* stock : *stocks)
            if (stock) m_stocks.push_back(stock);
        return;
    }
    if (!GetSteppingList().empty()) {
        for (StockInfo* stock : GetSteppingList())
            if (stock) m_stocks.push_back(stock);
        if (!m_stocks.empty()) return;
    }
    // The stocks of the description's market kind, else of its market.
    if (CollectKindStocks(description.m_code.m_wMarket, m_stocks) == 0)
        CollectMarketStocks(description.m_code.m_wMarket, m_stocks);
}

void CViewMulti::BuildStockLayout(const CStockParam& description, const std::vector<StockInfo*>* stocks) {
    ST_SplitterWnd* splitter = GetSplitter();
    m_panes.clear();
    m_currentIndex = 0;
    TakeStocks(description, stocks);
    if (m_stocks.empty()) return;
    // The first stock with the description's code goes into the first pane; without a match the
    // list starts at its beginning.
    int start = 0;
    if (!description.m_code.GetCode().IsEmpty()) {
        for (size_t i = 0; i < m_stocks.size(); ++i) {
            if (m_stocks[i]->m_code.GetCode() == description.m_code.GetCode()) {
                start = static_cast<int>(i);
                break;
            }
        }
    }
    CStockParam pane = description;
    if (pane.m_lId == kKLineKind || pane.m_lId == kIndexKLineKind) {
        // The low byte is the period, and 0 or anything above 9 becomes 6. So 0x20003 stays
        // 0x20003, while 0x2000C (period 12) becomes 0x20006.
        int period = pane.m_lKind & 0xFF;
        if (period == 0 || period > 9) period = kDefaultPeriod;
        pane.m_lKind = 0x20000 + period;
    } else {
        pane.m_lId = kIntradayKind;
        pane.m_lKind = kIntradayOptions;
    }
    m_currentIndex = start;
    const int size = static_cast<int>(m_stocks.size());
    const int cols = splitter->GetColumnCount();
    for (int k = 0; k < PaneCount(splitter); ++k) {
        auto* page = dynamic_cast<CViewCutPage*>(PaneAt(splitter, k));
        if (!page) continue;
        // Panes past the list keep what they show.
        if (k < size) {
            const int row = k / cols, col = k % cols;
            // Wraps round the end of the list: with 10 stocks, start 8 and 2 columns, pane 3 (row
            // 1, column 1) takes (2 + 8 + 1) % 10 = 1.
            pane.m_code = m_stocks[static_cast<size_t>((row * cols + start + col) % size)]->m_code;
            ShowInPane(page, pane);
        }
        // Panes past the list are registered too, so they count in the page size used by OnPaneKey
        // and take part in requests and answers.
        m_panes.push_back(page->GetSafeHwnd());
    }
}

void CViewMulti::BuildPeriodLayout(const CStockParam& description, const std::vector<StockInfo*>* stocks) {
    ST_SplitterWnd* splitter = GetSplitter();
    m_panes.clear();
    m_currentIndex = 0;
    // The list Page Up and Page Down step through.
    TakeStocks(description, stocks);
    CStockParam pane = description;
    // Seed for NextPeriod: the second pane shows NextPeriod(2), and each later one the period
    // after its predecessor's. The stock stays the same in all panes.
    int period = 2;
    for (int k = 0; k < PaneCount(splitter); ++k) {
        auto* page = dynamic_cast<CViewCutPage*>(PaneAt(splitter, k));
        if (!page) continue;
        if (k == 0) {
            pane.m_lId = kIntradayKind;
            pane.m_lKind = 0x20000 | kIntradayOptions;
        } else {
            period = NextPeriod(period);
            pane.m_lId = kKLineKind;
            pane.m_lKind = 0x10000 + period;
        }
        ShowInPane(page, pane);
        m_panes.push_back(page->GetSafeHwnd());
    }
}

// Runs before a new split and on destruction. The style set at that moment decides what is
// released; the stock list is kept in either case.
void CViewMulti::ReleaseLayout() {
    if (m_layoutStyle == kLayoutRanking || m_layoutStyle == kLayoutReports) {
        StopRankingTimer();
        return;
    }
    m_panes.clear();
    m_currentIndex = 0;
}

CString CViewMulti::GetPageTitle() {
    switch (m_layoutStyle) {
    case kLayoutRanking: {
        CString market =
            m_rankingMarket == kAllSharesMarket ? CString("A股") : CString(GetInfoMarketName(m_rankingMarket));
        return market + "综合排名";
    }
    case kLayoutStocks: return "多股票组合";
    case kLayoutPeriods: return "多周期组合";
    case kLayoutDays: return "多分时组合";
    default: return "多图组合";
    }
}

// Resolves the stored handles on each call, so panes destroyed in the meantime drop out and the
// rest keep their order.
std::vector<CViewCutPage*> CViewMulti::GetPanes() const {
    std::vector<CViewCutPage*> panes;
    for (HWND h : m_panes)
        if (CViewCutPage* page = PageOfHandle(h)) panes.push_back(page);
    return panes;
}

// Asks the splitter instead of m_panes, because the ranking layout never enters its panes there.
std::vector<IRankingPane*> CViewMulti::GetRankingPanes() const {
    std::vector<IRankingPane*> panes;
    ST_SplitterWnd* splitter = GetSplitter();
    for (int k = 0; k < PaneCount(splitter); ++k)
        if (auto* pane = dynamic_cast<IRankingPane*>(PaneAt(splitter, k))) panes.push_back(pane);
    return panes;
}

// Non-null only when the parent is a splitter whose own parent is a CViewMulti that still has its
// splitter. Forwarding to the result therefore goes up one level and cannot come back here.
CViewMulti* CViewMulti::OuterPage() {
    CWnd* splitter = GetParent();
    if (!dynamic_cast<CVqSplitterWnd*>(splitter)) return nullptr;
    auto* outer = dynamic_cast<CViewMulti*>(splitter->GetParent());
    return outer && outer->GetSplitter() ? outer : nullptr;
}

// ---- requests and answers -----------------------------------------------------------------

void CViewMulti::RerequestData() {
    // In the other styles a pane falls through and sends its own request by the base class.
    if (!GetSplitter()) {
        // A pane asks its outer page, which sends for every pane at once.
        if (CViewMulti* outer = OuterPage(); outer && outer->TestCombinationMode(kLayoutStocks | kLayoutPeriods)) {
            outer->RerequestData();
            return;
        }
        CViewCutPage::RerequestData();
        return;
    }
    if (m_layoutStyle == kLayoutRanking) {
        SendRankingRequest();
        return;
    }
    // Styles without chart panes of their own use the base request and start again at request
    // state 1.
    if (!TestCombinationMode(kLayoutStocks | kLayoutPeriods | kLayoutDays)) {
        CViewCutPage::RerequestData();
        m_requestState = 1;
        return;
    }
    const int serial = NextRequestSerial(1);
    RequestPacketList packets;
    RequestStockList codes;
    // All panes share one serial and add to the same codes list, while their extra packets are
    // collected per pane and follow the main one. Empty packets are left out, and if nothing
    // remains nothing is sent.
    for (CViewCutPage* pane : GetPanes()) {
        RequestPacketList more;
        RequestPacket packet = pane->BuildRequests(serial, codes, more);
        if (!packet.empty()) packets.push_back(std::move(packet));
        for (RequestPacket& extra : more)
            if (!extra.empty()) packets.push_back(std::move(extra));
    }
    if (!packets.empty()) RequestQuoteData(serial, packets, codes, 1);
}

// The first pane builds the one request that serves all ranking panes. Without that pane, or with
// a request too short for the N field, nothing is sent and the timer is not started here.
void CViewMulti::SendRankingRequest() {
    ST_SplitterWnd* splitter = GetSplitter();
    auto* first = splitter ? dynamic_cast<IRankingPane*>(splitter->GetPane(0, 0)) : nullptr;
    if (!first) return;
    // Only the low byte of the serial goes into the request: 300 would go as 44.
    std::vector<BYTE> request = first->MakeRankingRequest(static_cast<BYTE>(NextRequestSerial(1)), m_rankingMarket);
    if (request.size() < kRankingNOffset + 2) return;
    // Must come before the buffer is moved into packets below, as it is empty afterwards.
    // OnRankingAnswer later checks answers against what is noted here.
    m_rankingRequests.Note(request);
    // The N of the fast rankings: the top byte of the description's options.
    const WORD minutes = static_cast<WORD>((static_cast<DWORD>(GetPageRequest().m_lKind) >> 24) & 0xFF);
    std::memcpy(request.data() + kRankingNOffset, &minutes, sizeof minutes);
    RequestPacketList packets{std::move(request)};
    // The key of the first pane takes the place of a serial here. The state passed is 1 until a
    // round has ended and 2 for the refreshes after it.
    RequestQuoteData(static_cast<int>(first->GetRankingKey()), packets, RequestStockList{}, m_requestState);
    // The refresh runs whether or not an answer comes: a lost or empty
    // answer never freezes the page.
    if (!m_rankingTimer && SetTimer(kRankingTimerId, kRankingRefreshMs, nullptr)) m_rankingTimer = kRankingTimerId;
}

// Returns 0 for an answer that is too short, of another type, with an empty mask or not matching a
// noted request. Otherwise each ranking pane is offered the whole block, and those returning 0 or
// more are counted.
int CViewMulti::OnRankingAnswer(const BYTE* answer, int length, BOOL alternateChannel) {
    if (!answer || length < kRankingAnswerHead) return 0;
    WORD type = 0, mask = 0;
    // Copied with memcpy because the byte buffer promises no alignment for a WORD.
    std::memcpy(&type, answer, sizeof type);
    std::memcpy(&mask, answer + kRankingMaskOffset, sizeof mask);
    if (type != kRankingAnswerType || mask == 0 || !m_rankingRequests.Takes(answer, static_cast<size_t>(length)))
        return 0;
    int filled = 0;
    for (IRankingPane* pane : GetRankingPanes())
        if (pane->TakeRankingAnswer(answer, length) >= 0) ++filled;
    // The last ranking's block ends a round: later rounds are refreshes.
    if ((mask & kLastRankingKind) && !alternateChannel) m_requestState = 2;
    return filled;
}

LRESULT CViewMulti::OnCommData(WPARAM wParam, LPARAM lParam) {
    if (!GetSplitter()) {
        if (CViewMulti* outer = OuterPage()) return outer->OnCommData(wParam, lParam);
        return CViewCutPage::OnCommData(wParam, lParam);
    }
    const auto* notify = reinterpret_cast<const CommNotify*>(lParam);
    if (m_layoutStyle == kLayoutRanking) {
        // Only a completed notification with data is used; progress or failure leaves the grids as
        // they are, and the timer asks again.
        if (notify && notify->m_state == kCommDataComplete && notify->m_pData)
            OnRankingAnswer(notify->m_pData, static_cast<int>(notify->m_dwReceived), IsAlternateChannel(notify));
        return 0;
    }
    // One send carried the requests of all panes, so every pane is offered each notification.
    for (CViewCutPage* pane : GetPanes()) pane->DispatchAnswer(0, lParam);
    return 0;
}

void CViewMulti::OnTimer(UINT_PTR id) {
    if (id != kRankingTimerId || id != m_rankingTimer) {
        CViewCutPage::OnTimer(id);
        return;
    }
    CPageHostFrame* frame = GetChildFrame();
    // A page in the background or hidden skips the tick but keeps the timer, so refreshing resumes
    // within about 5 seconds once it is active and visible again.
    if (m_layoutStyle != kLayoutRanking || !frame || frame != GetActivePageHost()) return;
    if (!IsWindowVisible()) return;
    SendRankingRequest();
}

// Can be called repeatedly. Clearing the id is what lets SendRankingRequest start the timer again.
void CViewMulti::StopRankingTimer() {
    if (m_rankingTimer && GetSafeHwnd()) KillTimer(m_rankingTimer);
    m_rankingTimer = 0;
}

void CViewMulti::OnDestroy() {
    // ReleaseLayout stops the timer only for some styles, so the explicit stop covers a timer
    // started under an earlier style. Both run before the base class, while the window handle
    // still exists.
    ReleaseLayout();
    StopRankingTimer();
    CViewCutPage::OnDestroy();
}

// ---- keys and mouse -----------------------------------------------------------------------

int CViewMulti::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
    // Rebuilds the lParam of WM_KEYDOWN from its halves: repeat 1 and flags 0x50 give 0x500001.
    const UINT combined = flags * 65536 + repeat;
    // This value means repeat 0x1000 with flags 0, as CViewQuote::OnStockChosen passes with Enter.
    // It goes straight to the base class and is not offered to other pages.
    if (combined == kWizardConfirmation) return CViewCutPage::HandleKeyDown(key, repeat, flags);
    // The selected pane may offer the key back, but that arrives in OnPaneKey and not here, so the
    // two do not call each other endlessly.
    if (GetSplitter()) return PassKeyToSelectedPane(key, combined) ? 1 : CViewCutPage::HandleKeyDown(key, repeat, flags);
    CViewMulti* outer = OuterPage();
    if (!outer) return CViewCutPage::HandleKeyDown(key, repeat, flags);
    // F8 stays with the pane and is never offered to the outer page.
    if (key == VK_F8) return CViewCutPage::HandleKeyDown(key, repeat, flags);
    // The page-wide keys go to the outer page through the splitter.
    MSG message{};
    // The message lives on the stack and its address is passed on, so it must be sent, not posted.
    message.hwnd = GetSafeHwnd();
    message.message = WM_KEYDOWN;
    message.wParam = key;
    message.lParam = static_cast<LPARAM>(combined);
    if (CWnd* splitter = GetParent();
        splitter && splitter->SendMessage(g_uMsgParent, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&message)))
        return 1;
    if (key == VK_RETURN) return OpenInTechAnalysis();
    // OnPaneKey declines these keys in the one-stock layouts, so they arrive here: the stock is
    // opened in the technical-analysis page, which then receives the same key.
    if (outer->TestCombinationMode(kLayoutPeriods | kLayoutDays) && (key == VK_F3 || key == VK_F4 || key == VK_F5)) {
        CStockParam description = GetPageRequest();
        if (StockInfo* stock = GetCurrentStock()) description.m_code = stock->m_code;
        auto* frame = dynamic_cast<CFrameWnd*>(OpenOrActivatePage(kTechAnalysisPage));
        auto* page = frame ? dynamic_cast<CViewCutPage*>(frame->GetActiveView()) : nullptr;
        if (!page) return 1;
        page->ShowPage(description, TRUE, TRUE, 0, FALSE);
        page->SendMessage(WM_KEYDOWN, key, static_cast<LPARAM>(combined));
        return 1;
    }
    return CViewCutPage::HandleKeyDown(key, repeat, flags);
}

BOOL CViewMulti::PassKeyToSelectedPane(UINT key, UINT combined) {
    ST_SplitterWnd* splitter = GetSplitter();
    CPageHostFrame* frame = GetChildFrame();
    CWnd* pane = frame ? frame->m_pSelectedPane : nullptr;
    // The remembered pane counts only while its window exists and belongs to this splitter; after
    // a new split the first pane takes over.
    if (!pane || !::IsWindow(pane->GetSafeHwnd()) || pane->GetParent() != splitter) pane = splitter->GetPane(0, 0);
    if (!pane || pane == this) return FALSE;
    if (CWnd::GetFocus() != pane) pane->SetFocus();
    pane->SendMessage(WM_KEYDOWN, key, static_cast<LPARAM>(combined));
    return TRUE;
}

BOOL CViewMulti::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == g_uMsgParent && GetSplitter()) {
        const LRESULT result = OnPaneKey(reinterpret_cast<CWnd*>(wParam), reinterpret_cast<const MSG*>(lParam));
        if (pResult) *pResult = result;
        return TRUE;
    }
    if (message == RankingLayoutMessage()) {
        // If several ranking requests were posted before this runs, each uses the description
        // stored last.
        const CStockParam description = m_pendingRanking;
        if (RankingPaneClass()) SplitPage(RankingPaneClass(), kRankingCommand, &description, 0);
        if (pResult) *pResult = 0;
        return TRUE;
    }
    // Reports the background as erased without painting it, which avoids a flash under the panes.
    if (message == WM_ERASEBKGND && GetSplitter()) {
        if (pResult) *pResult = 1;
        return TRUE;
    }
    return CViewCutPage::OnWndMsg(message, wParam, lParam, pResult);
}

// Returning 1 tells the pane the key is used up; 0 lets HandleKeyDown there go on with its own
// handling.
LRESULT CViewMulti::OnPaneKey(CWnd* sender, const MSG* message) {
    if (sender == this || !message || message->message != WM_KEYDOWN) return 0;
    const UINT key = static_cast<UINT>(message->wParam);
    const bool oneStock = TestCombinationMode(kLayoutPeriods | kLayoutDays);
    const int size = static_cast<int>(m_stocks.size());
    const int panes = static_cast<int>(m_panes.size());
    bool moved = false;
    switch (key) {
    case VK_ESCAPE: {
        auto* pane = dynamic_cast<CViewCutPage*>(sender);
        if (pane) pane->OnBackKey(1);
        return 1;
    }
    case VK_PRIOR:
    case VK_NEXT:
        if (oneStock) {
            StockInfo* next = StepOneStock(key == VK_NEXT);
            if (!next) return 1;
            for (CViewCutPage* pane : GetPanes()) {
                CStockParam description = pane->GetPageRequest();
                description.m_code = next->m_code;
                ShowInPane(pane, description);
            }
            // StepOneStock finds its place by this code. Without the update every Page Down would
            // land on the same stock again.
            GetPageRequest().m_code = next->m_code;
            RerequestData();
            return 1;
        }
        // When all stocks fit into the panes there is nothing to page through, yet the key still
        // counts as used.
        if (size == 0 || panes >= size) return 1;
        // Moves by one screen and wraps. With 10 stocks and 4 panes, Page Down from 8 gives 2 and
        // Page Up from 2 gives 8; adding size is needed because % keeps the sign of a negative
        // number.
        m_currentIndex = ((m_currentIndex + (key == VK_NEXT ? panes : -panes)) % size + size) % size;
        moved = true;
        break;
    case VK_END:
        if (oneStock) return 0;
        // With 10 stocks and 4 panes this is 6, so the last four are shown; a list shorter than
        // the panes starts at 0.
        m_currentIndex = std::max(0, size - panes);
        moved = true;
        break;
    case VK_HOME:
        if (oneStock) return 0;
        m_currentIndex = 0;
        moved = true;
        break;
    case VK_UP:
    case VK_DOWN:
        if (oneStock) return 0;
        for (CViewCutPage* pane : GetPanes()) pane->OfferPageKey(key);
        return 1;
    case VK_F5: {
        if (oneStock) return 0;
        for (CViewCutPage* pane : GetPanes())
            if (pane->OnKeyToggleChart(nullptr) > 0) ShowInPane(pane, pane->GetPageRequest());
        RerequestData();
        return 1;
    }
    default: return 0;
    }
    if (moved) {
        ShowStocksFromIndex();
        RerequestData();
    }
    return 1;
}

// Market and code must both match. If the page's stock is not in the list, position 0 is assumed,
// so forward gives the second stock and back the last one. The ends wrap, and an empty list gives
// null.
StockInfo* CViewMulti::StepOneStock(bool forward) {
    const int size = static_cast<int>(m_stocks.size());
    if (size == 0) return nullptr;
    const StockCode& code = GetPageRequest().m_code;
    int at = 0;
    for (int i = 0; i < size; ++i) {
        if (m_stocks[static_cast<size_t>(i)]->m_code.m_wMarket == code.m_wMarket &&
            m_stocks[static_cast<size_t>(i)]->m_code.GetCode() == code.GetCode()) {
            at = i;
            break;
        }
    }
    return m_stocks[static_cast<size_t>(((at + (forward ? 1 : -1)) % size + size) % size)];
}

// Each pane keeps its own chart kind and period and changes only its stock. With fewer stocks than
// panes the list repeats. The caller must request the data afterwards.
void CViewMulti::ShowStocksFromIndex() {
    const int size = static_cast<int>(m_stocks.size());
    if (size == 0) return;
    int n = 0;
    for (CViewCutPage* pane : GetPanes()) {
        CStockParam description = pane->GetPageRequest();
        description.m_code = m_stocks[static_cast<size_t>((m_currentIndex + n) % size)]->m_code;
        ShowInPane(pane, description);
        ++n;
    }
}

BOOL CViewMulti::OpenInTechAnalysis() {
    CStockParam description = GetPageRequest();
    // The stock actually shown takes precedence over the code in the page request, while kind and
    // options are carried over.
    if (StockInfo* stock = GetCurrentStock()) description.m_code = stock->m_code;
    if (description.m_code.GetCode().IsEmpty()) return FALSE;
    auto* frame = dynamic_cast<CFrameWnd*>(OpenOrActivatePage(kTechAnalysisPage));
    auto* page = frame ? dynamic_cast<CViewCutPage*>(frame->GetActiveView()) : nullptr;
    if (!page) return FALSE;
    page->ShowPage(description, TRUE, TRUE, 0, FALSE);
    page->LayoutCuts(CRect());
    page->RerequestData();
    return TRUE;
}

void CViewMulti::OnLButtonDblClk(UINT flags, CPoint point) {
    if (GetSplitter()) return;
    // The chart region under the mouse gets the double click first; only if it declines does a
    // pane open its stock in technical analysis.
    if (m_pCurrentCut) {
        const CPoint logical = DeviceToLogical(point);
        if (m_pCurrentCut->OnLButtonDblClk(flags, logical.x, logical.y, 0)) return;
    }
    if (OuterPage()) OpenInTechAnalysis();
    else CViewCutPage::OnLButtonDblClk(flags, point);
}

// Has to run before the first ranking layout is asked for, since ShowPageKind272J does nothing
// without a pane class.
void InstallRankingPanes() { CViewMulti::SetRankingPaneClass(RUNTIME_CLASS(CNuvGridTableSpe)); }
