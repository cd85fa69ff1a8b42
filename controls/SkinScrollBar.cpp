/*
 * Replaces the look and the mouse handling of a scroll bar control with cells cut from one skin
 * bitmap. SetBitmap supplies the cell size and OnSize or PreSubclassWindow the length; ThumbSpan
 * derives the layout from these and m_info, and both painting and hit testing build on it. Mouse
 * and timer handlers send scroll messages to the parent, which is expected to answer by setting a
 * new position; apart from the thumb during a drag, the bar does not move itself. m_dragging,
 * m_pressed and m_hot decide how the next mouse message is read.
 */
#include "controls/SkinScrollBar.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Resources.h"

namespace {

// The generated skin: 9 cells of 13 pixels in three rows (normal, hot, pressed).
struct SkinRegistrar {
    // The bitmap comes out 117 by 39 pixels. The width and height are declared before argb because
    // the constructor's initializer sizes argb from them, and members are initialized in
    // declaration order.
    static constexpr int kCell = 13;
    int w = kCell * 9, h = kCell * 3;
    std::vector<uint32_t> argb;

    // Paints a half-open rectangle: x1 and y1 are not included. There is no bounds check, so
    // callers must stay inside the bitmap.
    void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) argb[static_cast<size_t>(y) * w + x] = c;
    }
    void Dot(int x, int y, uint32_t c) { argb[static_cast<size_t>(y) * w + x] = c; }
    // A raised block over the cell (light top-left, dark bottom-right).
    void Block(int cx, int cy, uint32_t face, uint32_t light, uint32_t dark) {
        const int x0 = cx * kCell, y0 = cy * kCell;
        Fill(x0, y0, x0 + kCell, y0 + kCell, face);
        Fill(x0, y0, x0 + kCell, y0 + 1, light);
        Fill(x0, y0, x0 + 1, y0 + kCell, light);
        // The dark edges are drawn after the light ones, so they win the two corners they share,
        // bottom-left and top-right.
        Fill(x0, y0 + kCell - 1, x0 + kCell, y0 + kCell, dark);
        Fill(x0 + kCell - 1, y0, x0 + kCell, y0 + kCell, dark);
    }
    // A small filled triangle pointing up (0), down (1), left (2) or right (3).
    void Chevron(int cx, int cy, int dir, uint32_t ink) {
        const int x0 = cx * kCell, y0 = cy * kCell;
        for (int i = 0; i < 4; ++i)
            for (int j = -i; j <= i; ++j) {
                // Step i is a line of 2 * i + 1 pixels centred on 6, the middle of the 13-pixel
                // cell. For up and left the tip is at 4 and the base at 7; for down and right the
                // tip is at 8 and the base at 5.
                const int a = 6 + j, b = (dir == 0 || dir == 2) ? 4 + i : 8 - i;
                if (dir < 2) Dot(x0 + a, y0 + b, ink);
                else Dot(x0 + b, y0 + a, ink);
            }
    }

    SkinRegistrar() : argb(static_cast<size_t>(w) * h, 0xFF000000u) {
        const uint32_t faces[3] = {0xFFC8C8C8u, 0xFFE0E0E0u, 0xFFA0A0A0u};
        for (int row = 0; row < 3; ++row) {
            for (int horizontal = 0; horizontal < 2; ++horizontal) {
                // Columns 0 to 3 serve vertical bars and 4 to 7 horizontal ones, each group in the
                // order first arrow, second arrow, thumb, track. GetSkinCell computes its column
                // from the same order, so both must change together.
                const int base = horizontal * 4;
                Block(base + 0, row, faces[row], 0xFFFFFFFFu, 0xFF606060u);
                Block(base + 1, row, faces[row], 0xFFFFFFFFu, 0xFF606060u);
                Chevron(base + 0, row, horizontal ? 2 : 0, 0xFF202020u);
                Chevron(base + 1, row, horizontal ? 3 : 1, 0xFF202020u);
                Block(base + 2, row, faces[row], 0xFFF0F0F0u, 0xFF707070u);
                Fill((base + 3) * kCell, row * kCell, (base + 4) * kCell, (row + 1) * kCell, 0xFFE8E8E8u);
            }
            Fill(8 * kCell, row * kCell, 9 * kCell, (row + 1) * kCell, 0xFF000000u);
        }
        // The pixels are handed over here, so no painting may follow: argb can be empty
        // afterwards.
        RegisterBitmapPixels(kSkinScrollBarBitmap, w, h, std::move(argb));
    }
} s_skin;

// Counts both ends, so 0..99 gives 100. The 64-bit arithmetic lets nMin and nMax lie anywhere in
// the int range without overflow.
long long Span(const SCROLLINFO& si) { return static_cast<long long>(si.nMax) - si.nMin + 1; }
// Positions the thumb can take beyond the minimum: max - min - page + 1,
// never below 0 (a page over the whole range, or an empty range).
long long RangeOf(const SCROLLINFO& si) {
    const long long span = Span(si);
    // For 0..99 a page of 10 leaves 90 steps, and a page of 200 leaves 0.
    return span <= 0 ? 0 : std::max<long long>(0, span - static_cast<long long>(si.nPage));
}

}  // namespace

IMPLEMENT_DYNAMIC(CSkinScrollBar, CScrollBar)

CSkinScrollBar::CSkinScrollBar() = default;
CSkinScrollBar::~CSkinScrollBar() = default;

BOOL CSkinScrollBar::IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }

CRect CSkinScrollBar::SetBitmap(CBitmap* skin) {
    // Only the pointer is kept and it is selected again at each draw, so the bitmap must stay
    // alive while it is set here.
    m_skin = skin;
    // The skin is nine cells wide, so a 117-pixel bitmap gives cells of 13. Without a usable
    // bitmap the cell is 0, which turns skin drawing off and leaves painting to the base class.
    m_cell = skin && skin->IsCreated() ? skin->GetBitmapDimension().cx / 9 : 0;
    CRect rc;
    if (!m_hWnd) return rc;
    GetWindowRect(&rc);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&rc);
    // Fits the thickness to one cell and keeps the length. The rectangle is in the parent's
    // coordinates and is only returned; the window is not moved here.
    if (IsVertical()) rc.right = rc.left + m_cell;
    else rc.bottom = rc.top + m_cell;
    return rc;
}

// Finds the thumb's start and length along the bar. With m_length 126 and cells of 13 the inner
// track is 100; a range of 0..99 with page 20 gives a thumb of 20 and 80 free pixels for 80 steps.
// Position 40 then starts at 13 + 40 = 53, and position 80 at 93, so the thumb ends at 113, where
// the second arrow begins.
void CSkinScrollBar::ThumbSpan(bool zeroLengthWhenFull, int& start, int& length) const {
    const int inner = std::max(0, m_length - 2 * m_cell);
    const long long span = Span(m_info);
    const long long range = RangeOf(m_info);
    long long thumb = span > 0 ? static_cast<long long>(m_info.nPage) * inner / span : inner;
    // Six pixels are the two 3-pixel ends that DrawThumb copies. A track shorter than that gets no
    // thumb at all.
    thumb = std::min<long long>(std::max<long long>(thumb, 6), inner);
    if (inner < 6) thumb = 0;
    const long long free = inner - thumb;
    // When the two arrows use up the whole bar, each takes half of the length.
    const int arrow = inner == 0 ? m_length / 2 : m_cell;
    // During a drag the thumb follows nTrackPos, so a position set by the parent meanwhile does
    // not pull it away from the pointer. Clamping keeps an out-of-range position from placing the
    // thumb over an arrow.
    const long long p =
        std::clamp<long long>(static_cast<long long>(m_dragging ? m_info.nTrackPos : m_info.nPos) - m_info.nMin, 0, range);
    start = static_cast<int>(range > 0 ? arrow + free * p / range : arrow + free / 2);
    // With nothing to scroll, painting asks for length 0 and shows bare track. HitTest asks for
    // the real length, so a click there lands on the thumb and sends no page messages.
    length = static_cast<int>(zeroLengthWhenFull && range == 0 ? 0 : thumb);
}

CRect CSkinScrollBar::SpanRect(int from, int to) const {
    return IsVertical() ? CRect(0, from, m_cell, to) : CRect(from, 0, to, m_cell);
}

// The five parts join without gaps or overlap, so they can be painted in any order. A part number
// not listed, kNone included, gets the second arrow's rectangle.
CRect CSkinScrollBar::GetPartRect(int part) const {
    const int inner = std::max(0, m_length - 2 * m_cell);
    const int arrow = inner == 0 ? m_length / 2 : m_cell;
    int start = 0, length = 0;
    ThumbSpan(true, start, length);
    switch (part) {
        case kFirstArrow: return SpanRect(0, arrow);
        case kTrackBefore: return SpanRect(arrow, start);
        case kThumb: return SpanRect(start, start + length);
        case kTrackAfter: return SpanRect(start + length, m_length - arrow);
        default: return SpanRect(m_length - arrow, m_length);
    }
}

// Looks only at the coordinate along the bar; the position across it is ignored. A negative
// coordinate gives kNone, which OnMouseLeave uses to clear the hover.
int CSkinScrollBar::HitTest(CPoint point) const {
    const int along = IsVertical() ? point.y : point.x;
    if (along < 0) return kNone;
    const int inner = std::max(0, m_length - 2 * m_cell);
    const int arrow = inner == 0 ? m_length / 2 : m_cell;
    int start = 0, length = 0;
    ThumbSpan(false, start, length);
    if (along < arrow) return kFirstArrow;
    if (along < start) return kTrackBefore;
    if (along < start + length) return kThumb;
    if (along < m_length - arrow) return kTrackAfter;
    return kSecondArrow;
}

CRect CSkinScrollBar::GetSkinCell(int part, int state) const {
    // The thumb of a horizontal bar is column 2 + 4 = 6; in state 2 with cells of 13 its cell is
    // (78, 26) to (91, 39).
    int column = part == kFirstArrow ? 0 : part == kSecondArrow ? 1 : part == kThumb ? 2 : 3;
    if (!IsVertical()) column += 4;
    if (part == kTrackBefore || part == kTrackAfter) state = 0;
    return CRect(column * m_cell, state * m_cell, (column + 1) * m_cell, (state + 1) * m_cell);
}

void CSkinScrollBar::TileBlt(CDC* pDC, const CRect& target, CDC* pSkinDC, const CRect& cell) const {
    const int cw = cell.Width(), ch = cell.Height();
    // An empty cell would never advance the loops below.
    if (cw <= 0 || ch <= 0) return;
    for (int y = target.top; y < target.bottom; y += ch)
        for (int x = target.left; x < target.right; x += cw)
            pDC->BitBlt(x, y, std::min(cw, target.right - x), std::min(ch, target.bottom - y), pSkinDC, cell.left,
                        cell.top, SRCCOPY);
}

void CSkinScrollBar::DrawThumb(CDC* pDC, const CRect& target, CDC* pSkinDC, const CRect& cell) const {
    // Without this check a thumb of length 0 would still get its two end strips.
    if (target.IsRectEmpty()) return;
    constexpr int kEnd = 3;
    if (IsVertical()) {
        pDC->BitBlt(target.left, target.top, cell.Width(), kEnd, pSkinDC, cell.left, cell.top, SRCCOPY);
        pDC->BitBlt(target.left, target.bottom - kEnd, cell.Width(), kEnd, pSkinDC, cell.left, cell.bottom - kEnd, SRCCOPY);
        // Only the cell's middle is repeated, so the raised edges at both ends keep their size at
        // any thumb length.
        TileBlt(pDC, CRect(target.left, target.top + kEnd, target.right, target.bottom - kEnd), pSkinDC,
                CRect(cell.left, cell.top + kEnd, cell.right, cell.bottom - kEnd));
    } else {
        pDC->BitBlt(target.left, target.top, kEnd, cell.Height(), pSkinDC, cell.left, cell.top, SRCCOPY);
        pDC->BitBlt(target.right - kEnd, target.top, kEnd, cell.Height(), pSkinDC, cell.right - kEnd, cell.top, SRCCOPY);
        TileBlt(pDC, CRect(target.left + kEnd, target.top, target.right - kEnd, target.bottom), pSkinDC,
                CRect(cell.left + kEnd, cell.top, cell.right - kEnd, cell.bottom));
    }
}

template <class Draw>
void CSkinScrollBar::WithSkinDC(Draw draw) {
    // The callback runs before the return or not at all. State that must change even without a
    // skin has to be set outside it, as HandleMove does with nTrackPos.
    if (!m_skin || !m_hWnd || m_cell <= 0) return;
    CClientDC dc(this);
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc)) return;
    CBitmap* old = mem.SelectObject(m_skin);
    draw(dc, mem);
    mem.SelectObject(old);
}

void CSkinScrollBar::DrawPart(int part, int state) {
    WithSkinDC([&](CDC& dc, CDC& mem) {
        const CRect target = GetPartRect(part);
        const CRect cell = GetSkinCell(part, state);
        // The sizes differ when a short bar squeezes its arrows below a full cell; the cell is
        // then scaled.
        if (target.Width() == cell.Width() && target.Height() == cell.Height())
            dc.BitBlt(target.left, target.top, cell.Width(), cell.Height(), &mem, cell.left, cell.top, SRCCOPY);
        else
            dc.StretchBlt(target.left, target.top, target.Width(), target.Height(), &mem, cell.left, cell.top,
                          cell.Width(), cell.Height(), SRCCOPY);
    });
}

// SendMessage returns after the parent has handled the message, so m_info may already hold a new
// position when this returns. The position is cut to 16 bits: 70000 arrives as 4464. A parent
// needing the full value can ask for SIF_TRACKPOS or SIF_POS.
void CSkinScrollBar::Notify(int code, int pos) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL,
                            MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The second press of a double click ends here, so neither OnLButtonDown nor the base
        // class sees it.
        case WM_LBUTTONDBLCLK: return 1;
        case SBM_GETSCROLLINFO: {
            auto* si = reinterpret_cast<LPSCROLLINFO>(lParam);
            if (!si) return 0;
            // The bar answers from its own m_info and fills just the fields named in the mask.
            if (si->fMask & SIF_PAGE) si->nPage = m_info.nPage;
            if (si->fMask & SIF_POS) si->nPos = m_info.nPos;
            if (si->fMask & SIF_TRACKPOS) si->nTrackPos = m_info.nTrackPos;
            if (si->fMask & SIF_RANGE) si->nMin = m_info.nMin, si->nMax = m_info.nMax;
            return 1;
        }
        case SBM_SETSCROLLINFO: {
            auto* si = reinterpret_cast<LPCSCROLLINFO>(lParam);
            if (!si) return 0;
            if (si->fMask & SIF_PAGE) m_info.nPage = si->nPage;
            // The position is stored as given; ThumbSpan clamps it when the layout is computed.
            if (si->fMask & SIF_POS) m_info.nPos = si->nPos;
            if (si->fMask & SIF_RANGE) m_info.nMin = si->nMin, m_info.nMax = si->nMax;
            // Redraws at once without WM_PAINT. The arrows are left out because their look does
            // not depend on the scroll values, and a pressed arrow keeps its look this way.
            if (wParam)
                WithSkinDC([&](CDC& dc, CDC& mem) {
                    const CRect track = GetSkinCell(kTrackBefore, 0);
                    TileBlt(&dc, GetPartRect(kTrackBefore), &mem, track);
                    DrawThumb(&dc, GetPartRect(kThumb), &mem, GetSkinCell(kThumb, 0));
                    TileBlt(&dc, GetPartRect(kTrackAfter), &mem, track);
                });
            return 1;
        }
        default: return CScrollBar::WindowProc(message, wParam, lParam);
    }
}

// OnPaint covers the whole client area, so erasing first would only add flicker.
BOOL CSkinScrollBar::OnEraseBkgnd(CDC* pDC) { return m_skin ? TRUE : CScrollBar::OnEraseBkgnd(pDC); }

void CSkinScrollBar::OnPaint() {
    // This check must come before CPaintDC: the base handler needs the update region still pending
    // to paint the bar itself.
    if (!m_skin || m_cell <= 0) {
        CScrollBar::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(0, 0, 0));
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc)) return;
    CBitmap* old = mem.SelectObject(m_skin);
    for (int part : {kFirstArrow, kSecondArrow}) {
        const CRect target = GetPartRect(part), cell = GetSkinCell(part, 0);
        if (target.Width() == cell.Width() && target.Height() == cell.Height())
            dc.BitBlt(target.left, target.top, cell.Width(), cell.Height(), &mem, cell.left, cell.top, SRCCOPY);
        else
            dc.StretchBlt(target.left, target.top, target.Width(), target.Height(), &mem, cell.left, cell.top,
                          cell.Width(), cell.Height(), SRCCOPY);
    }
    // Parts are painted here in their normal state; the hot and pressed looks come from the mouse
    // handlers.
    DrawThumb(&dc, GetPartRect(kThumb), &mem, GetSkinCell(kThumb, 0));
    TileBlt(&dc, GetPartRect(kTrackBefore), &mem, GetSkinCell(kTrackBefore, 0));
    TileBlt(&dc, GetPartRect(kTrackAfter), &mem, GetSkinCell(kTrackAfter, 0));
    mem.SelectObject(old);
}

// A bar taken over after its creation missed the WM_SIZE that gives the length.
void CSkinScrollBar::PreSubclassWindow() {
    CRect rc;
    GetClientRect(&rc);
    m_length = IsVertical() ? rc.Height() : rc.Width();
}

void CSkinScrollBar::OnSize(UINT nType, int cx, int cy) {
    CScrollBar::OnSize(nType, cx, cy);
    m_length = IsVertical() ? cy : cx;
}

void CSkinScrollBar::OnLButtonDown(UINT, CPoint point) {
    // Capture brings moves and the release to the bar even when the pointer has left it.
    SetCapture();
    const int part = HitTest(point);
    if (part == kThumb) {
        m_dragging = TRUE;
        m_dragStart = point;
        // ThumbSpan reads nTrackPos from now on, so it must start at the current position or the
        // thumb would jump.
        m_info.nTrackPos = m_info.nPos;
        m_dragStartPos = m_info.nPos;
    } else if (part != kNone) {
        m_pressed = part;
        // The part number itself is sent as the scroll code, so the values of the part constants
        // matter to the parent. The first step goes out at once; repeats begin after 500 ms.
        Notify(part);
        SetTimer(kTimerDelay, 500);
        m_paused = FALSE;
        if (part == kFirstArrow || part == kSecondArrow) DrawPart(part, 2);
    }
}

void CSkinScrollBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerDelay) {
        // The first tick swaps the delay timer for the 100 ms one and then counts as a repeat
        // itself. The swap happens even while paused, so m_repeating names the timer that
        // OnLButtonUp must kill.
        m_repeating = TRUE;
        KillTimer(kTimerDelay);
        SetTimer(kTimerRepeat, 100);
        nIDEvent = kTimerRepeat;
    }
    if (nIDEvent != kTimerRepeat || m_paused) return;
    switch (m_pressed) {
        case kFirstArrow:
            if (m_info.nPos == m_info.nMin) KillTimer(kTimerRepeat);
            else Notify(kFirstArrow);
            break;
        case kSecondArrow:
            if (m_info.nPos == m_info.nMax) KillTimer(kTimerRepeat);
            else Notify(kSecondArrow);
            break;
        case kTrackBefore:
        case kTrackAfter: {
            CPoint pt;
            ::GetCursorPos(&pt);
            ScreenToClient(&pt);
            // Paging stops once the thumb has reached the pointer. The timer message is no use for
            // this, so the live cursor position is read.
            if (GetPartRect(kThumb).PtInRect(pt)) KillTimer(kTimerRepeat);
            else Notify(m_pressed);
            break;
        }
        default: break;
    }
}

void CSkinScrollBar::HandleMove(CPoint point, bool requestLeave) {
    // Leave tracking ends with each WM_MOUSELEAVE, so it is requested once per visit. OnMouseLeave
    // passes false, as the pointer is already gone.
    if (requestLeave && !m_leaveTracking) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 1};
        m_leaveTracking = ::TrackMouseEvent(&tme);
    }
    if (m_dragging) {
        const int inner = std::max(0, m_length - 2 * m_cell);
        // This must give the same thumb length as ThumbSpan, or the thumb drifts away from the
        // pointer.
        long long thumb = Span(m_info) > 0 ? static_cast<long long>(m_info.nPage) * inner / Span(m_info) : inner;
        thumb = std::min<long long>(std::max<long long>(thumb, 6), inner);
        if (inner < 6) thumb = 0;
        const long long free = inner - thumb;
        const long long range = RangeOf(m_info);
        const long long delta = IsVertical() ? point.y - m_dragStart.y : point.x - m_dragStart.x;
        // Measures from the start of the drag, so rounding does not add up over many moves. With
        // 90 free pixels and a range of 900, 9 pixels move the position by 90. Without free pixels
        // the position stays.
        long long next = m_dragStartPos + (free ? range * delta / free : 0);
        next = std::clamp<long long>(next, m_info.nMin, m_info.nMin + range);
        if (next == m_info.nTrackPos) return;
        WithSkinDC([&](CDC& dc, CDC& mem) {
            // The old rectangle must be taken before nTrackPos changes, because GetPartRect
            // computes the thumb from it.
            const CRect oldThumb = GetPartRect(kThumb);
            m_info.nTrackPos = static_cast<int>(next);
            const CRect newThumb = GetPartRect(kThumb);
            const CRect track = GetSkinCell(kTrackBefore, 0);
            const int oldStart = IsVertical() ? oldThumb.top : oldThumb.left;
            const int oldEnd = IsVertical() ? oldThumb.bottom : oldThumb.right;
            const int newStart = IsVertical() ? newThumb.top : newThumb.left;
            const int newEnd = IsVertical() ? newThumb.bottom : newThumb.right;
            // Only the strip the thumb has left is repainted as track: behind its start when it
            // moves forward, behind its end when it moves back.
            if (newStart > oldStart) TileBlt(&dc, SpanRect(oldStart, newStart), &mem, track);
            else TileBlt(&dc, SpanRect(newEnd, oldEnd), &mem, track);
            DrawThumb(&dc, newThumb, &mem, GetSkinCell(kThumb, 2));
        });
        // Repeated because the callback above is skipped when there is no skin to draw with.
        m_info.nTrackPos = static_cast<int>(next);
        Notify(SB_THUMBTRACK, m_info.nTrackPos);
        return;
    }
    if (m_pressed == kNone) {
        const int part = HitTest(point);
        if (part == m_hot) return;
        auto look = [&](int which, int state) {
            if (which == kThumb)
                WithSkinDC([&](CDC& dc, CDC& mem) { DrawThumb(&dc, GetPartRect(kThumb), &mem, GetSkinCell(kThumb, state)); });
            else if (which == kFirstArrow || which == kSecondArrow)
                DrawPart(which, state);
        };
        // The part left behind goes back to normal before the new one lights up. Tracks and kNone
        // have no hot look, so they draw nothing.
        look(m_hot, 0);
        look(part, 1);
        m_hot = part;
        return;
    }
    const BOOL inside = GetPartRect(m_pressed).PtInRect(point);
    // Leaving the pressed part only pauses the repeat; the timer keeps running, and returning to
    // the part resumes it.
    m_paused = !inside;
    if (m_pressed == kFirstArrow || m_pressed == kSecondArrow) DrawPart(m_pressed, inside ? 2 : 0);
}

void CSkinScrollBar::OnMouseMove(UINT, CPoint point) { HandleMove(point, true); }

void CSkinScrollBar::OnMouseLeave() {
    m_leaveTracking = FALSE;
    // The point (-1, -1) hits no part, so a hot part is reset and a pressed one is paused.
    HandleMove(CPoint(-1, -1), false);
}

void CSkinScrollBar::OnLButtonUp(UINT, CPoint point) {
    ::ReleaseCapture();
    if (!m_dragging) {
        if (m_pressed == kNone) return;
        if (m_repeating) KillTimer(kTimerRepeat);
        else KillTimer(kTimerDelay);
        m_repeating = FALSE;
        if (m_pressed == kFirstArrow || m_pressed == kSecondArrow) DrawPart(m_pressed, 0);
        m_pressed = kNone;
        return;
    }
    // Cleared before the notification, so that a redraw the parent triggers while handling it
    // shows the thumb at nPos.
    m_dragging = FALSE;
    Notify(SB_THUMBPOSITION, m_info.nTrackPos);
    const int track = m_info.nTrackPos;
    WithSkinDC([&](CDC& dc, CDC& mem) {
        // If the parent did not take the dragged position, say nPos stayed 40 while the track was
        // at 60, the thumb drawn at 60 must be wiped before it is drawn at 40.
        if (track != m_info.nPos) {
            m_dragging = TRUE;  // the thumb rectangle at the track position
            TileBlt(&dc, GetPartRect(kThumb), &mem, GetSkinCell(kTrackBefore, 0));
            m_dragging = FALSE;
        }
        const CRect thumb = GetPartRect(kThumb);
        DrawThumb(&dc, thumb, &mem, GetSkinCell(kThumb, thumb.PtInRect(point) ? 1 : 0));
    });
    // Reset only now, since the wiping above still needs the dragged position.
    m_info.nTrackPos = -1;
}

// --- the extended bar -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSkinScrollBarEx, CSkinScrollBar)
    ON_MESSAGE(WM_SKINBAR_NOTIFY_HSCROLL, OnNotifyHScroll)
    ON_MESSAGE(WM_SKINBAR_NOTIFY_VSCROLL, OnNotifyVScroll)
END_MESSAGE_MAP()

CSkinScrollBarEx::CSkinScrollBarEx() = default;
CSkinScrollBarEx::~CSkinScrollBarEx() = default;

void CSkinScrollBarEx::OnAfterLButtonDown(UINT, int, int) {}

void CSkinScrollBarEx::OnLButtonDown(UINT nFlags, CPoint point) {
    // The base handler runs first, so the hook is called after the press has been recorded and any
    // first scroll message sent.
    CSkinScrollBar::OnLButtonDown(nFlags, point);
    OnAfterLButtonDown(nFlags, point.x, point.y);
}

// SB_CTL addresses the bar as a control of its own, not as the built-in bar of a window.
int CSkinScrollBarEx::SetScrollPos(int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
void CSkinScrollBarEx::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
void CSkinScrollBarEx::ShowScrollBar(BOOL bShow) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
BOOL CSkinScrollBarEx::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
    return CSkinScrollBar::GetScrollInfo(lpScrollInfo, nMask);
}
BOOL CSkinScrollBarEx::EnableScrollBar(UINT nArrowFlags) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }

// The notify window gets the scroll message with the bar's handle, as every
// scroll notification carries it.
LRESULT CSkinScrollBarEx::OnNotifyHScroll(WPARAM wParam, LPARAM lParam) {
    // wParam carries the scroll code and lParam the position; both are cut to 16 bits and packed
    // into one wParam. Without a notify window the message is dropped.
    if (m_notify)
        ::SendMessage(m_notify, WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(lParam)),
                      reinterpret_cast<LPARAM>(m_hWnd));
    return 0;
}
LRESULT CSkinScrollBarEx::OnNotifyVScroll(WPARAM wParam, LPARAM lParam) {
    // Goes out as WM_VSCROLL whatever the bar's own style, because the incoming message decides
    // the direction.
    if (m_notify)
        ::SendMessage(m_notify, WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(lParam)),
                      reinterpret_cast<LPARAM>(m_hWnd));
    return 0;
}
