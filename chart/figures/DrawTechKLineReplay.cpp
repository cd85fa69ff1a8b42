// The figure's bar replay: the replay window starts it, steps it, asks for
// the date of a position or the position of a date, and has the figure
// drawn showing only the bars up to the position; the small picture of the
// figure centred on one bar that the K-line page draws into a bitmap; and
// the panel of a small intraday figure whose scale has lower bounds.
#include <algorithm>
#include <cstdlib>

#include "chart/figures/BarDateCodec.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/TrendPage.h"
#include "chart/framework/VqView.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/painter/ChartPainterEx.h"
#include "platform/ui/Dc.h"
#include "chart/regions/CutTechAnalysis.h"
#include "platform/Time.h"

namespace {

// Runs a bar replay over the figure and draws it in two special settings, a snapshot centred on
// one bar and a small fixed panel. The replay lives in m_replay: ReplayBegin saves the view and
// fills it, ReplayMove shifts the position, ReplayEnd restores the view and clears it. Positions
// count from firstBar, and lastBar is exclusive. Both ReplayDraw and DrawSnapshot change the
// figure's own fields, call the normal drawing code and put the old values back, so nothing in
// between may return early.
constexpr int kReplayZoomLevel = 6;
constexpr DWORD kStateOverlayFigure = 0x40000;
constexpr int kSnapshotZoomLevel = 8;
constexpr DWORD kStateSnapshot = 0x8000000;  // no signal marks while drawn
constexpr COLORREF kSnapshotMarker = RGB(255, 255, 0);

}  // namespace

void CDrawTechKLine::ReplayBegin() {
    m_replay.active = 1;
    m_replay.windowStart = m_replay.firstBar = m_replay.position = 0;
    // Read before the view scrolls to bar 0, because it records where the user's view ended. It
    // limits the replay and lets ReplayEnd find the way back.
    m_replay.lastBar = LastVisibleBar();
    ScrollTo(nullptr, 0, TRUE);
    // The zoom is saved before SetVisibleRange replaces it with the replay's level.
    m_replay.savedPitch = m_fBarPitch;
    m_replay.savedBody = m_fBodyWidth;
    m_replay.savedLevel = m_nZoomLevel;
    SetVisibleRange(kReplayZoomLevel, GetHost(), nullptr, 0);
    ScrollTo(nullptr, 0, TRUE);
    if (CVqView* host = GetHost()) host->RedrawObject(this);
}

void CDrawTechKLine::ReplayEnd() {
    // The view as it was: its zoom level and its pitch, which a range zoom
    // may have set apart from any level.
    SetVisibleRange(m_replay.savedLevel, nullptr, nullptr, 0);
    if (!IsFixedMode() && m_replay.savedPitch > 0) {
        m_fBarPitch = m_replay.savedPitch;
        m_fBodyWidth = m_replay.savedBody;
        RecalAxisScalePos(0);
    }
    // lastBar is an exclusive end, so subtracting the visible count gives the first bar: 200 with
    // 80 visible scrolls to 120. This comes after the zoom is restored, as the count depends on
    // it, and before m_replay is cleared.
    ScrollTo(nullptr, m_replay.lastBar - m_nVisibleCount, TRUE);
    m_replay = ReplayState{};
    if (CVqView* host = GetHost()) host->RedrawObject(this);
}

void CDrawTechKLine::ReplayMove(int delta) {
    // Position p stands on bar first bar + p, the last bar at the end.
    const int span = std::max(0, m_replay.lastBar - m_replay.firstBar - 1);
    // Adding in 64 bits keeps a huge delta, used to jump to either end, from overflowing before
    // the clamp. With bars 0 to 199 the position stays within 0 and 199.
    const int position = static_cast<int>(std::clamp<long long>(
        static_cast<long long>(m_replay.position) + delta, 0, span));
    if (position == m_replay.position) return;
    m_replay.position = position;
    const int reached = m_replay.firstBar + position;
    if (reached < m_replay.windowStart) {
        m_replay.windowStart = reached;
        ScrollTo(nullptr, m_replay.windowStart, TRUE);
    } else if (reached >= m_replay.windowStart + m_nVisibleCount) {
        // Scrolls just far enough to make the reached bar the last visible one: with 80 visible,
        // reaching bar 80 moves the window start to 1.
        m_replay.windowStart = reached - m_nVisibleCount + 1;
        ScrollTo(nullptr, m_replay.windowStart, TRUE);
    } else if (m_pIndicator && m_pIndicator->IsKLineIndicator()) {
        // Without scrolling, the price range is still taken again, and only up to the reached bar,
        // so the scale gives no hint of the bars to come.
        m_pIndicator->GetMinMax(this, m_replay.windowStart, reached + 1, TRUE);
        m_pIndicator->CalcBarExtremes(this, m_replay.windowStart, reached + 1);
        TakeIndicatorRange();
    }
    if (CVqView* host = GetHost()) host->RedrawObject(this);
}

// The offset counts from the replay's first bar. Only the main price figure answers, not an
// overlay; on refusal the date is left unwritten.
BOOL CDrawTechKLine::ReplayGetDate(int offset, SYSTEMTIME* date) const {
    if (!date) return FALSE;
    if (!m_pIndicator || !m_pIndicator->IsKLineIndicator() || (GetState() & kStateOverlayFigure) || !m_pBars)
        return FALSE;
    const int bar = m_replay.firstBar + offset;
    if (bar < 0 || bar >= m_nBarCount) return FALSE;
    const CCutTechAnalysis* page = GetPage();
    DecodeBarDate(page ? page->GetPeriodCode() : 6, m_pBars[bar].m_dwDate, *date);
    return TRUE;
}

// Finds the bar whose date key is numerically nearest and returns it as an offset from the
// replay's first bar, the form a position takes, or -1 if nothing can be compared.
int CDrawTechKLine::ReplayFindBar(const SYSTEMTIME& date) const {
    const int to = std::min(m_replay.lastBar, m_nBarCount);
    uint32_t key = 0;
    if (m_wStyle == kFigureStyleIndicator) {
        if (!m_pIndicator || !m_pIndicator->IsKLineIndicator() || (GetState() & kStateOverlayFigure) || !m_pBars)
            return -1;
        const CCutTechAnalysis* page = GetPage();
        key = EncodeBarDate(page ? page->GetPeriodCode() : 6, date);
    } else if (m_wStyle == kFigureStyleFixed) {
        // Packs month, day, hour and minute into decimal digits, to match the number read from the
        // bar's time text: 5 March 9:31 becomes 3050931.
        key = uint32_t{date.wMonth} * 1000000u + uint32_t{date.wDay} * 10000u + uint32_t{date.wHour} * 100u +
              date.wMinute;
    } else {
        return -1;
    }
    int best = -1;
    uint32_t bestDistance = 0;
    for (int bar = m_replay.firstBar; bar < to; ++bar) {
        uint32_t value = 0;
        if (m_wStyle == kFigureStyleIndicator) {
            value = m_pBars[bar].m_dwDate;
        } else {
            CString text;
            // Bars without a time text cannot be compared and are passed over.
            if (!GetBarTimeText(bar, text, 0)) continue;
            value = static_cast<uint32_t>(std::strtoul(text.GetString(), nullptr, 10));
        }
        // Keys are unsigned: minute keys from 2012 on lie above 2^31 - 1.
        const uint32_t distance = value > key ? value - key : key - value;
        // Strictly smaller, so of two bars equally far away the earlier one wins.
        if (best < 0 || distance < bestDistance) {
            best = bar;
            bestDistance = distance;
        }
    }
    return best < 0 ? -1 : best - m_replay.firstBar;
}

// The newest bar the replay reveals, capped at the last bar in case the data is shorter than the
// position; -1 without bars.
int CDrawTechKLine::ReplayStandingBar() const {
    return std::min(m_replay.firstBar + m_replay.position, m_nBarCount - 1);
}

// The cursor counts only over revealed bars: standing on bar 30, a cursor on 12 gives 12, while
// one on 45 gives 30, so the title never shows values still hidden.
int CDrawTechKLine::ReplayTitleBar() const {
    const int standing = ReplayStandingBar();
    return m_nCursorBar >= 0 && m_nCursorBar <= standing ? m_nCursorBar : standing;
}

void CDrawTechKLine::ReplayDraw(CDC* dc, const CRect&) {
    const int savedFirst = m_nFirstBar, savedOffset = m_nReplayOffset;
    m_nFirstBar = m_replay.windowStart;
    const int shown = std::min(m_nVisibleCount, m_nBarCount - m_nFirstBar);
    // Chosen so that DrawContent's sum ends at the standing bar. With window start 0, 80 of 200
    // bars visible and standing bar 30, the offset is 31 - 80 = -49, and 80 - 49 draws 31 bars.
    m_nReplayOffset = ReplayStandingBar() + 1 - m_replay.windowStart - shown;
    DrawContent(dc, 0);
    m_nFirstBar = savedFirst;
    m_nReplayOffset = savedOffset;
}

// A TRUE answer also restarts the interval, so ask only when the recalculation will really follow.
// A stored time of 0 means none has run yet, and the first call passes.
BOOL CDrawTechKLine::ThrottleElapsed() {
    const int64_t now = timeutil::NowSeconds();
    if (m_tLastRecalc != 0 && now - m_tLastRecalc < kRecalcThrottleSeconds) return FALSE;
    m_tLastRecalc = now;
    return TRUE;
}

void CDrawTechKLine::RecomputeScaleFrom(int first) {
    // Any start is accepted and clamped to the data; without bars it becomes 0. The painter keeps
    // its own copy of the first bar, which has to move along.
    m_nFirstBar = std::clamp(first, 0, std::max(m_nBarCount - 1, 0));
    if (CChartPainterEx* painter = GetPainterEx()) painter->m_dXFirstBar = m_nFirstBar;
    if (IsFixedMode() || !m_pIndicator) return;
    m_pIndicator->CalcMinMax(m_nFirstBar, LastVisibleBar());
    TakeIndicatorRange();
}

// The scale is 1 whatever the figure or rectangle, and DrawSnapshot ignores its scale argument.
double CDrawTechKLine::GetSnapshotScale(const CDrawTechKLine*, CDC*, const CRect&, double* scale) {
    if (scale) *scale = 1.0;
    return 1.0;
}

void CDrawTechKLine::DrawSnapshot(CDC* dc, int bar, const CRect& rect, double) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter || bar < 0 || bar >= m_nBarCount) return;
    const int savedFirst = m_nFirstBar, savedLevel = m_nZoomLevel;
    const CRect savedRect = m_rect;
    const float savedPitch = m_fBarPitch, savedBody = m_fBodyWidth;
    // This is the same state bit DrawBarsSeries tests, so the candles in the picture come out
    // without signal marks.
    SetState(kStateSnapshot);
    m_bSnapshot = 1;
    m_rect = rect;
    SetVisibleRange(kSnapshotZoomLevel, nullptr, nullptr, -1);
    // Puts the bar in the middle: with 21 visible, bar 50 starts the view at 40. Near the start of
    // the data the clamp wins, and bar 3 is then left of the middle.
    RecomputeScaleFrom(bar - (m_nVisibleCount - 1) / 2);
    const int count = std::min(m_nBarCount - m_nFirstBar, m_nVisibleCount);

    painter->BeginDraw(dc);
    FormulaNumber m = GetMinValue(), M = GetMaxValue();
    if (m_wStyle & kFigureStyleFlipped) std::swap(m, M);
    m_min = m;
    m_max = M;
    if (m_pIndicator && m_pIndicator->IsKLineIndicator()) {
        // The candles in view fill the picture: their lowest low and highest high.
        m_pIndicator->CalcBarExtremes(this, m_nFirstBar, m_nFirstBar + count);
        const ExtremeRecord* low = m_pIndicator->GetLowestRecord();
        const ExtremeRecord* high = m_pIndicator->GetHighestRecord();
        // A record with a negative bar index found no bar, so the indicator's own range is used
        // instead.
        const double bottom = low && low->m_nBar >= 0 ? low->m_dValue : m.m_dValue;
        const double top = high && high->m_nBar >= 0 ? high->m_dValue : M.m_dValue;
        painter->SetValueRange(bottom, top, m_dValuePerRow, GetFirstVisibleOpen(), m_nPriceDivisor, m_nDecimals, 1);
    } else if (m_pIndicator) {
        painter->SetValueRange(m.m_dValue, M.m_dValue, m_dValuePerRow, 0, 1, m_nDecimals, 1);
    } else {
        painter->SetValueRange(0, 0, 0, 0, 1, m_nDecimals, 1);
    }
    painter->EndDraw();
    if (m_pIndicator) m_pIndicator->DrawLines(dc, rect, this, m_nFirstBar, count);
    // A dotted yellow line through the bar the picture is centred on.
    const int x = static_cast<int>((bar - m_nFirstBar + 1) * m_fBodyWidth + m_fBodyWidth / 2);
    CPen pen(PS_DOT, 1, kSnapshotMarker);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x, rect.top);
    dc->LineTo(x, rect.bottom);
    dc->SelectObject(old);

    m_rect = savedRect;
    m_fBarPitch = savedPitch;
    m_fBodyWidth = savedBody;
    m_nZoomLevel = savedLevel;
    ClearState(kStateSnapshot);
    m_bSnapshot = 0;
    RecalAxisScalePos(0);
    // Set once more so that the saved values hold whatever RecalAxisScalePos did to them; the
    // value range is then taken again for the restored first bar.
    m_fBarPitch = savedPitch;
    m_fBodyWidth = savedBody;
    RecomputeScaleFrom(savedFirst);
}

void CDrawTechKLine::DrawFixedPanel(CDC* dc, const CRect& rect, ITrendPage* page, BOOL noFrame, int count,
                                    float topBound, float bottomBound, double extra) {
    CChartPainterEx* painter = GetPainterEx();
    if (!m_pIndicator || !page || !dc || !painter) return;
    // The smallest of the three limits, and never negative, even if the first bar lies past the
    // data.
    const int n = std::max(0, std::min({count, m_nBarCount - m_nFirstBar, m_nVisibleCount}));
    const int unit = page->TrendPriceUnit();
    // A unit of 0 becomes 1, which keeps the divisions below valid.
    const double scale = unit != 0 ? unit : 1;
    // The data's range over the first n values, the bounds raising it.
    auto measure = [&](double& bottom, double& top, double& step) {
        // GetMinMax has to run first, as it refreshes the group extremes read on the next lines.
        m_pIndicator->GetMinMax(this, 0, n, TRUE);
        top = m_pIndicator->GetGroupMax().m_dValue;
        bottom = m_pIndicator->GetGroupMin().m_dValue;
        // A bound of -1 means none. Bounds come in scaled units and are divided down to meet the
        // data.
        if (topBound != -1.0f) top = std::max(top, topBound / scale);
        if (bottomBound != -1.0f) bottom = std::max(bottom, bottomBound / scale);
        const double span = ValuePerRow(scale * (top - bottom), step);
        // The top is rebuilt from the span ValuePerRow returns: with scale 100, a low of 9.5 and a
        // returned span of 120, it is 120 + 950 = 1070.
        top = span + scale * bottom;
        bottom *= scale;
    };
    double bottom = 0, top = 0, step = 0;
    measure(bottom, top, step);
    painter->BeginDraw(dc);
    painter->SetValueRange(bottom, top, step, extra, static_cast<int>(scale), m_nDecimals, 1);
    if (!noFrame) painter->DrawAxes();
    painter->EndDraw();
    if (!m_pIndicator->IsLinesEnabled()) return;
    // The lines draw in the data's own units.
    measure(bottom, top, step);
    painter->BeginDraw(dc);
    // Dividing by the scale returns to data units, so 950 to 1070 becomes 9.5 to 10.7 and the
    // lines still match the axes drawn before.
    painter->SetValueRange(bottom / scale, top / scale, step / scale, extra, static_cast<int>(scale), m_nDecimals, 1);
    painter->EndDraw();
    m_pIndicator->DrawLines(dc, rect, this, m_nFirstBar, n);
    DrawTitleValues(dc, 0);
}
