/*
 * Converts between pixels, bars and values for a chart figure and scans series for the extremes a
 * scale needs. The conversions share the plot rectangle, the bar count and positions, and m_min
 * and m_max, so these must be current before a point is converted. The setters for bar count, row
 * height and rows call RecalAxisScalePos(0) after storing their value. The scan functions at the
 * end keep no state: they skip entries marked as holes and return their results through arguments
 * and return values.
 */
#include "chart/figures/VqMinuteFigure.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "app/Environment.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartPainterEx.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"
#include <cstring>

namespace {

constexpr SHORT kBackgroundColorItem = 4;
constexpr DWORD kExcludedFromHitTests = 8;
constexpr DWORD kHostNoFigureDrawing = 0x400;

// Truncates toward zero and limits the result to the int range before the cast, which would
// otherwise be undefined; NaN and infinities give 0.
int Trunc(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

int Height(const RECT& r) { return r.bottom - r.top; }

// The background colour item with its colour inverted: texts drawn over the
// background stay readable.
void InitTextColorItem(CLineAttr& item) {
    CEnvironment* env = GetEnvironment();
    const CLineAttr* background = env ? env->FindColorItem(kBackgroundColorItem) : nullptr;
    if (background) item.CopyFrom(*background);
    COLORREF c = item.GetColor();
    // Black (0, 0, 0) becomes white (255, 255, 255). When no background item was found, the item's
    // own colour is inverted.
    item.color = RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

}  // namespace

void ClearValueRange(CValuePointPair& pair) { pair.first = pair.second = CValuePoint(); }

bool NumberEqualsDouble(const FormulaNumber& number, double d) { return number.m_dValue == d; }
FormulaNumber NumberPlusNumber(const FormulaNumber& a, const FormulaNumber& b) {
    return FormulaNumber(a.m_dValue + b.m_dValue);
}
FormulaNumber DoubleTimesNumber(double d, const FormulaNumber& n) { return FormulaNumber(d * n.m_dValue); }

// No painter is made here, so code that uses m_pPainter has to test it: GetPainterRect then gives
// an empty rectangle and DrawContent returns at once.
CVqMinuteFigure::CVqMinuteFigure() { SetState(kExcludedFromHitTests); }

CVqMinuteFigure::CVqMinuteFigure(const CRect& rect, const CRect& margins) : CVqDrawObj(rect) {
    SetState(kExcludedFromHitTests);
    // The margins are widths taken off each side, not a rectangle in chart coordinates.
    SetPlotRect(CRect(rect.left + margins.left, rect.top + margins.top, rect.right - margins.right,
                      rect.bottom - margins.bottom));
    m_pPainter = std::make_unique<CChartPainterEx>(this);
    m_pPainter->m_dwFlags = painterflag::kInitial;
    m_pPainter->SetHitCode(-1);
    InitTextColorItem(m_indicatorTexts.m_lineAttr);
}

CVqMinuteFigure::~CVqMinuteFigure() {
    // The figure owns the drawings in this list through raw pointers, so one that is taken out
    // elsewhere must be deleted or handed on there.
    for (CUserDrawing* drawing : m_drawings) delete drawing;
}

CChartPainter* CVqMinuteFigure::GetPainter() { return m_pPainter.get(); }

// A rectangle that ends left of or above the origin collapses to zero size at 0: right = -5 sets
// both left and right to 0.
void CVqMinuteFigure::SetPlotRect(const CRect& rect) {
    m_rcPlot = rect;
    if (m_rcPlot.right < 0) m_rcPlot.left = m_rcPlot.right = 0;
    if (m_rcPlot.bottom < 0) m_rcPlot.top = m_rcPlot.bottom = 0;
}

// When the base class reports a move, the whole rectangle becomes the plot, without the
// constructor's margins, and the positions are recalculated for it.
int CVqMinuteFigure::SetRectOnHost(const CRect& rect, CVqView* host) {
    int moved = CVqDrawObj::SetRectOnHost(rect, host);
    if (moved) {
        SetPlotRect(rect);
        RecalAxisScalePos(0);
    }
    return moved;
}

// An empty rectangle does not move the figure: it recalculates the positions, repaints only in
// mode 2 with a host, and gives 1. Any other rectangle is placed as in SetRectOnHost, but without
// recalculating the positions here.
int CVqMinuteFigure::Resize(const CRect& rect, CVqView* host, int mode) {
    if (rect.IsRectEmpty()) {
        RecalAxisScalePos(0);
        if (mode == 2 && host) host->RedrawObject(this);
        return 1;
    }
    int moved = CVqDrawObj::SetRectOnHost(rect, host);
    if (moved) SetPlotRect(rect);
    return moved;
}

// The coordinates depend on what exists: the painter's rectangle as it is without a host, device
// units with a host, and screen units once the host also has a live window.
BOOL CVqMinuteFigure::GetTrackLimitRect(CRect& out, int, int) {
    CVqView* host = GetHost();
    RECT plot = GetPainterRect();
    out = CRect(plot.left, plot.top, plot.right, plot.bottom);
    if (!host) return TRUE;
    out = host->LogicalToDevice(out);
    CWnd* window = host->GetWindowObject();
    if (window && window->GetSafeHwnd()) window->ClientToScreen(&out);
    return TRUE;
}

void CVqMinuteFigure::SetBarCount(int n) {
    m_nBarCount = n;
    RecalAxisScalePos(0);
}

void CVqMinuteFigure::SetRowHeight(int h) {
    m_nRowHeight = h;
    RecalAxisScalePos(0);
}

void CVqMinuteFigure::SetRows(int count, int fixed) {
    m_bFixedRows = fixed;
    m_nRowCount = count;
    // A height of 300 with 6 rows gives 50. A count of 0 keeps the former row height and avoids
    // dividing by zero.
    if (count != 0) m_nRowHeight = m_rcPlot.Height() / count;
    RecalAxisScalePos(0);
}

double CVqMinuteFigure::GetBarX(int bar) const {
    // The position table can be shorter than the bar count, so both limits are tested.
    if (bar < 0 || bar >= m_nBarCount || bar >= static_cast<int>(m_barPos.size())) return -1.0;
    return m_barPos[bar].x;
}

int CVqMinuteFigure::GetColumnX(int index) const {
    // An edge table holds one entry more than there are columns, so index m_nVisibleCount is let
    // through and the table's size decides.
    if (index < 0 || index > m_nVisibleCount || index >= static_cast<int>(m_columnX.size())) return -1;
    return Trunc(m_columnX[index]);
}

// The exact test walks the stored positions and needs the point inside the plot. The other one
// computes a bar from x alone, ignores y, and may give an index below 0 or past the last bar,
// which callers must check.
int CVqMinuteFigure::HitTestBar(int x, int y, BOOL exact) const {
    const CRect& p = m_rcPlot;
    int entries = std::min(m_nBarCount, static_cast<int>(m_barPos.size()));
    if (exact) {
        int left = p.left;
        for (int i = 0; i < entries; ++i) {
            if (i > 0) left = Trunc(m_barPos[i - 1].x);
            // A bar reaches from the previous position to its own, inclusive, and the lower index
            // wins where two meet: with positions 10 and 20, x = 10 is bar 0 and 11 to 20 are bar
            // 1.
            int right = Trunc(m_barPos[i].x + 1);
            if (x >= left && x < right && y >= p.top && y < p.bottom) return i;
        }
        return -1;
    }
    if (m_barPos.empty() || m_nBarCount < 2) return -1;
    double step = static_cast<double>(p.Width() - 2) / (m_nBarCount - 1);
    if (step <= 0) return -1;
    double d = x - FirstBarX();
    // Subtracting 1 keeps points left of the first bar negative: with step 2, d = -1 gives -1.5
    // and so -1, where plain truncation would give bar 0. d = 3 gives bar 1.
    return Trunc(d < 0 ? d / step - 1 : d / step);
}

CValuePoint CVqMinuteFigure::PointToValue(int x, int y, int) {
    int bar = HitTestBar(x, y, FALSE);
    uint32_t date = 0;
    // The x of the value is the bar's date when GetBarDate finds one, otherwise the bar index.
    double px = GetBarDate(bar, date) ? static_cast<double>(date) : static_cast<double>(bar);
    RECT r = GetPainterRect();
    double value = 0.0;
    // With bottom 200, height 200 and a scale of 10 to 20, y = 150 gives 50 / 200 * 10 + 10 =
    // 12.5. A height below 1 leaves the value at 0.
    if (Height(r) >= 1)
        value = static_cast<double>(r.bottom - y) / Height(r) * (m_max.m_dValue - m_min.m_dValue) + m_min.m_dValue;
    return CValuePoint(px, value);
}

// Gives (-1, -1) when the scale has no range; x alone stays -1 with fewer than two bars or no
// positions.
CPoint CVqMinuteFigure::ValueToPoint(const CValuePoint& value) {
    CPoint point(-1, -1);
    if (NumberEqualsDouble(m_max, m_min.m_dValue)) return point;
    const CRect& p = m_rcPlot;
    double range = m_max.m_dValue - m_min.m_dValue;
    // On a scale of 10 to 20 and a height of 200, 12.5 lies 50 pixels above the bottom. A range
    // that truncates to 0 puts the point on the bottom edge.
    int h = Trunc(range) != 0 ? Trunc(p.Height() * (value.y - m_min.m_dValue) / range) : 0;
    point.y = p.bottom - h;
    if (!m_barPos.empty() && m_nBarCount > 1) {
        double step = static_cast<double>(p.Width() - 2) / (m_nBarCount - 1);
        // value.x counts bars here, and half a step is added: with step 2, bar 3 lies 7 pixels
        // right of FirstBarX.
        point.x = Trunc(FirstBarX() + Trunc(value.x * step + step / 2));
    }
    return point;
}

void CVqMinuteFigure::GetBarSpanRect(int first, int last, CRect& out) const {
    out = m_rcPlot;
    // last is exclusive unless it is 0: first 2 and last 5 span bars 2 to 4, widened by one pixel
    // on each side and cut to the plot.
    if (last > 0) --last;
    out.left = std::max(Trunc(GetBarX(std::min(first, last)) - 1), m_rcPlot.left);
    out.right = std::min(Trunc(GetBarX(std::max(first, last)) + 1), m_rcPlot.right);
}

void CVqMinuteFigure::SetKeyName(const char* name) {
    m_strKeyName.Format("%s%i", name ? name : "", static_cast<int>(m_bySubId));
}

BOOL CVqMinuteFigure::CanDraw() const {
    CVqView* host = GetHost();
    if (!host || host->TestHostFlag(kHostNoFigureDrawing)) return FALSE;
    return !m_indicatorTexts.m_strName.IsEmpty();
}

RECT CVqMinuteFigure::GetPainterRect() const {
    return m_pPainter ? m_pPainter->GetPlotRect() : RECT{0, 0, 0, 0};
}

// Returns the index stored in the matching entry, not its place in the table. The table must hold
// at least m_nVisibleCount entries.
int CVqMinuteFigure::FindBarByValue(const BarPosEntry* table, double pitch, int x) const {
    if (!table || pitch == 0 || m_nVisibleCount <= 0) return -1;
    // Starts a little before the estimated entry so that rounding cannot skip it: with the first x
    // at 100, pitch 10 and x = 130, the search starts at entry 1 and matches an evenly spaced
    // entry 3.
    int i = std::max(0, Trunc((x - table[0].x - 1) / pitch - 1));
    for (; i < m_nVisibleCount; ++i) {
        if (std::fabs(table[i].x - x) <= pitch / 2) return table[i].index;
    }
    return -1;
}

void CVqMinuteFigure::SetValueFormat(int divisor, int decimals, BOOL clamp) {
    m_nPriceDivisor = divisor;
    m_nDecimals = decimals;
    CEnvironment* env = GetEnvironment();
    // The clamp can only lower the decimals: 3 becomes 2 when the environment allows 2, while 1
    // stays 1.
    if (clamp && env) m_nDecimals = std::min(m_nDecimals, env->GetPriceDecimals());
}

BOOL CVqMinuteFigure::HasIndicator(const char* name) const {
    // Matches any part of the key name, so "MA" is also found in "MACD2".
    return name && m_strKeyName.Find(name) >= 0;
}

// range receives the truncated maximum as its x and the truncated minimum as its y.
void CVqMinuteFigure::RectToValues(CValuePointPair& out, const CRect& rect, CValuePoint* range) {
    if (range) *range = CValuePoint(Trunc(m_max.m_dValue), Trunc(m_min.m_dValue));
    out.first = PointToValue(rect.left, rect.top, 0);
    out.second = PointToValue(rect.right, rect.bottom, 0);
}

void CVqMinuteFigure::ValuesToRect(CRect& out, const CValuePointPair& pair, int) {
    CPoint a = ValueToPoint(pair.first);
    CPoint b = ValueToPoint(pair.second);
    out = CRect(a.x, a.y, b.x, b.y);
}

// The result per row goes to out, which keeps its old value when there are no rows; the return
// value is the range itself.
double CVqMinuteFigure::ValuePerRow(double range, double& out) const {
    if (m_nRowCount > 0) out = range / m_nRowCount;
    return range;
}

void CVqMinuteFigure::DrawContent(CDC* dc, int) {
    if (!CanDraw() || !m_pPainter || !dc) return;
    m_pPainter->BeginDraw(dc);
    m_nLineDrawResult = 0;
    m_pPainter->EndDraw();
}

// ---- series scans ----

namespace {

int BarField(const BarRecord& bar, int field) {
    switch (field) {
    case 1: return bar.m_nOpen;
    case 2: return bar.m_nHigh;
    case 3: return bar.m_nLow;
    case 4: return bar.m_nClose;
    case 5: return static_cast<int>(bar.m_dwVolume);
    case 6: return bar.m_nAmount;
    // INT_MAX marks a field without a value, and the scans below skip it.
    default: return INT_MAX;
    }
}

}  // namespace

// Field 2 restarts the maximum and field 3 the minimum; everything else continues from the
// caller's values, which must be seeded. Scanning field 2 and then field 3 leaves the highest high
// and the lowest low.
void ScanBarField(int field, const BarRecord* bars, int from, int to, int& maxIndex, int& minIndex, int& max,
                  int& min) {
    if (field == 2) max = INT_MIN;
    if (field == 3) min = INT_MAX;
    if (!bars) return;
    for (int i = std::max(from, 0); i < to; ++i) {
        // A bar without a date does not count, so an empty record cannot become the low.
        if (bars[i].m_dwDate == 0) continue;
        int v = BarField(bars[i], field);
        if (v == INT_MAX) continue;
        if (v > max) max = v, maxIndex = i;
        if (v < min) min = v, minIndex = i;
    }
}

double SumBarField(int field, const BarRecord* bars, int from, int to) {
    double sum = 0;
    bool added = false;
    // Here to is included, unlike in the scans: from 2 to 4 adds three bars.
    for (int i = std::max(from, 0); bars && i <= to; ++i) {
        int v = BarField(bars[i], field);
        if (v == INT_MAX) continue;
        sum += v;
        added = true;
    }
    // INT_MIN tells "nothing added" apart from a real sum of 0.
    return added ? sum : static_cast<double>(INT_MIN);
}

// max goes in by value and comes back as the result, while min is updated in place, so calls can
// be chained over several series.
int ScanIntMax(const int32_t* values, int from, int to, int max, int& min) {
    for (int i = std::max(from, 0); values && i < to; ++i) {
        if (values[i] == INT_MAX) continue;
        max = std::max(max, values[i]);
        min = std::min(min, values[i]);
    }
    return max;
}

int ScanIntSeries(const int32_t* values, int from, int to, int max, FormulaNumber& min) {
    for (int i = std::max(from, 0); values && i < to; ++i) {
        if (values[i] == INT_MAX) continue;
        max = std::max(max, values[i]);
        if (values[i] < min.m_dValue) min.m_dValue = values[i];
    }
    return max;
}

// Restarts both extremes, unlike ScanNumberSeries, which continues from the caller's. Without a
// valid entry both indexes stay -1; equal values keep the first index.
void ScanNumberSeriesAt(const FormulaNumber* series, int from, int to, double& min, double& max, int& minIndex,
                        int& maxIndex) {
    min = INT_MAX;
    max = INT_MIN;
    minIndex = maxIndex = -1;
    for (int i = std::max(from, 0); series && i < to; ++i) {
        double v = series[i].m_dValue;
        if (v == InvalidFormulaValue || std::isnan(v)) continue;
        if (v < min) min = v, minIndex = i;
        if (v > max) max = v, maxIndex = i;
    }
}

FormulaNumber ScanNumberSeries(const FormulaNumber* series, int from, int to, const FormulaNumber& max,
                               FormulaNumber& min) {
    double top = max.m_dValue;
    for (int i = std::max(from, 0); series && i < to; ++i) {
        double v = series[i].m_dValue;
        if (v == InvalidFormulaValue || std::isnan(v)) continue;
        top = std::max(top, v);
        if (v < min.m_dValue) min.m_dValue = v;
    }
    return FormulaNumber(top);
}

// The seed selects the measure: non-zero gives the largest distance from base on either side, but
// at least the seed; 0 gives the highest value minus base. With base 100 and values 90 and 103,
// seed 1 gives 10 and seed 0 gives 3.
int MaxDeviation(const int32_t* values, int from, int to, int base, int seed) {
    bool any = false;
    int64_t largest = seed;
    int64_t top = 0;
    for (int i = std::max(from, 0); values && i < to; ++i) {
        if (values[i] == INT_MAX) continue;
        any = true;
        if (seed != 0) largest = std::max<int64_t>(largest, std::llabs(int64_t{values[i]} - base));
        else top = std::max<int64_t>(top, values[i]);
    }
    if (!any) return 0;
    int64_t r = seed != 0 ? largest : top - base;
    return static_cast<int>(std::clamp<int64_t>(r, INT_MIN, INT_MAX));
}

// The seed works the other way round from MaxDeviation: with base 100 and values 90 and 103, seed
// 1 gives the highest value minus base, 3, and seed 0 the largest distance among positive values,
// 10.
int MaxRecordDeviation(const BYTE* records, int from, int to, int base, int seed) {
    constexpr int kRecordSize = 10;
    int64_t largest = seed;
    int64_t deviation = 0;
    for (int i = std::max(from, 0); records && i < to; ++i) {
        int32_t v;
        // The value is the first four bytes of a 10-byte record and may be unaligned, so it is
        // copied out rather than read through an int pointer.
        std::memcpy(&v, records + static_cast<size_t>(i) * kRecordSize, sizeof(v));
        if (v == INT_MAX) continue;
        if (seed != 0) largest = std::max<int64_t>(largest, v);
        else if (v > 0) deviation = std::max<int64_t>(deviation, std::llabs(int64_t{v} - base));
    }
    int64_t r = seed != 0 ? largest - base : deviation;
    // The difference is formed in 64 bits and limited to the int range only here, so it cannot
    // overflow on the way.
    return static_cast<int>(std::clamp<int64_t>(r, INT_MIN, INT_MAX));
}
