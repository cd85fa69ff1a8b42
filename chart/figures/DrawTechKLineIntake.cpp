// The indicator figure's intake of bars: recalculation of its indicator over
// the changed bars, the scale that only widens during real-time updates, and
// the first bar shown when a delivery completes.
#include <algorithm>

#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CExpression.h"
#include "formula/CVqDataSource.h"
#include "platform/ui/Messages.h"
#include "platform/Time.h"

namespace {

constexpr DWORD kHostPanMode = 0x8000;
// With an unchanged bar count, these are the bars of the second, real-time pass in
// OnIndicatorData; the first pass covers only the last kRealTimeChanged of them.
constexpr int kRealTimeWindow = 120;
constexpr int kRealTimeChanged = 10;
constexpr int kCursorRecalcBars = 5;

// Links the notification's data source under the default one while the
// notification is handled.
class ScopedSourceLink {
public:
    ScopedSourceLink(CVqDataSource* source, int mode) {
        // The default source is read by swapping in null and putting the old one straight back, so
        // the default is null between these two calls.
        CVqDataSource* host = SwapDefaultDataSource(nullptr);
        SwapDefaultDataSource(host);
        // No link is made when either side is missing. The unique_ptr drops the link at the end of
        // the handler's scope, which covers its early returns too.
        if (host && source) m_link = std::make_unique<CDataSourceLink>(host, source, mode);
    }

private:
    std::unique_ptr<CDataSourceLink> m_link;
};

}  // namespace

// Works on m_pBars, so callers set that pointer and the data length first. They pass the bar count
// as the end, one past the last bar; a null mode is the ordinary calculation and a pointer to 1
// the real-time one.
void CDrawTechKLine::ComputeIndicator(int from, int to, int* mode) {
    if (m_pIndicator) m_pIndicator->CalcRange(m_pBars, from, to, mode, this, 0);
}

// Keeps the figure's count and the indicator's data length in step. A count of zero also drops the
// cursor bar and has the indicator take its range over no bars, so no old extremes remain from the
// previous data.
void CDrawTechKLine::SetBarCount(int n) {
    CVqMinuteFigure::SetBarCount(n);
    if (n == 0) m_nCursorBar = -1;
    if (!m_pIndicator) return;
    m_pIndicator->SetDataLength(n);
    if (n == 0) m_pIndicator->GetMinMax(this, 0, 0, TRUE);
}

// Order matters here: take the bars and source, settle the cursor, adjust the count, calculate,
// and only then derive the scale or scroll position from the new lines. A whole-data notification
// updates the scale; another kind that starts at bar 0 sets the first bar shown.
void CDrawTechKLine::OnIndicatorData(const IndicatorDataNotification& n, CVqView* host, BOOL keepCursor,
                                     int cursorBar) {
    ScopedSourceLink link(n.m_pSource, n.m_nLinkMode);
    if (n.m_nCount <= 0) {
        // No bars: nothing to draw until the next delivery brings some.
        if (m_pIndicator) m_pIndicator->SetLinesEnabled(FALSE);
        return;
    }
    // Only the pointer is kept, so the notification's bars must outlive their use by this figure.
    m_pBars = n.m_pBars;
    // The lines are calculated over the bars of the notification's source.
    if (m_pIndicator && n.m_pSource) m_pIndicator->SetDataSource(n.m_pSource);
    // A cursor bar past the new end is dropped first; a caller that keeps its cursor may then
    // supply another, with -1 meaning it has none.
    if (m_nCursorBar >= n.m_nCount) m_nCursorBar = -1;
    if (keepCursor && cursorBar != -1 && cursorBar != m_nCursorBar) m_nCursorBar = cursorBar;

    const bool whole = n.m_nKind == kWholeDataKind;
    // Saved before SetBarCount overwrites the count; the scale step below needs the number of bars
    // shown before this delivery.
    const int oldCount = m_nBarCount;
    // Fixed figures (the intraday ones) keep the slots their page gave them:
    // only the indicator follows the filled count.
    const bool fixed = IsFixedMode();
    // Without an indicator, a fixed figure compares the new count with itself. The branch below is
    // then not taken, which is what allows it to use m_pIndicator unchecked.
    const int held = fixed ? (m_pIndicator ? m_pIndicator->GetDataLength() : n.m_nCount) : m_nBarCount;
    if (n.m_nCount != held) {
        if (fixed) m_pIndicator->SetDataLength(n.m_nCount);
        else SetBarCount(n.m_nCount);
        // With the cursor kept, only the tail is recalculated: at 200 bars, from bar 195.
        // Otherwise calculation starts where the notification says the change began.
        if (whole) ComputeIndicator(keepCursor ? std::max(0, n.m_nCount - kCursorRecalcBars) : n.m_nStart,
                                    n.m_nCount, nullptr);
    } else if (m_pIndicator && whole) {
        int64_t now = timeutil::NowSeconds();
        // A repeated delivery of the same length inside the throttle period stops here, before the
        // scale is touched. A zero time means that no such pass has run yet, so the first is not
        // held back.
        if (m_tLastRecalc != 0 && now - m_tLastRecalc < kRecalcThrottleSeconds) return;
        m_tLastRecalc = now;
        int first = std::max(0, n.m_nCount - kRealTimeWindow);
        // Two passes over the tail: with 500 bars, 490 to 500 in the ordinary mode, then 380 to
        // 500 in the real-time mode. Both starts are held at 0 for short data.
        ComputeIndicator(std::max(0, n.m_nCount - kRealTimeChanged), n.m_nCount, nullptr);
        int realTime = 1;
        ComputeIndicator(first, n.m_nCount, &realTime);
    }
    if (m_pIndicator && !whole) ComputeIndicator(n.m_nStart, n.m_nCount, nullptr);
    if (m_pIndicator) m_pIndicator->SetLinesEnabled(TRUE);

    if (whole) {
        FormulaNumber oldMax = m_max, oldMin = m_min;
        if (m_pIndicator && !(host && host->TestHostFlag(kHostPanMode))) {
            int to = oldCount == n.m_nCount ? n.m_nCount : std::min(oldCount, n.m_nCount);
            // If the old bars end at or before the first one shown, the range would be taken over
            // nothing; the new count is used instead.
            if (to <= m_nFirstBar) to = n.m_nCount;
            m_pIndicator->GetMinMax(this, m_nFirstBar, to, TRUE);
            m_max = m_pIndicator->m_max;
            m_min = m_pIndicator->m_min;
        }
        m_rcPrev.SetRectEmpty();
        // The scale only grows. From 10..20, a new range of 12..21 gives 10..21 and a full redraw,
        // while 12..18 falls to the else branch and puts 10..20 back. In pan mode the range was
        // not recalculated, so it also stays as it was.
        if (m_max.m_dValue > oldMax.m_dValue || m_min.m_dValue < oldMin.m_dValue) {
            m_max = std::max(m_max.m_dValue, oldMax.m_dValue);
            m_min = std::min(m_min.m_dValue, oldMin.m_dValue);
            NormalizeRange();
            MarkWholeRect();
        } else {
            m_max = oldMax;
            m_min = oldMin;
        }
    } else if (n.m_nStart == 0) {
        if (m_nRestoreFirstBar == -1) {
            ScrollTo(host, m_nBarCount - m_nVisibleCount, TRUE);
        } else {
            // A remembered first bar waits until enough bars have arrived: bar 300 with 100
            // visible needs 400. Until then it stays pending, and the figure scrolls to its
            // current first bar.
            if (m_nBarCount - m_nVisibleCount >= m_nRestoreFirstBar) {
                m_nFirstBar = m_nRestoreFirstBar;
                m_nRestoreFirstBar = -1;
            }
            ScrollTo(host, m_nFirstBar, TRUE);
        }
    }
}

// A full recalculation from bar 0, with neither the throttle nor the widening rule of
// OnIndicatorData. The range is taken from the first shown bar to the end of the data.
void CDrawTechKLine::RecalculateIndicator(const IndicatorDataNotification& n, CVqView* host) {
    if (!m_pIndicator || n.m_nCount <= 0 || !n.m_pBars) return;
    ScopedSourceLink link(n.m_pSource, n.m_nLinkMode);
    m_pBars = n.m_pBars;
    if (n.m_pSource) m_pIndicator->SetDataSource(n.m_pSource);
    if (m_nCursorBar >= n.m_nCount) m_nCursorBar = -1;
    if (m_nBarCount != n.m_nCount) SetBarCount(n.m_nCount);
    ComputeIndicator(0, n.m_nCount, nullptr);
    m_pIndicator->SetLinesEnabled(TRUE);
    if (host && host->TestHostFlag(kHostPanMode)) return;
    m_pIndicator->GetMinMax(this, m_nFirstBar, m_nBarCount, TRUE);
    TakeIndicatorRange();
    MarkWholeRect();
}

// Takes ownership and replaces the old indicator; a null argument returns 0 and leaves the current
// one in place.
int CDrawTechKLine::SetIndicator(std::unique_ptr<CTechAnalysisObj> indicator, CVqView* host) {
    if (!indicator) return 0;
    m_pIndicator = std::move(indicator);
    SetKeyName(m_pIndicator->GetName());
    m_nRowCount = m_pIndicator->GetRowCount();
    m_pIndicator->SetOwner(this);
    // The count does not change, but the new indicator has yet to learn its data length, and needs
    // it before the calculation below.
    SetBarCount(m_nBarCount);
    ComputeIndicator(0, m_nBarCount, nullptr);
    // While the host is in pan mode the lines are calculated, but the scale stays as it is and no
    // redraw is requested.
    if (host && host->TestHostFlag(kHostPanMode)) return 1;
    m_pIndicator->GetMinMax(this, m_nFirstBar, m_nBarCount, TRUE);
    TakeIndicatorRange();
    MarkWholeRect();
    if (host) host->RedrawObject(this);
    return 1;
}

// The result tells how the date was found: 0 for no bars (date untouched), 1 for a bar before the
// first, 2 for the bar itself, 3 for one past the end. 1 and 3 give the nearest end's date.
int CDrawTechKLine::GetBarDate(int bar, uint32_t& date) const {
    if (!m_pBars || m_nBarCount <= 0) return 0;
    if (bar >= m_nBarCount) {
        date = m_pBars[m_nBarCount - 1].m_dwDate;
        return 3;
    }
    if (bar < 0) {
        date = m_pBars[0].m_dwDate;
        return 1;
    }
    date = m_pBars[bar].m_dwDate;
    return 2;
}

// Finds the first bar dated at or after the date, so the bars must be in ascending date order.
// With dates 10, 20 and 30, asking for 15 gives bar 1; asking for 31 returns 0 and leaves bar
// unchanged.
int CDrawTechKLine::FindBarByDate(uint32_t date, int& bar) const {
    if (!m_pBars || m_nBarCount <= 0) return 0;
    const BarRecord* end = m_pBars + m_nBarCount;
    const BarRecord* it =
        std::lower_bound(m_pBars, end, date, [](const BarRecord& b, uint32_t d) { return b.m_dwDate < d; });
    if (it == end) return 0;
    bar = static_cast<int>(it - m_pBars);
    return 1;
}

// ---- formula and parameter changes ----

namespace {

UINT CompileUpdateMessage() {
    // Windows gives the same id for the same string throughout a session, so one registration is
    // kept for all later calls.
    static const UINT id = RegisterWindowMessage("Compile Update Data");
    return id;
}

}  // namespace

// Uses m_pIndicator unchecked: callers make sure there is one.
void CDrawTechKLine::RecomputeAndRescale(CVqView* host) {
    ComputeIndicator(0, m_nBarCount, nullptr);
    m_pIndicator->GetMinMax(this, m_nFirstBar, m_nBarCount, TRUE);
    TakeIndicatorRange();
    MarkWholeRect();
    if (host) host->RedrawObject(this);
}

void CDrawTechKLine::OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) {
    const UINT message = CompileUpdateMessage();
    // Two codes announce a change to all formulas: the registered message itself and the value one
    // below it.
    const bool everyFormula = code == static_cast<LPARAM>(message) || code == static_cast<LPARAM>(message) - 1;
    // One formula changed: the lines drawn with it are drawn again.
    if (!everyFormula && host && m_pIndicator && formula && m_pIndicator->GetFormula() == formula)
        host->RedrawObject(this);
    if (!m_pIndicator || !formula || !m_pBarBuffer) return;
    // The figure's own formula is read again, whichever way the change was
    // announced: its parameters and text may have changed.
    const bool own = m_pIndicator->GetName().CompareNoCase(formula->GetName()) == 0;
    if (!everyFormula && !own) return;
    // Only the figure's own formula, matched by name without regard to case, is loaded again. In
    // an every-formula update the others still go on to the recalculation below.
    if (own) m_pIndicator->LoadIndicator(formula->GetName(), formula->GetKind());
    const int mode = everyFormula ? 1 : 2;
    // Remembered before the bars and count are set again, and given to ScrollTo at the end so that
    // the view returns to the same first bar.
    const int first = m_nFirstBar;
    m_pBars = m_pBarBuffer->GetBars();
    SetBarCount(m_pBarBuffer->m_nBarCount);
    ComputeIndicator(0, m_nBarCount, nullptr);
    if (!(host && host->TestHostFlag(kHostPanMode))) {
        m_pIndicator->GetMinMax(this, m_nFirstBar, LastVisibleBar(), mode == 1 ? 2 : 0);
        m_max = m_pIndicator->m_max;
        m_min = m_pIndicator->m_min;
    }
    ScrollTo(nullptr, first, FALSE);
}

void CDrawTechKLine::EditProperties(int code, CVqView* host) {
    if (code == kDragHitCode) {
        CVqMinuteFigure::EditProperties(code, host);
        return;
    }
    // The parameter dialog belongs to the frame; the object answers whether
    // the user changed anything.
    if (m_pIndicator && m_pIndicator->EditParameters()) RecomputeAndRescale(host);
}

void CDrawTechKLine::ReloadParameters(const std::vector<int32_t>& parameters, CVqView* host) {
    if (!m_pIndicator) return;
    m_pIndicator->m_parameters = parameters;
    RecomputeAndRescale(host);
}

// Returns 0 on every path, so the result does not tell whether anything was calculated.
int CDrawTechKLine::RecalcAll() {
    CVqView* host = GetHost();
    if (!m_pIndicator || !m_pBars || !host) return 0;
    ComputeIndicator(0, m_nBarCount, nullptr);
    m_pIndicator->GetMinMax(this, m_nFirstBar, LastVisibleBar(), TRUE);
    host->RedrawObject(this);
    return 0;
}

void CDrawTechKLine::SetIndicatorFlag(int value) {
    if (!m_pIndicator) return;
    const int old = m_pIndicator->m_nOverlay;
    m_pIndicator->SetOverlayFlag(value);
    // The flag is passed on even when equal; only a real change costs a redraw.
    if (old == value) return;
    MarkWholeRect();
    if (CVqView* host = GetHost()) host->RedrawObject(this);
}

BOOL CDrawTechKLine::IsIndicatorFlagged() const {
    return m_pIndicator && m_pIndicator->m_nOverlay != 0 && IsVisible();
}

void CDrawTechKLine::SetIndicatorKey(const char* text) {
    if (m_pIndicator) m_pIndicator->m_strParamKey = text ? text : "";
}

void CDrawTechKLine::SetKLineStyle(int style) {
    if (m_pIndicator) m_pIndicator->SetStyle(style);
}

BOOL CDrawTechKLine::GetDrawingPeriodKey(CString& key) const {
    const CCutTechAnalysis* page = GetPage();
    if (!page) return FALSE;
    key = page->GetPeriodKeyText();
    return TRUE;
}

// Indicator figures other than the price figure ignore the key, while a figure without an
// indicator leaves it to the base class.
void CDrawTechKLine::SetDrawingFileKey(const char* text) {
    if (!m_pIndicator) {
        CVqMinuteFigure::SetDrawingFileKey(text);
        return;
    }
    if (!m_pIndicator->IsKLineIndicator()) return;
    // The price figure's drawings are kept per stock: the given code, or the
    // bar buffer's own.
    CString key = text ? text : "";
    if (key.IsEmpty() && m_pBarBuffer) key = m_pBarBuffer->m_code.GetCode();
    CVqMinuteFigure::SetDrawingFileKey(key);
}
