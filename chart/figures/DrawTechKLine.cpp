/*
 * Lays out bar figures, maps bars and values to pixels and back, and handles scrolling, zooming
 * and vertical dragging. A layout runs through RecalAxisScalePos, which measures the plot, places
 * bars and rows, settles the first visible bar and then informs the painter. Fixed figures spread
 * their bars over the whole plot, while scrolling figures show a window that starts at m_nFirstBar
 * and uses a pitch chosen by zoom level. The indicator supplies the vertical range, which ScrollTo
 * refreshes for the visible bars. Mouse drags enter at DragScroll and reach the figures as event
 * codes in OnGroupEvent.
 */
#include "chart/figures/DrawTechKLine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "chart/figures/DragObjManager.h"
#include "chart/figures/ObjButtonBar.h"
#include "chart/framework/VqView.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/regions/CutTechAnalysis.h"
#include "app/Environment.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {

// Pixels from one bar to the next, indexed by zoom level. The 0.01 at level 0 is a marker, not a
// real pitch: LayoutScrolling replaces it with one computed from the plot width.
constexpr float kNormalPitch[kZoomLevelCount] = {0.01f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 30, 45, 60, 70, 80};
constexpr float kCompactPitch[kZoomLevelCount] = {20,  30,  40,  50,  60,  70,  80,  90, 100,
                                                  110, 120, 123, 140, 150, 160, 170, 180};
constexpr float kFitAllPitch = 0.01f;
constexpr int kTitleStrip = 14;
constexpr int kFitAllLimit = 10000;
constexpr DWORD kHostPanMode = 0x8000;
constexpr DWORD kPainterAxisFlags = 0x50050;
constexpr DWORD kPainterLeftAxis = 0x10010;

// A plain cast of a double outside the int range is undefined in C++, so large values are held at
// the int limits. NaN and both infinities give 0.
int Trunc(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

bool IsAcceptedBar(const BarRecord& bar) { return IsDrawableBar(bar); }

}  // namespace

CDrawTechKLine::CDrawTechKLine() : CVqMinuteFigure(CRect(0, 0, 0, 0), CRect(0, 0, 0, 0)) {
    m_wStyle = 4;
    m_nBarCount = 0;
    m_max = kNoMaximum;
    m_min = kNoMinimum;
    m_nRowHeight = 36;
    m_rcPlot.top += kTitleStrip;
    SetVisibleRange(0, nullptr, nullptr, -1);
}

CDrawTechKLine::CDrawTechKLine(const CRect& rect, const CRect& margins, const char* name, int zoomLevel,
                               CDrawTechKLine* owner)
    : CVqMinuteFigure(rect, margins) {
    m_wStyle = kFigureStyleIndicator;
    InitFigure(name, zoomLevel, owner);
}

CDrawTechKLine::CDrawTechKLine(const CRect& rect, const CRect& margins, int kind, int zoomLevel)
    : CVqMinuteFigure(rect, margins) {
    m_wStyle = kind == -1 ? kFigureStyleFixed : kFigureStyleIndicator;
    InitFigure("", zoomLevel, nullptr);
}

CDrawTechKLine::~CDrawTechKLine() = default;

void CDrawTechKLine::InitFigure(const char* name, int zoomLevel, CDrawTechKLine* owner) {
    m_pBars = nullptr;
    m_nBarCount = 0;
    m_max = kNoMaximum;
    m_min = kNoMinimum;
    m_dValuePerRow = 0;
    m_pBarBuffer = nullptr;
    m_tLastRecalc = 0;
    m_nRowCount = 0;
    m_bFixedRows = 0;
    // Fixed figures get no indicator, so m_pIndicator stays null for them and the scale methods
    // must test it. The others take their first range and row count from the indicator before the
    // layout at the end needs them.
    if (IsFixedMode()) {
        zoomLevel = 0;
    } else {
        m_nRowHeight = 54;
        m_pIndicator = CreateTechAnalysisObj(name, 0);
        m_pIndicator->SetOwner(this);
        m_pIndicator->LoadIndicator(name, 1);
        m_max = m_pIndicator->m_max;
        m_min = m_pIndicator->m_min;
        m_nRowCount = m_pIndicator->GetRowCount();
        m_rcPlot.top += kTitleStrip;
    }
    if (owner) {
        m_nCursorBar = owner->m_nCursorBar;
        m_nPrevCursorBar = owner->m_nPrevCursorBar;
        // The owner's first bar is only remembered here; the pitch and body width are copied
        // later, in SetVisibleRange.
        m_nRestoreFirstBar = owner->m_nFirstBar;
    } else {
        m_nFirstBar = 0;
        m_nRestoreFirstBar = -1;
    }
    SetVisibleRange(zoomLevel, nullptr, owner, -1);
}

BOOL CDrawTechKLine::IsCompactPage() const {
    return m_pBarBuffer && m_pBarBuffer->m_pOwner && m_pBarBuffer->m_pOwner->IsPageMode(1);
}

void* CDrawTechKLine::HasKLineIndicator() {
    return m_pIndicator && m_pIndicator->IsKLineIndicator() ? this : nullptr;
}

// Sets the pitch for a zoom level, lays the figure out again and returns how many more bars are
// needed to fill the view and feed the indicator's longest parameter. With a parameter of 60, 200
// visible bars and 180 loaded, the result is 80; zero or less means there are enough. A negative
// level is accepted only with an owner to copy from.
int CDrawTechKLine::SetVisibleRange(int level, CVqView* host, CDrawTechKLine* owner, int count) {
    if (level < 0 && !owner) return 0;
    m_nZoomLevel = level;
    if (IsFixedMode()) {
        // The zero pitch is temporary: LayoutFixed derives the real one from the plot width and
        // the bar count, and it also replaces the visible count.
        m_fBarPitch = m_fBodyWidth = 0;
        m_nVisibleCount = count;
    } else if (owner) {
        m_fBarPitch = owner->m_fBarPitch;
        m_fBodyWidth = owner->m_fBodyWidth;
    } else {
        level = std::clamp(level, 0, kZoomLevelCount - 1);
        m_nZoomLevel = level;
        if (IsCompactPage()) {
            m_fBarPitch = kCompactPitch[level];
            m_fBodyWidth = std::max(1.0f, m_fBarPitch - m_fBarPitch / 4);
        } else {
            m_fBarPitch = kNormalPitch[level];
            // Fit-all keeps its marker body whatever the previous zoom was;
            // otherwise a wide body would turn level 0 into a 0.01-pixel pitch.
            if (m_fBarPitch == kFitAllPitch) m_fBodyWidth = kFitAllPitch;
            else if (m_fBodyWidth > 3) m_fBodyWidth = std::max(1.0f, m_fBarPitch - m_fBarPitch / 4);
            else m_fBodyWidth = m_fBarPitch - 1;
        }
    }
    RecalAxisScalePos(0);
    if (host) host->RedrawObject(this);
    int parameters = m_pIndicator ? m_pIndicator->GetMaxParameter() : 0;
    return parameters + m_nVisibleCount - m_nBarCount;
}

// Works like the result of SetVisibleRange, but looks at the formula parameters of all figures the
// painter lists, so that one load serves them together. Parameters of 360 or more are ignored:
// from 5, 10 and 500 the 10 is used.
int CDrawTechKLine::GetNeededBars() const {
    constexpr int kParameterCeiling = 360;
    int parameter = 0;
    const std::vector<IPainterOwner*>* figures = GetPainterEx() ? GetPainterEx()->GetFigureList() : nullptr;
    const CEnvironment* env = GetEnvironment();
    for (size_t i = 0; figures && env && i < figures->size(); ++i) {
        const auto* figure = dynamic_cast<const CDrawTechKLine*>((*figures)[i]);
        const CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
        if (!indicator || indicator->GetName().IsEmpty()) continue;
        const CExpression* formula = env->FindFormulaExpression(indicator->GetName(), 1);
        const CExpressionMap* parameters = formula ? formula->GetParamMap() : nullptr;
        for (int k = 0; parameters && k < parameters->GetOrderedCount(); ++k) {
            auto* value = dynamic_cast<CValue*>(parameters->GetOrderedAt(k));
            const double v = value ? value->GetValue(nullptr) : 0.0;
            if (v < kParameterCeiling) parameter = std::max(parameter, Trunc(v));
        }
    }
    return parameter + m_nVisibleCount - m_nBarCount;
}

// Measuring has a side effect: unless the margins are being reused, CalcMargins also reports a row
// height, and a positive one replaces m_nRowHeight except for a K-line indicator. LayoutRows
// therefore has to run after this.
CRect CDrawTechKLine::MeasurePlot() {
    CChartPainterEx* painter = GetPainterEx();
    if (!painter) return GetBoundsRect();
    RECT margins = painter->GetMargins();
    if (!m_bReuseMargins) {
        int32_t codeAndRow[2] = {0, 0};
        CVqView* host = GetHost();
        CWnd* window = host ? host->GetWindowObject() : nullptr;
        if (window && window->GetSafeHwnd()) {
            CClientDC dc(window);
            margins = painter->CalcMargins(codeAndRow, m_wStyle, &dc);
        } else {
            margins = painter->CalcMargins(codeAndRow, m_wStyle, nullptr);
        }
        if (codeAndRow[1] > 0 && (!m_pIndicator || !m_pIndicator->IsKLineIndicator())) m_nRowHeight = codeAndRow[1];
    }
    CRect rect = GetBoundsRect();
    return CRect(rect.left + margins.left, rect.top + margins.top, rect.right - margins.right,
                 rect.bottom - margins.bottom);
}

void CDrawTechKLine::RecalAxisScalePos(int keep) {
    // Must be read before the layout below, which changes the visible count that the right edge
    // depends on.
    int lastVisible = keep == 1 ? 0 : LastVisibleBar();
    m_columnX.clear();
    m_barPos.clear();
    CChartPainterEx* painter = GetPainterEx();
    if (painter && !IsFixedMode()) {
        // The cleared bits include the two left-axis bits, so the clear has to come before the
        // set.
        painter->ClearFlags(kPainterAxisFlags);
        if ((m_wStyle & kFigureStyleIndicator) && !(m_wStyle & kFigureStylePlainFrame))
            painter->SetFlags(kPainterLeftAxis);
    }
    SetPlotRect(MeasurePlot());
    if (IsFixedMode()) LayoutFixed();
    else LayoutScrolling();
    // Rows are laid out before ScrollTo because the range it takes over is divided by the row
    // count.
    LayoutRows();
    if (!m_bReuseMargins) {
        int first;
        // With keep at 1 the left edge stays, unless that would leave empty space on the right or
        // lose the cursor. For first bar 300, 100 visible bars and the cursor at 450, the first
        // bar becomes 351, which puts the cursor in the last slot.
        if (keep == 1) {
            first = m_nFirstBar;
            int v = m_nVisibleCount;
            if (m_nCursorBar < first + v) {
                if (m_nBarCount - first < v) first = m_nBarCount - v;
            } else {
                first = m_nCursorBar - v + 1;
            }
        } else {
            // Otherwise the right edge stays: if the view ended at bar 500 and now holds 120 bars,
            // it starts at 380.
            first = lastVisible - m_nVisibleCount;
        }
        ScrollTo(nullptr, first, FALSE);
    }
    ApplyPainterLayout();
}

void CDrawTechKLine::ApplyPainterLayout() {
    CChartPainterEx* painter = GetPainterEx();
    if (!painter) return;
    painter->SetRect(GetBoundsRect());
    // The painter draws in plot offsets: one data unit per pixel.
    painter->SetDataWindow(0, 0, painter->GetWidth(), painter->GetHeight());
    painter->SetXDivisions(m_nColumnCount);
    painter->SetYDivisions(m_nRowCount);
}

// Spreads all bars evenly over the plot. The first and last bars sit at the two ends, so the pitch
// divides by one less than the count: 241 bars in a plot 722 pixels wide are 720 / 240 = 3 pixels
// apart.
void CDrawTechKLine::LayoutFixed() {
    if (m_nBarCount < 1) {
        m_nVisibleCount = 0;
        m_fBarPitch = 0;
        return;
    }
    m_nVisibleCount = m_nBarCount;
    m_barPos.assign(static_cast<size_t>(m_nVisibleCount) + 1, BarPosEntry{});
    int n = std::max(m_nVisibleCount - 1, 1);
    m_fBarPitch = static_cast<float>(m_rcPlot.Width() - 2) / n;
    double x = m_rcPlot.left + 1;
    for (int i = 0; i < m_nVisibleCount; ++i) {
        double cx = x + 0.5;
        if (cx >= m_rcPlot.right) cx = m_rcPlot.right - 1;
        m_barPos[i] = {static_cast<float>(cx), i};
        x += m_fBarPitch;
    }
    // The table has one entry more than there are bars. Its index field holds the right edge of
    // the plot, so loops over bars must stop before it.
    m_barPos[m_nVisibleCount].index = m_rcPlot.right;
    // The grid follows the trading minutes of the host's stock.
    CVqView* host = GetHost();
    int step = std::max(CCutStockTrend::TimeGridStep(host ? host->GetCurrentStock() : nullptr), 1);
    // A remainder of one slot is only the closing end of the last column and adds none. With a
    // step of 30, 241 slots make 8 columns; 242 slots make 9, and the step is then recomputed as
    // 26.
    m_nColumnCount = m_nVisibleCount / step + (m_nVisibleCount % step > 1 ? 1 : 0);
    if (m_nColumnCount != 0) step = m_nVisibleCount / m_nColumnCount;
    m_columnX.assign(static_cast<size_t>(m_nColumnCount) + 1, 0.0f);
    m_columnX[0] = static_cast<float>(m_rcPlot.left);
    for (int k = 1; k < m_nColumnCount; ++k) m_columnX[k] = m_barPos[std::min(step * k, m_nVisibleCount - 1)].x;
    m_columnX[m_nColumnCount] = static_cast<float>(m_rcPlot.right);
    m_nCursorBar = 0;
}

void CDrawTechKLine::LayoutScrolling() {
    int width = m_rcPlot.Width();
    int bufferBars = m_pBarBuffer ? m_pBarBuffer->m_nBarCount : 0;
    // Without bars or width there is nothing to place: one slot, no table.
    if (m_nBarCount <= 0 || width <= 2) {
        m_nVisibleCount = 1;
        return;
    }
    // The marker body left by SetVisibleRange asks for the whole buffer to fit. It is overwritten
    // here, so later layouts keep this pitch until the marker is set again. Above 10000 bars, a
    // plot narrower than that is given the pitch for 10000: a width of 1002 yields 0.1.
    if (m_fBodyWidth == kFitAllPitch && m_pBarBuffer) {
        if (bufferBars <= kFitAllLimit || width > kFitAllLimit - 1)
            m_fBarPitch = bufferBars > 0 ? static_cast<float>(width - 2) / bufferBars : 2.0f;
        else
            m_fBarPitch = static_cast<float>(width - 2) / kFitAllLimit;
        m_fBodyWidth = m_fBarPitch - 1;
    }
    // The small addition offsets float rounding; without it a quotient just below a whole number,
    // such as 1199.9999, would lose a bar.
    m_nVisibleCount = m_fBarPitch != 0 ? Trunc((width - 2) / m_fBarPitch + 0.001) : 0;
    if (bufferBars > 0 && bufferBars < m_nVisibleCount) m_nVisibleCount = bufferBars;
    if (m_nVisibleCount < 1) {
        m_nVisibleCount = 1;
        return;
    }
    // An odd body has a middle pixel, so it lies evenly around the bar's centre. A body of 6
    // becomes 5, and the first centre is then placed 4 pixels right of the plot's left edge.
    if (m_fBodyWidth > 1 && Trunc(m_fBodyWidth) % 2 == 0) m_fBodyWidth -= 1;
    m_barPos.assign(static_cast<size_t>(m_nVisibleCount) + 1, BarPosEntry{});
    m_barPos[0] = {static_cast<float>(m_rcPlot.left + Trunc(m_fBodyWidth) / 2 + 2), 0};
    for (int j = 1; j <= m_nVisibleCount; ++j) m_barPos[j] = {m_barPos[j - 1].x + m_fBarPitch, j};
    m_barPos[m_nVisibleCount].index = m_rcPlot.right;
}

// Either the row count is fixed and the height follows, or the height is given and the count
// follows. A plot lower than one row can give a count of zero, which leaves the row table empty.
void CDrawTechKLine::LayoutRows() {
    int height = m_rcPlot.Height();
    if (m_bFixedRows && m_nRowCount) m_nRowHeight = height / m_nRowCount;
    else if (m_nRowHeight) m_nRowCount = height / m_nRowHeight;
    else m_nRowCount = 1;
    if (IsFixedMode() && m_nRowParity == 2 && m_nRowCount % 2 == 1) {
        --m_nRowCount;
        if (m_bFixedRows && m_nRowCount) m_nRowHeight = height / m_nRowCount;
    }
    m_rowY.clear();
    if (m_nRowCount <= 0) return;
    m_rowY.assign(static_cast<size_t>(m_nRowCount) + 1, 0);
    m_rowY[0] = m_rcPlot.bottom;
    for (int k = 1; k < m_nRowCount; ++k)
        m_rowY[k] = m_rcPlot.bottom - static_cast<int>(std::lround(static_cast<double>(k) * height / m_nRowCount));
    m_rowY[m_nRowCount] = m_rcPlot.top;
}

// Moves the view and refreshes the indicator's range for the bars now shown. The first bar is held
// inside the loaded data: with 100 bars, a request for 150 ends at 99 and one for -20 at 0.
// Without an own host nothing changes.
void CDrawTechKLine::ScrollTo(CVqView* redrawHost, int first, BOOL force) {
    if (!GetOwnHost()) return;
    if (force || first != m_nFirstBar) {
        m_nFirstBar = std::max(first, 0);
        if (m_nFirstBar >= m_nBarCount) m_nFirstBar = std::max(m_nBarCount - 1, 0);
        if (CChartPainterEx* painter = GetPainterEx()) painter->m_dXFirstBar = m_nFirstBar;
        // In pan mode the value range is left alone, so the vertical scale does not jump while the
        // bars move.
        if (GetOwnHost()->TestHostFlag(kHostPanMode)) return;
    }
    if (!IsFixedMode() && m_pIndicator) {
        m_pIndicator->CalcMinMax(m_nFirstBar, LastVisibleBar());
        TakeIndicatorRange();
    }
    if (redrawHost) redrawHost->RedrawObject(this);
}

void CDrawTechKLine::TakeIndicatorRange() {
    if (!m_pIndicator) return;
    m_max = m_pIndicator->m_max;
    m_min = m_pIndicator->m_min;
    NormalizeRange();
}

// Scrolls just far enough to show the bar. With first bar 100 and 50 visible, bar 160 moves the
// first bar to 111, while bar 90 becomes the first itself. A negative bar is stored without
// scrolling.
void CDrawTechKLine::SetCursorBar(int bar, CVqView* host, CDC* dc) {
    m_nCursorBar = bar;
    if (bar >= 0 && bar < m_nFirstBar) ScrollTo(host, bar, FALSE);
    else if (bar >= 0 && bar >= m_nFirstBar + m_nVisibleCount) ScrollTo(host, bar - m_nVisibleCount + 1, FALSE);
    // The title's values follow the cursor bar at once.
    if (dc && !GetBoundsRect().IsRectEmpty()) DrawTitleValues(dc, 0);
}

// Takes an absolute bar number and returns -1 for a bar outside the view. The last table entry is
// left out because it carries the plot edge, not a bar.
float CDrawTechKLine::GetBarPos(int bar) const {
    int slot = bar - m_nFirstBar;
    if (slot < 0 || slot >= m_nVisibleCount || slot >= static_cast<int>(m_barPos.size()) - 1) return -1.0f;
    return m_barPos[slot].x;
}

double CDrawTechKLine::GetBarX(int bar) const {
    if (!IsFixedMode()) return CVqMinuteFigure::GetBarX(bar);
    // The table is indexed by bar number directly, since LayoutFixed places all bars from 0 on.
    if (bar < 0 || bar >= m_nBarCount || bar >= m_nVisibleCount || m_barPos.empty()) return -1.0;
    return m_barPos[bar].x;
}

void CDrawTechKLine::GetBarSpanRect(int from, int to, CRect& out) const {
    if (!IsFixedMode()) {
        CVqMinuteFigure::GetBarSpanRect(from, to, out);
        return;
    }
    // The end is exclusive: from 3 to 7 covers bars 3 to 6. The rectangle is then widened by a
    // pixel on each side and cut to the plot.
    if (to > 0) --to;
    if (from > to) std::swap(from, to);
    from = std::min(from, m_nVisibleCount);
    to = std::min(to, m_nVisibleCount);
    out = m_rcPlot;
    out.left = std::max(Trunc(GetBarX(from) - 1), m_rcPlot.left);
    out.right = std::min(Trunc(GetBarX(to) + 1), m_rcPlot.right);
}

// An exact test on a fixed figure needs the point inside the plot and gives each slot the space up
// to the next bar. An exact test on a scrolling figure ignores y and returns the last loaded bar
// for slots beyond the data. The inexact test calculates from the pitch alone and is not limited
// to loaded bars.
int CDrawTechKLine::HitTestBar(int x, int y, BOOL exact) const {
    if (m_barPos.empty()) return -1;
    if (exact && IsFixedMode()) {
        for (int i = 0; i < m_nVisibleCount; ++i) {
            double left = i == 0 ? m_barPos[0].x - m_fBodyWidth / 2 : m_barPos[i].x;
            double right = i + 1 < m_nVisibleCount ? m_barPos[i + 1].x : m_rcPlot.right;
            if (x >= left && x < right && y >= m_rcPlot.top && y < m_rcPlot.bottom) return m_nFirstBar + i;
        }
        return -1;
    }
    if (exact) {
        int d = FindBarByValue(m_barPos.data(), m_fBarPitch, x);
        if (d == -1) return -1;
        if (m_nFirstBar + d >= m_nBarCount) return m_nBarCount - 1;
        return m_nFirstBar + d;
    }
    if (m_fBarPitch <= 0) return -1;
    // Half a pitch is added so that the nearest bar wins. With pitch 10, slot 0 at x 50 and first
    // bar 100, x 72 gives 27 and therefore bar 102.
    int e = Trunc(x - m_barPos[0].x + m_fBarPitch / 2);
    return e < 0 ? Trunc(e / m_fBarPitch - 1 + m_nFirstBar) : Trunc(e / m_fBarPitch + m_nFirstBar);
}

// A pitch between two levels counts as the higher one: 12 lies between 10 and 15 and gives level
// 11. Anything above 80 gives the last level.
int CDrawTechKLine::ZoomLevelOfPitch(float pitch) {
    for (int i = 1; i < kZoomLevelCount; ++i)
        if (kNormalPitch[i - 1] <= pitch && pitch <= kNormalPitch[i]) return i;
    return pitch > kNormalPitch[kZoomLevelCount - 1] ? kZoomLevelCount - 1 : 0;
}

float CDrawTechKLine::ZoomLevelPitch(int level) { return kNormalPitch[std::clamp(level, 0, kZoomLevelCount - 1)]; }

int CDrawTechKLine::CanZoomOut(int level, int direction) {
    if (direction < 0 && m_nBarCount <= m_nVisibleCount) return 0;
    level = std::clamp(level, 0, kZoomLevelCount - 1);
    if (level != 0) return 1;
    SetPlotRect(MeasurePlot());
    return m_nBarCount >= m_nVisibleCount ? 1 : 0;
}

// ---- vertical scale ----

CDrawTechKLine* CDrawTechKLine::MainScaleFigure() const {
    const int kind = m_pIndicator ? m_pIndicator->GetFormulaKind() : 0;
    if ((kind != 2 && kind != 4 && kind != 8) || !m_pBarBuffer || !m_pBarBuffer->m_pOwner) return nullptr;
    auto* main = dynamic_cast<CDrawTechKLine*>(m_pBarBuffer->m_pOwner->FindChildById(kMainKLineKey));
    // Returning null for the main figure itself matters: GetMinValue and GetMaxValue call the same
    // method on the result and would otherwise recurse without end.
    return main != this ? main : nullptr;
}

BOOL CDrawTechKLine::ShowsPercentAxis() const {
    CChartPainterEx* painter = GetPainterEx();
    if (!painter || painter->TestFlags(painterflag::kPlainLabels)) return FALSE;
    std::vector<IFigureGroup*>* groups = painter->GetFigureGroups();
    return groups && !groups->empty() && groups->front()->Contains(GetId());
}

double CDrawTechKLine::GetPercentBase() const {
    const double open = GetFirstVisibleOpen();
    // INT_MAX means that no drawable bar is visible; it is passed on as kNoMinimum, which
    // PercentExtremes checks for.
    if (open == INT_MAX) return kNoMinimum;
    if (m_pIndicator && m_pIndicator->IsKLineIndicator()) return open;
    // Other indicators work in price units, not in the scaled integers of the bars, so an open of
    // 12500 with a divisor of 1000 becomes 12.5.
    return open / (m_nPriceDivisor > 0 ? m_nPriceDivisor : 1000);
}

bool CDrawTechKLine::PercentExtremes(double& low, double& high) {
    CVqBase* owner = GetOwner();
    if (!owner || !ShowsPercentAxis()) return false;
    const double base = GetPercentBase();
    if (base == kNoMinimum) return false;
    // The two limits are percentages around the base; the lower result is
    // the minimum whichever limit gives it, so the axis never turns over.
    const double a = base * (1 + owner->GetUpperLimit() / 100);
    const double b = base * (1 + owner->GetLowerLimit() / 100);
    low = std::min(a, b);
    high = std::max(a, b);
    return true;
}

// The order of sources decides the axis: the main figure's scale comes first, then the percentage
// limits, then the range of the indicator group. GetMaxValue must keep the same order, or the two
// ends would come from different scales.
FormulaNumber CDrawTechKLine::GetMinValue() {
    if (!m_pIndicator) return FormulaNumber(0.0);
    if (CDrawTechKLine* main = MainScaleFigure()) return main->GetMinValue();
    double low = 0, high = 0;
    if (PercentExtremes(low, high)) return FormulaNumber(low);
    return m_pIndicator->GetGroupMin();
}

FormulaNumber CDrawTechKLine::GetMaxValue() {
    if (!m_pIndicator) return FormulaNumber(0.0);
    if (CDrawTechKLine* main = MainScaleFigure()) return main->GetMaxValue();
    double low = 0, high = 0;
    if (PercentExtremes(low, high)) return FormulaNumber(high);
    return m_pIndicator->GetGroupMax();
}

void CDrawTechKLine::NormalizeRange() {
    double r = m_max.m_dValue - m_min.m_dValue;
    // Whole units only from one unit up: indicator ranges below one (MACD of
    // most stocks) would otherwise collapse to a flat scale.
    if (std::fabs(r) >= 1) r = std::trunc(r);
    if (m_nRowCount > 0) m_dValuePerRow = r / m_nRowCount;
    // The maximum follows the shortened range. From 100.2 to 105.7 the range 5.5 becomes 5, and
    // the maximum ends at 105.2.
    m_max.m_dValue = m_min.m_dValue + r;
}

// Values on or beyond an edge are pulled inside by m_nEdgeInset. In a plot 200 pixels high with a
// range of 1000 to 1200, the value 1050 lies 50 pixels above the bottom. A flat range puts any
// value at the bottom.
int CDrawTechKLine::ValueToY(int value) const {
    double range = m_max.m_dValue - m_min.m_dValue;
    int h = range != 0 ? Trunc(m_rcPlot.Height() * (value - m_min.m_dValue) / range + 0.5) : 0;
    int y = m_rcPlot.bottom - h;
    if (y <= m_rcPlot.top) y = m_rcPlot.top + m_nEdgeInset;
    if (y >= m_rcPlot.bottom) y = m_rcPlot.bottom - m_nEdgeInset;
    return y;
}

// Here value.x is a date that has to be looked up, not a bar number. An x of INT_MAX reports a
// date that was not found, and -1 reports that no bars are laid out. Unlike ValueToY, y is not
// held inside the plot.
CPoint CDrawTechKLine::ValueToPoint(const CValuePoint& value) {
    CPoint point(0, 0);
    RECT plot = GetPainterRect();
    double range = m_max.m_dValue - m_min.m_dValue;
    if (range != 0) point.y = plot.bottom - Trunc((plot.bottom - plot.top) * (value.y - m_min.m_dValue) / range);
    if (m_barPos.empty()) {
        point.x = -1;
        return point;
    }
    int found = -1;
    if (!FindBarByDate(static_cast<uint32_t>(Trunc(value.x)), found)) found = -1;
    if (found < 0) point.x = INT_MAX;
    else if (found > 0 && found - m_nFirstBar <= 0) point.x = found - m_nFirstBar;
    else point.x = Trunc(m_barPos[0].x + (found - m_nFirstBar) * m_fBarPitch);
    return point;
}

int CDrawTechKLine::HitTestBarBody(int x, int y, BOOL fullHeight) const {
    if (!m_pBars || m_nBarCount <= 0 || m_rcPlot.IsRectEmpty() || m_max.m_dValue == m_min.m_dValue) return -1;
    int end = m_nFirstBar + std::min(m_nVisibleCount, m_nBarCount - m_nFirstBar);
    if (end <= m_nFirstBar || m_nFirstBar < 0 || end > m_nBarCount) return -1;
    for (int i = m_nFirstBar; i < end && i - m_nFirstBar < m_nVisibleCount; ++i) {
        int left = Trunc(GetBarPos(i) - m_fBodyWidth / 2);
        int right = Trunc(left + m_fBodyWidth);
        int top = m_rcPlot.top, bottom = m_rcPlot.bottom;
        if (!fullHeight) {
            top = ValueToY(m_pBars[i].m_nOpen);
            bottom = ValueToY(m_pBars[i].m_nClose);
            if (top > bottom) std::swap(top, bottom);
            // The extra pixel keeps a bar whose open equals its close hittable; its body would
            // otherwise have no height.
            bottom += 1;
        }
        if (x >= left && x < right && y >= top && y < bottom) return i;
    }
    return -1;
}

// Covers bars from up to but not including to, skips bars that are not drawable, and gives 0 for
// both results when none remain.
double CDrawTechKLine::GetHighLowRange(int from, int to, double& lowest) const {
    double highest = INT_MIN;
    lowest = INT_MAX;
    for (int i = std::max(from, 0); m_pBars && i < std::min(to, m_nBarCount); ++i) {
        if (!IsAcceptedBar(m_pBars[i])) continue;
        highest = std::max<double>(highest, m_pBars[i].m_nHigh);
        lowest = std::min<double>(lowest, m_pBars[i].m_nLow);
    }
    if (lowest == INT_MAX) lowest = 0;
    return highest == INT_MIN ? 0 : highest;
}

double CDrawTechKLine::GetFirstVisibleOpen() const {
    if (!m_pBars || m_nBarCount <= 0 || m_nFirstBar >= m_nBarCount) return INT_MAX;
    for (int i = std::max(m_nFirstBar, 0); i < LastVisibleBar(); ++i)
        if (IsAcceptedBar(m_pBars[i])) return m_pBars[i].m_nOpen;
    return INT_MAX;
}

int CDrawTechKLine::GetValueRange(double& up, double& down) {
    double lowest = 0;
    double highest = GetHighLowRange(m_nFirstBar, LastVisibleBar(), lowest);
    double base = GetFirstVisibleOpen();
    // A base of nearly zero cannot be divided by, so both results are 0 and the return value tells
    // the caller. With base 1000, high 1100 and low 950 they are 10 and -5 percent.
    if (base == INT_MAX || std::fabs(base) <= 0.001) {
        up = down = 0;
        return 0;
    }
    up = (highest - base) * 100 / base;
    down = (lowest - base) * 100 / base;
    return 1;
}

int CDrawTechKLine::SetManualScale(const FormulaNumber& min, const FormulaNumber& max, BYTE* event) {
    RECT plot = GetPainterRect();
    int height = plot.bottom - plot.top;
    if (!m_pIndicator || height == 0) return 0;
    // Event 11 has already moved the bottom shift in OnGroupEvent, so the drag state must not be
    // reset here.
    if (event && *event == 11) return 1;
    m_nDragRange = 0;
    m_fBottomShift = m_fTopShift = m_fDragValue = 0;
    double v = (max.m_dValue - min.m_dValue) / height;
    m_dValuePerRow = v;
    if (v == 0) return 0;
    // The indicator's own range measured in pixels of the manual scale. At 200 units over 200
    // pixels one pixel is one unit, and an indicator range of 100 gives 100. Zero makes
    // OnGroupEvent ignore the vertical drag kinds 8 and 11.
    m_nDragRange = Trunc((m_pIndicator->m_max.m_dValue - m_pIndicator->m_min.m_dValue) / v);
    if (m_nDragRange == 0) return 0;
    m_fBottomShift = static_cast<float>(min.m_dValue / v);
    m_fTopShift = static_cast<float>(height + m_fBottomShift);
    m_fDragValue = static_cast<float>(v * GetTopShift());
    return 1;
}

void CDrawTechKLine::ShiftIndicatorRange(int value) {
    if (!m_pIndicator) return;
    double m = m_pIndicator->m_min.m_dValue, M = m_pIndicator->m_max.m_dValue;
    int height = m_rcPlot.Height();
    if (m == kNoMinimum || M == kNoMaximum || height <= 0) return;
    // Both ends move by the same amount, so the span is kept. For a height of 200 and a range of
    // 1000 to 1200, a value of 10 gives 990 to 1190.
    double s = value * (M - m) / height;
    m_pIndicator->SetRange(m - s, M - s);
}

// The meaning of value depends on the event: for 8 and 11 it is a vertical distance in pixels,
// while in the last branch it is the new first bar. Kinds 5 and 7 set up the drag state that 8 and
// 11 need, so one of them has to come first.
void CDrawTechKLine::OnGroupEvent(CVqView* host, int value, BYTE* event) {
    if (!m_pIndicator) {
        if (host) host->RedrawObject(this);
        return;
    }
    int kind = event ? *event : -1;
    if (kind == 6) {
        m_pIndicator->CalcMinMax(m_nFirstBar, LastVisibleBar());
    } else if (kind == 8) {
        if (!m_nDragRange) return;
        std::vector<CDrawTechKLine*> members;
        CChartPainterEx* painter = GetPainterEx();
        if (IFigureGroup* group = painter ? painter->FindFigureGroup(this) : nullptr) {
            for (int i = 0; i < group->GetCount(); ++i)
                if (auto* member = dynamic_cast<CDrawTechKLine*>(group->GetFigureAt(i)); member && member->m_pIndicator)
                    members.push_back(member);
        } else {
            members.push_back(this);
        }
        if (m_pIndicator->IsKLineIndicator()) {
            double m = GetMinValue().m_dValue, M = GetMaxValue().m_dValue;
            int height = m_rcPlot.Height();
            if (height > 0) {
                double s = value * (M - m) / height;
                m -= s;
                M -= s;
            }
            for (CDrawTechKLine* member : members) {
                CTechAnalysisObj* indicator = member->m_pIndicator.get();
                if (indicator->m_min.m_dValue == kNoMinimum || indicator->m_max.m_dValue == kNoMaximum) continue;
                // The shared range is in the bars' scaled integers. Members that are not K-line
                // indicators need it divided: 12000 to 13000 with a divisor of 1000 becomes 12 to
                // 13.
                double unit = member->m_pIndicator->IsKLineIndicator() ? 1.0
                              : member->m_nPriceDivisor ? member->m_nPriceDivisor
                                                        : 1.0;
                indicator->SetRange(m / unit, M / unit);
            }
        } else {
            for (CDrawTechKLine* member : members) member->ShiftIndicatorRange(value);
        }
    } else if (kind == 11) {
        if (m_nDragRange) m_fBottomShift -= value;
    } else if (kind == 5) {
        // The old range is copied before CalcMinMax overwrites it, so the scale on screen is kept
        // and the new data is measured against it.
        FormulaNumber m = m_pIndicator->m_min, M = m_pIndicator->m_max;
        m_pIndicator->CalcMinMax(m_nFirstBar, LastVisibleBar());
        SetManualScale(m, M, nullptr);
    } else if (kind == 7) {
        m_pIndicator->CalcMinMax(m_nFirstBar, LastVisibleBar());
        SetManualScale(m_pIndicator->m_min, m_pIndicator->m_max, nullptr);
    } else if (kind == 9 || kind == 10 || kind == 18) {
        // Zooming to a dragged range belongs to the zoom requests.
    } else {
        m_nFirstBar = value;
        if (CChartPainterEx* painter = GetPainterEx()) painter->m_dXFirstBar = value;
        m_nFirstBar = std::clamp(m_nFirstBar, 0, std::max(m_nBarCount - 1, 0));
        if (kind == 17) m_pIndicator->CalcMinMax(m_nFirstBar, LastVisibleBar());
    }
    // Kinds 5 to 11 leave the redraw to the caller, which may send them to many figures in a row.
    if (event && (kind < 5 || kind > 11) && host) host->RedrawObject(this);
}

namespace {

// Every indicator figure of the painter's figure list.
std::vector<CDrawTechKLine*> ListedFigures(CChartPainterEx* painter, CDrawTechKLine* self) {
    std::vector<CDrawTechKLine*> figures;
    std::vector<IPainterOwner*>* list = painter ? painter->GetFigureList() : nullptr;
    // Without a list the event still reaches the figure that received the drag.
    if (!list) {
        figures.push_back(self);
        return figures;
    }
    for (IPainterOwner* owner : *list)
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(owner)) figures.push_back(figure);
    return figures;
}

}  // namespace

// Handles one step of a drag between two points. Kinds 5 and 6 go to the listed figures and kind 7
// to the first group holding this figure; the others may move the scale vertically and then scroll
// by whole bars. A result of 0 means only that no bars were scrolled, since the vertical part may
// already have been applied.
int CDrawTechKLine::DragScroll(UINT, int x1, int y1, int x2, int y2, BYTE* event) {
    CVqView* host = GetHost();
    CChartPainterEx* painter = GetPainterEx();
    int kind = event ? *event : -1;
    if (kind == 5 || kind == 6) {
        for (CDrawTechKLine* figure : ListedFigures(painter, this)) figure->OnGroupEvent(host, m_nFirstBar, event);
        return 1;
    }
    std::vector<CDragObjManager*> groups;
    if (std::vector<IFigureGroup*>* all = painter ? painter->GetFigureGroups() : nullptr)
        for (IFigureGroup* group : *all)
            if (auto* manager = dynamic_cast<CDragObjManager*>(group); manager && manager->Contains(GetId()))
                groups.push_back(manager);
    if (kind == 7) {
        if (!groups.empty()) groups.front()->Scroll(host, m_nFirstBar, event);
        if (host) host->RedrawObject(nullptr);
        return 1;
    }
    if (kind != 17 && kind != 18) {
        int d = y1 - y2;
        if (d != 0) {
            BYTE shift = kind == 9 ? 11 : 8;
            for (CDragObjManager* group : groups) group->Scroll(host, d, &shift);
            if (host) host->RedrawObject(nullptr);
        }
    }
    int b1 = FindBarByValue(m_barPos.data(), m_fBarPitch, x1);
    int b2 = FindBarByValue(m_barPos.data(), m_fBarPitch, x2);
    // These kinds return before the bar scroll, so the first bar stays where it is.
    if (kind == 9 || kind == 10 || kind == 18) {
        OnGroupEvent(host, x1 - x2, event);
        return 1;
    }
    if (b2 - b1 != 0) {
        // Dragging to the right reveals older bars: from slot 10 to slot 13 with first bar 100,
        // the new first bar is 97. Targets at or below 0, or too near the end of the view, are
        // refused rather than clamped.
        int n = m_nFirstBar - (b2 - b1);
        if (n > 0 && n < LastVisibleBar() - 2) {
            for (CDrawTechKLine* figure : ListedFigures(painter, this)) figure->OnGroupEvent(host, n, event);
            if (host) host->RedrawObject(nullptr);
            return 1;
        }
    }
    return 0;
}
