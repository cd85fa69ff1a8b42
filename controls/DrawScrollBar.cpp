/*
 * Keeps the scroll range, page and position in m_si, draws the bar from them and turns mouse input
 * into notifications. Paint lays out the parts and stores their rectangles; hit tests, the repeat
 * timer and the outside check read those stored rectangles, so they reflect the last paint. A
 * press on the thumb starts a drag measured from its starting point and position. A press on an
 * arrow or page area notifies at once and then repeats, first after a delay and then at a faster
 * rate, until the button is released or the target is reached.
 */
#include "controls/DrawScrollBar.h"

#include <algorithm>

#include "controls/ScrollShade.h"

namespace {
// Positions beyond the minimum the thumb can take (max - min - page + 1),
// never below 0.
long long RangeOf(const SCROLLINFO& si) {
    // Computed in 64 bits because nMax - nMin can overflow an int. For 0..99 with a page of 10 the
    // span is 100 and the range 90.
    const long long span = static_cast<long long>(si.nMax) - si.nMin + 1;
    return span <= 0 ? 0 : std::max<long long>(0, span - static_cast<long long>(si.nPage));
}
}  // namespace

// Tests the window's own style bit, so a window inside a hidden parent still counts as visible.
BOOL IsWindowStyleVisible(CWnd* pWnd) { return pWnd && pWnd->m_hWnd && (pWnd->GetStyle() & WS_VISIBLE) != 0; }

CDrawScrollBar::CDrawScrollBar() : m_gripPen(PS_INSIDEFRAME, 1, RGB(140, 140, 140)), m_arrowPen(PS_INSIDEFRAME, 2, RGB(140, 140, 140)) {
    for (int i = 0; i < 32; ++i) {
        // Gives greys from 10 to 134 in steps of 4.
        const int g = (i * 4 + 10) % 256;
        m_greys[static_cast<size_t>(i)].CreateSolidBrush(RGB(g, g, g));
    }
}
CDrawScrollBar::~CDrawScrollBar() = default;

LRESULT CDrawScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case SBM_SETSCROLLINFO: {
            auto* si = reinterpret_cast<LPCSCROLLINFO>(lParam);
            if (!si) return 0;
            // Only the fields named in the mask change. The position is stored as given;
            // ComputeTrack limits it when the thumb is placed.
            if (si->fMask & SIF_PAGE) m_si.nPage = si->nPage;
            if (si->fMask & SIF_POS) m_si.nPos = si->nPos;
            if (si->fMask & SIF_RANGE) m_si.nMin = si->nMin, m_si.nMax = si->nMax;
            // wParam is the redraw flag; the bar is painted at once instead of waiting for
            // WM_PAINT.
            if (wParam && m_hWnd) {
                CClientDC dc(this);
                Paint(&dc);
            }
            return 1;
        }
        case SBM_GETSCROLLINFO: {
            auto* si = reinterpret_cast<LPSCROLLINFO>(lParam);
            if (!si) return 0;
            if (si->fMask & SIF_PAGE) si->nPage = m_si.nPage;
            if (si->fMask & SIF_POS) si->nPos = m_si.nPos;
            if (si->fMask & SIF_TRACKPOS) si->nTrackPos = m_si.nTrackPos;
            if (si->fMask & SIF_RANGE) si->nMin = m_si.nMin, si->nMax = m_si.nMax;
            return 1;
        }
        case WM_LBUTTONDBLCLK: return 1;
        default: return CSkinScrollBarEx::WindowProc(message, wParam, lParam);
    }
}

void CDrawScrollBar::UpdateSizes(const CRect& client) {
    m_vertical = (GetStyle() & SBS_VERT) != 0;
    m_len = m_vertical ? client.Height() : client.Width();
    m_thickness = m_vertical ? client.Width() : client.Height();
    m_arrow = m_thickness + 3;
}

// Works from m_len and m_arrow, so UpdateSizes must have run. Example: length 240 and arrows of 20
// leave a track T of 200. With 0..99, page 10 and position 45, the thumb is 10 * 200 / 100 = 20
// long at offset 90, leaving 90 after it.
void CDrawScrollBar::ComputeTrack() {
    const int T = std::max(0, m_len - 2 * m_arrow);
    const long long span = static_cast<long long>(m_si.nMax) - m_si.nMin + 1;
    // The span test also guards the divisions below. A page equal to the span still shows a thumb,
    // which then fills the track.
    if (!m_haveInfo || span <= 0 || static_cast<long long>(m_si.nPage) > span) {
        // No thumb: the page-forward area holds the whole track.
        m_thumbLength = 0;
        m_thumbOffset = m_haveInfo ? 0 : T;
    } else {
        m_thumbLength = static_cast<int>(static_cast<long long>(m_si.nPage) * T / span);
        const long long p = std::clamp<long long>(static_cast<long long>(m_si.nPos) - m_si.nMin, 0, RangeOf(m_si));
        m_thumbOffset = static_cast<int>(std::min<long long>(p * T / span, T - m_thumbLength));
    }
    m_rest = T - m_thumbOffset - m_thumbLength;
}

CRect CDrawScrollBar::GetPartRect(int part, const CRect& c) {
    ComputeTrack();
    // Maps a stretch along the bar to a rectangle across its full thickness, in either
    // orientation.
    auto along = [&](int from, int to) {
        return m_vertical ? CRect(c.left, c.top + from, c.right, c.top + to) : CRect(c.left + from, c.top, c.left + to, c.bottom);
    };
    // In the example of ComputeTrack the thumb covers 110 to 130, the page areas 20 to 110 and 130
    // to 220, and the second arrow 220 to 240.
    const int thumbStart = m_arrow + m_thumbOffset;
    m_pageBack = along(m_arrow, thumbStart);
    m_pageForward = along(thumbStart + m_thumbLength, m_len - m_arrow);
    switch (part) {
        case kFirstArrow: return along(0, m_arrow);
        case kSecondArrow: return along(m_len - m_arrow, m_len);
        case kTrackBefore: return m_pageBack;
        case kTrackAfter: return m_pageForward;
        case kThumb: return along(thumbStart, thumbStart + m_thumbLength);
        case 6: return along(m_arrow, m_len - m_arrow);  // the whole track
        default: return CRect(0, 0, 0, 0);
    }
}

const CRect* CDrawScrollBar::StoredRect(int part) const {
    switch (part) {
        case kFirstArrow: return &m_firstArrow;
        case kSecondArrow: return &m_secondArrow;
        case kTrackBefore: return &m_pageBack;
        case kTrackAfter: return &m_pageForward;
        case kThumb: return &m_thumb;
        default: return nullptr;
    }
}

int CDrawScrollBar::HitTest(CPoint point) const {
    // An empty thumb contains no point, so without a thumb the page areas take the press. On a bar
    // too short for both arrows these overlap, and the first one wins.
    for (int part : {kFirstArrow, kSecondArrow, kThumb, kTrackBefore, kTrackAfter})
        if (StoredRect(part)->PtInRect(point)) return part;
    return kNone;
}

void CDrawScrollBar::Shade(CDC* pDC, const CRect& rect, bool reversed) {
    PaintScrollShade(pDC, rect, m_vertical != FALSE, reversed, m_greys);
}

void CDrawScrollBar::Paint(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty() || !pDC) return;
    UpdateSizes(client);
    CDC mem;
    CBitmap bitmap;
    if (!mem.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, client.Width(), client.Height())) return;
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    // These members are what HitTest and the mouse handlers use until the next paint.
    m_firstArrow = GetPartRect(kFirstArrow, client);
    m_secondArrow = GetPartRect(kSecondArrow, client);
    m_track = GetPartRect(6, client);
    m_thumb = GetPartRect(kThumb, client);
    Shade(&mem, m_firstArrow, false);
    Shade(&mem, m_secondArrow, false);
    // The whole track is shaded first, because the thumb is painted over it.
    Shade(&mem, m_track, true);
    Shade(&mem, m_thumb, false);

    CPen* oldPen = mem.SelectObject(&m_arrowPen);
    auto chevron = [&](POINT a, POINT b, POINT c) {
        POINT pts[3] = {a, b, c};
        mem.Polyline(pts, 3);
    };
    if (m_vertical) {
        const int cx1 = m_firstArrow.CenterPoint().x, t = m_firstArrow.top, b = m_secondArrow.bottom;
        // The tip lies 7 pixels from the bar's end and the arms 11, so the chevrons point
        // outwards.
        chevron({cx1 + 4, t + 11}, {cx1, t + 7}, {cx1 - 4, t + 11});
        chevron({cx1 + 4, b - 11}, {cx1, b - 7}, {cx1 - 4, b - 11});
    } else {
        const int cy = m_firstArrow.CenterPoint().y, l = m_firstArrow.left, r = m_secondArrow.right;
        chevron({l + 11, cy - 4}, {l + 7, cy}, {l + 11, cy + 4});
        chevron({r - 11, cy - 4}, {r - 7, cy}, {r - 11, cy + 4});
    }
    if (!m_thumb.IsRectEmpty()) {
        mem.SelectObject(&m_gripPen);
        const CPoint c = m_thumb.CenterPoint();
        for (int d : {-2, 0, 2}) {
            if (m_vertical) {
                mem.MoveTo(m_thumb.right - 3, c.y + d);
                mem.LineTo(m_thumb.left + 1, c.y + d);
            } else {
                mem.MoveTo(c.x + d, m_thumb.top + 3);
                mem.LineTo(c.x + d, m_thumb.bottom - 4);
            }
        }
    }
    // The pens are members that outlive this DC, so the original pen goes back, whichever of the
    // two was selected last.
    mem.SelectObject(oldPen);
    pDC->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC, and GDI does not delete a bitmap that is still
    // selected.
    mem.SelectObject(oldBitmap);
}

void CDrawScrollBar::OnSize(UINT nType, int cx, int cy) {
    CSkinScrollBarEx::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    UpdateSizes(client);
}

void CDrawScrollBar::OnPaint() {
    CPaintDC dc(this);
    Paint(&dc);
}

// Paint copies a bitmap over the whole client area, so erasing first would only flicker.
BOOL CDrawScrollBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CDrawScrollBar::OnLButtonDown(UINT, CPoint point) {
    // With the capture, moves and the release arrive even when the pointer leaves the bar.
    SetCapture();
    const int part = HitTest(point);
    if (part == kThumb) {
        m_drag = TRUE;
        m_dragPoint = point;
        m_dragPos = m_si.nPos;
        m_si.nTrackPos = m_si.nPos;
    } else if (part != kNone) {
        m_pressedPart = part;
        Notify(part);
        SetTimer(kTimerDelay, 500);
        m_outside = FALSE;
    }
}

void CDrawScrollBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerDelay) {
        KillTimer(kTimerDelay);
        m_autoRepeat = TRUE;
        SetTimer(kTimerRepeat, 100);
        // Changing the id lets the delay tick send the first repeat itself. m_autoRepeat tells
        // OnLButtonUp which of the two timers is running.
        nIDEvent = kTimerRepeat;
    }
    // Outside the pressed part the timer keeps running silently, so repeats resume when the
    // pointer returns.
    if (nIDEvent != kTimerRepeat || m_outside || m_pressedPart == kNone) return;
    bool stop = false;
    if (m_pressedPart == kFirstArrow) stop = m_si.nPos == m_si.nMin;
    else if (m_pressedPart == kSecondArrow) stop = m_si.nPos == m_si.nMax;
    else if (const CRect* area = StoredRect(m_pressedPart)) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        // As paging brings the thumb to the pointer, the page area shrinks until it no longer
        // holds the pointer, and the repeat stops.
        stop = !area->PtInRect(pt);
    }
    if (stop) KillTimer(kTimerRepeat);
    else Notify(m_pressedPart);
}

void CDrawScrollBar::OnMouseMove(UINT, CPoint point) {
    if (m_drag) {
        CRect client;
        GetClientRect(&client);
        UpdateSizes(client);
        ComputeTrack();
        // M is the distance in pixels the thumb can travel. With a track of 200, a thumb of 20 and
        // a range of 90, dragging 30 pixels moves 90 * 30 / 180 = 15 positions. A thumb that fills
        // the track gives M = 0 and no movement.
        const int M = std::max(0, m_len - 2 * m_arrow) - m_thumbLength;
        const long long range = RangeOf(m_si);
        const long long D = m_vertical ? point.y - m_dragPoint.y : point.x - m_dragPoint.x;
        long long next = m_dragPos + (M ? range * D / M : 0);
        next = std::clamp<long long>(next, m_si.nMin, m_si.nMin + range);
        if (next != m_si.nTrackPos) {
            // Stored before Notify, so a parent that queries the bar while handling the
            // notification reads the new position.
            m_si.nPos = m_si.nTrackPos = static_cast<int>(next);
            Notify(SB_THUMBTRACK, m_si.nTrackPos);
        }
        return;
    }
    if (const CRect* area = StoredRect(m_pressedPart)) m_outside = !area->PtInRect(point);
}

void CDrawScrollBar::OnLButtonUp(UINT, CPoint) {
    ::ReleaseCapture();
    if (m_drag) {
        m_drag = FALSE;
        return;
    }
    if (m_pressedPart == kNone) return;
    KillTimer(m_autoRepeat ? kTimerRepeat : kTimerDelay);
    m_autoRepeat = FALSE;
    m_pressedPart = kNone;
}
