/*
 * Holds the shared behaviour of a page view: links to other pages, layout, delivery of server
 * answers and a background worker. Registered messages enter through OnWndMsg. OnCommData collects
 * the pages concerned and calls DispatchAnswer on each, which separates information answers from
 * the rest and hands them to the page's objects. Links are kept as window handles and turned into
 * pages by PageOf when needed, so a page that is gone shows up as null; OnDestroy takes the links
 * down on both sides.
 */
#include "pages/ViewCutPage.h"

#include <algorithm>
#include <cstdlib>

#include "chart/framework/PageHostFrame.h"
#include "grid/table/SuperTitle.h"
#include "chart/regions/CutTechAnalysis.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "data/StockInfo.h"
#include "platform/HandleRegistry.h"
#include "platform/Thread.h"

IMPLEMENT_DYNCREATE(CViewCutPage, CVqBaseView)

namespace {
constexpr int kInfoServerClass = 3;
constexpr UINT_PTR kAutoPageTurnTimer = 29803;
constexpr UINT kUndoDivisionMessage = WM_USER + 103;

UINT CompileDragMessage() {
    // Registered once and kept; the system gives the same number for the same text, and 0 on
    // failure.
    static const UINT id = RegisterWindowMessage("Compile Drag Data");
    return id;
}

// The 14-byte record in which a drag message hands its data to an object:
// the data travels as a handle of the process-wide registry.
#pragma pack(push, 1)
struct DragMessageRecord {
    uint32_t size = 14;
    uint32_t zero = 0;
    uint32_t data = 0;
    uint16_t tail = 0;
};
#pragma pack(pop)
// 4 + 4 + 4 + 2 bytes; without the packing the record would be padded to 16.
static_assert(sizeof(DragMessageRecord) == 14);
}  // namespace

// The page worker: the thread and its stop request, which the thread
// shares so that a worker left running after a timed-out stop still has it.
struct CViewCutPage::Worker {
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    CWorkerThread thread;
};

CViewCutPage::CViewCutPage() = default;

CViewCutPage::~CViewCutPage() {
    // Repeats the release done in OnDestroy, for a page object that goes away without that
    // message.
    ReleasePageObjects();
    DisarmDeferredShow();
}

CViewCutPage* CViewCutPage::PageOf(HWND hwnd) {
    if (!hwnd || !::IsWindow(hwnd)) return nullptr;
    // The permanent lookup finds only windows that already have an object and makes no temporary
    // one; the cast then drops windows that are not pages.
    return dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(hwnd));
}

// ---- relations ---------------------------------------------------------------------

void CViewCutPage::SetPartnerView(CViewCutPage* page) {
    m_hPartner = page ? page->GetSafeHwnd() : nullptr;
    if (page) page->m_hPartner = GetSafeHwnd();
}

void CViewCutPage::AddChildPane(CViewCutPage* page) {
    if (!page || !page->GetSafeHwnd()) return;
    m_childPanes.push_back(page->GetSafeHwnd());
    // The pane points back to this page as its partner, while this page's own partner stays as it
    // was.
    page->m_hPartner = GetSafeHwnd();
}

std::vector<CViewCutPage*> CViewCutPage::GetChildPanes() const {
    std::vector<CViewCutPage*> panes;
    // A pane whose window is gone comes back as a null entry, so callers must test each one.
    // GetSiblingViews works the same way.
    for (HWND h : m_childPanes) panes.push_back(PageOf(h));
    return panes;
}

std::vector<CViewCutPage*> CViewCutPage::GetSiblingViews() const {
    std::vector<CViewCutPage*> views;
    if (CPageHostFrame* frame = GetPageFrame()) {
        for (HWND h : frame->m_pageViews) views.push_back(PageOf(h));
    }
    return views;
}

CViewCutPage* CViewCutPage::GetPartnerView() {
    // The page's own link comes first; a sideable panel then stands for itself, and other pages
    // fall back on the partner named by the frame.
    if (CViewCutPage* partner = GetPartner()) return partner;
    if (m_bSideablePanel) return this;
    CPageHostFrame* frame = GetPageFrame();
    return frame ? PageOf(frame->m_hPartnerPage) : nullptr;
}

CVqView* CViewCutPage::GetRightPanel() {
    CViewCutPage* partner = GetPartnerView();
    return partner ? partner : this;
}

CVqBaseView* CViewCutPage::GetTopLevelPage() {
    // Trails one step behind the walk, so when the frame is reached it is the frame's direct child
    // that contains this page. The result is null when that child is not a page or there is no
    // frame above.
    CWnd* below = this;
    for (CWnd* w = GetParent(); w; below = w, w = w->GetParent()) {
        if (dynamic_cast<CPageHostFrame*>(w)) return dynamic_cast<CViewCutPage*>(below);
    }
    return nullptr;
}

// ---- creation and destruction --------------------------------------------------------

int CViewCutPage::OnCreate(LPCREATESTRUCT lpcs) {
    if (CVqBaseView::OnCreate(lpcs) == -1) return -1;
    if (CPageHostFrame* frame = GetPageFrame()) {
        frame->AddPageView(GetSafeHwnd());
        // The first page of a frame becomes its current one, as does a new page when the recorded
        // one no longer exists.
        if (!PageOf(frame->m_hCurrentPage)) frame->m_hCurrentPage = GetSafeHwnd();
    }
    return 0;
}

void CViewCutPage::OnDestroy() {
    const HWND self = GetSafeHwnd();
    // Both sides of every link go, so no page keeps a handle to this one.
    if (CViewCutPage* partner = GetPartner()) {
        // The partner may be an equal, which points back here, or the page that lists this one
        // among its child panes; both cases are undone.
        if (partner->m_hPartner == self) partner->m_hPartner = nullptr;
        std::erase(partner->m_childPanes, self);
    }
    for (CViewCutPage* pane : GetChildPanes()) {
        if (pane && pane->m_hPartner == self) pane->m_hPartner = nullptr;
    }
    m_hPartner = nullptr;
    m_childPanes.clear();
    ReleasePageObjects();
    KillTimer(kAutoPageTurnTimer);
    DisarmDeferredShow();
    if (CPageHostFrame* frame = GetPageFrame()) frame->RemovePageView(self);
    // The base class comes last, since the steps above still use the window, its timer and its
    // frame.
    CVqBaseView::OnDestroy();
}

void CViewCutPage::ReleasePageObjects() {
    // The worker is told to stop before the objects go, and m_pMainCut is cleared ahead of them so
    // that it does not outlive its target.
    StopWorker();
    m_pMainCut = nullptr;
    DestroyObjects();
    DestroyTableWindows();
}

// ---- layout -------------------------------------------------------------------------

void CViewCutPage::OnSize(UINT type, int cx, int cy) {
    CVqBaseView::OnSize(type, cx, cy);
    if (std::abs(cx) + std::abs(cy) < 1) return;
    LayoutBottomTab();
    // A divided page keeps its splitter over its whole area; the cuts
    // take the drawing area.
    LayoutWholeArea();
    LayoutCuts(CRect());
    // A report table fills the page below the page's title bar.
    const int title = std::min(cy, PageTitleBarHeight(this));
    if (CSuperTitle* bar = title > 0 ? FindPageTitleBar(this) : nullptr) bar->MoveWindow(0, 0, cx, title);
    // The title height is capped at the page height, so a page 10 high with a 24 high bar leaves
    // the table 0 and not -14.
    if (CWnd* table = GetMainTable(); table && table->GetParent() == this) table->MoveWindow(0, title, cx, cy - title);
}

void CViewCutPage::OnDraw(CDC* pDC) {
    if (IsSingleCut()) return;
    if (GetSplitter() && !m_pCurrentCut) return;
    CVqBaseView::OnDraw(pDC);
}

// ---- answers ---------------------------------------------------------------------------

LRESULT CViewCutPage::OnCommData(WPARAM, LPARAM lParam) {
    // The shown sub-page of a tab page is reached through its tab page (a
    // page view of the frame), which hands the answer to it.
    CViewCutPage* origin = this;
    if (auto* holder = dynamic_cast<CViewCutPage*>(GetParent()); holder && holder->GetContentPage() == this)
        origin = holder;
    // Receivers are gathered first: a receiver may change the page links.
    std::vector<HWND> targets{origin->GetSafeHwnd()};
    // The origin already heads the list, and this page gets the answer from its holder when the
    // two differ, so both are passed over.
    for (CViewCutPage* v : origin->GetSiblingViews()) {
        if (v && v != origin && v != this) targets.push_back(v->GetSafeHwnd());
    }
    std::vector<CViewCutPage*> linked{origin};
    if (origin != this) linked.push_back(this);
    for (CViewCutPage* page : linked) {
        if (CViewCutPage* partner = page->GetPartner()) targets.push_back(partner->GetSafeHwnd());
        for (HWND h : page->m_childPanes) targets.push_back(h);
    }
    for (HWND h : targets) {
        // Each handle is resolved just before delivery, so a page destroyed by an earlier receiver
        // is skipped.
        if (CViewCutPage* page = PageOf(h)) page->DispatchAnswer(0, lParam);
    }
    return -2;
}

LRESULT CViewCutPage::DispatchAnswer(WPARAM wParam, LPARAM lParam) {
    const auto* notify = reinterpret_cast<const CommNotify*>(lParam);
    CCommConnection* info = notify ? GetCommManager()->GetConnection(kInfoServerClass) : nullptr;
    // An answer counts as information when it came over that server's connection; a handle of 0 is
    // ruled out, or an answer without a connection would match an unopened one.
    if (info && info->m_hHandle != 0 && notify->m_hConnection == info->m_hHandle) {
        if (notify->m_state != kCommDataComplete) return 0;
        if (m_pCurrentCut) {
            for (const auto& o : m_objects) o->OnInfoAnswer(notify, this);
        }
        // The partner's panel object gets the information too, with the partner as its view,
        // because this page's own objects do not include it.
        CViewCutPage* target = GetPartnerView();
        if (target && target != this && target->m_pPanelObj)
            target->m_pPanelObj->OnInfoAnswer(notify, static_cast<CVqView*>(target));
        return 0;
    }
    if (IsSingleCut()) return m_pMainCut->OnAnswer(wParam, lParam);
    if (!m_pCurrentCut) return -2;
    HandAnswerToObjects(notify);
    return -2;
}

LRESULT CViewCutPage::OnCompileDragData(WPARAM code, LPARAM data) {
    if (code == 4113) return 0;
    // Without data this is a plain redraw, done whether or not the page is current; with data only
    // the frame's current page goes on.
    if (!data) {
        RefreshActiveCut(nullptr);  // the figures are drawn again
        return 0;
    }
    CPageHostFrame* frame = GetPageFrame();
    if (!frame || frame->m_hCurrentPage != GetSafeHwnd() || !m_pCurrentCut) return 0;
    if (code == 4105) {
        // The data is read as a list of panels. When there is no K-line cut or the list is empty,
        // the cut gets it as message 0x1000 instead.
        if (ShowKLinePanels(*reinterpret_cast<const std::vector<TabFormulaItem>*>(data))) return 0;
        m_pCurrentCut->OnMessage(0x1000, data);
        return 0;
    }
    if (code == 4118 || code == 4120) return m_pCurrentCut->OnMessage(code, data);
    // The record's 32-bit slot carries a handle of the data for the call,
    // never a cut pointer.
    const uint32_t known = handles::Find(reinterpret_cast<const void*>(data));
    DragMessageRecord record;
    record.data = known ? known : handles::Register(reinterpret_cast<void*>(data));
    const LRESULT result = m_pCurrentCut->OnMessage(code, reinterpret_cast<LPARAM>(&record));
    // Only a handle registered for this call is released; one that was found belongs to someone
    // else and must stay valid.
    if (!known) handles::Release(record.data);
    return result;
}

bool CViewCutPage::ShowKLinePanels(const std::vector<TabFormulaItem>& panels) {
    auto* kline = dynamic_cast<CCutTechAnalysis*>(m_pCurrentCut);
    if (!kline || panels.empty()) return false;
    std::vector<NamedStringList> groups;
    for (const TabFormulaItem& panel : panels) groups.push_back({panel.text, panel.values});
    kline->BuildFiguresFromGroups(0, &groups);
    Invalidate(FALSE);
    return true;
}

UINT CViewCutPage::ClosePaneMessage() {
    static const UINT id = RegisterWindowMessage("Close Split Pane");
    return id;
}

BOOL CViewCutPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == kUndoDivisionMessage) {
        *pResult = UndoDivisionInPlace();
        return TRUE;
    }
    // The test for 0 matters because a failed registration yields 0, which would otherwise match
    // WM_NULL.
    if (message != 0 && message == ClosePaneMessage()) {
        *pResult = ClosePaneOfHandle(reinterpret_cast<HWND>(wParam));
        return TRUE;
    }
    if (OnPageMessage(message, wParam, lParam, pResult)) return TRUE;
    if (BottomTabMessage(message, wParam, lParam, pResult)) return TRUE;
    if (message != 0 && message == CompileDragMessage()) {
        *pResult = OnCompileDragData(wParam, lParam);
        return TRUE;
    }
    return CVqBaseView::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- page worker ------------------------------------------------------------------------

void CViewCutPage::StartWorker(std::function<void(const std::atomic<bool>&)> work) {
    StopWorker();
    auto worker = std::make_shared<Worker>();
    // The thread holds its own share of the stop flag, so a predecessor that is still running
    // keeps its own flag and is not revived by the new one. The work has to look at the flag to
    // end early.
    worker->thread.Start([stop = worker->stop, work = std::move(work)] { work(*stop); });
    m_worker = std::move(worker);
}

bool CViewCutPage::StopWorker(int waitMilliseconds) {
    if (!m_worker) return true;
    // Moved out first, so the page has no worker on either way out. False means that the thread
    // may still be running.
    std::shared_ptr<Worker> worker = std::move(m_worker);
    *worker->stop = true;
    if (worker->thread.Join(static_cast<DWORD>(waitMilliseconds))) return true;
    worker->thread.Detach();  // it keeps its stop flag and ends when it sees it
    return false;
}
