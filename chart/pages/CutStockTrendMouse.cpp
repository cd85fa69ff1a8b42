// The intraday page's mouse operations (left and right button, drawing-tool
// commands, the cursor when the mouse moves elsewhere), the formula-change
// notice, the zoom of the figures and the small accessors.
#include <algorithm>
#include <cstring>

#include "chart/framework/VqView.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/pages/CutStockTrend.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

using namespace trendstate;

namespace {
constexpr size_t kLayoutStateOffset = 887;
constexpr int kRightResultPassUp = 2;
}  // namespace

// ---- hits -------------------------------------------------------------------------------

CVqMinuteFigure* CCutStockTrend::FigureAt(int x, int y) const {
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CVqMinuteFigure*>(object);
        if (figure && figure->IsVisible() && figure->m_rect.PtInRect(CPoint(x, y))) return figure;
    }
    return nullptr;
}

// Makes the figure under the point active as a side effect. A point outside the figures keeps the
// previous one, and the bar is then looked up in that figure. The answer is -1 when the active
// figure is not a CDrawTechKLine.
int CCutStockTrend::HitMinute(int x, int y) {
    if (CVqMinuteFigure* figure = FigureAt(x, y)) m_pActiveFigure = figure;
    auto* kline = dynamic_cast<CDrawTechKLine*>(m_pActiveFigure);
    return kline ? kline->HitTestBar(x, y, FALSE) : -1;
}

// The view reads the result as a handle code: the page has no handles.
int CCutStockTrend::MouseHit(CPoint point, CVqView*, int, UINT) {
    // Called for its side effect on m_pActiveFigure; the bar it finds is not needed.
    HitMinute(point.x, point.y);
    return 0;
}

// ---- buttons ----------------------------------------------------------------------------

int CCutStockTrend::OnLButtonDown(UINT flags, int x, int y, int extra) {
    CVqView* host = GetOwnHost();
    // The volume figure's button bar tells the host of a press itself.
    if (m_pVolumeFigure && m_pVolumeFigure->m_pTitleButtons && m_pVolumeFigure->m_pTitleButtons->HitTest(x, y, host))
        return 1;
    if (CCutBase::OnLButtonDown(flags, x, y, extra)) return 1;
    // Reached only when neither the title buttons nor the base class took the press. Choosing the
    // figure and its overlay label still returns 0, so the press counts as not taken.
    HitMinute(x, y);
    if (!m_pActiveFigure) return 0;
    m_pActiveSubFigure = m_pActiveFigure;
    SelectOverlayLabelAt(x, y);
    return 0;
}

// Figures answer a right click with 0 (not taken) or the result kind: 2
// asks the page to hand the button's release to the host window.
int CCutStockTrend::OnRButtonDown(UINT flags, int x, int y, int, int) {
    CVqView* host = GetOwnHost();
    if (!host) return 0;
    HitMinute(x, y);
    if (!m_pActiveFigure) {
        // With no active figure, each visible figure is offered the click in turn until one takes
        // it.
        for (CVqDrawObj* figure : m_figures)
            if (figure->IsVisible() && figure->OnRButtonDown(flags, x, y, 0, 0)) return 1;
        return 0;
    }
    if (!m_pActiveFigure->IsVisible()) return 0;
    const int kind = m_pActiveFigure->OnRButtonDown(flags, x, y, 0, 1);
    if (!kind) return 0;
    if (kind == kRightResultPassUp && host->GetWindow())
        ::SendMessage(host->GetWindow(), WM_RBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    return 1;
}

CVqBase* CCutStockTrend::DrawToolCommand(CVqView* host, int command, int object) {
    if (!host) return nullptr;
    // The figures are tried in turn only while none is active. An active figure is the sole
    // candidate, and if it is hidden the command goes to nobody.
    if (!m_pActiveFigure) {
        for (CVqDrawObj* figure : m_figures)
            if (figure->IsVisible())
                if (CVqBase* taken = figure->DrawToolCommand(host, command, object)) return taken;
        return nullptr;
    }
    if (m_pActiveFigure->IsVisible()) return m_pActiveFigure->DrawToolCommand(host, command, object);
    return nullptr;
}

// ---- title buttons ----------------------------------------------------------------------

// The page's title buttons sit right-aligned in the price figure's title
// strip, inside its side margins.
void CCutStockTrend::DrawContent(CDC* dc, int) {
    if (!dc || !m_pPriceFigure || m_buttonBar.GetButtonCount() == 0) return;
    CRect area = m_pPriceFigure->GetBoundsRect();
    if (CChartPainter* painter = m_pPriceFigure->GetPainter()) {
        const RECT margins = painter->GetMargins();
        area.DeflateRect(margins.left, 0, margins.right, 0);
        // The strip is as high as the painter's top margin: a top of 10 and a margin of 20 end it
        // at 30. The max keeps the bottom from rising above the top.
        area.bottom = std::max(area.top, static_cast<LONG>(area.top + margins.top));
    }
    // A figure reaching above the page must not pull the buttons outside the page's rectangle.
    area.top = std::max(area.top, m_rect.top);
    m_pPriceFigure->m_nTitleButtonsWidth = m_buttonBar.LayoutButtons(dc, area);
}

// ---- formulas and zoom ------------------------------------------------------------------

void CCutStockTrend::OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) {
    CCutBase::OnFormulaUpdate(host, code, formula);
    if (!host) host = GetOwnHost();
    if (!m_pPriceFigure || !host) return;
    CChartPainter* painter = m_pPriceFigure->GetPainter();
    if (!painter) return;
    // The selection rectangle belongs only to an active, embedded view. Every other state clears
    // it, so one set earlier does not stay behind.
    if (host->IsActiveView() && host->IsEmbedded()) {
        const RECT plot = painter->GetPlotRect();
        painter->SetSelectionRect(plot.left - 1, plot.top, m_pPriceFigure->m_nLineDrawResult, plot.bottom, nullptr, 0);
    } else {
        painter->ClearSelectionRect();
    }
}

// Returns the level after a step, held within its range. The number of levels is the slot count
// divided by the grid step, rounded up: 241 slots at a step of 30 give 9, levels 0 to 8. A step
// past 8 returns the current level, one below 0 returns 0, and a current level of -1 starts at 0.
int CCutStockTrend::StepLevel(int current, int delta) const {
    if (current == -1) return 0;
    const int s = std::max(TimeGridStep(GetStockRecord()), 1);
    const int levels = (m_nSlotCapacity + s - 1) / s;
    const int level = current + delta;
    return level >= levels ? current : std::max(level, 0);
}

void CCutStockTrend::SetFigureRanges(int level, CVqView* host, bool zoom) {
    const int s = std::max(TimeGridStep(GetStockRecord()), 1);
    // Each level hides one grid step: of 241 slots, level 2 at a step of 30 leaves 181 and level 8
    // leaves 1. The slot capacity must not be negative, because std::clamp needs its lower bound
    // to be no greater than its upper one.
    const int visible = std::clamp(m_nSlotCapacity - s * level, 0, m_nSlotCapacity);
    std::vector<CVqMinuteFigure*> figures = {m_pPriceFigure, m_pVolumeFigure, m_pRatioFigure, m_pForceFigure,
                                             m_pHoldFigure};
    // A zoom reaches the overlays; paging reaches the second price figure.
    if (zoom) for (auto& overlay : m_overlays) figures.push_back(overlay.second);
    else figures.push_back(m_pSecondPriceFigure);
    for (CVqMinuteFigure* f : figures)
        if (auto* kline = dynamic_cast<CDrawTechKLine*>(f)) kline->SetVisibleRange(level, host, nullptr, visible);
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
}

void CCutStockTrend::ApplyZoom(int step, CVqView* host) {
    const int level = StepLevel(m_nZoomLevel, step);
    // StepLevel returns the same level at the upper limit, so further zooming there costs no range
    // change or redraw.
    if (level == m_nZoomLevel) return;
    m_nZoomLevel = level;
    SetFigureRanges(level, host ? host : GetOwnHost(), true);
}

// ---- small operations -------------------------------------------------------------------

int CCutStockTrend::SaveLayoutBlock(BYTE* record, size_t size, int flag) const {
    // The record must hold at least 887 + 4 = 891 bytes. A nonzero flag or a shorter record
    // returns 0 and leaves it untouched.
    if (flag || !record || size < kLayoutStateOffset + sizeof(DWORD)) return 0;
    const DWORD state = GetState();
    // Copied as bytes because the odd offset is not aligned for a DWORD.
    std::memcpy(record + kLayoutStateOffset, &state, sizeof state);
    return 1;
}

// Fills out and returns the same rectangle. It is empty when there is no active figure or the
// figure has no painter, so callers should test for that.
CRect CCutStockTrend::GetFigureArea(CRect& out) const {
    out.SetRectEmpty();
    auto* figure = dynamic_cast<CVqMinuteFigure*>(m_pActiveFigure);
    if (figure && figure->GetPainter()) out = CRect(figure->GetPainter()->GetPlotRect());
    return out;
}

CString CCutStockTrend::GetName() const {
    const CString own = CCutBase::GetName();
    // The active figure's name replaces the page's own, but only when the base class gives a name
    // at all; an empty one is returned as it is.
    if (!own.IsEmpty() && m_pActiveFigure) return m_pActiveFigure->GetName();
    return own;
}
