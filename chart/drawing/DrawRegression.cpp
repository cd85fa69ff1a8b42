/*
 * Fits a line to closing prices by least squares and derives a parallel band from it. A mouse move
 * reaches TrackRect, which either places the new rectangle at once or, for a whole-tool drag,
 * moves only the preview until the button is released. CommitMove then runs PlaceRect, the virtual
 * FitRegression, the rectangle update and the save, in that order. Stored records and their
 * preview twins are kept side by side, and kTagPreview in m_wTag decides which are drawn. The band
 * reuses this flow by overriding the fitting, placing and line steps.
 */
#include "chart/drawing/DrawRegression.h"

#include <algorithm>

#include "app/NumericUtil.h"
#include "chart/framework/DrawingPropertyRecord.h"
#include "chart/framework/VqView.h"
#include "data/BarRecord.h"
#include "platform/Archive.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"

namespace {

// Store and Load must keep the same field order, or saved drawings read back with dates and prices
// mixed up.
void Store(CArchive& ar, const CValuePointPair& p) { ar << p.first.x << p.first.y << p.second.x << p.second.y; }
void Load(CArchive& ar, CValuePointPair& p) { ar >> p.first.x >> p.first.y >> p.second.x >> p.second.y; }

// Both ends move by the same amount, so the slope is kept; a negative amount lowers the line.
void Raise(CValuePointPair& p, double by) {
    p.first.y += by;
    p.second.y += by;
}

}  // namespace

// ---- the line ----

CDrawRegressionLine::CDrawRegressionLine(const CRect& rect, CVqMinuteFigure* figure) : CDrawLineBase(rect, figure) {
    // Nothing is fitted yet, so until the first fit the centre line simply joins the anchors.
    m_centre = m_centrePreview = m_anchors;
    LoadDefaultStyle("HGLine");
}

void CDrawRegressionLine::Serialize(CArchive& ar) {
    CDrawLineBase::Serialize(ar);
    if (ar.IsStoring()) {
        Store(ar, m_centre);
    } else {
        Load(ar, m_centre);
        // The preview takes the loaded line too, as Centre() returns it while the preview flag is
        // set.
        m_centrePreview = m_centre;
    }
}

// The count is cleared first, so a caller that gets null also gets zero; a negative bar count is
// raised to zero.
const BarRecord* CDrawRegressionLine::Bars(int& count) const {
    count = 0;
    if (!m_pFigure || !m_pFigure->GetIndicatorObject() || !m_pFigure->GetBars()) return nullptr;
    count = std::max(m_pFigure->GetBarCount(), 0);
    return m_pFigure->GetBars();
}

BOOL CDrawRegressionLine::FitAnchors(CValuePointPair& anchors, FitResult& fit) const {
    int count = 0;
    const BarRecord* bars = Bars(count);
    if (!bars) return FALSE;
    int s = 0, e = 0;
    // The anchors' x holds a date as a double. A date without a bar falls back to index 0, for
    // either end.
    if (!m_pFigure->FindBarByDate(static_cast<uint32_t>(TruncateToInt32(anchors.first.x)), s)) s = 0;
    if (!m_pFigure->FindBarByDate(static_cast<uint32_t>(TruncateToInt32(anchors.second.x)), e)) e = 0;
    if (s < 0) s = 0;
    if (e < 0) e = s;
    // A fit needs at least two bars in left-to-right order. Otherwise the second anchor collapses
    // onto the first one's date and the prices stay untouched.
    if (s >= e) {
        anchors.second.x = anchors.first.x;
        return FALSE;
    }
    const int n = e - s + 1;
    double sumY = 0, sumX = 0, sumXY = 0, sumXX = 0;
    for (int i = 0; i < n && s + i < count; ++i) {
        // X is the offset from the first bar, not the date, so gaps between trading days do not
        // bend the fit.
        const double c = bars[s + i].m_nClose;
        sumY += c;
        sumX += i;
        sumXY += i * c;
        sumXX += static_cast<double>(i) * i;
    }
    const double d = n * sumXX - sumX * sumX;
    if (d == 0) return FALSE;
    // Closes 10, 12, 11 give sums X 3, Y 33, XY 34, XX 5 and d = 6. The slope is (102 - 99) / 6 =
    // 0.5, the first price 11 - 0.5 * 1 = 10.5 and the second 10.5 + 2 * 0.5 = 11.5.
    fit.slope = (n * sumXY - sumY * sumX) / d;
    anchors.first.y = sumY / n - fit.slope * (sumX / n);
    anchors.second.y = anchors.first.y + (n - 1) * fit.slope;
    fit.first = s;
    fit.last = e;
    return TRUE;
}

// The result of the fit is ignored: without one, the centre line still follows the anchors. The
// band's override keeps its old lines instead.
void CDrawRegressionLine::FitRegression() {
    FitResult fit;
    FitAnchors(m_anchors, fit);
    m_centre = m_anchors;
}

void CDrawRegressionLine::FitRegressionPreview() {
    FitResult fit;
    FitAnchors(m_preview, fit);
    m_centrePreview = m_preview;
}

CLineSegment CDrawRegressionLine::GetLine(int) {
    const CValuePointPair& c = Centre();
    return MakeSegment(c.first, c.second, 0);
}

void CDrawRegressionLine::DrawLines(CDC* dc) { DrawSegment(dc, GetLine(0)); }

CPoint CDrawRegressionLine::GetHandlePoint(int handle) const {
    if (handle != 1 && handle != 2) return CPoint(0, 0);
    // Index 1 is the centre line in the band's override as well, so the grips of both tools sit on
    // the fitted line. The rectangle's corners serve only when that line is empty.
    const CLineSegment line = const_cast<CDrawRegressionLine*>(this)->GetLine(1);
    if (line.IsNull()) return handle == 1 ? m_rect.TopLeft() : m_rect.BottomRight();
    const RECT e = line.GetEnds();  // a copy: the segment is packed
    return handle == 1 ? CPoint(e.left, e.top) : CPoint(e.right, e.bottom);
}

void CDrawRegressionLine::BeginTrack(int x, int y, CVqView* host, int kind, UINT flags) {
    CDrawLineBase::BeginTrack(x, y, host, kind, flags);
    // The preview starts from the stored line, not from what an earlier drag left behind.
    m_centrePreview = m_centre;
}

BOOL CDrawRegressionLine::PlaceRect(const CRect& rect, CVqView* host) {
    if (rect == m_rect || !host || !m_pFigure) return FALSE;
    // The redraw is requested before and after the change, to cover the old and the new position.
    host->RedrawObject(m_pFigure);
    CValuePointPair anchors;
    if (!RectToAnchors(rect, anchors)) return FALSE;
    m_anchors = m_preview = anchors;
    m_rect = m_rcPreview = rect;
    m_centrePreview = m_centre;
    m_bDragging = FALSE;
    host->RedrawObject(m_pFigure);
    return TRUE;
}

int CDrawRegressionLine::SetRectOnHost(const CRect& rect, CVqView* host) {
    if (!PlaceRect(rect, host)) return 0;
    SaveAfterMove(host);
    return 1;
}

// Moves the fitted range, fits it again and saves.
void CDrawRegressionLine::CommitMove(const CRect& rect, CVqView* host) {
    const bool release = host && !host->IsMouseMessage(WM_MOUSEMOVE);
    // PlaceRect runs in either case. A release goes on to fit and save even when the rectangle did
    // not change, since the last mouse move may already have placed it.
    if (!PlaceRect(rect, host) && !release) return;
    FitRegression();
    CRect fitted;
    // The fit has replaced the anchors' prices, so the rectangle is derived from them again;
    // otherwise it would keep the pointer's height.
    if (AnchorsToRect(m_anchors, fitted)) m_rect = m_rcPreview = fitted;
    if (host && m_pFigure) host->RedrawObject(m_pFigure);
    SaveAfterMove(host);
}

void CDrawRegressionLine::TrackRect(int handle, CPoint point, CVqView* host, UINT) {
    CRect rect = m_rect;
    if (handle == 1) {
        rect.left = point.x, rect.top = point.y;
        CommitMove(rect, host);
    } else if (handle == 2) {
        rect.right = point.x, rect.bottom = point.y;
        CommitMove(rect, host);
    } else if (handle < 0 && host) {
        if (!host->IsMouseMessage(WM_LBUTTONUP)) {
            CRect moved = m_rcPreview;
            // The preview moves step by step, the stored rectangle once. Dragged from x 100 over
            // 104 to 110, the preview shifts by 4 and then 6, and the release shifts m_rect by 10.
            moved.OffsetRect(point.x - m_ptLastDrag.x, point.y - m_ptLastDrag.y);
            m_ptLastDrag = point;
            TrackPreview(moved, host);
            FitRegressionPreview();
            return;
        }
        rect.OffsetRect(point.x - m_ptDragStart.x, point.y - m_ptDragStart.y);
        m_ptDragStart = point;
        CommitMove(rect, host);
    }
}

void CDrawRegressionLine::EditProperties(int, CVqView* host) {
    DrawingPropertyRecord openEnds{kPropStateWord, &m_dwState, static_cast<int>(sizeof m_dwState)};
    ShowProperties(host, &openEnds, 1);
}

// ---- the band and the channel ----

CDrawRegressionBand::CDrawRegressionBand(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawRegressionLine(rect, figure) {
    m_upperPreview = m_lowerPreview = m_centre;
    LoadDefaultStyle("HGDLine");
}

CDrawRegressionChannel::CDrawRegressionChannel(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawRegressionBand(rect, figure) {
    // The outer lines take their open ends from m_dwState through OuterLineFlags; the centre line
    // is built with flags 0 and stops at its ends.
    m_dwState |= kRightOpen;
    LoadDefaultStyle("HGChannel");
}

void CDrawRegressionBand::Serialize(CArchive& ar) {
    CDrawRegressionLine::Serialize(ar);
    if (ar.IsStoring()) {
        // Rise, fall, upper and lower follow the line's own part; reading must keep this order.
        ar << m_dRise << m_dFall;
        Store(ar, m_upper);
        Store(ar, m_lower);
    } else {
        ar >> m_dRise >> m_dFall;
        Load(ar, m_upper);
        Load(ar, m_lower);
        m_upperPreview = m_upper;
        m_lowerPreview = m_lower;
    }
}

void CDrawRegressionBand::FitBand(CValuePointPair& anchors, CValuePointPair& centre, CValuePointPair& upper,
                                  CValuePointPair& lower, double& rise, double& fall) {
    FitResult fit;
    if (!FitAnchors(anchors, fit)) return;
    // The lines copy the anchors here, before the anchors' prices are overwritten below.
    centre = upper = lower = anchors;
    int count = 0;
    const BarRecord* bars = Bars(count);
    rise = fall = 0;
    for (int j = fit.first; j <= fit.last && j < count; ++j) {
        const double f = centre.first.y + (j - fit.first) * fit.slope;
        // Both start at 0, so the upper line never falls below the centre, nor the lower one above
        // it. For a centre of 10.5, 11, 11.5 with highs 11, 13, 12 and lows 10, 10, 11, the rise
        // is 2 and the fall 1.
        rise = std::max(rise, bars[j].m_nHigh - f);
        fall = std::max(fall, f - bars[j].m_nLow);
    }
    Raise(upper, rise);
    Raise(lower, -fall);
    // In that example the anchors become 12.5 and 10.5. The next fit reads only their dates, so
    // these prices do not feed back into it.
    anchors.first.y = upper.first.y;
    anchors.second.y = lower.second.y;
}

void CDrawRegressionBand::FitRegression() { FitBand(m_anchors, m_centre, m_upper, m_lower, m_dRise, m_dFall); }

void CDrawRegressionBand::FitRegressionPreview() {
    // The preview's rise and fall are dropped, so a drag leaves the stored values alone.
    double rise = 0, fall = 0;
    FitBand(m_preview, m_centrePreview, m_upperPreview, m_lowerPreview, rise, fall);
}

CLineSegment CDrawRegressionBand::GetLine(int index) {
    const bool preview = (m_wTag & kTagPreview) != 0;
    switch (index) {
        case 1: return CDrawRegressionLine::GetLine(1);
        case 2: {
            const CValuePointPair& u = preview ? m_upperPreview : m_upper;
            return MakeSegment(u.first, u.second, OuterLineFlags());
        }
        case 3: {
            const CValuePointPair& l = preview ? m_lowerPreview : m_lower;
            return MakeSegment(l.first, l.second, OuterLineFlags());
        }
        default: return CLineSegment();
    }
}

void CDrawRegressionBand::DrawLines(CDC* dc) {
    for (int i = 1; i <= 3; ++i) {
        const CLineSegment line = GetLine(i);
        // The first empty line ends the drawing, the centre being tried first.
        if (line.IsNull()) return;
        DrawSegment(dc, line);
    }
}

void CDrawRegressionBand::BeginTrack(int x, int y, CVqView* host, int kind, UINT flags) {
    CDrawRegressionLine::BeginTrack(x, y, host, kind, flags);
    m_upperPreview = m_upper;
    m_lowerPreview = m_lower;
}

BOOL CDrawRegressionBand::PlaceRect(const CRect& rect, CVqView* host) {
    // The base resets only the centre's preview; the outer lines' previews are reset here, and
    // only after a successful placement.
    if (!CDrawRegressionLine::PlaceRect(rect, host)) return FALSE;
    m_upperPreview = m_upper;
    m_lowerPreview = m_lower;
    return TRUE;
}
