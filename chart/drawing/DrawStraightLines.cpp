/*
 * Turns two anchors into a straight line, draws it and moves it by the mouse. GetLine combines the
 * anchors with the open-end bits of m_dwState, DrawLines strokes that segment, and TrackRect turns
 * a drag into a rectangle for SetRectOnHost to commit. The horizontal line also draws a price box,
 * and the size measured there is what AdjustRect later uses to keep the line clear of it.
 */
#include "chart/drawing/DrawStraightLines.h"

#include "chart/framework/DrawingPropertyRecord.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "platform/ui/Dc.h"

namespace {
constexpr COLORREF kLabelBack = 0x00EFF7F0;
constexpr COLORREF kLabelText = 0x000000FF;
}  // namespace

// ---- segment and straight line ----

CDrawTrendLine::CDrawTrendLine(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawTrendLine(rect, figure, 0, "trendline") {}

// Derived tools pass their tag as an argument because a GetTag call made while this constructor
// runs would still answer "trendline".
CDrawTrendLine::CDrawTrendLine(const CRect& rect, CVqMinuteFigure* figure, DWORD openEnds, const char* tag)
    : CDrawLineBase(rect, figure) {
    m_dwState |= openEnds;
    LoadDefaultStyle(tag);
}

CPoint CDrawTrendLine::GetHandlePoint(int handle) const {
    if (handle == 1) return m_rect.TopLeft();
    if (handle == 2) return m_rect.BottomRight();
    return CPoint(0, 0);
}

CLineSegment CDrawTrendLine::GetLine(int) {
    const CValuePointPair& a = GetAnchors();
    return MakeSegment(a.first, a.second, m_dwState);
}

void CDrawTrendLine::DrawLines(CDC* dc) { DrawSegment(dc, GetLine(1)); }

// The rectangle is not normalised, so each corner stays with its handle: (10,10)-(50,40) with
// handle 1 dragged to (80,60) becomes (80,60)-(50,40).
void CDrawTrendLine::TrackRect(int handle, CPoint point, CVqView* host, UINT) {
    if (handle < 0) {
        TrackWhole(point, host);
        return;
    }
    CRect rect = m_rect;
    if (handle == 1) {
        rect.left = point.x;
        rect.top = point.y;
    } else if (handle == 2) {
        rect.right = point.x;
        rect.bottom = point.y;
    } else {
        return;
    }
    SetRectOnHost(rect, host);
}

void CDrawTrendLine::EditProperties(int, CVqView* host) {
    DrawingPropertyRecord openEnds{kPropStateWord, &m_dwState, static_cast<int>(sizeof m_dwState)};
    ShowProperties(host, &openEnds, 1);
}

CDrawLongLine::CDrawLongLine(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawTrendLine(rect, figure, kLeftOpen | kRightOpen, "LongLine") {}

// ---- horizontal line ----

CDrawLevelLine::CDrawLevelLine(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawLevelLine(rect, figure, "LevelLine") {}

CDrawLevelLine::CDrawLevelLine(const CRect& rect, CVqMinuteFigure* figure, const char* tag)
    : CDrawTrendLine(rect, figure, kLeftOpen | kRightOpen, tag) {}

CString CDrawLevelLine::LabelText() {
    CString text;
    CChartPainter* painter = m_pFigure ? m_pFigure->GetPainter() : nullptr;
    if (!painter) return text;
    // A divisor of 0 means the value is shown as it is; with 100, a value of 12345 is formatted as
    // 123.45.
    const int unit = painter->GetValueDivisor();
    const double value = GetAnchors().first.y;
    CChartPainter::FormatValue(painter->GetValueDecimals(), text, unit ? value / unit : value);
    return text;
}

void CDrawLevelLine::DrawLines(CDC* dc) {
    const CLineSegment line = GetLine(1);
    DrawSegment(dc, line);
    if (!m_pFigure || line.IsNull()) return;
    CFont* font = chartenv::Font(chartenv::kFontValueAxis);
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    const RECT ends = line.GetEnds();  // a copy: the segment is packed
    CString text = LabelText();
    const CSize extent = dc->GetTextExtent(text);
    // Kept for AdjustRect, which reserves this width: a text of 40 x 12 gives a box of 46 x 14.
    m_labelSize = CSize(extent.cx + 2 * kLabelPadX, extent.cy + 2 * kLabelPadY);
    CRect box(ends.right, ends.bottom, ends.right + m_labelSize.cx, ends.bottom + m_labelSize.cy);
    // Without room for the box right of the plot (the price axis on the
    // left) it ends at the line's end, inside the plot, where it is seen.
    if (box.right > m_pFigure->GetBoundsRect().right) box.OffsetRect(ends.right - box.right, 0);
    m_rcLabel = box;
    dc->FillSolidRect(&box, kLabelBack);
    const COLORREF oldColour = dc->SetTextColor(kLabelText);
    CRect inner = box;
    inner.DeflateRect(kLabelPadX, 0);
    dc->DrawText(text, &inner, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(oldColour);
    if (oldFont) dc->SelectObject(oldFont);
}

// Changes left and right only. With an axis right edge of 700 and a label 56 wide the limit is
// 634, and a line reaching beyond it becomes 534 to 634. The last case widens a line of no width,
// which SetRectOnHost could otherwise refuse for anchors with the same x.
int CDrawLevelLine::AdjustRect(CRect& rect) {
    if (!m_pFigure) return 0;
    const int a = m_pFigure->GetAxisRect().right - m_labelSize.cx - 10;
    if (a < rect.right) {
        rect.right = a;
        rect.left = a - 100;
    } else if (rect.left < 0 || rect.right < 0) {
        rect.left = 10;
        rect.right = 110;
    } else if (rect.left == rect.right) {
        rect.right = rect.left + 100;
    }
    return 1;
}

// Handles 1 and 2 move nothing by themselves; only a negative handle, the line itself, goes on to
// TrackWhole, and it starts from the adjusted rectangle.
void CDrawLevelLine::TrackRect(int handle, CPoint point, CVqView* host, UINT) {
    AdjustRect(m_rect);
    if (handle < 0) TrackWhole(point, host);
}

// The object is redrawn on both sides of the change, once with the old place and once with the
// new. Anchors and rectangle are replaced together, and only after the conversion succeeded and
// gave two different x values; a return of 0 leaves both as they were.
int CDrawLevelLine::SetRectOnHost(const CRect& rect, CVqView* host) {
    if (rect == m_rect || !host || !m_pFigure) return 0;
    host->RedrawObject(m_pFigure);
    CValuePointPair anchors;
    if (!RectToAnchors(rect, anchors) || anchors.first.x == anchors.second.x) return 0;
    m_anchors = anchors;
    m_rect = rect;
    host->RedrawObject(m_pFigure);
    SaveDrawings();
    return 1;
}
