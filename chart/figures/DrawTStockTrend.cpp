/*
 * Draws a stock's intraday lines on an axis symmetric around the previous close, and further
 * stocks as overlays on it. OnUpdate turns the largest deviation into a step per row,
 * ApplySharedValue publishes the step or a percentage through the page, and CurrentStep reads the
 * percentage back so that figures on one page agree. Drawing and PriceToY both take their limits
 * from ScaleBounds. Series pointers are borrowed and must stay valid until the next update. The
 * saved scale mode and the selected overlay are shared by the whole program.
 */
#include "chart/figures/DrawTStockTrend.h"
#include "chart/figures/TrendFigureDrawing.h"
#include "chart/figures/TrendTimeColumns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/EnvItems.h"
#include "chart/figures/TrendLineSet.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "platform/ui/Dc.h"

namespace {

constexpr DWORD kStateMini = 0x4000;
constexpr DWORD kStateHistory = 0x800000;
constexpr DWORD kStateTick = 0x400000;
constexpr int kNoValue = 0x7FFFFFFF;
constexpr SHORT kAverageItem = 32;     // 均线
constexpr SHORT kPriceLineItem = 30;   // 分时图, 价格线

// Program-wide saved state of ToggleScaleMode.
double g_savedScale = 0.0;
// The flag, not the value, tells whether something is saved, because 0.0 is also a possible scale
// value.
bool g_scaleSaved = false;

// The largest |value - base| over positive values of [from, to).
int SlotDeviation(const PriceSlot* slots, int from, int to, int base) {
    int best = 0;
    if (!slots) return 0;
    for (int i = std::max(from, 0); i < to; ++i) {
        // An empty slot would otherwise count as a deviation of the whole base: price 0 against
        // base 1000 would give 1000.
        if (slots[i].price < 1) continue;
        best = std::max(best, std::abs(slots[i].price - base));
    }
    return best;
}

int ValueDeviation(const int32_t* values, int from, int to, int base) {
    int best = 0;
    if (!values) return 0;
    for (int i = std::max(from, 0); i < to; ++i) {
        if (values[i] == kNoValue || values[i] < 1) continue;
        best = std::max(best, std::abs(values[i] - base));
    }
    return best;
}

// One-sided: values below the base add nothing. With base 1000, the values 1030 and 940 give 30
// here but 60 in ValueDeviation.
int HighestAbove(const int32_t* values, int from, int to, int base) {
    int best = 0;
    if (!values) return 0;
    for (int i = std::max(from, 0); i < to; ++i)
        if (values[i] != kNoValue) best = std::max(best, values[i] - base);
    return best;
}

}  // namespace

CDrawTStockTrend::CDrawTStockTrend() = default;

CDrawTStockTrend::CDrawTStockTrend(const CRect& rect, const CRect& margins, DWORD style)
    : CDrawTechKLine(rect, margins, -1, 2) {
    m_pStock.reset();
    m_bEnabled = 1;
    m_nRowParity = 2;
    m_nTitleValuesIndent = 0;
    if (CChartPainterEx* painter = GetPainterEx()) painter->SetFlags(kTrendPainterStyle | style);
    // During construction the call reaches this class's version, even when a derived figure is
    // being built.
    RecalAxisScalePos(0);
    SetName("[分时走势]");
}

CDrawTStockTrend::~CDrawTStockTrend() = default;

// Gives null when there is no owner or the owner is not a trend page, so callers have to test it.
ITrendPage* CDrawTStockTrend::TrendOwner() const { return dynamic_cast<ITrendPage*>(GetOwner()); }

CString CDrawTStockTrend::GetName() const {
    ITrendPage* page = TrendOwner();
    if (page && (page->TrendPageState() & kStateTick)) return CString("[TICK图]");
    return CDrawTechKLine::GetName();
}

void CDrawTStockTrend::SetStockRecord(const StockInfo* record) {
    if (!record) {
        m_pStock.reset();
        return;
    }
    // The figure keeps its own copy, so the caller's record need not outlive the call.
    m_pStock = std::make_unique<StockInfo>(*record);
}

bool CDrawTStockTrend::GetBarTimeText(int bar, CString& out, int) const {
    return TrendSlotTime(TrendOwner(), bar, out);
}

int CDrawTStockTrend::MinimumDeviation() const {
    if (m_nDecimals <= 0) return 0;
    // One displayed price step in raw units: divisor 1000 with 2 decimals gives 10, so 8 rows need
    // a deviation of at least 4 * 10 = 40.
    const double step = m_nPriceDivisor / std::pow(10.0, m_nDecimals);
    return SaturatedTrunc(m_nPrevClose + (m_nRowCount / 2) * step + 0.5) - m_nPrevClose;
}

void CDrawTStockTrend::ApplySharedValue(double* shared) {
    if (!shared) return;
    ITrendPage* page = TrendOwner();
    const BYTE mode = page && page->TrendScaleMode() ? *page->TrendScaleMode() : kScaleOwn;
    if (!page || mode == kScaleOwn) {
        *shared = m_dValuePerRow;
    } else if (mode == kScalePercent) {
        if (m_nPrevClose != 0) {
            const double top = SaturatedTrunc(m_nPrevClose + (m_nRowCount / 2) * m_dValuePerRow + 0.5);
            *shared = std::max(*shared, (top - m_nPrevClose) / m_nPrevClose);
        }
    } else {
        *shared = 0.1;
    }
}

void CDrawTStockTrend::OnUpdate(const TrendUpdate* update, double* shared, CVqView* host) {
    if (!update) return;
    m_nPointCount = update->count;
    if (update->count == 0) {
        // The deviation must be dropped here, because later updates may only widen the stored one.
        m_nMaxDeviation = 0;
        m_nPrevClose = 0;
        m_pPriceSlots = nullptr;
        m_pAverage = nullptr;
        m_pLineSet = nullptr;
        m_dValuePerRow = 0;
        if (shared) *shared = 0;
        return;
    }
    const int n = update->seriesCount;
    const void* const* s = update->series;
    m_pPriceSlots = s && n > 0 ? static_cast<const PriceSlot*>(s[0]) : nullptr;
    m_pAverage = s && n > 1 ? static_cast<const int32_t*>(s[1]) : nullptr;
    m_pLineSet = s && n > 2 ? static_cast<TrendLineSet*>(const_cast<void*>(s[2])) : nullptr;
    // The fourth entry is not read as data; its being non-null lets the average line widen the
    // scale.
    const bool averageInScale = s && n > 3 && s[3] != nullptr;
    const int oldClose = m_nPrevClose;
    m_nPrevClose = update->prevClose;
    // MinimumDeviation reads m_nPrevClose, so the new close has to be stored first.
    const int minimum = MinimumDeviation();
    const int from = update->firstSlot, to = update->count;
    const int P = m_nPrevClose;

    if (!m_pLineSet) {
        const int slotDev = SlotDeviation(m_pPriceSlots, from, to, P);
        // When high and low coincide, the deviation is taken afresh from the scanned slots instead
        // of widening the stored one, so the scale can shrink here.
        if (update->high == update->low && update->high != 0) {
            int dev = slotDev;
            if (averageInScale) {
                if (dev != 0) dev = std::max(dev, ValueDeviation(m_pAverage, from, to, P));
                else dev = std::max(dev, HighestAbove(m_pAverage, from, to, P));
            }
            m_nMaxDeviation = dev;
        } else if (update->high == 0 || update->low == 0) {
            // A high or low of 0 is left out of the sum: close minus a low of 0 would be the whole
            // close and would flatten the line.
            int dev = std::max(m_nMaxDeviation, slotDev);
            if (averageInScale) dev = std::max(dev, ValueDeviation(m_pAverage, from, to, P));
            m_nMaxDeviation = dev;
        } else {
            // With close 1000, high 1035, low 980, slot deviation 30 and a stored 20, the result
            // is 35.
            m_nMaxDeviation = std::max({m_nMaxDeviation, update->high - P, P - update->low, slotDev});
        }
    } else {
        // With a line set the deviation starts anew at each update. The lines add only their rises
        // above the close; falls count through the low.
        int dev = (update->high < 1 || update->low < 1) ? 0 : std::max(update->high - P, P - update->low);
        for (const auto& entry : m_pLineSet->Lines()) {
            const TrendLine& line = *entry.second;
            if (!line.HasData()) continue;
            // A line may hold fewer values than the update has slots, so the scan stops at its own
            // end.
            const int end = std::min<int>(to, static_cast<int>(line.data.size()));
            dev = std::max(dev, HighestAbove(line.data.data(), from, end, P));
        }
        m_nMaxDeviation = dev;
    }
    m_rcUpdate.SetRectEmpty();
    // With decimals and rows present, this keeps the scale open when the price has not moved;
    // DrawContent draws no lines when top and bottom coincide.
    m_nMaxDeviation = std::max(m_nMaxDeviation, minimum);
    // The axis covers the deviation on both sides: 40 over 8 rows gives 80 / 8 = 10.
    if (m_nRowCount > 0) m_dValuePerRow = 2.0 * m_nMaxDeviation / m_nRowCount;
    if (CChartPainterEx* painter = GetPainterEx()) {
        m_rcUpdate = CRect(painter->GetPlotRect());
        if (oldClose != m_nPrevClose) m_rcUpdate.top = 0;
    }
    // This has to follow the step calculation, since the published value is derived from
    // m_dValuePerRow.
    ApplySharedValue(shared);
    if (host) host->RedrawObject(this);
}

void CDrawTStockTrend::LayoutTimeColumns() { LayoutTrendTimeColumns(*this, TrendOwner()); }

void CDrawTStockTrend::RecalAxisScalePos(int keep) {
    CDrawTechKLine::RecalAxisScalePos(keep);
    LayoutTimeColumns();
    if (m_nRowCount > 0) m_dValuePerRow = 2.0 * m_nMaxDeviation / m_nRowCount;
    if (ITrendPage* page = TrendOwner()) ApplySharedValue(page->TrendScaleValue());
}

double CDrawTStockTrend::CurrentStep() const {
    ITrendPage* page = TrendOwner();
    const BYTE mode = page && page->TrendScaleMode() ? *page->TrendScaleMode() : kScaleOwn;
    if (!page || mode == kScaleOwn || !page->TrendScaleValue()) return m_dValuePerRow;
    // ScaleBounds uses rows / 2 on each side, so an odd row is left out here too. For 9 rows,
    // close 1000 and a shared 0.1 the step is 200 / 8 = 25, and 4 rows reach exactly 1100 and 900.
    const int evenRows = m_nRowCount - m_nRowCount % 2;
    if (evenRows <= 0) return m_dValuePerRow;
    return 2.0 * m_nPrevClose * *page->TrendScaleValue() / evenRows;
}

void CDrawTStockTrend::ScaleBounds(int& top, int& bottom) const {
    const double step = CurrentStep();
    top = SaturatedTrunc(m_nPrevClose + (m_nRowCount / 2) * step);
    bottom = SaturatedTrunc(m_nPrevClose - (m_nRowCount / 2) * step);
}

int CDrawTStockTrend::PriceToY(int32_t price) {
    int top = 0, bottom = 0;
    ScaleBounds(top, bottom);
    return TrendValueToY(GetPainterEx(), top, bottom, price);
}

int CDrawTStockTrend::ScaleState(TrendScaleState* state, int write) {
    if (!state) return 0;
    if (!write) {
        state->step = m_dValuePerRow;
        state->maxDeviation = m_nMaxDeviation;
        state->prevClose = m_nPrevClose;
        return 1;
    }
    // The exact comparison works because a double holds this integer without rounding. A write
    // leaves the page's shared value alone, so in the percentage modes CurrentStep still follows
    // the page.
    if (state->step != static_cast<double>(kNoValue)) m_dValuePerRow = state->step;
    if (state->maxDeviation != kNoValue) m_nMaxDeviation = state->maxDeviation;
    if (state->prevClose != kNoValue) m_nPrevClose = state->prevClose;
    if (CVqView* host = GetHost()) host->RedrawObject(this);
    return 1;
}

// From percentage mode at 0.04, requesting the limit saves 0.04 and sets 0.1; requesting it again
// restores percentage mode at 0.04. From own mode with nothing saved, the first request sets the
// limit and the second returns to own mode with value 0.
void CDrawTStockTrend::ToggleScaleMode(double* value, BYTE* mode, int requested) {
    if (!value || !mode) return;
    if (requested == kScaleLimit && *mode == kScalePercent) {
        *mode = kScaleLimit;
        g_savedScale = *value;
        g_scaleSaved = true;
    } else if (requested == kScaleLimit && g_scaleSaved) {
        *mode = kScalePercent;
        *value = g_savedScale;
        g_savedScale = 0.0;
        g_scaleSaved = false;
        // Returning here keeps the last line from overwriting the restored value with 0.0.
        return;
    } else if (*mode == kScaleLimit) {
        *mode = kScaleOwn;
    } else {
        *mode = static_cast<BYTE>(requested);
    }
    *value = *mode == kScaleLimit ? 0.1 : 0.0;
}

void CDrawTStockTrend::ResetSavedScaleMode() {
    g_savedScale = 0.0;
    g_scaleSaved = false;
}

void CDrawTStockTrend::DrawSeries(CChartPainterEx* painter, const std::vector<BarPosition>& positions, int n,
                                  int top, int bottom) {
    const int count = std::min<int>(n + m_nReplayOffset, static_cast<int>(positions.size()));
    // A line set replaces the price and average lines; they are not drawn beside it.
    if (m_pLineSet) {
        for (const auto& entry : m_pLineSet->Lines()) {
            const TrendLine& line = *entry.second;
            if (!line.HasData() || !line.attr) continue;
            ValueLineBlock block = TrendLineBlock(
                positions,
                std::min<int>({n, static_cast<int>(positions.size()), static_cast<int>(line.data.size()) - m_nFirstBar}),
                top, bottom, line.attr);
            // The block's count is bounded by this line's own length: 100 values with first bar 80
            // leave 20 to draw.
            block.values = line.data.data() + m_nFirstBar;
            painter->DrawValueLine(block);
        }
        return;
    }
    // The average goes first so that the price line lies on top where they cross.
    if (m_pAverage) {
        ValueLineBlock block = TrendLineBlock(positions, count, top, bottom, chartenv::Color(kAverageItem));
        block.values = m_pAverage + m_nFirstBar;
        painter->DrawValueLine(block);
    }
    if (m_pPriceSlots) {
        ValueLineBlock block = TrendLineBlock(positions, count, top, bottom, chartenv::Color(kPriceLineItem));
        block.priceSlots = m_pPriceSlots + m_nFirstBar;
        painter->DrawTickLine(block);
    }
}

void CDrawTStockTrend::DrawTitle(CChartPainterEx* painter) {
    if (!CanDraw() || m_pIndicator) {
        m_nTitleValuesIndent = 0;
        return;
    }
    if (ITrendPage* page = TrendOwner()) {
        m_nTitleValuesIndent = page->DrawTrendTitle(painter) - 70;
        return;
    }
    // Only a figure without a page gets here and draws its title from its own texts.
    IndicatorTitleRecord record;
    record.name = m_indicatorTexts.m_strName;
    record.titleColor = chartenv::ColorValue(chartenv::kTitle);
    m_nLineDrawResult = painter->DrawIndicatorTitle(this, record, nullptr, m_nCursorBar, 2, 0, 0, 0, 0);
}

void CDrawTStockTrend::DrawContent(CDC* dc, int) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter || !IsVisible() || !m_bEnabled || m_nBarCount < 1) return;
    if (TestState(kStateMini) && TestState(kStateHistory)) return;
    // With 50 points filled and first bar 60 the count would be -10; clamped to 0, the figure
    // still gets its frame and title.
    const int n = std::max(0, std::min({m_nBarCount - m_nFirstBar, m_nVisibleCount, m_nPointCount - m_nFirstBar}));
    int top = 0, bottom = 0;
    ScaleBounds(top, bottom);
    BeginTrendDrawing(*this, *painter, dc, top, bottom, CurrentStep(), m_nPrevClose);
    if (n > 0 && top > bottom) DrawSeries(painter, PositionTable(), n, top, bottom);
    DrawTitle(painter);
    painter->EndDraw();
}

// ---- overlay ---------------------------------------------------------------------------

namespace {
int16_t g_selectedOverlay = -1;
}

CDrawTOverlayTrend::CDrawTOverlayTrend(const CRect& rect, const CRect& margins, DWORD style)
    : CDrawTStockTrend(rect, margins, style) {}

CDrawTOverlayTrend::~CDrawTOverlayTrend() = default;

void CDrawTOverlayTrend::ResetSeries(int capacity) {
    capacity = std::max(capacity, 0);
    // Assigning may move the storage, so series pointers taken from these vectors earlier must be
    // handed over again before drawing. The clamp above matters because a negative capacity would
    // become a huge size_t.
    m_slots.assign(static_cast<size_t>(capacity), PriceSlot{});
    m_volume.assign(static_cast<size_t>(capacity), 0);
    m_average.assign(static_cast<size_t>(capacity), 0);
    m_nLastTotal = 0;
    m_dAmount = 0.0;
    SetBarCount(capacity);
}

void CDrawTOverlayTrend::SetSelected(int16_t id) { g_selectedOverlay = id; }
int16_t CDrawTOverlayTrend::SelectedId() { return g_selectedOverlay; }
BOOL CDrawTOverlayTrend::IsSelected() const { return g_selectedOverlay == m_nOverlayId; }

int CDrawTOverlayTrend::HitTestTitle(DWORD span, int x, int y) {
    CChartPainterEx* painter = GetPainterEx();
    if (!painter) return 0;
    // A span of 0x00500064 means left 100 and width 80, so x from 100 to 179 hits.
    const int left = static_cast<int16_t>(span & 0xFFFF);
    const int width = static_cast<int16_t>(span >> 16);
    const RECT title = painter->GetTitleRect();
    if (x < left || x >= left + width || y < title.top || y >= title.top + 20) return 0;
    SetSelected(static_cast<int16_t>(m_nOverlayId));
    if (CVqView* host = GetHost()) host->RedrawObject(this);
    return 1;
}

// Only the overlay's price line, in its colour, over the main figure's grid.
void CDrawTOverlayTrend::DrawContent(CDC* dc, int) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter || !m_bEnabled || m_nBarCount < 1 || !m_pPriceSlots) return;
    const int n = std::max(0, std::min({m_nBarCount - m_nFirstBar, m_nVisibleCount, m_nPointCount - m_nFirstBar}));
    int top = 0, bottom = 0;
    // In percentage mode the overlay uses its own close with the shared value: at 0.04, close 500
    // gives 480 to 520 on the same rows where a main close of 1000 gives 960 to 1040.
    ScaleBounds(top, bottom);
    if (n <= 0 || top <= bottom) return;
    // No background or grid is drawn here, so the overlay has to be painted after the main figure.
    painter->BeginDraw(dc);
    painter->SetValueRange(bottom, top, CurrentStep(), m_nPrevClose, m_nPriceDivisor, m_nDecimals, -1);
    const std::vector<BarPosition> positions = PositionTable();
    ValueLineBlock block = TrendLineBlock(positions, std::min<int>(n, static_cast<int>(positions.size())), top, bottom,
                                          m_pColor ? m_pColor : chartenv::Color(kPriceLineItem));
    block.priceSlots = m_pPriceSlots + m_nFirstBar;
    painter->DrawTickLine(block);
    painter->EndDraw();
}
