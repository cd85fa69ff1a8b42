/*
 * Draws and drags two families of ratio tools: level lines at fractions of the price span between
 * the anchors, and upright lines at multiples of their spacing in bars. The concrete tools supply
 * only a profile tag, a flag and default ratios. In both families DrawLines walks the line
 * numbers, GetLine turns each into a segment from the anchors and the ratio table, and labels are
 * added beside some of them. TrackRect turns a drag into a new rectangle or ratio and commits
 * through SetRectOnHost.
 */
#include "chart/drawing/DrawRatioLines.h"

#include <algorithm>
#include <cstdlib>

#include "app/NumericUtil.h"
#include "chart/framework/VqView.h"
#include "platform/Archive.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"

namespace {

const CPoint kNoPoint(-1, -1);

// The box is 60 by 20 pixels and stands on the given left-bottom corner. The previous text colour
// is put back so that later drawing on the same context keeps it.
void DrawLabel(CDC* dc, const CString& text, int left, int bottom, COLORREF colour) {
    CRect box(left, bottom - 20, left + 60, bottom);
    const COLORREF old = dc->SetTextColor(colour);
    dc->DrawText(text, &box, 0);
    dc->SetTextColor(old);
}

}  // namespace

// ---- price ratios ----

CDrawPriceRatioLine::CDrawPriceRatioLine(const CRect& rect, CVqMinuteFigure* figure, const char* tag, BOOL golden,
                                         std::initializer_list<double> defaults)
    : CDrawRatioTool(rect, figure, tag, kLeftOpen | kRightOpen, defaults), m_bGolden(golden) {}

CDrawPercentLine::CDrawPercentLine(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawPriceRatioLine(rect, figure, "PercentLine", FALSE,
                          {0.125, 0.25, 0.33, 0.375, 0.5, 0.625, 0.667, 0.75, 0.875}) {}
CDrawBandLine::CDrawBandLine(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawPriceRatioLine(rect, figure, "bdline", FALSE, {0.25, 0.33, 0.5}) {}
// Ratios above 1 put levels beyond the second anchor's price.
CDrawGoldenLine::CDrawGoldenLine(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawPriceRatioLine(rect, figure, "GoldenLine", TRUE, {0.236, 0.382, 0.5, 0.618, 1.618, 2.618}) {}

CLineSegment CDrawPriceRatioLine::GetLine(int index) {
    // The reference makes the shift below last: it is written into the anchors themselves, or into
    // the preview anchors while the preview is drawn.
    CValuePointPair& a = GetAnchors();
    // Both anchors on one date would give no direction: the second moves on.
    if (a.first.x == a.second.x) a.second.x += 1;
    const double x1 = a.first.x, y1 = a.first.y, x2 = a.second.x, y2 = a.second.y;
    if (index == 1) return MakeSegment(CValuePoint(x1, y1), CValuePoint(x2, y1), m_dwState);
    if (index == 2) return MakeSegment(CValuePoint(x1, y2), CValuePoint(x2, y2), m_dwState);
    if (index < 3 || index > 14 || m_ratios[index - 3] <= 0) return CLineSegment();
    // Measured from the first anchor, so the order of the anchors matters: prices 10 and 20 with
    // ratio 0.382 give 13.82, and swapped they give 16.18.
    const double v = y1 + m_ratios[index - 3] * (y2 - y1);
    return MakeSegment(CValuePoint(x1, v), CValuePoint(x2, v), m_dwState);
}

// The grip sits where the level crosses the slanting segment between the anchors. A level beyond
// the second anchor, such as 1.618, does not meet that segment and so has no grip.
CPoint CDrawPriceRatioLine::LevelGrip(int entry) const {
    const double r = m_ratios[entry];
    if (r <= 0 || !m_pFigure) return kNoPoint;
    const CValuePointPair& a = m_anchors;
    return const_cast<CDrawPriceRatioLine*>(this)->LevelCrossing(a.first, a.second,
                                                                  a.first.y + r * (a.second.y - a.first.y));
}

CPoint CDrawPriceRatioLine::GetHandlePoint(int handle) const {
    if (handle == 1) return m_rect.TopLeft();
    if (handle == 2) return m_rect.BottomRight();
    // Entry 0 belongs to grip 3 on the golden tool but to grip 4 on the others, where grip 3 has
    // no point. Line numbers start at 3 for both, so on the others a level's grip number is one
    // above its line number.
    const int first = m_bGolden ? 3 : 4;
    if (handle >= first && handle < first + CRatioTable::kEntries) return LevelGrip(handle - first);
    return kNoPoint;
}

HCURSOR CDrawPriceRatioLine::GetHandleCursor(int handle) const {
    if (handle == 1 || handle == 2) return LoadCursor(nullptr, IDC_SIZENWSE);
    if (handle == 3) return LoadCursor(nullptr, IDC_ARROW);
    if (m_bGolden || handle < 0) return LoadCursor(nullptr, IDC_SIZEALL);
    if (handle >= 4 && handle <= 15 && m_ratios[handle - 4] > 0) return LoadCursor(nullptr, IDC_SIZENS);
    return nullptr;
}

CString CDrawPriceRatioLine::LabelText(int index) const {
    CString text;
    const double r = m_ratios[index - 3];
    // The same entry reads differently per tool: 0.5 is "0.500" on the golden tool and "50.00%" on
    // the others.
    if (m_bGolden) text.Format("%.3f", r);
    else text.Format("%.2f%%", r * 100);
    return text;
}

void CDrawPriceRatioLine::DrawLines(CDC* dc) {
    CVqView* host = GetOwnHost();
    // Labels are left out only when the tool has a figure and a host whose style asks for none.
    const bool labels = !(m_pFigure && host && (host->m_dwStyle & kHostNoLabels));
    for (int i = 1; i <= GetHandleCount(); ++i) {
        const CLineSegment line = GetLine(i);
        if (line.IsNull()) continue;
        DrawSegment(dc, line);
        if (!labels || i <= 2) continue;
        const RECT e = line.GetEnds();  // a copy: the segment is packed
        // The segment may run from right to left, so the smaller x is taken to keep the label at
        // its left end.
        DrawLabel(dc, LabelText(i), std::min(e.left, e.right), e.top, m_pen.lopnColor);
    }
}

void CDrawPriceRatioLine::TrackRect(int handle, CPoint point, CVqView* host, UINT) {
    if (handle < 0) {
        TrackWhole(point, host);
        return;
    }
    CRect rect;
    if (RectWithAnchorAt(handle, point, rect)) {
        SetRectOnHost(rect, host);
    } else if (m_bGolden) {
        // A level grip moves the whole tool at once.
        rect.OffsetRect(point.x - m_ptDragStart.x, point.y - m_ptDragStart.y);
        // Each move is measured from the previous one; without this the whole offset since the
        // button went down would be added again on every move.
        m_ptDragStart = point;
        SetRectOnHost(rect, host);
    } else if (handle >= 4 && handle <= 15 && m_ratios[handle - 4] > 0) {
        const int top = m_rect.top, bottom = m_rect.bottom;
        // Only points strictly between the two anchor levels count. This keeps the ratio above 0
        // and below 1, so a drag cannot switch the entry off, and it rules out a zero divisor.
        if (top == bottom || point.y <= std::min(top, bottom) || point.y >= std::max(top, bottom)) return;
        // With top 100 and bottom 300, a pointer at 150 gives -50 / -200 = 0.25. The signs cancel
        // in the same way when the first anchor is the lower one.
        m_ratios.At(handle - 4) = static_cast<double>(top - point.y) / (top - bottom);
        // The rectangle is unchanged by a new ratio, so the commit below may find nothing to do;
        // this redraw is what shows the moved level.
        if (host && m_pFigure) host->RedrawObject(m_pFigure);
        SetRectOnHost(m_rect, host);
    }
}


// ---- time ratios ----

CDrawTimeRatioLine::CDrawTimeRatioLine(const CRect& rect, CVqMinuteFigure* figure, const char* tag, BOOL fibonacci,
                                       std::initializer_list<double> defaults)
    : CDrawRatioTool(rect, figure, tag, kLeftOpen | kRightOpen, defaults), m_bFibonacci(fibonacci) {}

CDrawCycleLine::CDrawCycleLine(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawTimeRatioLine(rect, figure, "dengbi", FALSE, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {}
// The entries count bars from the first anchor, because PlaceFromAnchors holds the second anchor
// on the very next bar.
CDrawFibonacciLine::CDrawFibonacciLine(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawTimeRatioLine(rect, figure, "FeiBoNaQi", TRUE, {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233}) {}

// Both numbers are valid only on TRUE: the second date is not looked up when the first is not
// found.
BOOL CDrawTimeRatioLine::AnchorBars(const CValuePointPair& a, int& b1, int& b2) const {
    if (!m_pFigure) return FALSE;
    return m_pFigure->FindBarByDate(static_cast<uint32_t>(TruncateToInt32(a.first.x)), b1) &&
           m_pFigure->FindBarByDate(static_cast<uint32_t>(TruncateToInt32(a.second.x)), b2);
}

// Moves the second anchor to the bar after the first and leaves its price alone. With bars 40 and
// 43, onlyWhenEqual FALSE moves it to 41, while TRUE leaves it at 43 and acts only when both share
// a bar. FALSE is returned when a bar cannot be found or the next bar has no date.
BOOL CDrawTimeRatioLine::SnapSecondAnchor(CValuePointPair& anchors, BOOL onlyWhenEqual) const {
    int b1 = 0, b2 = 0;
    if (!AnchorBars(anchors, b1, b2)) return FALSE;
    if (onlyWhenEqual ? b1 != b2 : b2 == b1 + 1) return TRUE;
    uint32_t date = 0;
    if (!m_pFigure->GetBarDate(b1 + 1, date)) return FALSE;
    anchors.second.x = date;
    return TRUE;
}

CPoint CDrawTimeRatioLine::GetHandlePoint(int handle) const {
    if (handle == 1) return m_rect.TopLeft();
    if (handle == 2) return m_rect.BottomRight();
    return kNoPoint;
}

HCURSOR CDrawTimeRatioLine::GetHandleCursor(int handle) const {
    if (handle == 1 || handle == 2) return LoadCursor(nullptr, IDC_SIZENWSE);
    if (handle < 0) return LoadCursor(nullptr, IDC_SIZEALL);
    return LoadCursor(nullptr, IDC_SIZENS);
}

CLineSegment CDrawTimeRatioLine::GetLine(int index) {
    const CValuePointPair& a = GetAnchors();
    const double y1 = a.first.y, y2 = a.second.y;
    if (index == 1) return MakeSegment(CValuePoint(a.first.x, y1), CValuePoint(a.first.x, y2), m_dwState);
    if (index == 2) return MakeSegment(CValuePoint(a.second.x, y1), CValuePoint(a.second.x, y2), m_dwState);
    int b1 = 0, b2 = 0;
    if (index < 3 || !AnchorBars(a, b1, b2)) return CLineSegment();
    const double v = b1 + static_cast<double>(b2 - b1) * m_ratios[index - 2];
    uint32_t date = 0;
    if (!m_pFigure->GetBarDate(TruncateToInt32(v), date)) return CLineSegment();
    return MakeSegment(CValuePoint(date, y1), CValuePoint(date, y2), m_dwState);
}

BOOL CDrawTimeRatioLine::PlaceFromAnchors(CRect& out) {
    // Snapping has to come first, since the base class places the tool from m_anchors, which this
    // call rewrites.
    if (m_bFibonacci && !SnapSecondAnchor(m_anchors, FALSE)) return FALSE;
    return CDrawLineBase::PlaceFromAnchors(out);
}

void CDrawTimeRatioLine::DrawLines(CDC* dc) {
    int b1 = 0, b2 = 0;
    // Without both bars nothing is drawn, not even the two anchor lines.
    if (!m_pFigure || !AnchorBars(GetAnchors(), b1, b2)) return;
    for (int i = 1; i <= GetHandleCount(); ++i) {
        const CLineSegment line = GetLine(i);
        if (line.IsNull()) continue;
        DrawSegment(dc, line);
        CString text;
        // The cycle tool labels only the second anchor's line, with the spacing in bars; abs keeps
        // it positive when that anchor lies to the left.
        if (!m_bFibonacci && i == 2) text.Format("%i", std::abs(b2 - b1));
        else if (m_bFibonacci && i >= 3 && i <= 12) text.Format("%i", TruncateToInt32(m_ratios[i - 2]));
        else continue;
        const RECT e = line.GetEnds();  // a copy: the segment is packed
        // The larger y is the lower end of the upright line, so the label stands at its foot.
        DrawLabel(dc, text, e.left, std::max(e.top, e.bottom), m_pen.lopnColor);
    }
}

void CDrawTimeRatioLine::TrackRect(int handle, CPoint point, CVqView* host, UINT) {
    if (handle < 0) {
        TrackWhole(point, host);
        return;
    }
    if (handle != 1 && handle != 2) return;
    CRect rect;
    if (!m_bFibonacci) {
        if (RectWithAnchorAt(handle, point, rect)) SetRectOnHost(rect, host);
        return;
    }
    rect = m_rect;
    // The Fibonacci anchors move up and down only.
    if (!m_pFigure) return;
    // Working on a copy leaves the anchors untouched if a step fails. Its rectangle supplies the x
    // of the dragged corner, so point.x has no effect and only point.y changes the price.
    CValuePointPair copy = m_anchors;
    if (!SnapSecondAnchor(copy, TRUE)) return;
    CRect spaced;
    if (!AnchorsToRect(copy, spaced)) return;
    if (handle == 1) rect.left = spaced.left, rect.top = point.y;
    else rect.right = spaced.right, rect.bottom = point.y;
    SetRectOnHost(rect, host);
}

