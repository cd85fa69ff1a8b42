#include "platform/ui/ControlBar.h"

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"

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
    return dynamic_cast<CFrameWnd*>(GetParent());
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

BOOL CControlBar::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    if (pDC) pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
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
    pBar->SetBarStyle((pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align);
    pBar->SetInLayout(TRUE);
    RecalcLayout();
    return TRUE;
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    if (!pBar || !pBar->GetSafeHwnd()) return;
    pBar->SetBarStyle((pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | CBRS_FLOATING |
                      (dwStyle & CBRS_ALIGN_ANY));
    CRect rc;
    pBar->GetWindowRect(&rc);
    pBar->SetWindowPos(&CWnd::wndTop, point.x, point.y, rc.Width(), rc.Height(), SWP_NOACTIVATE);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar || !pBar->GetSafeHwnd()) return;
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}
