/*
 * Computes the lines of a two-anchor ratio figure by number and draws them. GetLine alone maps a
 * number to a segment; DrawLines walks all numbers up to GetHandleCount, and numbers without a
 * line come back null and are skipped. The number ranges depend on the active ratio count, so
 * GetLine and GetHandleCount must change together. m_bBox separates the full box figure from the
 * plain rays.
 */
#include "chart/drawing/DrawFanLines.h"

#include "app/NumericUtil.h"
#include "chart/framework/VqView.h"
#include "platform/Archive.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"

namespace {
const CPoint kNoPoint(-1, -1);
}  // namespace

CDrawFanLine::CDrawFanLine(const CRect& rect, CVqMinuteFigure* figure, const char* tag, BOOL box,
                           std::initializer_list<double> defaults)
    : CDrawRatioTool(rect, figure, tag, kRightOpen, defaults), m_bBox(box) {}

CDrawSpeedLine::CDrawSpeedLine(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawFanLine(rect, figure, "WumSpeedLine", FALSE, {0.5, 0.75}) {}

CDrawUpDownLine::CDrawUpDownLine(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawFanLine(rect, figure, "spline", TRUE, {0.125, 0.25, 0.333, 0.5}) {}

CLineSegment CDrawFanLine::GetLine(int index) {
    const CValuePointPair& a = GetAnchors();
    const CValuePoint A = a.first, B = a.second;
    const int n = m_ratios.ActiveCount();
    const auto level = [&](int k) { return A.y + (B.y - A.y) * m_ratios[k]; };
    const auto time = [&](int k) { return A.x + (B.x - A.x) * m_ratios[k]; };
    // Which entry a line of a group stands for; -1 when it counts for none.
    const auto entry = [&](int first) {
        const int k = index - first;
        return k >= 0 && k < n && m_ratios[k] > 0 ? k : -1;
    };
    // Tested ahead of the box check because both variants have the diagonal. The box passes no
    // flags, so it ends at the anchors; otherwise the open-end bits in m_dwState let it run on.
    if (index == 4 * n + 5) return MakeSegment(A, B, m_bBox ? 0 : m_dwState);
    // With two ratios the rays are 9 and 10. Number 9 gives entry 0; at ratio 0.5 and prices 10
    // and 20 the ray aims at 15 on B's bar.
    if (index >= 2 * n + 5 && index <= 3 * n + 4) {
        const int k = entry(2 * n + 5);
        return k < 0 ? CLineSegment() : MakeSegment(A, CValuePoint(B.x, level(k)), m_dwState);
    }
    // Without the box the remaining numbers still count but yield null segments.
    if (!m_bBox) return CLineSegment();
    switch (index) {
        case 1: return MakeSegment(A, CValuePoint(B.x, A.y), 0);
        case 2: return MakeSegment(CValuePoint(B.x, A.y), B, 0);
        case 3: return MakeSegment(B, CValuePoint(A.x, B.y), 0);
        case 4: return MakeSegment(CValuePoint(A.x, B.y), A, 0);
        default: break;
    }
    if (index >= 5 && index <= n + 4) {
        const int k = entry(5);
        return k < 0 ? CLineSegment() : MakeSegment(CValuePoint(A.x, level(k)), CValuePoint(B.x, level(k)), 0);
    }
    if (index >= n + 5 && index <= 2 * n + 4) {
        const int k = entry(n + 5);
        return k < 0 ? CLineSegment() : MakeSegment(CValuePoint(time(k), A.y), CValuePoint(time(k), B.y), 0);
    }
    // With four ratios these are 17 to 20. Number 17 at ratio 0.125, with A.x 100 and B.x 180,
    // aims at x 110.
    if (index >= 3 * n + 5 && index <= 4 * n + 4) {
        const int k = entry(3 * n + 5);
        return k < 0 ? CLineSegment() : MakeSegment(A, CValuePoint(time(k), B.y), m_dwState);
    }
    return CLineSegment();
}

void CDrawFanLine::DrawLines(CDC* dc) {
    for (int i = 1; i <= GetHandleCount(); ++i) DrawSegment(dc, GetLine(i));
}

CPoint CDrawFanLine::LevelGrip(int entry) const {
    const double r = m_ratios[entry];
    if (r <= 0 || !m_pFigure) return kNoPoint;
    const CValuePointPair& a = m_anchors;
    // The level in whole value units, as the grips always stood.
    const double w = TruncateToInt32(a.first.y + TruncateToInt32(r * (a.second.y - a.first.y)));
    // LevelCrossing is not const but writes no member, so the cast changes nothing in the tool.
    return const_cast<CDrawFanLine*>(this)->LevelCrossing(a.second, a.first, w);
}

CPoint CDrawFanLine::GetHandlePoint(int handle) const {
    if (handle == 1) return m_rect.TopLeft();
    if (handle == 2) return m_rect.BottomRight();
    // Handle 4 is ratio entry 0. Handle 3 has no grip and falls through to kNoPoint.
    if (m_bBox && handle >= 4 && handle < 4 + CRatioTable::kEntries) return LevelGrip(handle - 4);
    return kNoPoint;
}

HCURSOR CDrawFanLine::GetHandleCursor(int handle) const {
    if (handle == 1 || handle == 2) return LoadCursor(nullptr, IDC_SIZENWSE);
    if (handle < 0) return LoadCursor(nullptr, IDC_SIZEALL);
    return m_bBox ? LoadCursor(nullptr, IDC_ARROW) : nullptr;
}

void CDrawFanLine::TrackRect(int handle, CPoint point, CVqView* host, UINT) {
    if (m_bBox && (!m_pFigure || !m_pFigure->GetAxisRect().PtInRect(point))) return;
    if (handle < 0) {
        TrackWhole(point, host);
        return;
    }
    CRect rect;
    // The level grips only show where the levels cross.
    if (RectWithAnchorAt(handle, point, rect)) SetRectOnHost(rect, host);
}

