// The index trend page's cursor: the keyboard cursor on a minute, moved by
// the arrow keys and the mouse, the cursor line with its time and value
// boxes and the quote panel's rows of the cursor minute.
#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "app/NumberFormat.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutMajorIndexTrend.h"
#include "chart/painter/ChartPainter.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/TradingSessions.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {
constexpr UINT kKeyEnter = 0x0D, kKeyEscape = 0x1B, kKeyEnd = 0x23, kKeyHome = 0x24, kKeyLeft = 0x25,
               kKeyRight = 0x27;
constexpr UINT kInfoMineCommand = 29875;
// While this bit is set in m_dwPanelFlags, MoveCursor does not ask the host to show the cursor.
constexpr DWORD kCompactRegion = 0x10000000;

// The high bit of GetKeyState tells that the key is down; the low bit is only its toggle state and
// must be masked out.
bool KeyIsDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// A time of 0 stands for no time and fails. localtime_r fills the caller's structure rather than a
// shared static one.
bool LocalTm(int64_t t, std::tm& out) {
    if (t == 0) return false;
    const time_t tt = static_cast<time_t>(t);
    return localtime_r(&tt, &out) != nullptr;
}
}  // namespace

// Kind 0: MMDDhhmm digits; 1 and 2: hh:mm.
CString CCutMajorIndexTrend::GetBarTimeText(CString& text, int slot, int kind) {
    // Emptied first, so every early return leaves the caller's text blank instead of showing the
    // previous minute. For 09:31 on the fifth of March, kind 0 gives "03050931" and the other
    // kinds "09:31".
    text.Empty();
    if (slot < 0 || !m_pStock) return text;
    int64_t t = 0;
    std::tm tm{};
    if (!MinuteIndexToDateTime(t, m_pStock->m_code.m_wMarket, slot, false, 0) || !LocalTm(t, tm)) return text;
    if (kind == 0) text.Format("%02d%02d%02d%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
    else text.Format("%02d:%02d", tm.tm_hour, tm.tm_min);
    return text;
}

// ---- keys ---------------------------------------------------------------------------------

int CCutMajorIndexTrend::OnKey(UINT key, UINT repeat, UINT flags, CVqView* view) {
    // The active figure gets the key first, and any non-zero result ends the handling. Otherwise
    // the switch only works out the new minute i, and the code after it moves the cursor, sets the
    // labels and draws. The result is 0 for a key not used here.
    if (m_pActiveFigure)
        if (const int taken = m_pActiveFigure->OnKey(key, repeat, flags, view)) return taken;
    CVqView* host = view ? view : GetOwnHost();
    if (!m_pUpperFigure) return 0;
    const bool ctrl = KeyIsDown(VK_CONTROL);
    const int first = m_pUpperFigure->m_nFirstBar;
    const int n = m_nCount;
    // Taken before the switch, because the branches below may turn the cursor on or off and still
    // need the state at the key press.
    const bool on = m_nCursorMode != 0;
    const int V = m_pUpperFigure->m_nVisibleCount;
    const int L = m_pUpperFigure->LastVisibleBar();
    int i = m_nCursorBar;
    switch (key) {
    case kKeyLeft:
        if (on) {
            // With Ctrl the step is a quarter of the visible minutes, 60 of 240. Running past the
            // start stops at minute 0, and if the view already begins there the key is given back
            // as unused.
            i -= ctrl ? V / 4 : 1;
            if (i < 0) {
                i = 0;
                if (first == 0) return 0;
            }
        } else if (n > 0) {
            // With the cursor off, Left enters at the right edge of the view and Right at its left
            // edge. The min with n - 1 keeps it on a minute that has data when the day is not yet
            // full.
            i = std::min(L - 1, n - 1);
            m_nCursorBar = -1;
            SetCrossCursorOn(TRUE);
        }
        break;
    case kKeyRight:
        if (on) {
            i = std::min(i + (ctrl ? V / 4 : 1), n - 1);
        } else if (n > 0) {
            i = first;
            SetCrossCursorOn(TRUE);
        }
        break;
    case kKeyHome:
        // Ctrl goes to the start of the data, the plain key to the start of the view; End does the
        // same at the other side.
        if (on) i = ctrl ? 0 : first;
        else if (n > 0) i = first;
        break;
    case kKeyEnd:
        if (on) {
            i = ctrl ? n - 1 : std::min(L - 1, n - 1);
        } else if (n > 0) {
            i = std::min(L - 1, n - 1);
            m_nCursorBar = -1;
        }
        break;
    case kKeyEscape:
        SetCrossCursorOn(FALSE);
        // With no cursor to close, 0 is returned and the key stays free for others. Otherwise i
        // becomes -1 and the moving step below is skipped.
        if (!on) return 0;
        i = -1;
        break;
    case kKeyEnter:
        // Shift is tested before Ctrl, so holding both sends the frame command. Enter alone does
        // nothing but is still taken.
        if (KeyIsDown(VK_SHIFT)) {
            CFrameDataSinkBase* sink = GetFrameDataSink();
            CWnd* frame = sink ? sink->GetSinkFrame() : nullptr;
            if (frame && frame->GetSafeHwnd()) frame->SendMessage(WM_COMMAND, kInfoMineCommand, 0);
            return 1;
        }
        if (ctrl) return OpenInfoOfCursor(host);
        return 1;
    default: return 0;
    }
    if ((key == kKeyLeft || key == kKeyRight || key == kKeyHome || key == kKeyEnd) && i >= 0 && i < n) {
        const int y = MinuteY(i);
        // Comes before GetBarPos because setting the cursor minute can scroll the figure, which
        // would make an x read earlier wrong.
        MoveCursor(i, y, host);
        const int x = static_cast<int>(m_pUpperFigure->GetBarPos(i));
        if (m_pPriceLabel) m_pPriceLabel->m_strText = MinutePriceText(i);
        CString time;
        GetBarTimeText(time, i, 1);
        if (m_pTimeLabel) m_pTimeLabel->m_strText = time;
        // Passing this keeps the base class's mouse handling out of a move made by key. The label
        // texts must be set by now, as they are drawn in this call.
        DrawCursorAt(this, x, y, 0);
    }
    // A changed first minute means the view has scrolled, so drawing the cursor alone is not
    // enough and the whole page is redrawn.
    if (m_pUpperFigure->m_nFirstBar != first) {
        m_rcPrev = m_rect;
        if (host) host->RedrawObject(this);
    }
    return 1;
}

// ---- the cursor minute --------------------------------------------------------------------

void CCutMajorIndexTrend::MoveCursor(int minute, int y, CVqView* host) {
    if (!host) host = GetOwnHost();
    std::unique_ptr<CDC> dc = OpenHostDC();
    if (minute < 0) {
        m_nCursorMode = 0;
        if (host) host->SetCursorShown(0);
        if (m_pQuotePanel && host) {
            m_rcPrev = m_pQuotePanel->GetBoundsRect();
            host->RedrawObject(this);
        }
    } else if (m_nCursorMode == 0) {
        m_nCursorMode = 1;
        if (host && !(m_dwPanelFlags & kCompactRegion)) host->SetCursorShown(1);
    }
    // Has to be stored before UpdateCursorData, which takes its minute from this member.
    m_nCursorBar = minute;
    if (minute < 0) return;
    if (m_pUpperFigure) m_pUpperFigure->SetCursorBar(minute, host, dc.get());
    if (m_pLowerFigure) m_pLowerFigure->SetCursorBar(minute, host, dc.get());
    m_ptReserved2.y = y;
    UpdateCursorData();
}

// The time travels as text and back: "03050931" is read as 3050931, with base 10 stated so that
// the leading zero is not taken for octal. CursorDataTexts splits that number again.
void CCutMajorIndexTrend::UpdateCursorData() {
    if (m_nCursorBar < 0 || m_nCursorBar >= m_nCount || m_points.empty()) return;
    CString time;
    GetBarTimeText(time, m_nCursorBar, 0);
    const size_t m = static_cast<size_t>(m_nCursorBar);
    const std::vector<CString> texts =
        CursorDataTexts(static_cast<int>(std::strtol(time.GetString(), nullptr, 10)), m_points[m].price, m_volumes[m]);
    if (!texts.empty()) ShowSmallQuote(texts, 1, GetOwnHost());
}

std::vector<CString> CCutMajorIndexTrend::CursorDataTexts(int time, int32_t price, int32_t volume) const {
    std::vector<CString> texts;
    const StockInfo* stock = GetStockRecord();
    if (!stock) return texts;
    const MarketInfo* market = GetMarketInfoOfType(stock->m_code.m_wMarket);
    // Compares month and day only: 3050931 / 10000 is 305, set against the last four digits of the
    // market's date. On the same day the clock is cut from the same number, 3050931 / 100 % 100 =
    // 9 and % 100 = 31, giving "+09:31".
    const bool sameDay = market && time / 10000 == market->Head().m_lDate % 10000;
    CString clock;
    if (sameDay) clock.Format("+%02d:%02d", time / 100 % 100, time % 100);
    else clock = FormatSignedLongText(time, time, 1, -8, 0);
    // At least 1, so that a code without a unit cannot lead to a division by zero.
    const LONG unit = std::max(GetPriceUnitOfCode(&stock->m_code), 1);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    const LONG prevClose = stock->m_lPrevClose;
    // Without a price the difference would be the whole previous close as a loss, so a zero is
    // shown instead.
    const CString change = price > 0 ? FormatSignedLongText(price - prevClose, 0, unit, decimals, 1)
                                     : FormatSignedLongText(0, 0, 1, 0, 0);
    texts = {clock, FormatSignedLongText(price, prevClose, unit, decimals, 0), change,
             FormatSignedLongText(volume, volume, 1, 0, 0)};
    return texts;
}

// Gives -1 when the minute holds no data or there is no upper figure; otherwise the y of its price
// on the upper figure's scale.
int CCutMajorIndexTrend::MinuteY(int minute) {
    if (!m_pUpperFigure || minute < 0 || minute >= m_nCount) return -1;
    return m_pUpperFigure->ValueToY(m_points[static_cast<size_t>(minute)].price);
}

CString CCutMajorIndexTrend::MinutePriceText(int minute) const {
    if (minute < 0 || minute >= m_nCount || !m_pStock) return CString();
    const int32_t price = m_points[static_cast<size_t>(minute)].price;
    if (price <= 0) return CString();
    CString text;
    const double unit = std::max(GetPriceUnitOfCode(&m_pStock->m_code), 1);
    // unit is a double, so the division keeps its fraction: 325678 with unit 100 and two decimals
    // gives "3256.78". The decimals are held to 0 to 6 before they reach the format.
    text.Format("%.*f", std::clamp(GetPriceDecimalsEx(&m_pStock->m_code), 0, 6), price / unit);
    return text;
}

// ---- the mouse ----------------------------------------------------------------------------

CVqMinuteFigure* CCutMajorIndexTrend::FigureAt(int x, int y) const {
    // The upper figure is tried first, and a hidden figure is passed over even if the point lies
    // in its rectangle.
    for (CVqMinuteFigure* f : {static_cast<CVqMinuteFigure*>(m_pUpperFigure), static_cast<CVqMinuteFigure*>(m_pLowerFigure)})
        if (f && f->IsVisible() && f->m_rect.PtInRect(CPoint(x, y))) return f;
    return nullptr;
}

int CCutMajorIndexTrend::HitTestHandle(int x, int y, CVqView* host, int, int) {
    // Outside both figures the last active one stays in charge, so the minute is still looked up
    // there. The result is the minute plus one, leaving 0 for no hit.
    if (CVqMinuteFigure* figure = FigureAt(x, y)) m_pActiveFigure = figure;
    if (!m_pActiveFigure) return 0;
    const int hit = m_pActiveFigure->HitTestBar(x, y, FALSE);
    const int minute = hit >= 0 ? hit : -1;
    const bool cross = IsCrossCursorOn() != FALSE;
    if (cross && minute >= 0 && minute < m_nCount) MoveCursor(minute, y, host);
    // With the cross cursor on, the text belongs to the cursor minute and not to the one under the
    // mouse, since the cursor stays behind when the mouse goes past the held minutes.
    if (m_pPriceLabel) m_pPriceLabel->m_strText = MinutePriceText(cross ? m_nCursorBar : minute);
    int timeMinute = minute;
    if (cross && (minute < 0 || minute > m_nCount)) timeMinute = m_nCursorBar;
    CString time;
    GetBarTimeText(time, timeMinute, 1);
    if (m_pTimeLabel) m_pTimeLabel->m_strText = time;
    return minute + 1;
}

void CCutMajorIndexTrend::TrackHandle(int handle, int x, int y, CVqView* host) {
    if (!m_pActiveFigure) return;
    // Negative handles belong to the active figure, here and in GetHandleCursor. Any other drag
    // moves the cursor, and only when the minute really changes, which spares a redraw for each
    // pixel.
    if (handle < 0) {
        m_pActiveFigure->TrackHandle(handle, x, y, host);
        return;
    }
    const int m = m_pActiveFigure->HitTestBar(x, y, FALSE) + 1;
    if (m >= 1 && m <= m_nCount && m - 1 != m_nCursorBar) MoveCursor(m - 1, -1, host);
}

HCURSOR CCutMajorIndexTrend::GetHandleCursor(int handle) const {
    if (handle < 0 && m_pActiveFigure) return m_pActiveFigure->GetHandleCursor(handle);
    return PageHandleCursor();
}

int CCutMajorIndexTrend::OnMouseMove(UINT flags, int x, int y) {
    // If the base class takes the move, the cursor minute and labels are left as they were.
    if (CCutBase::OnMouseMove(flags, x, y)) return 1;
    HitTestHandle(x, y, GetOwnHost(), 0, 0);
    return 0;
}

int CCutMajorIndexTrend::OnMouseMoveElsewhere(UINT flags, int x, int y, int) {
    return DrawCursorAt(nullptr, x, y, static_cast<int>(flags));
}

int CCutMajorIndexTrend::DrawCursorAt(CVqBase* object, int x, int y, int flags) {
    // For a mouse move the base class comes first and can end the drawing; a call from OnKey
    // passes this and skips it.
    if (object != this && CCutBase::OnMouseMoveElsewhere(static_cast<UINT>(flags), x, y, 0)) return 0;
    std::unique_ptr<CDC> dc = OpenHostDC();
    if (!dc || !m_pUpperFigure) return 0;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // Runs while m_ptCursor still holds the old point; the new one is stored only afterwards.
    EraseCrossCursor();
    // The line snaps to the cursor minute's own x rather than the mouse's, and goes to -1 when
    // there is no cursor minute.
    const int cursorX = m_nCursorBar >= 0 ? static_cast<int>(m_pUpperFigure->GetBarPos(m_nCursorBar)) : -1;
    m_ptCursor = CPoint(cursorX, y);
    DrawCursorLine(dc.get(), m_ptCursor);
    InvalidateRegion(m_rcTimeLabel);
    InvalidateRegion(m_rcPriceLabel);
    // With no cursor minute the labels follow the mouse itself, though the line has just been
    // drawn with x at -1.
    if (object != this && m_nCursorBar == -1) m_ptCursor = CPoint(x, y);
    if (m_pTimeLabel) DrawCursorLabels(dc.get(), m_ptCursor, m_pTimeLabel->m_strText, 1);
    if (m_pPriceLabel) DrawCursorLabels(dc.get(), m_ptCursor, m_pPriceLabel->m_strText, 3);
    dc->SetBkMode(oldMode);
    return 0;
}

// Puts the cursor back after a repaint from the stored point and label texts; no minute is looked
// up and no state but the drawing is worked out anew.
void CCutMajorIndexTrend::Draw(CDC* dc, int) {
    if (!dc) return;
    EraseCrossCursor();
    DrawCursorLine(dc, m_ptCursor);
    InvalidateRegion(m_rcTimeLabel);
    InvalidateRegion(m_rcPriceLabel);
    if (m_pTimeLabel) DrawCursorLabels(dc, m_ptCursor, m_pTimeLabel->m_strText, 1);
    if (m_pPriceLabel) DrawCursorLabels(dc, m_ptCursor, m_pPriceLabel->m_strText, 3);
}
