// The frame's views and panes: which window commands go to, the pane list,
// the selected pane and the panes it replaced, and page activation. Every
// window is checked to be alive before it is used: pages come and go while
// the frame keeps their handles.
#include <algorithm>
#include <utility>

#include "pages/PageViewClasses.h"
#include "frames/DlgToolBarRight.h"
#include "frames/VqChildFrame.h"
#include "pages/split/VqTabManagerView.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DocView.h"

namespace {

// The page operation telling a pane the selection changed.
constexpr int kPaneSelectionChanged = 2;

bool IsLive(const CWnd* window) { return window && ::IsWindow(window->GetSafeHwnd()); }

template <class T>
T* LiveAs(CWnd* window) {
    auto* typed = dynamic_cast<T*>(window);
    return typed && IsLive(typed) ? typed : nullptr;
}

// Whether a control bar lies between the window and the frame.
bool LiesInBar(CWnd* window, CWnd* frame) {
    for (CWnd* up = window ? window->GetParent() : nullptr; up && up != frame; up = up->GetParent())
        if (dynamic_cast<CControlBar*>(up)) return true;
    return false;
}

CWnd* LiveWindowOf(HWND handle) {
    CWnd* window = handle && ::IsWindow(handle) ? CWnd::FromHandlePermanent(handle) : nullptr;
    return IsLive(window) ? window : nullptr;
}

}  // namespace

CWnd* CVqChildFrame::GetCommandView() {
    CView* active = CFrameWnd::GetActiveView();
    if (!IsLive(active)) active = nullptr;
    // The information page takes its own commands, whichever pane of it
    // has the focus.
    if (dynamic_cast<CViewInfo*>(active)) return active;
    if (CWnd* current = LiveWindowOf(m_hCurrentPage)) return current;
    if (dynamic_cast<CVqBaseView*>(active)) return active;
    // A frame whose own view is no page view (the HTML page) keeps it.
    if (active && active == m_pCreatedView) return active;
    if (IsLive(m_pCommandWnd)) return m_pCommandWnd;
    if (IsLive(m_pMainView)) return m_pMainView;
    return nullptr;
}

CViewCutPage* CVqChildFrame::GetActiveCutPage() { return LiveAs<CViewCutPage>(GetCommandView()); }

CViewCutPage* CVqChildFrame::GetKLineCommandPage() {
    CViewCutPage* page = GetActiveCutPage();
    auto* unit = dynamic_cast<CVqTabManagerView*>(page);
    if (!unit) return page;
    // A unit holds no chart of its own: its shown page does.
    auto kline = [](CViewCutPage* shown) {
        return IsLive(shown) && shown->ShowsKLineChart() && shown->GetCurrentCut() ? shown : nullptr;
    };
    if (CViewCutPage* own = kline(unit->GetActiveSubPage())) return own;
    for (HWND handle : m_pageViews) {
        auto* other = LiveAs<CVqTabManagerView>(LiveWindowOf(handle));
        if (!other || other == unit || other->GetSplitter()) continue;
        if (CViewCutPage* shown = kline(other->GetActiveSubPage())) return shown;
    }
    return nullptr;
}

void CVqChildFrame::AppendPane(CWnd* window) {
    auto* page = LiveAs<CViewCutPage>(window);
    if (!page || !m_pPaneList) return;
    if (std::find(m_pPaneList->begin(), m_pPaneList->end(), page) == m_pPaneList->end()) m_pPaneList->push_back(page);
}

std::vector<CViewCutPage*> CVqChildFrame::GetLinkedObject() {
    std::vector<CViewCutPage*> pages;
    for (HWND handle : m_pageViews)
        if (auto* page = LiveAs<CViewCutPage>(LiveWindowOf(handle))) pages.push_back(page);
    return pages;
}

void CVqChildFrame::SetSelectedPane(CWnd* pane) {
    if (pane && pane == m_pSelectedPane) {
        if (auto* view = LiveAs<CView>(pane)) {
            SetActiveView(view, FALSE);
            view->SetFocus();
        }
        return;
    }
    if (m_pSelectedPane) m_recentPanes.push_back(m_pSelectedPane);
    m_pSelectedPane = pane;
    auto* view = LiveAs<CView>(pane);
    if (!view) {
        SetActiveView(nullptr, FALSE);
        return;
    }
    SetActiveView(view, FALSE);
    view->SetFocus();
    if (m_nPageId != kSplitPageId) return;
    const std::vector<CViewCutPage*> panes = GetLinkedObject();
    for (CViewCutPage* each : panes) each->OnPaneSelection(kPaneSelectionChanged);
    if (panes.empty())
        if (auto* parent = LiveAs<CViewCutPage>(view->GetParent())) parent->OnPaneSelection(1);
}

int CVqChildFrame::SwitchActiveView(CWnd* pane) {
    CWnd* before = GetSelectedPane();
    SetSelectedPane(pane);
    // A page of the frame's page area made active is the one the frame's
    // commands go to next (a unit's panel asks for its order detail, say);
    // a page in one of the frame's bars (the right-hand strip) leaves them
    // with the page it stands beside.
    if (auto* page = LiveAs<CViewCutPage>(pane); page && IsOwnChild(page) && !LiesInBar(page, this))
        m_hCurrentPage = page->GetSafeHwnd();
    CWnd* after = GetSelectedPane();
    if (before != after && IsLive(before) && IsLive(after)) {
        if (auto* page = dynamic_cast<CViewCutPage*>(after)) page->OnPaneSelection(reinterpret_cast<LPARAM>(GetFocus()));
        if (auto* page = dynamic_cast<CViewCutPage*>(before)) page->OnPaneSelection(reinterpret_cast<LPARAM>(GetFocus()));
    }
    return 1;
}

CWnd* CVqChildFrame::GetSelectedPane() { return IsLive(m_pSelectedPane) ? m_pSelectedPane : nullptr; }

CWnd* CVqChildFrame::GetRecentPane(int n) {
    const int count = static_cast<int>(m_recentPanes.size());
    if (n < 0 || n >= count) return nullptr;
    CWnd* pane = m_recentPanes[static_cast<size_t>(count - n - 1)];
    return IsLive(pane) ? pane : nullptr;
}

void CVqChildFrame::OnSelectedPaneRestore() {
    CWnd* pane = std::exchange(m_pSelectedPane, nullptr);
    if (!pane) pane = GetCommandView();
    SetSelectedPane(pane);
}

BOOL CVqChildFrame::IsOwnChild(CWnd* window) const {
    return IsLive(window) && ::IsChild(m_hWnd, window->GetSafeHwnd());
}

BOOL CVqChildFrame::SetActiveView(CView* view, BOOL notify) {
    if (view && !IsOwnChild(view)) return FALSE;
    // A tab page (an analysis unit) stands for the sub-page it shows.
    if (auto* tabs = dynamic_cast<CVqTabManagerView*>(view))
        if (CView* shown = tabs->GetShownSubPage()) view = shown;
    CFrameWnd::SetActiveView(view, notify);
    if (!view && LiveAs<CView>(m_pSelectedPane)) m_pSelectedPane = nullptr;
    return TRUE;
}

void CVqChildFrame::SetActiveViewPointer(CView* view) {
    CFrameWnd::SetActiveView(view, FALSE);
    m_pSelectedPane = nullptr;
}

int CVqChildFrame::ActivatePage(CWnd* window) {
    auto* page = LiveAs<CViewCutPage>(window ? window : GetCommandView());
    if (!page) return 0;
    return page->OnActivatePage(0, page->GetCurrentStock(), 0, page);
}

BOOL CVqChildFrame::ShowDetailPane(BOOL show, int) {
    CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(this);
    return bar ? bar->ShowStrip(show, GetActiveCutPage()) : FALSE;
}

BOOL CVqChildFrame::IsDetailPaneShown() {
    CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(this);
    return bar && bar->IsStripShown();
}

void CVqChildFrame::NotifyPaneViews() {
    for (CViewCutPage* page : GetLinkedObject()) page->Invalidate();
    if (auto* view = LiveAs<CVqBaseView>(CFrameWnd::GetActiveView())) view->Invalidate();
    if (IsLive(m_pSplitter)) m_pSplitter->Invalidate();
}
