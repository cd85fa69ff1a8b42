// The K-line page's cursor texts, the after-close information tip, the
// trading-system summary at the cursor bar, and the cursor information other
// windows ask for.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/BarInfoChain.h"
#include "app/Environment.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/regions/CutTechAnalysis.h"
#include "platform/ui/Dc.h"

namespace {

// Serves the texts tied to the cursor: the tip, the labels, the trade summary and the record
// handed to other windows. DrawCursorAt moves the cross line to the bar in m_nCursorBar, redraws
// the labels from m_tip and ends with DrawTradeSummary for the same bar. GetCursorInfo reads its
// value back from the label text in m_tip, so clearing the texts also changes what it reports.
constexpr DWORD kTradeMarks = 0x4000 | 0x8000 | 0x10000 | 0x20000;
// A COLORREF is laid out as 0x00BBGGRR, so the low byte is red.
constexpr COLORREF kSummaryRed = 0x0000FF;
constexpr UINT kShowTipCommand = 30010;

}  // namespace

const TradeAccountRecord* FindTradeAccount(const BarRecord& bar) {
    // The bar's slot holds a handle; a handle whose chain is gone gives none.
    const BarInfoChain* chain = BarInfoChainList::Resolve(bar.m_dwExtraHandle);
    return chain ? static_cast<const TradeAccountRecord*>(chain->m_pValue) : nullptr;
}

// The default title is written into m_tip and therefore stays for later calls. An empty text shows
// nothing and returns 0, as does a page without a host.
int CCutTechAnalysis::ShowTipAt(int, int x, int y, int, int) {
    if (m_tip.m_strText.IsEmpty()) return 0;
    m_tip.m_ptPosition = CPoint(x, y);
    if (m_tip.m_strTitle.IsEmpty()) m_tip.m_strTitle = "盘后信息地雷";
    CVqView* host = GetOwnHost();
    return host ? host->OnPageCommand(kShowTipCommand, &m_tip) : 0;
}

void CCutTechAnalysis::DrawTradeSummary(CDC* dc) {
    if (!dc || !m_pMainBuffer || !m_pMainBuffer->GetBars() || m_pMainBuffer->m_nBarCount <= 0) return;
    CFont* oldFont = dc->SelectObject(chartenv::Font(chartenv::kFontTitle));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF background = chartenv::ColorValue(chartenv::kBackground);
    // A cursor of -1, or one past the last bar, leaves the record null, which leads to the branch
    // that erases the old summary.
    const int bar = m_nCursorBar;
    const BarRecord* record = bar >= 0 && bar < m_pMainBuffer->m_nBarCount ? &m_pMainBuffer->GetBars()[bar] : nullptr;
    const TradeAccountRecord* account = record ? FindTradeAccount(*record) : nullptr;
    if (account && account->m_fKind == 1.0f && (record->m_dwFlags & kTradeMarks) && m_pMainFigure &&
        m_pMainFigure->GetPainter()) {
        // The new text may be narrower than the former one, whose end would otherwise remain
        // visible.
        if (!m_rcTradeSummary.IsRectEmpty()) dc->FillSolidRect(&m_rcTradeSummary, background);
        dc->SetTextColor(kSummaryRed);
        CString text;
        // Amounts of 100000, 2500.5, 3 and 12 give "总资金:100000.00,盈利:2500.50,手数:3,手续费:12.00".
        text.Format("总资金:%.2f,盈利:%.2f,手数:%.0f,手续费:%.2f", static_cast<double>(account->m_fTotal),
                    static_cast<double>(account->m_fProfit), static_cast<double>(account->m_fHands),
                    static_cast<double>(account->m_fFee));
        const RECT plot = m_pMainFigure->GetPainter()->GetPlotRect();
        CRect rect(plot.left, plot.top, plot.right, plot.bottom);
        // DT_CALCRECT draws nothing; it only fits the rectangle to the text, and the next call
        // draws into it.
        dc->DrawText(text, &rect, DT_CALCRECT | DT_WORDBREAK);
        dc->DrawText(text, &rect, DT_SINGLELINE);
        // Remembered so that the next call can erase this area, whether or not it has a new
        // summary to draw.
        m_rcTradeSummary = rect;
    } else if (!m_rcTradeSummary.IsRectEmpty()) {
        dc->FillSolidRect(&m_rcTradeSummary, background);
        m_rcTradeSummary.SetRectEmpty();
    }
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
}

int CCutTechAnalysis::DrawCursorAt(CVqBase* caller, int x, int y, int) {
    // The region first removes the cursor when the mouse left the figures.
    if (caller != this && CCutBase::OnMouseMoveElsewhere(0, x, y, 0)) return 0;
    CVqView* host = GetOwnHost();
    std::unique_ptr<CDC> dc = OpenHostDC();
    if (!host || !dc) return 0;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    EraseCrossCursor();
    auto* main = dynamic_cast<CDrawTechKLine*>(GetMainFigure());
    const float pos = main ? main->GetBarPos(m_nCursorBar) : -1.0f;
    // Adding 0.5 rounds to the nearest pixel: 120.6 becomes 121. A position of -1 would become 0,
    // the left edge, which is why negative positions are replaced by (-1, -1) next.
    m_ptCursor = CPoint(static_cast<int>(pos + 0.5f), y);
    if (pos < 0 || host->TestHostFlag(0x10000000)) m_ptCursor = CPoint(-1, -1);
    DrawCursorLine(dc.get(), m_ptCursor);
    // The old label areas must be invalidated before the rectangles are emptied below, or their
    // place would be lost.
    InvalidateRegion(m_rcTimeLabel);
    InvalidateRegion(m_rcPriceLabel);
    // The labels follow the mouse over another object unless the cross
    // cursor holds a bar; over the page they stay at the cursor.
    if (caller == this) m_ptLabels = m_ptCursor;
    else if (m_nCursorBar < 0 || !IsCrossCursorOn()) m_ptLabels = CPoint(x, y);
    m_rcTimeLabel.SetRectEmpty();
    m_rcPriceLabel.SetRectEmpty();
    DrawCursorLabels(dc.get(), m_ptLabels, m_tip.m_strTimeLabel, 1);
    DrawCursorLabels(dc.get(), m_ptLabels, m_tip.m_strValueLabel, 2);
    DrawTradeSummary(dc.get());
    dc->SetBkMode(oldMode);
    return 0;
}

int CCutTechAnalysis::ClearCursorTexts() {
    m_tip.m_strTimeLabel.Empty();
    m_tip.m_strValueLabel.Empty();
    return 0;
}

void CCutTechAnalysis::SetCursorMode(int mode) {
    if (mode) {
        // Stored one higher than asked, so mode 1 is kept as 2; RefreshBars takes any value other
        // than 0 as a shown cursor.
        m_nCursorMode = mode + 1;
        if (m_nCursorBar < 0)
            if (CVqView* host = GetOwnHost()) host->SetCursorShown(0);
        return;
    }
    m_nCursorMode = 0;
    m_nCursorBar = -1;
    if (!(m_dwPanelFlags & kRegionCompact)) Layout(0, CRect());
    m_rcPrev = m_rect;
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

void CCutTechAnalysis::SetViewMode(int value) { m_nViewMode = value; }

// Goes by the hot figure, not the main one, and is an empty rectangle when there is no such figure
// or it has no painter.
CRect CCutTechAnalysis::GetFigureArea() const {
    CChartPainter* painter = m_pHotFigure ? m_pHotFigure->GetPainter() : nullptr;
    if (!painter) return CRect();
    const RECT plot = painter->GetPlotRect();
    return CRect(plot.left, plot.top, plot.right, plot.bottom);
}

int CCutTechAnalysis::GetIntervalStats(void* record) {
    if (!m_pContextFigure || !m_pContextFigure->IsVisible()) return 0;
    return m_pContextFigure->GetIntervalStats(record);
}

// Returns 1 even when no bar or stock was found, and leaves the fields concerned untouched, so the
// caller should fill the record with defaults first. A coordinate of 0 or less skips the bar
// lookup.
int CCutTechAnalysis::GetCursorInfo(int, int x, int y, CursorInfoRecord& out) {
    if (x > 0 && y > 0) {
        auto* main = dynamic_cast<CDrawTechKLine*>(GetMainFigure());
        const int bar = main ? main->HitTestBar(x, y, FALSE) : -1;
        if (m_pMainBuffer && m_pMainBuffer->m_nBarCount > 0 && bar >= 0 && bar < m_pMainBuffer->m_nBarCount)
            out.m_bar = m_pMainBuffer->GetBars()[bar];
    }
    if (const StockInfo* stock = GetStockRecord()) {
        out.m_code = stock->m_code;
        // The sizes are those of the target fields, so the fields in StockInfo must be at least as
        // long.
        std::memcpy(out.m_szName, stock->m_szName, sizeof out.m_szName);
        std::memcpy(out.m_szShortCode, stock->m_szShortCode, sizeof out.m_szShortCode);
        out.m_lPrevClose = stock->m_lPrevClose;
        out.m_lAvgVolume5 = stock->m_lAvgVolume5;
    }
    // The leading decimal number of the value label; 0 without one.
    out.m_fValue = static_cast<float>(std::strtod(m_tip.m_strValueLabel.GetString(), nullptr));
    out.m_nPeriod = m_nPeriodCode;
    return 1;
}
