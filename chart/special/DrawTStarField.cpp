// The star-field figure: value ranges, layout, drawing and the point-to-star
// queries.
#include "chart/special/DrawTStarField.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/special/CutStarField.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kStarInset = 8;
constexpr SHORT kNameTextItem = 6;  // 名称文本
constexpr DWORD kStyleClear = 0x40040;
constexpr DWORD kStyleSet = 0xB0190;

// Counts and volumes are whole numbers on the axes.
int LabelDecimals(int field, int decimals) {
    switch (field) {
    case 10051: case 10052: case 10072: case 11151: return 0;
    default: return decimals;
    }
}

}  // namespace

CDrawTStarField::CDrawTStarField(const CRect& rect, const CRect& margins) : CVqMinuteFigure(rect, margins) {
    m_nColumnCount = 4;
    m_nRowCount = 10;
    m_nZoomLevel = 0;
}

const std::vector<StarRecord>* CDrawTStarField::Stars() const { return m_pRegion ? &m_pRegion->GetStars() : nullptr; }

void CDrawTStarField::AxisFields(int& x, int& y) const {
    x = y = 0;
    if (m_pRegion) m_pRegion->GetAxisFields(x, y);
}

// Starts from the first star, widens over the others, then limits a change-percent axis and at
// last opens an axis of zero width. Without a region the previous ranges stay as they are.
void CDrawTStarField::ComputeValueRange() {
    const std::vector<StarRecord>* stars = Stars();
    if (!stars) return;
    m_dMinX = m_dMaxX = m_dMinY = m_dMaxY = 0.0;
    m_nMinXIndex = m_nMaxXIndex = -1;
    if (stars->empty()) {
        // Both axes run from 0 to 1.
        m_dMaxX = m_dMaxY = 1.0;
        return;
    }
    // Y values are compared as whole steps of the last decimal. With two decimals and a maximum of
    // 10.00, a star at 10.004 truncates to 1000 steps, which is not above 1000, so the maximum
    // stays.
    const double p = std::pow(10.0, m_nDecimals);
    const StarRecord& first = stars->front();
    m_dMinX = m_dMaxX = first.x;
    m_dMinY = m_dMaxY = first.y;
    m_nMinXIndex = m_nMaxXIndex = 0;
    for (size_t i = 1; i < stars->size(); ++i) {
        const StarRecord& s = (*stars)[i];
        if (s.x > m_dMaxX) {
            m_dMaxX = s.x;
            m_nMaxXIndex = static_cast<int>(i);
        }
        if (s.x < m_dMinX) {
            m_dMinX = s.x;
            m_nMinXIndex = static_cast<int>(i);
        }
        // Y differences below the last decimal of the price do not widen the range.
        const double scaled = std::trunc(s.y * p);
        if (scaled > m_dMaxY * p) m_dMaxY = s.y;
        if (scaled < m_dMinY * p) m_dMinY = s.y;
    }
    int xField = 0, yField = 0;
    AxisFields(xField, yField);
    // Only the axis stops at the limit; the stars keep their own values. A star at 15 on an axis
    // that ends at 11.1 therefore lies outside the range, which is why FindStarsNear has its edge
    // rules.
    if (xField == kChangePercentField) {
        m_dMaxX = std::min(m_dMaxX, kChangeLimit);
        m_dMinX = std::max(m_dMinX, -kChangeLimit);
    }
    if (yField == kChangePercentField) {
        m_dMaxY = std::min(m_dMaxY, kChangeLimit);
        m_dMinY = std::max(m_dMinY, -kChangeLimit);
    }
    // A single star at 5 would give an axis from 5 to 5; it becomes 5 to 6, so that the scale has
    // a width.
    if (m_dMaxY == m_dMinY) m_dMaxY = m_dMinY + 1.0;
    if (m_dMaxX == m_dMinX) m_dMaxX = m_dMinX + 1.0;
}

// The ranges and the layout are computed for the new rectangle before the redraw is requested. A
// null host skips only the redraw.
int CDrawTStarField::SetRectOnHost(const CRect& rect, CVqView* host) {
    m_rect = m_rcPrev = rect;
    RecalAxisScalePos(0);
    if (host) host->RedrawObject(this);
    return 1;
}

// The plot rectangle is read back last, once the painter has its flags, margins, rectangle and
// divisions, so that the figure and the painter agree on it. A null dc skips the measuring of the
// margins.
void CDrawTStarField::ApplyLayout(CDC* dc) {
    CChartPainterEx* painter = GetPainterEx();
    if (!painter) return;
    painter->ClearFlags(kStyleClear);
    painter->SetFlags(kStyleSet);
    if (dc) painter->MeasureMarginSpec(dc);
    painter->SetRect(m_rect);
    painter->SetXDivisions(m_nColumnCount);
    painter->SetYDivisions(m_nRowCount);
    SetPlotRect(CRect(painter->GetPlotRect()));
}

// Measuring the margins needs a device context. The host window supplies it when it exists;
// otherwise a memory context stands in, so the layout can be computed before there is a window.
void CDrawTStarField::RecalAxisScalePos(int) {
    ComputeValueRange();
    CVqView* host = GetOwnHost();
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    if (window && window->GetSafeHwnd()) {
        CClientDC dc(window);
        host->PrepareClientDC(&dc, 0);
        ApplyLayout(&dc);
    } else {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        ApplyLayout(&dc);
    }
}

CRect CDrawTStarField::PlotRect() const {
    const CChartPainterEx* painter = GetPainterEx();
    return painter ? CRect(painter->GetPlotRect()) : CRect();
}

// A plot 16 pixels wide or less leaves no positive width here, so callers check for a size of at
// least 1 before they divide by it.
CRect CDrawTStarField::StarArea() const {
    CRect r = PlotRect();
    r.DeflateRect(kStarInset, kStarInset);
    return r;
}

void CDrawTStarField::DrawContent(CDC* dc, int) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter || !m_pRegion || m_rect.IsRectEmpty()) return;
    if (CVqView* host = GetHost()) host->DrawBackground(dc, m_rect);
    // The layout is measured again with the device being painted, which need not be the one
    // RecalAxisScalePos used.
    ApplyLayout(dc);
    int xField = 0, yField = 0;
    AxisFields(xField, yField);
    painter->BeginDraw(dc);
    painter->SetScaleValues(m_dMinX, m_dMaxX, -1.0, -1.0, 1, LabelDecimals(xField, m_nDecimals), -1);
    painter->SetValueRange(m_dMinY, m_dMaxY, -1.0, -1.0, 1, LabelDecimals(yField, m_nDecimals), -1);
    painter->DrawGrid();
    painter->DrawAxes();
    const std::vector<StarRecord>& stars = m_pRegion->GetStars();
    // The marker items are built for this paint only, in the order of the stars, and must stay
    // alive until DrawMarkers returns.
    std::vector<StarFieldItem> items;
    items.reserve(stars.size());
    for (const StarRecord& s : stars) items.push_back(s.ToItem());
    painter->DrawMarkers(items.data(), 0, static_cast<int>(items.size()), nullptr);
    // These two fields share one fixed caption in place of their own.
    const CString xTitle = (xField == 11157 || xField == 11155) ? CString("流通盘(万股)") : StarFieldCaption(xField);
    painter->DrawBottomMarginText(xTitle, 2);
    painter->DrawLeftMarginText(StarFieldCaption(yField), FALSE);
    CString category = m_pRegion->GetCategoryName();
    category.TrimRight();
    CString count;
    count.Format("星星数： %d 个", static_cast<int>(stars.size()));
    const LabelValueItem title("星空图", 0.0, chartenv::ColorValue(kNameTextItem), 0, 0);
    const LabelValueItem name(category, 0.0, chartenv::ColorValue(chartenv::kFlat), 0, 0);
    const LabelValueItem total(count, 0.0, chartenv::ColorValue(chartenv::kRise), 0, 0);
    painter->DrawFormattedText({&title, &name, &total});
    painter->EndDraw();
}

// A point outside the star area counts as lying on its nearest edge, so the results stay within
// the ranges. With a bottom of 200, a height of 100 and a range of 0 to 10, a point at 150 gives
// 10 * 50 / 100 = 5. A direction without room yields 0.
void CDrawTStarField::StarPointToValues(CPoint point, double& x, double& y) const {
    const CRect plot = StarArea();
    x = y = 0.0;
    if (plot.Height() >= 1) {
        const int py = std::clamp(static_cast<int>(point.y), static_cast<int>(plot.top), static_cast<int>(plot.bottom));
        y = (m_dMaxY - m_dMinY) * (plot.bottom - py) / plot.Height() + m_dMinY;
    }
    if (plot.Width() >= 1) {
        const int px = std::clamp(static_cast<int>(point.x), static_cast<int>(plot.left), static_cast<int>(plot.right));
        x = static_cast<double>(px - plot.left) / plot.Width() * (m_dMaxX - m_dMinX) + m_dMinX;
    }
}

CPoint CDrawTStarField::ValuesToStarPoint(double x, double y) const {
    const CRect plot = PlotRect();
    // A range that is practically zero is replaced by 1, as it is the divisor below.
    auto range = [](double r) { return (r > -0.000005 && r < 0.00005) ? 1.0 : r; };
    const double fx = (plot.Width() - 2 * kStarInset) * (x - m_dMinX) / range(m_dMaxX - m_dMinX);
    const double fy = (plot.Height() - 2 * kStarInset) * (y - m_dMinY) / range(m_dMaxY - m_dMinY);
    // The result is clamped to the plot, not to the smaller star area. For a plot from 0 to 216
    // and a range of 0 to 10, the value 5 lands at 8 + 100 = 108, while 12 would land at 248 and
    // is held at 216.
    const int px = std::clamp(static_cast<int>(plot.left) + kStarInset + static_cast<int>(fx), static_cast<int>(plot.left),
                              static_cast<int>(plot.right));
    const int py = std::clamp(static_cast<int>(plot.bottom) - kStarInset - static_cast<int>(fy), static_cast<int>(plot.top),
                              static_cast<int>(plot.bottom));
    return CPoint(px, py);
}

std::vector<int> CDrawTStarField::FindStarsNear(double x, double y) const {
    std::vector<int> found;
    const std::vector<StarRecord>* stars = Stars();
    const CRect plot = StarArea();
    if (!stars || stars->empty() || plot.Width() < 1 || plot.Height() < 1) return found;
    int xField = 0, yField = 0;
    AxisFields(xField, yField);
    // The tolerance is 8 pixels turned into axis units: a range of 20 over 400 pixels gives 0.4.
    const double dx = (m_dMaxX - m_dMinX) * kStarInset / plot.Width();
    const double dy = (m_dMaxY - m_dMinY) * kStarInset / plot.Height();
    auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    for (size_t i = 0; i < stars->size(); ++i) {
        const StarRecord& s = (*stars)[i];
        // Stars clamped to an edge of a 涨幅% axis are found from that edge.
        if (xField == kChangePercentField) {
            if (within(s.y, y - 2 * dy, y + 2 * dy) &&
                (within(x, m_dMaxX - dx, m_dMaxX + dx) || within(x, m_dMinX - dx, m_dMinX + dx)))
                found.push_back(static_cast<int>(i));
        } else if (yField == kChangePercentField && within(s.x, x - 2 * dx, x + 2 * dx)) {
            // The cursor's value never goes past m_dMaxY, so a star above the axis cannot be met
            // by its own Y. It is enough that the cursor is at the edge, that the star lies at or
            // beyond it and that their X values are close; the lower edge works the same way.
            if (within(y, m_dMaxY - 2 * dy, m_dMaxY + 2 * dy) && s.y >= m_dMaxY) found.push_back(static_cast<int>(i));
            else if (within(y, m_dMinY - dy, m_dMinY + dy) && s.y <= m_dMinY) found.push_back(static_cast<int>(i));
        }
        if (s.x > x - dx && s.x < x + dx && s.y > y - dy && s.y < y + dy) found.push_back(static_cast<int>(i));
        // In an unsorted list this would end the search before nearer stars were seen. The margin
        // of 2 * dx is the widest X tolerance a star is tested with above.
        if (s.x > x + 2 * dx) break;  // sorted by X
    }
    return found;
}

// The axis texts are filled for every point, from values clamped to the star area. The tip gets
// its rows only when the point is inside the plot.
int CDrawTStarField::FillCursorData(StarCursorData& data, CPoint point) const {
    data.Reset();
    double x = 0.0, y = 0.0;
    StarPointToValues(point, x, y);
    CString format;
    // The doubled percent sign leaves a single one, so with two decimals the format becomes
    // "%.2f". The rows format below is built the same way.
    format.Format("%%.%df", m_nDecimals);
    data.xText.Format(format, x);
    data.yText.Format(format, y);
    if (!PlotRect().PtInRect(point)) return 1;
    const std::vector<StarRecord>* stars = Stars();
    CString rows;
    rows.Format(" X    :%%.%df\r\n Y    :%%.%df\r\n", m_nDecimals, m_nDecimals);
    // Without a star list FindStarsNear returns nothing, so the pointer is not used in the loop
    // when it is null.
    for (int i : FindStarsNear(x, y)) {
        const StarRecord& s = (*stars)[static_cast<size_t>(i)];
        if (!s.stock) continue;
        CString head, values;
        head.Format("代码:%s\r\n名称:%s\r\n", s.stock->GetCode().GetString(), s.stock->GetName().GetString());
        values.Format(rows, s.x, s.y);
        data.tip += head + values;
    }
    return 1;
}

int CDrawTStarField::SelectNearestStar(CPoint point) {
    const std::vector<StarRecord>* stars = Stars();
    if (!stars || !PlotRect().PtInRect(point)) return 0;
    double x = 0.0, y = 0.0;
    StarPointToValues(point, x, y);
    const std::vector<int> near = FindStarsNear(x, y);
    if (near.empty()) return 0;
    int best = near.front();
    // A negative distance means that no star has been measured yet. Of two equally distant stars
    // the earlier one wins.
    double bestDistance = -1.0;
    for (int i : near) {
        const StarRecord& s = (*stars)[static_cast<size_t>(i)];
        const double d = std::hypot(s.x - x, s.y - y);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // The region receives a pointer into its own list, which holds only as long as that list is
    // not resized or rebuilt.
    StarRecord& star = m_pRegion->m_stars[static_cast<size_t>(best)];
    m_pRegion->SelectStar(star.stock, &star);
    return 1;
}
