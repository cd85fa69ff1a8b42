/*
 * Serves scroll bars of two kinds through one set of global functions. For SB_HORZ and SB_VERT
 * they work on the bar data held in the window's WndImpl; for SB_CTL they send a message to the
 * control, and ScrollBarDefault keeps its state in a map by handle. Both ways run changes through
 * Normalise, so range, page and position obey the same limits. CScrollBar's scroll methods call
 * the global functions with SB_CTL, and GetScrollBarInfo works out where a window bar's parts lie
 * from the stored numbers.
 */
#include "platform/ui/ScrollBar.h"

#include <algorithm>
#include <map>

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/detail/ControlWidget.h"
#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

// The state of each scroll-bar window, by handle.
std::map<HWND, SCROLLINFO>& States() {
    // Built on first use, so it does not depend on the order in which static objects are set up.
    static std::map<HWND, SCROLLINFO> states;
    return states;
}

// A handle seen for the first time gets a zeroed state, so reading a new control gives range 0 to
// 0 and position 0. The reference stays good while other entries are added, until WM_NCDESTROY
// erases this one.
SCROLLINFO& StateOf(HWND h) {
    auto [it, added] = States().try_emplace(h);
    if (added) it->second = SCROLLINFO{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
    return it->second;
}

// The system keeps the position inside [min, max - page + 1] (max when the
// page is 0) and the page inside [0, max - min + 1].
void Normalise(SCROLLINFO& s) {
    // Worked out in 64 bits because a range from 0 to the largest int has one value more than an
    // int can hold.
    const long long span = static_cast<long long>(s.nMax) - s.nMin + 1;
    // A maximum below the minimum leaves no range: the page goes to 0 and the position to the
    // minimum.
    if (span <= 0) {
        s.nPage = 0;
        s.nPos = s.nMin;
        return;
    }
    // The page is cut before the position, since the highest position depends on it. For 0 to 99,
    // a page of 500 becomes 100 and the position can then be nothing but 0.
    if (s.nPage > span) s.nPage = static_cast<UINT>(span);
    // With 0 to 99 and a page of 10 the highest position is 90, so 95 becomes 90. The page is
    // unsigned, so subtracting 1 from a page of 0 would wrap round; hence the separate case.
    long long top = static_cast<long long>(s.nMax) - (s.nPage ? s.nPage - 1 : 0);
    if (s.nPos > top) s.nPos = static_cast<int>(top);
    if (s.nPos < s.nMin) s.nPos = s.nMin;
}

// Answers the messages of a scroll-bar control from its entry in the map. True means r holds the
// answer; false leaves the message to the caller.
bool ScrollBarDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    HWND h = w->GetSafeHwnd();
    switch (msg) {
        case SBM_SETSCROLLINFO: {
            auto* in = reinterpret_cast<LPCSCROLLINFO>(lParam);
            SCROLLINFO& s = StateOf(h);
            // Without a structure nothing changes and the current position is returned.
            if (!in) { *r = s.nPos; return true; }
            if (in->fMask & SIF_RANGE) s.nMin = in->nMin, s.nMax = in->nMax;
            if (in->fMask & SIF_PAGE) s.nPage = in->nPage;
            if (in->fMask & SIF_POS) s.nPos = in->nPos;
            // Runs once, after the masked fields are in, so a new position is held against the new
            // range: going from 0..10 to 0..100 with position 50 in one call keeps the 50.
            Normalise(s);
            if (wParam) w->Invalidate();
            *r = s.nPos;
            return true;
        }
        case SBM_GETSCROLLINFO: {
            auto* out = reinterpret_cast<LPSCROLLINFO>(lParam);
            const SCROLLINFO& s = StateOf(h);
            if (!out) { *r = FALSE; return true; }
            // The caller's mask picks the fields to write; the others keep what they held.
            if (out->fMask & SIF_RANGE) out->nMin = s.nMin, out->nMax = s.nMax;
            if (out->fMask & SIF_PAGE) out->nPage = s.nPage;
            if (out->fMask & SIF_POS) out->nPos = s.nPos;
            if (out->fMask & SIF_TRACKPOS) out->nTrackPos = s.nTrackPos;
            *r = TRUE;
            return true;
        }
        case SBM_SETPOS: {
            SCROLLINFO& s = StateOf(h);
            // The answer is the position before the change, unlike SBM_SETSCROLLINFO, which
            // returns the new one.
            const int old = s.nPos;
            s.nPos = static_cast<int>(wParam);
            Normalise(s);
            if (lParam) w->Invalidate();
            *r = old;
            return true;
        }
        case SBM_GETPOS: *r = StateOf(h).nPos; return true;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            SCROLLINFO& s = StateOf(h);
            const int old = s.nPos;
            s.nMin = static_cast<int>(wParam), s.nMax = static_cast<int>(lParam);
            // A narrower range can move the position too; the answer is still the one from before.
            Normalise(s);
            if (msg == SBM_SETRANGEREDRAW) w->Invalidate();
            *r = old;
            return true;
        }
        case SBM_GETRANGE: {
            const SCROLLINFO& s = StateOf(h);
            if (wParam) *reinterpret_cast<int*>(wParam) = s.nMin;
            if (lParam) *reinterpret_cast<int*>(lParam) = s.nMax;
            *r = 0;
            return true;
        }
        case SBM_ENABLE_ARROWS: *r = TRUE; return true;
        case WM_PAINT: {
            CPaintDC dc(w);
            CRect rc;
            w->GetClientRect(&rc);
            dc.FillSolidRect(&rc, GetSysColor(COLOR_SCROLLBAR));
            *r = 0;
            return true;
        }
        // Drops the state so that a later window with the same handle starts afresh, and returns
        // false so the rest of the destruction still takes place.
        case WM_NCDESTROY: States().erase(h); return false;
        default: return false;
    }
}

// The window's own bar for SB_HORZ and SB_VERT, or null.
WndImpl::WindowScrollBar* WindowBar(HWND h, int bar) {
    // The value of bar is used as an array index below, so others such as SB_CTL must stop here.
    // Callers take null as the sign to try the control's way.
    if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
    CWnd* w = CWnd::FromHandlePermanent(h);
    return w && w->Impl() ? &w->Impl()->scrollBars[bar] : nullptr;
}

int SetWindowBarInfo(WndImpl::WindowScrollBar& bar, LPCSCROLLINFO in) {
    // Copies the bar into a SCROLLINFO so that Normalise can serve both kinds; the result is
    // written back below.
    SCROLLINFO s{sizeof(SCROLLINFO), 0, bar.min, bar.max, bar.page, bar.pos, bar.track};
    if (in->fMask & SIF_RANGE) s.nMin = in->nMin, s.nMax = in->nMax;
    if (in->fMask & SIF_PAGE) s.nPage = in->nPage;
    if (in->fMask & SIF_POS) s.nPos = in->nPos;
    // A thumb drag reports its place here (the system keeps it itself).
    if (in->fMask & SIF_TRACKPOS) s.nTrackPos = in->nTrackPos;
    Normalise(s);
    bar.min = s.nMin, bar.max = s.nMax, bar.page = s.nPage, bar.pos = s.nPos, bar.track = s.nTrackPos;
    // A bar with nothing to scroll is hidden, or disabled when asked to stay.
    const bool needed = static_cast<long long>(s.nMax) - s.nMin + 1 > static_cast<long long>(s.nPage) && s.nMax > s.nMin;
    // A change of position alone leaves visibility as it is, so a bar hidden by ShowScrollBar
    // stays hidden while scrolling. For 0 to 99, a page of 10 needs the bar and a page of 100 does
    // not.
    if (in->fMask & (SIF_RANGE | SIF_PAGE)) {
        if (in->fMask & SIF_DISABLENOSCROLL) bar.shown = true, bar.enabled = needed;
        else bar.shown = needed, bar.enabled = true;
    }
    return bar.pos;
}

struct Registrar {
    Registrar() {
        RegisterControlDefault("ScrollBar", &ScrollBarDefault);
        RegisterTemplateControl("ScrollBar", []() -> CWnd* { return new RuntimeControl<CScrollBar>; });
    }
} s_registrar;

}  // namespace

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CScrollBar::CScrollBar() = default;
CScrollBar::~CScrollBar() = default;

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}
LRESULT CScrollBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const {
    ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    // The global function returns a position, which may well be 0, so it can't be passed on as
    // success.
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
    if (!lpScrollInfo) return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    // Replaces the mask the caller left in the structure, because the global function reads its
    // choice of fields from there.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}

// Returns the position after limiting. 0 is also the answer for a null structure or a window bar
// that can't be found.
int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
    if (!lpsi) return 0;
    if (WndImpl::WindowScrollBar* bar = WindowBar(hWnd, nBar)) return SetWindowBarInfo(*bar, lpsi);
    if (nBar != SB_CTL) return 0;
    return static_cast<int>(::SendMessage(hWnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(lpsi)));
}
// Writes the fields named in lpsi's mask, so the caller must set fMask before the call.
BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi) {
    if (!lpsi) return FALSE;
    if (const WndImpl::WindowScrollBar* bar = WindowBar(hWnd, nBar)) {
        if (lpsi->fMask & SIF_RANGE) lpsi->nMin = bar->min, lpsi->nMax = bar->max;
        if (lpsi->fMask & SIF_PAGE) lpsi->nPage = bar->page;
        if (lpsi->fMask & SIF_POS) lpsi->nPos = bar->pos;
        if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = bar->track;
        return TRUE;
    }
    if (nBar != SB_CTL) return FALSE;
    return static_cast<BOOL>(::SendMessage(hWnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)));
}
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL redraw) {
    SCROLLINFO old{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    // The old position has to be read first, since SetScrollInfo returns the new one. If the read
    // fails, nothing is set.
    if (!GetScrollInfo(hWnd, nBar, &old)) return 0;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(hWnd, nBar, &si, redraw);
    return old.nPos;
}
int GetScrollPos(HWND hWnd, int nBar) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    // A 0 may be the position or mean that the bar was not found.
    return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL redraw) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    // The comma drops the position SetScrollInfo returns and yields TRUE, so position 0 does not
    // look like failure.
    if (WindowBar(hWnd, nBar)) return SetScrollInfo(hWnd, nBar, &si, redraw), TRUE;
    return nBar == SB_CTL && IsWindow(hWnd) ? (SetScrollInfo(hWnd, nBar, &si, redraw), TRUE) : FALSE;
}
BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hWnd, nBar, &si)) return FALSE;
    // Either pointer may be null when the caller wants just one end.
    if (lpMinPos) *lpMinPos = si.nMin;
    if (lpMaxPos) *lpMaxPos = si.nMax;
    return TRUE;
}
BOOL ShowScrollBar(HWND hWnd, int nBar, BOOL show) {
    // The vertical bar is tried after the horizontal one succeeded; both fail alike when the
    // window is unknown.
    if (nBar == SB_BOTH) return ShowScrollBar(hWnd, SB_HORZ, show) && ShowScrollBar(hWnd, SB_VERT, show);
    if (WndImpl::WindowScrollBar* bar = WindowBar(hWnd, nBar)) return bar->shown = show != FALSE, TRUE;
    // ShowWindow tells whether the window was visible before, which is 0 when a hidden bar is
    // shown; IsWindow turns that case into success.
    return nBar == SB_CTL ? ::ShowWindow(hWnd, show ? SW_SHOW : SW_HIDE) || IsWindow(hWnd) : FALSE;
}
BOOL EnableScrollBar(HWND hWnd, UINT nBar, UINT arrows) {
    if (WndImpl::WindowScrollBar* bar = WindowBar(hWnd, static_cast<int>(nBar)))
        return bar->enabled = arrows != ESB_DISABLE_BOTH, TRUE;
    if (nBar != SB_CTL) return FALSE;
    return static_cast<BOOL>(::SendMessage(hWnd, SBM_ENABLE_ARROWS, arrows, 0));
}

BOOL IsWindowScrollBarShown(HWND hWnd, int nBar) {
    const WndImpl::WindowScrollBar* bar = WindowBar(hWnd, nBar);
    return bar && bar->shown;
}
BOOL IsWindowScrollBarEnabled(HWND hWnd, int nBar) {
    const WndImpl::WindowScrollBar* bar = WindowBar(hWnd, nBar);
    return bar && bar->enabled;
}

// Gives the bar's rectangle in screen coordinates, but the thumb's ends as distances from the
// start of the bar.
BOOL GetScrollBarInfo(HWND hWnd, LONG idObject, SCROLLBARINFO* psbi) {
    if (!psbi || (idObject != OBJID_VSCROLL && idObject != OBJID_HSCROLL)) return FALSE;
    const bool vertical = idObject == OBJID_VSCROLL;
    const int nBar = vertical ? SB_VERT : SB_HORZ;
    const WndImpl::WindowScrollBar* bar = WindowBar(hWnd, nBar);
    if (!bar) return FALSE;
    *psbi = SCROLLBARINFO{sizeof(SCROLLBARINFO), RECT{0, 0, 0, 0}, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}};
    // A hidden bar still counts as success, with an empty rectangle and zero measures.
    if (!bar->shown) return TRUE;
    RECT window{};
    ::GetWindowRect(hWnd, &window);
    // When both bars are shown, this one is shortened by the other's thickness so that they don't
    // overlap in the corner.
    const WndImpl::WindowScrollBar* other = WindowBar(hWnd, vertical ? SB_HORZ : SB_VERT);
    const bool otherShown = other && other->shown;
    const int thick = GetSystemMetrics(vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
    RECT& rc = psbi->rcScrollBar;
    if (vertical) {
        rc = RECT{window.right - thick, window.top, window.right, window.bottom - (otherShown ? GetSystemMetrics(SM_CYHSCROLL) : 0)};
        psbi->dxyLineButton = thick;
    } else {
        rc = RECT{window.left, window.bottom - thick, window.right - (otherShown ? GetSystemMetrics(SM_CXVSCROLL) : 0), window.bottom};
        psbi->dxyLineButton = thick;
    }
    const int length = vertical ? rc.bottom - rc.top : rc.right - rc.left;
    // On a short bar the arrows shrink to leave some track: a length of 20 with 17-pixel arrows
    // gives 9 for an arrow and a track of 2.
    const int arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), std::max(0, (length - 1) / 2));
    const int track = std::max(0, length - 2 * arrow);
    const long long range = static_cast<long long>(bar->max) - bar->min + 1;
    // With no page, or a page that covers the range, the thumb fills the whole track.
    int thumb = track, offset = 0;
    if (range > 0 && bar->page > 0 && static_cast<long long>(bar->page) < range) {
        // The thumb takes the page's share of the track, but at least 8 pixels where the track has
        // them. A track of 166, range 0 to 99 and page 10 give 166 * 10 / 100 = 16.
        thumb = std::max(std::min(8, track), static_cast<int>(track * static_cast<long long>(bar->page) / range));
        const long long span = range - bar->page;
        // The span is the number of steps the position can take, so the highest position puts the
        // thumb at the track's end. Continuing with span 90, position 45 gives 150 * 45 / 90 = 75,
        // and position 90 gives 150.
        offset = span > 0 ? static_cast<int>((track - thumb) * (static_cast<long long>(bar->pos) - bar->min) / span) : 0;
        offset = std::clamp(offset, 0, track - thumb);
    }
    // With 17-pixel arrows and the offset of 75, the thumb runs from 92 to 108.
    psbi->xyThumbTop = arrow + offset;
    psbi->xyThumbBottom = arrow + offset + thumb;
    return TRUE;
}
