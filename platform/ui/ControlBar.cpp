#include "platform/ui/ControlBar.h"

#include "platform/ui/BarPaintManager.h"

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/FloatingBars.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WindowShape.h"

#include <map>

namespace {

// The tool window of a floating bar: it follows the bar's size and hides
// the bar when closed. It never takes the keyboard: a click on a button
// leaves the keys with the window that had them.
class CMiniDockFrameWnd : public CWnd {
public:
    explicit CMiniDockFrameWnd(HWND bar) : m_bar(bar) {}
    void OnClose() override {
        if (CWnd* bar = CWnd::FromHandle(m_bar); bar && ::IsWindow(m_bar)) bar->ShowWindow(SW_HIDE);
        ShowWindow(SW_HIDE);
    }
    void OnSize(UINT, int cx, int cy) override {
        if (CWnd* bar = CWnd::FromHandle(m_bar); bar && ::IsWindow(m_bar)) bar->MoveWindow(0, 0, cx, cy);
    }
    // The bar's commands and notices go to the frame, as when it is docked.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void PostNcDestroy() override { delete this; }

private:
    HWND m_bar;
};

// Bar -> the frame it docks into, for the bars that float.
std::map<HWND, HWND>& DockSites() {
    static std::map<HWND, HWND> sites;
    return sites;
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        const auto site = DockSites().find(m_bar);
        if (site != DockSites().end() && ::IsWindow(site->second)) return ::SendMessage(site->second, message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CMiniDockFrameWnd::OnDestroy() {
    DockSites().erase(m_bar);
    CWnd::OnDestroy();
}

CMiniDockFrameWnd* MiniFrameOf(const CControlBar* bar) {
    return bar ? dynamic_cast<CMiniDockFrameWnd*>(bar->GetParent()) : nullptr;
}

// Moves a bar out of the frame into a tool window at the frame's client point.
void PutIntoToolWindow(CFrameWnd* frame, CControlBar* bar, CPoint point) {
    CRect rc;
    bar->GetWindowRect(&rc);
    CPoint screen = point;
    frame->ClientToScreen(&screen);
    CMiniDockFrameWnd* mini = MiniFrameOf(bar);
    if (!mini) {
        CString title;
        bar->GetWindowText(title);
        mini = new CMiniDockFrameWnd(bar->GetSafeHwnd());
        if (!mini->CreateEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, nullptr, title, WS_POPUP | WS_CAPTION | WS_SYSMENU, screen.x, screen.y,
                            rc.Width(), rc.Height(), frame->GetSafeHwnd(), nullptr)) {
            delete mini;
            return;
        }
        DockSites()[bar->GetSafeHwnd()] = frame->GetSafeHwnd();
        bar->SetParent(mini);
    }
    // The client takes the bar's size; the frame of the tool window goes around it.
    CRect outer(0, 0, rc.Width(), rc.Height());
    CRect inner;
    mini->GetClientRect(&inner);
    CRect window;
    mini->GetWindowRect(&window);
    mini->SetWindowPos(nullptr, screen.x, screen.y, rc.Width() + window.Width() - inner.Width(),
                       rc.Height() + window.Height() - inner.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    bar->MoveWindow(0, 0, rc.Width(), rc.Height());
    if (bar->GetStyle() & WS_VISIBLE) mini->ShowWindow(SW_SHOWNA);
}

// Back into the frame; the tool window goes.
void TakeOutOfToolWindow(CFrameWnd* frame, CControlBar* bar) {
    CMiniDockFrameWnd* mini = MiniFrameOf(bar);
    if (!mini) return;
    bar->SetParent(frame);
    DockSites().erase(bar->GetSafeHwnd());
    mini->DestroyWindow();
}

}  // namespace

CControlBar* FindControlBar(CFrameWnd* frame, UINT nID) {
    if (!frame || !frame->GetSafeHwnd()) return nullptr;
    if (auto* bar = dynamic_cast<CControlBar*>(frame->GetDlgItem(static_cast<int>(nID)))) return bar;
    for (const auto& [bar, site] : DockSites()) {
        if (site != frame->GetSafeHwnd() || !::IsWindow(bar)) continue;
        auto* found = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(bar));
        if (found && static_cast<UINT>(found->GetDlgCtrlID()) == nID) return found;
    }
    return nullptr;
}

CWnd* GetFloatingWindow(const CControlBar* bar) { return MiniFrameOf(bar); }

int ListFrameBars(CFrameWnd* frame, CControlBar** bars, int capacity) {
    if (!frame || !frame->GetSafeHwnd() || !bars || capacity <= 0) return 0;
    int count = 0;
    auto take = [&](CWnd* window) {
        auto* bar = dynamic_cast<CControlBar*>(window);
        if (!bar || count >= capacity) return;
        CString text;
        bar->GetWindowText(text);
        if (!text.IsEmpty()) bars[count++] = bar;
    };
    for (CWnd* child = frame->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) take(child);
    for (const auto& [bar, site] : DockSites())
        if (site == frame->GetSafeHwnd() && ::IsWindow(bar)) take(CWnd::FromHandlePermanent(bar));
    return count;
}

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() = default;

BOOL CControlBar::CreateBar(CWnd* pParent, DWORD dwStyle, UINT nID) {
    if (!pParent || !pParent->GetSafeHwnd()) return FALSE;
    m_dwStyle = dwStyle & CBRS_ALL;
    const DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CHILD;
    return Create(nullptr, nullptr, windowStyle, CRect(0, 0, 0, m_barHeight), pParent, nID);
}

void CControlBar::SetBarHeight(int height) {
    if (height < 0 || height == m_barHeight) return;
    m_barHeight = height;
    if (CFrameWnd* frame = GetDockingFrame(); frame && !IsFloating()) frame->RecalcLayout();
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CRect rc;
    if (CWnd* parent = GetParent()) parent->GetClientRect(&rc);
    const int length = bStretch ? (bHorz ? rc.Width() : rc.Height()) : 0;
    return bHorz ? CSize(length, m_barHeight) : CSize(m_barHeight, length);
}

CFrameWnd* CControlBar::GetDockingFrame() const {
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParent())) return frame;
    const auto site = DockSites().find(GetSafeHwnd());
    if (site == DockSites().end() || !::IsWindow(site->second)) return nullptr;
    return dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(site->second));
}

BOOL CControlBar::ToggleDocking() {
    CFrameWnd* frame = GetDockingFrame();
    if (!frame || !m_dwDockStyle) return FALSE;
    if (IsFloating()) return frame->DockControlBar(this);
    CRect place;
    GetWindowRect(&place);
    frame->ScreenToClient(&place);
    frame->FloatControlBar(this, place.TopLeft());
    return TRUE;
}

void CControlBar::OnSizeParent(AFX_SIZEPARENTPARAMS* layout) {
    if (!layout || !m_inLayout || IsFloating() || !(GetStyle() & WS_VISIBLE)) return;
    RECT& space = layout->rect;
    const bool horizontal = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    const CSize size = CalcFixedLayout(TRUE, horizontal ? TRUE : FALSE);
    CRect place;
    if (m_dwStyle & CBRS_ALIGN_TOP) {
        place.SetRect(space.left, space.top, space.right, space.top + size.cy);
        space.top = place.bottom;
    } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        place.SetRect(space.left, space.bottom - size.cy, space.right, space.bottom);
        space.bottom = place.top;
    } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
        place.SetRect(space.left, space.top, space.left + size.cx, space.bottom);
        space.left = place.right;
    } else if (m_dwStyle & CBRS_ALIGN_RIGHT) {
        place.SetRect(space.right - size.cx, space.top, space.right, space.bottom);
        space.right = place.left;
    } else {
        return;
    }
    CRect current;
    GetWindowRect(&current);
    GetParent()->ScreenToClient(&current);
    if (current != place) MoveWindow(&place);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZEPARENT) {
        OnSizeParent(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// The dock area behind a docked bar: the plain face, then what the paint
// manager adds.
BOOL CControlBar::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    if (!pDC) return TRUE;
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    if (!IsFloating() && !MiniFrameOf(this)) GetBarPaintManager().PaintDockArea(this, pDC, rc);
    return TRUE;
}

// ---- Frame side --------------------------------------------------------------

namespace {
DWORD AlignOfDockPlace(UINT dockBarId, DWORD allowed) {
    switch (dockBarId) {
        case AFX_IDW_DOCKBAR_TOP: return allowed & CBRS_ALIGN_TOP;
        case AFX_IDW_DOCKBAR_BOTTOM: return allowed & CBRS_ALIGN_BOTTOM;
        case AFX_IDW_DOCKBAR_LEFT: return allowed & CBRS_ALIGN_LEFT;
        case AFX_IDW_DOCKBAR_RIGHT: return allowed & CBRS_ALIGN_RIGHT;
        case 0:
            for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
                if (allowed & side) return side;
            return 0;
        default: return 0;
    }
}
}  // namespace

BOOL CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID) {
    if (!pBar || !pBar->GetSafeHwnd()) return FALSE;
    const DWORD align = AlignOfDockPlace(nDockBarID, pBar->GetDockStyle() & m_dwDockStyle);
    if (!align) return FALSE;
    TakeOutOfToolWindow(this, pBar);
    pBar->SetBarStyle((pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align);
    pBar->SetInLayout(TRUE);
    RecalcLayout();
    return TRUE;
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    if (!pBar || !pBar->GetSafeHwnd()) return;
    pBar->SetBarStyle((pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | CBRS_FLOATING |
                      (dwStyle & CBRS_ALIGN_ANY));
    PutIntoToolWindow(this, pBar, point);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar || !pBar->GetSafeHwnd()) return;
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    if (CWnd* floating = GetFloatingWindow(pBar)) floating->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}
