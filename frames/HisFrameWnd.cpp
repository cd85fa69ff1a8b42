/*
 * Shows one past trading day of a stock in a two-pane splitter inside a viewer window.
 * OpenHistoryDay drives it: it makes the panes once, stores the request, fills the left pane, then
 * the right, and only then asks for data. The order matters because the right pane takes its stock
 * from the chart the left pane is showing. Incoming answers are passed down to both panes, and the
 * page keys go up to the viewer.
 */
#include "frames/HisFrameWnd.h"

#include <algorithm>
#include <cstring>

#include "app/StockParam.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/pages/CutStockTrend.h"
#include "data/StockInfo.h"
#include "frames/HisMainWnd.h"
#include "frames/HistoryDays.h"
#include "pages/ViewQuote.h"
#include "pages/ViewRight.h"
#include "pages/VqSplitterWnd.h"

IMPLEMENT_DYNCREATE(CHisFrameWnd, CVqChildFrame)

namespace {

constexpr int kKeyRoutingPaneMode = 3;
constexpr LONG kIntradayPage = 96;
constexpr LONG kHistoryPageFlags = 0x20030;
constexpr int kHistoryHostMode = 2;

// Compares the raw bytes of the whole code field; a null on either side counts as different.
bool SameCode(const StockInfo* a, const StockInfo* b) {
    return a && b && std::memcmp(&a->m_code, &b->m_code, sizeof a->m_code) == 0;
}

}  // namespace

CHisFrameWnd::CHisFrameWnd() = default;
CHisFrameWnd::~CHisFrameWnd() = default;  // the frame core deletes the splitter

CVqSplitterWnd* CHisFrameWnd::Splitter() const { return dynamic_cast<CVqSplitterWnd*>(m_pSplitter); }

CViewQuote* CHisFrameWnd::GetLeftPane() const {
    CVqSplitterWnd* splitter = Splitter();
    return splitter ? dynamic_cast<CViewQuote*>(splitter->GetPane(0, 0)) : nullptr;
}

CViewRight* CHisFrameWnd::GetRightPane() const {
    CVqSplitterWnd* splitter = Splitter();
    return splitter ? dynamic_cast<CViewRight*>(splitter->GetPane(0, 1)) : nullptr;
}

// Either both panes exist afterwards or nothing is kept: m_pSplitter is set only once every step
// has succeeded, so a later call can try again.
bool CHisFrameWnd::CreatePanes() {
    if (Splitter()) return true;
    auto* splitter = new CVqSplitterWnd;
    splitter->SetPaneMode(kKeyRoutingPaneMode, nullptr);
    if (!splitter->CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, kSplitterId) ||
        !splitter->CreateView(0, 0, RUNTIME_CLASS(CViewQuote), CSize(100, 100), nullptr) ||
        !splitter->CreateView(0, 1, RUNTIME_CLASS(CViewRight), CSize(100, 100), nullptr)) {
        // The frame does not own the splitter yet, so its window and object are released here.
        if (::IsWindow(splitter->GetSafeHwnd())) splitter->DestroyWindow();
        delete splitter;
        return false;
    }
    m_pSplitter = splitter;
    // Must follow the assignment above, since GetLeftPane finds the pane through m_pSplitter.
    if (CViewQuote* left = GetLeftPane()) SetActiveView(left, FALSE);
    LayoutPanes();
    return true;
}

void CHisFrameWnd::LayoutPanes() {
    CVqSplitterWnd* splitter = Splitter();
    if (!splitter || !::IsWindow(splitter->GetSafeHwnd())) return;
    CRect client;
    GetClientRect(&client);
    splitter->MoveWindow(0, 0, client.Width(), client.Height());
    splitter->SetRowInfo(0, client.Height(), 0);
    // The right column keeps its fixed width and the left takes the rest: a client 900 wide gives
    // 700 and 200, one 150 wide gives 0 and 200.
    splitter->SetColumnInfo(0, std::max(0, client.Width() - kRightPaneWidth), 0);
    splitter->SetColumnInfo(1, kRightPaneWidth, 0);
    splitter->RecalcLayout();
}

void CHisFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CVqChildFrame::OnSize(nType, cx, cy);
    LayoutPanes();
}

// Ignores the requested show state and calls CMDIChildWnd directly, passing over CVqChildFrame.
void CHisFrameWnd::ActivateFrame(int) { CMDIChildWnd::ActivateFrame(SW_SHOWMAXIMIZED); }

void CHisFrameWnd::ShowDayOnLeft() {
    CViewQuote* left = GetLeftPane();
    if (!left || !m_request.stock) return;
    left->SetHostMode(kHistoryHostMode);
    CStockParam page;
    page.m_lId = kIntradayPage;
    page.m_lKind = kHistoryPageFlags;
    page.m_code = m_request.stock->m_code;
    left->ShowPage(page, TRUE, TRUE, 0, FALSE);
    // The intraday chart shows the request's day instead of today.
    if (auto* trend = dynamic_cast<CCutStockTrend*>(left->GetCurrentCut())) {
        trend->SetState(trendstate::kHistory);
        IntradayDayHead head;
        head.date = m_request.day;
        // The head is a local with only its date filled in from the stored request.
        trend->SetHistoryTrendDay(&head);
    }
    left->Invalidate();
}

void CHisFrameWnd::ShowDayOnRight() {
    CViewQuote* left = GetLeftPane();
    CViewRight* right = GetRightPane();
    if (!left || !right) return;
    left->SetPartnerView(right);
    // On first use the panel does not exist and OnInitialUpdate is called; later calls switch its
    // stock only when the code differs from the left chart's, so stepping through days of one
    // stock leaves the panel's stock alone.
    if (!right->m_pPanelObj) {
        right->OnInitialUpdate();
    } else if (CVqDrawObj* cut = left->GetCurrentCut()) {
        StockInfo* stock = cut->GetStockRecord();
        if (stock && !SameCode(right->m_pPanelObj->GetStockRecord(), stock)) right->m_pPanelObj->ChangeStock(stock);
    }
    right->Invalidate();
}

// One request for both panes: the day's trend with the panel's own requests.
// Two requests in a row would leave only the second, as a newer request
// replaces one still waiting to go.
void CHisFrameWnd::RequestDay() {
    CViewQuote* left = GetLeftPane();
    if (!left) return;
    if (auto* trend = dynamic_cast<CCutStockTrend*>(left->GetCurrentCut())) trend->Refresh();
    else left->RequestPageData();
}

bool CHisFrameWnd::OpenHistoryDay(const HistoryDayRequest& request) {
    if (!CreatePanes()) return false;
    // Stored before the panes are filled, because ShowDayOnLeft reads the stock and day from this
    // copy.
    m_request = request;
    m_hasRequest = true;
    ShowDayOnLeft();
    ShowDayOnRight();
    RequestDay();
    LayoutPanes();
    m_caption = HistoryDayCaption(m_request.day);
    if (CWnd* viewer = GetParentFrame()) {
        // A viewer that is both visible and maximized keeps its size; otherwise it is shown in its
        // normal state, which also restores a minimized one.
        if (!viewer->IsWindowVisible() || !viewer->IsZoomed()) viewer->ShowWindow(SW_SHOWNORMAL);
        viewer->SetWindowText(m_caption);
        viewer->SetForegroundWindow();
    }
    if (CViewQuote* left = GetLeftPane()) left->SetFocus();
    return true;
}

LRESULT CHisFrameWnd::OnCommData(WPARAM, LPARAM lParam) {
    CWnd* viewer = GetParentFrame();
    if (!viewer || !viewer->IsWindowVisible()) return 0;
    // Sent rather than posted, so each pane has finished with lParam before this handler returns.
    if (CViewQuote* left = GetLeftPane()) left->SendMessage(g_uMsgCommData, 0, lParam);
    if (CViewRight* right = GetRightPane()) right->SendMessage(g_uMsgCommData, 0, lParam);
    return 0;
}

BOOL CHisFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT)) {
        // The keys are taken before either pane sees them, but only under a CHisMainWnd; with
        // another parent they get the default handling.
        if (auto* viewer = dynamic_cast<CHisMainWnd*>(GetParentFrame())) {
            viewer->MoveDay(pMsg->wParam == VK_PRIOR ? -1 : 1);
            return TRUE;
        }
    }
    return CVqChildFrame::PreTranslateMessage(pMsg);
}
