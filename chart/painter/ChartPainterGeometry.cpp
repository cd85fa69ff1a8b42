// The painter's geometry, selection, figure lookups, fonts and value mapping.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/EnvItems.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "chart/painter/PixelMath.h"
#include "chart/painter/StarFieldItem.h"
#include "formula/DataSourceRecords.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

using namespace painterflag;

namespace {

// The limits of a 32-bit int mark a missing value. A double holds both exactly, so IsValidDouble
// can compare them with !=.
constexpr double kInvalidHigh = 2147483647.0;
constexpr double kInvalidLow = -2147483648.0;

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool IsAllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

}  // namespace

// ---- geometry -----------------------------------------------------------------

RECT CChartPainter::GetTitleRect() const {
    const int buttons = m_pOwner ? m_pOwner->GetTitleButtonWidth() : 0;
    return RECT{m_nLeft + 1, m_rcArea.top + 1, m_nLeft + m_nWidth + 1 - buttons - m_rcMargins.right,
                m_rcArea.top + m_rcMargins.top - 1};
}

// The bits are tested in the order left, top, right, bottom and the first one set decides, so a
// mask with several bits yields a single margin. With none of them the result is all zero.
RECT CChartPainter::GetMarginRect(DWORD which) const {
    RECT r = m_rcArea;
    if (which & kLeftMargin) r.right = m_nLeft;
    else if (which & kTopMargin) r.bottom = m_nTop;
    else if (which & kRightMargin) r.left = m_nRight;
    else if (which & kBottomMargin) r.top = m_nBottom;
    else r = RECT{};
    return r;
}

RECT CChartPainter::GetCornerRect(int mode) const {
    // The corner has no width here, but its coordinates are normally not all 0, so the IsAllZero
    // checks of the icon methods still let it through.
    if (m_dwFlags & kRightMargin) return RECT{m_nRight, m_rcArea.top, m_nRight, m_rcArea.top + m_rcMargins.top};
    if (!(m_dwFlags & kLeftMargin)) return RECT{};
    RECT r{m_rcArea.left, m_rcArea.top, m_nLeft, m_rcArea.top + m_rcMargins.top};
    if (mode == 1) r.left = 0;
    // Mode 2 collapses the corner to one column. The icon methods use it to learn whether there is
    // a corner and where its top lies, and count their cells from the area's left edge themselves.
    if (mode == 2) r.left = r.right = m_rcArea.left + 1;
    return r;
}

namespace {

// The icons of the corner in drawing order, with their images and hit codes.
struct CornerIcon {
    int image;
    int code;
};

// The order of the pushes decides which cell an icon gets. In each pair the first bit hides the
// second: 0x100 wins over 0x200, and 0x80 over 0x40. Bits 0x120 give image 12 with code 32 in the
// first cell and image 9 with code 256 in the second.
std::vector<CornerIcon> CornerIcons(DWORD bits) {
    std::vector<CornerIcon> icons;
    if (bits & 0x20) icons.push_back({12, 32});
    if (bits & 0x100) icons.push_back({9, 256});
    else if (bits & 0x200) icons.push_back({70, 512});
    if (bits & 0x80) icons.push_back({chartenv::TestOption(chartenv::kOptionCornerIconAlt) ? 66 : 67, 128});
    else if (bits & 0x40) icons.push_back({49, 64});
    return icons;
}

}  // namespace

// Drawing and hit test share one set of cells, starting at area left + 1, so
// a click always finds the icon it lands on whatever the figure's position.
void CChartPainter::DrawCornerIcons(DWORD bits) {
    CImageList* list = chartenv::ImageList();
    if (!m_pDC || !list) return;
    const RECT box = GetCornerRect(2);
    if (IsAllZero(box)) return;
    if (bits & 0x800) {
        const COLORREF c = chartenv::Color(chartenv::kBackground)
                               ? chartenv::Color(chartenv::kBackground)->GetInverseColor()
                               : RGB(255, 255, 255);
        const RECT frame = GetCornerRect(0);
        m_pDC->Draw3dRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, c, c);
    }
    int x = m_rcArea.left + 1;
    for (const CornerIcon& icon : CornerIcons(bits)) {
        list->Draw(m_pDC, icon.image, POINT{x, box.top - 1}, ILD_TRANSPARENT);
        // This step has to equal the cell width in HitTestCornerIcons.
        x += 16;
    }
}

int CChartPainter::HitTestCornerIcons(int x, int y, DWORD bits) const {
    const RECT box = GetCornerRect(2);
    if (IsAllZero(box)) return -1;
    RECT cell{m_rcArea.left + 1, m_rcArea.top, m_rcArea.left + 17, m_rcArea.top + m_rcMargins.top};
    for (const CornerIcon& icon : CornerIcons(bits)) {
        // The right and bottom edges are left out, so a column between two icons belongs to one
        // cell only.
        if (x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom) return icon.code;
        cell.left += 16;
        cell.right += 16;
    }
    return -1;
}

// ---- selection --------------------------------------------------------------------

void CChartPainter::SetSelectionRect(int left, int top, int right, int bottom, IPainterOwner* figure, int mode) {
    const RECT r{left, top, right, bottom};
    switch (mode) {
        case 0:
            m_rcSelection = r;
            // An empty rect is stored but does not raise kSelection, and it does not lower a flag
            // raised earlier either.
            if (!IsEmpty(r)) m_dwFlags |= kSelection;
            // Only mode 0 with a figure given takes the selection away from the other figures in
            // the list. This painter is skipped even if another figure returns it, or the rect
            // just stored would be lost.
            if (figure && m_pFigureList)
                for (IPainterOwner* other : *m_pFigureList) {
                    if (!other || other == figure) continue;
                    CChartPainter* painter = other->GetPainter();
                    if (painter && painter != this && painter->TestFlags(kSelection)) painter->ClearSelectionRect();
                }
            break;
        case 2: break;
        // Mode 3 replaces the rect without touching the flag or the other figures. The default
        // modes replace it only while the stored one is not empty, so they can resize a selection
        // but not start one.
        case 3: m_rcSelection = r; break;
        default:
            if (!IsEmpty(m_rcSelection)) m_rcSelection = r;
            break;
    }
}

void CChartPainter::ClearSelectionRect() {
    // The flag decides, not the rect: a rect stored by mode 3 without the flag stays as it is.
    if (!(m_dwFlags & kSelection)) return;
    m_dwFlags &= ~kSelection;
    m_rcSelection = RECT{};
}

RECT CChartPainter::GetSelectionGripRect() const {
    if (!(m_dwFlags & kSelection)) return RECT{};
    return RECT{m_rcSelection.left, m_rcSelection.top, m_rcSelection.left, m_rcSelection.bottom};
}

// ---- figure lookups -------------------------------------------------------------------

IFigureGroup* CChartPainter::FindFigureGroup(IPainterOwner* figure) const {
    // A null figure stands for the painter's own owner.
    if (!figure) figure = m_pOwner;
    if (!figure || !m_pFigureGroups) return nullptr;
    for (IFigureGroup* group : *m_pFigureGroups)
        if (group && group->Contains(figure->GetKey())) return group;
    return nullptr;
}

IPainterOwner* CChartPainter::FindNeighbourFigure(IPainterOwner* figure, BOOL forward) const {
    if (!figure || !m_pFigureGroups) return nullptr;
    const DWORD key = figure->GetKey();
    for (IFigureGroup* group : *m_pFigureGroups) {
        if (!group || !group->Contains(key)) continue;
        const int at = group->IndexOf(key);
        if (at < 0) continue;
        const int step = forward ? 1 : -1;
        // Walks outward from the figure and passes over those with active id 0. Reaching the end
        // of one group does not end the search, which goes on with the next group that holds the
        // same key.
        for (int i = at + step; i >= 0 && i < group->GetCount(); i += step) {
            IPainterOwner* other = group->GetFigureAt(i);
            if (other && other->GetActiveId() != 0) return other;
        }
    }
    return nullptr;
}

const ExtremeRecord* CChartPainter::GetExtremeRecord(int which) const {
    IPainterIndicator* indicator = m_pOwner ? m_pOwner->GetIndicator() : nullptr;
    if (!indicator) return nullptr;
    // 0 asks for the lowest bar, and any other value for the highest.
    return which == 0 ? indicator->GetLowestRecord() : indicator->GetHighestRecord();
}

// A bar that closes where it opened takes its direction from the previous close: open and close
// 1000 after a close of 1010 is down, after 1000 or 990 it is up. The first bar of the data counts
// as up in that case, and an index out of range as not up.
bool IsBarUp(const BarRecord* bars, int count, int bar) {
    if (!bars || bar < 0 || bar >= count) return false;
    const BarRecord& b = bars[bar];
    if (b.m_nClose > b.m_nOpen) return true;
    if (b.m_nClose != b.m_nOpen) return false;
    return bar == 0 || b.m_nClose >= bars[bar - 1].m_nClose;
}

bool CChartPainter::IsBarUp(int bar) const {
    return m_pOwner && ::IsBarUp(m_pOwner->GetBars(), m_pOwner->GetBarCount(), bar);
}

// ---- fonts and labels ------------------------------------------------------------------

CFont* CChartPainter::GetFont(int kind) const {
    // Only the low byte selects the font, so callers may carry other bits above it.
    switch (kind & 0xFF) {
        case 4: return chartenv::Font(chartenv::kFontBottomAxis);
        case 5:
        case 6:
        case 8:
        case 9: return chartenv::Font(chartenv::kFontValueAxis);
        case 10: return chartenv::Font(chartenv::kFontUnit);
        case 11: return chartenv::Font(chartenv::kFontTitle);
        default: return chartenv::Font(chartenv::kFontInner);
    }
}

// Writes into the shared LOGFONT, so the result lasts until the next call changes it. Heights are
// negative, and a larger font is a smaller number.
int CChartPainter::SetFontHeightByKind(int kind) {
    LOGFONT& lf = SharedFont();
    // Keeps the font at 15 units or more: a smallest side of 200 gives -8 for kind 3, which
    // becomes -15, while 600 gives -24 and stays.
    auto limited = [](int h) { return h > -15 ? -15 : h; };
    // Applied after the minimum, so the room in the margin wins: -24 with a room of 17 becomes
    // -17.
    auto capTo = [](int h, int room) { return std::abs(h) > room ? -room : h; };
    switch (kind) {
        case 0: lf.lfHeight = limited(m_nMinSide / -15), lf.lfWeight = 700; break;
        case 1:
        case 2: lf.lfHeight = limited(m_nMinSide / -20), lf.lfWeight = 700; break;
        case 3: lf.lfHeight = limited(m_nMinSide / -25), lf.lfWeight = 500; break;
        case 4:
            lf.lfHeight = capTo(limited(m_nMinSide / -25), m_rcMargins.bottom - m_nTickLength - 1);
            lf.lfWeight = 500;
            break;
        case 5: lf.lfHeight = -15, lf.lfWeight = 500; break;
        // The weight is not set here and stays as the shared font has it.
        case 10: lf.lfHeight = -12; break;
        case 11:
            lf.lfHeight = capTo(limited(m_nMinSide / -10), m_rcMargins.top - m_nTopGap - 2);
            lf.lfWeight = 0;
            break;
        case 12:
            lf.lfHeight = capTo(limited(m_nMinSide / -10), m_rcMargins.top - m_nTopGap - 2);
            lf.lfWeight = 700;
            break;
        default: break;
    }
    return lf.lfHeight;
}

// Measures the text of the largest value, m_dMax, in the value-axis font. Packed, the result holds
// the text length in the high word and the width in the low word: 6 characters of 42 pixels give
// 0x0006002A. The failure result -1 and the 8 for an empty text both lie below 0x10000, which is
// how PixelToValueText tells them from a real measurement.
int CChartPainter::MeasureLabel(CDC* dc, BOOL packed) const {
    if (!dc || m_dMax == 0.0 || !m_pOwner) return -1;
    CString text;
    FormatValue(m_nValueDecimals, text, m_nValueDivisor ? m_dMax / m_nValueDivisor : m_dMax);
    CFont* font = GetFont(6);
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    const int width = dc->GetTextExtent(text).cx;
    if (old) dc->SelectObject(old);
    if (!packed) return width + m_nLeftLabelGap;
    if (text.IsEmpty()) return 8;
    return (text.GetLength() << 16) | (width & 0xFFFF);
}

CString CChartPainter::UnitSuffix(int divisor) {
    switch (divisor) {
        case 10: return "x10";
        case 100: return "x百";
        case 1000: return "x千";
        case 10000: return "x万";
        case 100000: return "x10万";
        case 1000000: return "x百万";
        case 10000000: return "x仟万";
        case 100000000: return "x亿";
        case 1000000000: return "x10亿";
        default: return "越界";
    }
}

// ---- value mapping ------------------------------------------------------------------

bool CChartPainter::TryValueToY(double v, int& y) const {
    // The result is an offset upward from the plot's bottom, not a pixel row. With height 200 and
    // a range of 10 to 20, the value 15 gives 100. On a log axis from 10 to 1000, the value 100
    // also gives 100, since (2 - 1) / (3 - 1) is one half.
    const bool log10Axis = m_nAxisType == 4, lnAxis = m_nAxisType == 5;
    auto f = [&](double x) {
        if (log10Axis || lnAxis) {
            // A value without a logarithm travels on as NaN, and pixel::Trunc then decides the
            // result of the method.
            if (!(x > 0.0)) return std::nan("");
            return log10Axis ? std::log10(x) : std::log(x);
        }
        return x;
    };
    const double h = m_nHeight, lo = m_dMin, hi = m_dMax;
    double r;
    // A flat range has no span to divide by, so the two cases below scale by the height alone. A
    // value equal to that range gives 0.5, which truncates to the bottom offset 0.
    if (hi != lo) r = h * (f(v) - f(lo)) / (f(hi) - f(lo));
    else if (lo == kInvalidHigh) r = h * f(v) + 0.5;
    else r = h * (f(v) - f(lo)) + 0.5;
    return pixel::Trunc(r, y);
}

int CChartPainter::ValueToY(double v) const {
    int y = 0;
    // A failed conversion looks like a value on the bottom edge. Callers that must tell the two
    // apart use TryValueToY.
    return TryValueToY(v, y) ? y : 0;
}

int CChartPainter::PixelToValueText(POINT point, CString& out) {
    out.Empty();
    // Guards the two divisions below and refuses points under the plot. Points above it fail the
    // range check at the end.
    if (m_nHeight == 0 || m_nValueDivisor == 0 || point.y > m_nBottom) return 0;
    double lo = m_dMin, hi = m_dMax;
    if (m_pOwner && !m_pOwner->IsIntraday()) {
        const int packed = MeasureLabel(m_pDC, TRUE);
        if (packed > 0xFFFF) {
            const int length = packed >> 16, width = packed & 0xFFFF;
            const int m = (m_dwFlags & kLeftAxis) ? m_rcMargins.left : m_rcMargins.right;
            // When the widest label does not fit its margin, the range is divided by ten for each
            // character that sticks out. A width of 60 for 6 characters against a margin of 45 is
            // 15 over at 10 per character; 1.5 rounds up to 2 and the factor is 100.
            const double over = width - m, per = static_cast<float>(width) / length;
            if (per > 0 && over > 0) {
                const double factor = std::pow(10.0, std::ceil(over / per));
                lo /= factor;
                hi /= factor;
            }
        }
    }
    double value;
    if (m_nAxisType == 4 || m_nAxisType == 5) {
        // r is the ratio between two neighbouring rows. From 1000 down to 10 over 200 rows it is
        // 10 to the power 0.01, so 100 rows below the top the value is 1000 / 10 = 100. The base
        // of the logarithm cancels out, so one formula serves both log axes.
        const double r = std::pow(10.0, (std::log10(hi) - std::log10(lo)) / m_nHeight);
        value = hi / std::pow(r, point.y - m_nTop);
    } else {
        value = hi - (point.y - m_nTop) * (hi - lo) / m_nHeight;
    }
    // Written as a negation so that a NaN value is refused as well.
    if (!(lo <= value && value <= hi)) return 0;
    FormatValue(m_nValueDecimals, out, value / m_nValueDivisor);
    return 1;
}

// Only the two markers are refused. NaN and infinity pass, so code that needs a finite number has
// to test for that separately.
bool CChartPainter::IsValidDouble(double v) { return v != kInvalidHigh && v != kInvalidLow; }
bool CChartPainter::IsValidInt(const int32_t* v) { return v && *v != 0x7FFFFFFF && *v != INT32_MIN; }
bool CChartPainter::IsValidFloat(const float* v) { return v && IsValidDouble(*v); }

bool CChartPainter::AllValidInt(std::initializer_list<int32_t> values) {
    return std::all_of(values.begin(), values.end(), [](int32_t v) { return IsValidInt(&v); });
}

bool CChartPainter::AllValidDouble(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), IsValidDouble);
}

// ---- data to pixel and markers ---------------------------------------------------------------

POINT CChartPainter::DataToPixel(double x, double y) {
    int px = 0, py = 0;
    // The scale is in data units per pixel, hence the division. A scale of 0 leaves the coordinate
    // at 0, without the plot's left edge added.
    if (m_dXPerPixel != 0.0) px = pixel::ClampTrunc((x - m_dDataLeft) / m_dXPerPixel) + m_nLeft;
    if (m_dYPerPixel != 0.0) py = pixel::ClampTrunc(m_nBottom - (y - m_dDataBottom) / m_dYPerPixel);
    // The row is kept strictly inside the plot so that drawing does not cover its border: with a
    // bottom of 300, offset 0 lands on row 299. The column is not limited.
    if (py <= m_nTop) py = m_nTop + 1;
    if (py >= m_nBottom) py = m_nBottom - 1;
    // Each conversion overwrites this point, so two results must be copied if both are needed.
    m_ptCurrent = POINT{px, py};
    return m_ptCurrent;
}

void CChartPainter::DrawMarkers(const StarFieldItem* items, int first, int count, const CLineAttr* line) {
    if (!m_pDC || !items || count <= 0 || first < 0) return;
    CPen pen;
    MakePen(pen, line);
    CPen* old = m_pDC->SelectObject(&pen);
    // A span of almost 0 counts as 1, so items that all share one value are not divided by zero.
    auto range = [](double r) { return (r > -0.000005 && r < 0.00005) ? 1.0 : r; };
    const double xRange = range(m_dXEnd - m_dXStart), yRange = range(m_dMax - m_dMin);
    CImageList* list = chartenv::ImageList();
    for (int i = 0; i < count; ++i) {
        const StarFieldItem& item = items[i];
        if (!AllValidDouble({item.m_dX, item.m_dY})) continue;
        int y, x;
        // The images are 16 pixels wide and high. Scaling into the plot less 16 and adding 8 below
        // keeps them whole at both ends: in a width of 216 the centres run from 8 to 208.
        if (!pixel::Trunc((m_nHeight - 16) * (item.m_dY - m_dMin) / yRange, y)) continue;
        if (!pixel::Trunc((m_nWidth - 16) * (item.m_dX - m_dXStart) / xRange, x)) continue;
        y = m_nBottom - y - 8;
        // Items outside the range are moved to the edge instead of being dropped, where half of
        // the image sticks out of the plot.
        if (y <= m_nTop) y = m_nTop;
        else if (y > m_nBottom) y = m_nBottom;
        x = m_nLeft + x + 8;
        if (x < m_nLeft) x = m_nLeft;
        else if (x > m_nRight) x = m_nRight;
        if (list) list->Draw(m_pDC, item.GetImageIndex(), POINT{x - 8, y - 8}, ILD_TRANSPARENT);
    }
    m_pDC->SelectObject(old);
}

// ---- hit test ---------------------------------------------------------------------------

bool IsNearEndpoint(POINT p1, POINT p2, POINT pt) {
    // Less than 2 means at most one pixel away in each direction, a 3 x 3 square.
    auto near = [&](POINT p) { return std::abs(pt.x - p.x) < 2 && std::abs(pt.y - p.y) < 2; };
    return near(p1) || near(p2);
}

bool IsNearSegment(POINT p1, POINT p2, POINT pt) {
    if (IsNearEndpoint(p1, p2, pt)) return true;
    // Beyond the two ends only the endpoint test above can hit.
    if (pt.x < std::min(p1.x, p2.x) || pt.x > std::max(p1.x, p2.x)) return false;
    // A vertical segment has no slope to divide by. After the check above, the point is exactly in
    // its column.
    if (p1.x == p2.x) return pt.y >= std::min(p1.y, p2.y) && pt.y <= std::max(p1.y, p2.y);
    const float slope = static_cast<float>(p2.y - p1.y) / static_cast<float>(p2.x - p1.x);
    const float lineY = p1.y + slope * static_cast<float>(pt.x - p1.x);
    // The distance is measured straight up or down, not at a right angle to the line. For (0,0) to
    // (100,50) the line is at 25 in column 50, so row 32 hits and row 33, exactly 8 away, misses.
    return std::fabs(lineY - static_cast<float>(pt.y)) < 8.0f;
}

int CChartPainter::HitTest(DWORD flags, POINT point, RECT shape, int hitCode) {
    // These flags give 2 before any geometry is looked at. Callers must treat it apart from the
    // hit result 1.
    if (flags & (0x10 | 0x20 | 0x40)) return 2;
    const bool rect = flags & (0x4 | 0x80 | 0x200 | 0x40000);
    // Only rectangles have their corners sorted. Doing it to a segment could tilt it the other
    // way: (0,50) to (100,0) would become (0,0) to (100,50).
    if (rect) {
        if (shape.left > shape.right) std::swap(shape.left, shape.right);
        if (shape.top > shape.bottom) std::swap(shape.top, shape.bottom);
    }
    if (flags & 0x40000) {
        IPainterIndicator* indicator = m_pOwner ? m_pOwner->GetIndicator() : nullptr;
        if (!indicator) return 0;
        const DWORD kind = indicator->GetKindWord();
        RECT area = shape;
        DWORD mark;
        if (kind & kIndicatorCondition) {
            // Tests the 16 rows under the shape, not the shape itself.
            area.top = shape.bottom, area.bottom = shape.bottom + 16, mark = kMarkCondition;
        } else if (kind & kIndicatorTradingSystem) {
            // hitCode is compared as a line index. With 4 lines, index 3 tests the 16 rows above
            // the shape and index 2 those below it; for other indices the shape itself is tested.
            const int lines = indicator->GetLineCount();
            if (lines == hitCode + 1) area.bottom = shape.top, area.top = shape.top - 16;
            else if (lines == hitCode + 2) area.top = shape.bottom, area.bottom = shape.bottom + 16;
            mark = kMarkTradingSystem;
        } else if (kind & kIndicatorColorBars) {
            area.top = shape.bottom, area.bottom = shape.bottom + 16, mark = kMarkColorBars;
        } else {
            return 0;
        }
        // All four edges count here, unlike in the rectangle test further down.
        if (point.x >= area.left && point.x <= area.right && point.y >= area.top && point.y <= area.bottom) {
            // With 0x4000 the hit is reported but the indicator is not marked.
            if (!(flags & 0x4000)) indicator->SetMarkBits(mark);
            return 1;
        }
        return 0;
    }
    if (flags & (0x4 | 0x200 | 0x80))
        return point.x >= shape.left && point.x < shape.right && point.y >= shape.top && point.y < shape.bottom;
    return IsNearSegment(POINT{shape.left, shape.top}, POINT{shape.right, shape.bottom}, point) ? 1 : 0;
}
