/*
 * Draws the intraday line of an index on a scale symmetric about the previous close, with a second
 * line and centred sticks when their series are supplied. OnUpdate takes in the series, widens the
 * scale if needed and asks for a redraw; the drawing calls then turn the scale into top and bottom
 * values and hand blocks to the painter. Updates and drawing share the series pointers, the base
 * value and the value per row, so an update must come before anything is drawn.
 */
#include "chart/figures/DrawTMajorIndexTrend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "app/EnvironmentServices.h"
#include "chart/figures/DrawTStockTrend.h"
#include "chart/figures/TrendFigureDrawing.h"
#include "chart/figures/TrendTimeColumns.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "platform/Archive.h"
#include "platform/ui/Dc.h"

namespace {
constexpr SHORT kPriceLineItem = 30;  // 分时图, 价格线
constexpr SHORT kAverageItem = 32;    // 均线
constexpr DWORD kIndexPainterStyle = 0x4700;
constexpr int kNoValue = 0x7FFFFFFF;

int Distance(int64_t value, int64_t base) {
    // The distance is taken in 64 bits and capped at the largest int, so extreme values cannot
    // wrap.
    return static_cast<int>(std::min<int64_t>(std::llabs(value - base), 0x7FFFFFFF));
}

void LogSignature(const char* signature) {
    const CString text(signature);
    WriteErrorLog(text.GetString(), text.GetLength());
}
}  // namespace

CDrawTMajorIndexTrend::CDrawTMajorIndexTrend() = default;

CDrawTMajorIndexTrend::CDrawTMajorIndexTrend(const CRect& rect, const CRect& margins, DWORD style)
    : CDrawTechKLine(rect, margins, -1, 2) {
    m_nRowParity = 2;
    m_nTitleValuesIndent = 0;
    if (CChartPainterEx* painter = GetPainterEx()) painter->SetFlags(kIndexPainterStyle | style);
    RecalAxisScalePos(0);
    SetName("[大盘-分时走势]");
}

CDrawTMajorIndexTrend::~CDrawTMajorIndexTrend() = default;

// The figure keeps nothing of its own in a page file.
void CDrawTMajorIndexTrend::Serialize(CArchive& ar) { (void)ar.IsStoring(); }

bool CDrawTMajorIndexTrend::GetBarTimeText(int bar, CString& out, int) const {
    return TrendSlotTime(TrendOwner(), bar, out);
}

// No exception leaves this call: it is logged by signature, and fields already changed by Update
// keep their new values.
void CDrawTMajorIndexTrend::OnUpdate(const TrendUpdate* update, CVqView* host) {
    try {
        Update(update, host);
    } catch (...) {
        LogSignature("void CDrawTMajorIndexTrend::OnUpdate(void* pNewData, CVqView* pView)");
    }
}

void CDrawTMajorIndexTrend::Update(const TrendUpdate* update, CVqView* host) {
    if (!update) return;
    m_nCount = update->count;
    // An empty update drops the series and the deviation, so the next one starts its scale afresh.
    // It returns without asking for a redraw.
    if (update->count == 0) {
        m_nMaxDeviation = 0;
        m_dValuePerRow = 0;
        m_pSlots = nullptr;
        m_pSecondLine = m_pBars = nullptr;
        return;
    }
    const int n = update->seriesCount;
    const void* const* s = update->series;
    // The series are borrowed, not copied: they must stay valid until the next update replaces the
    // pointers. A series not supplied becomes null and is skipped in drawing.
    m_pSlots = s && n > 0 ? static_cast<const PriceSlot*>(s[0]) : nullptr;
    m_pSecondLine = s && n > 1 ? static_cast<const int32_t*>(s[1]) : nullptr;
    m_pBars = s && n > 2 ? static_cast<const int32_t*>(s[2]) : nullptr;
    const int oldBase = m_nBaseValue, oldDeviation = m_nMaxDeviation;
    m_nBaseValue = update->prevClose;
    const int base = m_nBaseValue;
    // The search starts from the previous maximum and looks only at slots from firstSlot on, so
    // the scale never shrinks between non-empty updates.
    int deviation = m_nMaxDeviation;
    for (int i = std::max(update->firstSlot, 0); i < update->count; ++i) {
        if (m_pSlots && m_pSlots[i].price > 0) deviation = std::max(deviation, Distance(m_pSlots[i].price, base));
        // Non-positive values and kNoValue are gaps; counting kNoValue would blow the scale up to
        // the int limit.
        if (m_pSecondLine && m_pSecondLine[i] > 0 && m_pSecondLine[i] != kNoValue)
            deviation = std::max(deviation, Distance(m_pSecondLine[i], base));
    }
    m_nMaxDeviation = deviation;
    m_rcUpdate.SetRectEmpty();
    // With the scale unchanged, the update rectangle is just the plot; otherwise it takes in the
    // axis labels as well.
    if (deviation == oldDeviation && base == oldBase) {
        if (CChartPainterEx* painter = GetPainterEx()) m_rcUpdate = CRect(painter->GetPlotRect());
    } else {
        // Widened to the next whole percent of the base (to 0.01 %).
        if (base != 0 && (static_cast<int64_t>(deviation) * 10000 / base) % 100 != 0) {
            // With base 3000 and deviation 50, the test gives 166, not a multiple of 100, so 1.67
            // % becomes 2 % and the deviation 60. Storing 60 as the maximum means later prices
            // within 60 of the base leave the scale alone.
            m_dScaledDeviation = base * (std::trunc(deviation * 100.0 / base) + 1) / 100.0;
            m_nMaxDeviation = SaturatedTrunc(m_dScaledDeviation);
        } else {
            m_dScaledDeviation = deviation;
        }
        // The rows span the deviation both above and below the base, hence the factor 2: 60 over 8
        // rows gives 15 per row.
        if (m_nRowCount > 0) m_dValuePerRow = m_dScaledDeviation * 2.0 / m_nRowCount;
        m_rcUpdate = GetBoundsRect();
        m_rcUpdate.top = 0;
    }
    if (host) host->RedrawObject(this);
}

void CDrawTMajorIndexTrend::RecalAxisScalePos(int keep) {
    try {
        CDrawTechKLine::RecalAxisScalePos(keep);
        LayoutTrendTimeColumns(*this, TrendOwner());
        // The base class's layout may change the row count, so the value per row is worked out
        // again from the kept deviation.
        if (m_pSlots && m_nRowCount > 0) m_dValuePerRow = m_dScaledDeviation * 2.0 / m_nRowCount;
    } catch (...) {
        LogSignature("void CDrawTMajorIndexTrend::RecalAxisScalePos()");
    }
}

// Half the rows lie on each side of the base: base 3000, 8 rows and 15 per row give 3060 and 2940.
// The half is an integer division, so an odd row is dropped.
void CDrawTMajorIndexTrend::ScaleBounds(int& top, int& bottom) const {
    top = SaturatedTrunc(m_nBaseValue + (m_nRowCount / 2) * m_dValuePerRow + 0.5);
    bottom = SaturatedTrunc(m_nBaseValue - (m_nRowCount / 2) * m_dValuePerRow + 0.5);
}

int CDrawTMajorIndexTrend::ValueToY(int32_t value) {
    int top = 0, bottom = 0;
    ScaleBounds(top, bottom);
    return TrendValueToY(GetPainterEx(), top, bottom, value);
}

void CDrawTMajorIndexTrend::DrawContent(CDC* dc, int) {
    if (m_nRowCount <= 0 || !m_pSlots) return;
    // The smallest of the slots left, the visible slots and the data left keeps the drawing within
    // all three.
    const int n = std::min({m_nBarCount - m_nFirstBar, m_nVisibleCount, m_nCount - m_nFirstBar});
    DrawRange(dc, m_nFirstBar, n);
}

void CDrawTMajorIndexTrend::DrawPlain(CDC* dc, int start, int count) {
    if (m_nRowCount <= 0 || !m_pSlots) return;
    // The count is measured from the first visible bar, so what lies before start is taken off:
    // first bar 10, start 15 and count 20 leave 15.
    DrawRange(dc, start, count - (start - m_nFirstBar));
}

void CDrawTMajorIndexTrend::DrawRange(CDC* dc, int first, int n) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter) return;
    int top = 0, bottom = 0;
    ScaleBounds(top, bottom);
    BeginTrendDrawing(*this, *painter, dc, top, bottom, m_dValuePerRow, m_nBaseValue);
    const std::vector<BarPosition> positions = PositionTable();
    n = std::min<int>(n, static_cast<int>(positions.size()));
    first = std::max(first, 0);
    // A flat scale, as before a deviation is known, draws no lines, but the title and EndDraw
    // below still run.
    if (n > 0 && top > bottom) {
        ValueLineBlock line = TrendLineBlock(positions, n, top, bottom, chartenv::Color(kPriceLineItem));
        line.priceSlots = m_pSlots + first;
        painter->DrawTickLine(line);
        if (m_pBars) {
            CentredSticksBlock bars;
            bars.positions = positions.data();
            bars.values = m_pBars + first;
            bars.count = n;
            bars.scale = kIndexBarRange;
            bars.risePen = chartenv::Color(chartenv::kRise);
            bars.fallPen = chartenv::Color(chartenv::kFall);
            painter->DrawCentredSticks(bars);
        }
        if (m_pSecondLine) {
            ValueLineBlock second = line;
            // The copied block still points at the price slots; clearing that leaves the plain
            // values as this line's only source.
            second.priceSlots = nullptr;
            second.values = m_pSecondLine + first;
            second.pen = chartenv::Color(kAverageItem);
            painter->DrawValueLine(second);
        }
    }
    if (ITrendPage* page = TrendOwner()) m_nTitleValuesIndent = page->DrawTrendTitle(painter) - 70;
    painter->EndDraw();
}
