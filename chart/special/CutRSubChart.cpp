/*
 * Runs one bottom-panel tab region whose mode, fixed at construction, decides between a chart and
 * a content object. AddFigure builds the chart on first use and hands out the same one afterwards;
 * RegisterFigure then enters it in the data sink of the host's frame, and m_pRegistered remembers
 * that entry. DeleteContents and the destructor both withdraw the entry before the chart goes, so
 * that the K-line page does not reach a freed chart through the sink. Tab and notification calls
 * go to the content object and do nothing in the chart modes.
 */
#include "chart/special/CutRSubChart.h"

#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/PlaceholderObject.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartPainter.h"
#include "chart/painter/MoveCostData.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"

namespace {

// The clear masks share no bit with kChartPainterSet, so clearing and setting painter flags do not
// undo each other.
constexpr DWORD kCostPainterClear = 0x40040;
constexpr DWORD kIndicatorPainterClear = 0x50050;
constexpr DWORD kChartPainterSet = 0x20100;
constexpr WORD kIndicatorChartStyle = 0x2002;
constexpr const char* kIndicatorChartFormula = "testcm";
constexpr int kIndicatorChartZoom = 4;

// The sink of the host's frame; without one (a host outside a page frame),
// the active frame's.
CFrameDataSinkBase* SinkOf(CVqView* host) {
    CFrameDataSinkBase* sink = host ? GetFrameDataSink(host) : nullptr;
    return sink ? sink : GetFrameDataSink();
}

}  // namespace

CCutRSubChart::CCutRSubChart(const CRect& rect, const StockInfo* stock, CVqView* host, int mode)
    : CCutBase(rect, 0, host, 0), m_nMode(mode) {
    if (stock) SetStockRecord(stock);
    if (mode == 4 || mode == 8) m_pContent = std::make_unique<CPlaceholderObject>(host, mode);
}

CCutRSubChart::~CCutRSubChart() {
    // Called here directly because a virtual call made from the base destructor would no longer
    // reach this class's DeleteContents.
    Unregister();
    if (m_pContent) m_pContent->Close();
    m_pContent.reset();
}

void CCutRSubChart::Unregister() {
    if (!m_pRegistered) return;
    CFrameDataSinkBase* sink = SinkOf(m_pHost);
    // Without a sink m_pRegistered keeps its value, so a later call can still withdraw the entry.
    if (!sink) return;
    // Only this region's own entry: a chart entered since by another panel stays.
    if (sink->GetSmallChartFigure() == m_pRegistered) sink->SetSmallChartFigure(nullptr);
    if (sink->GetIndicatorFigure() == m_pRegistered) sink->SetIndicatorFigure(nullptr);
    m_pRegistered = nullptr;
}

void CCutRSubChart::DeleteContents() {
    Unregister();
    CCutBase::DeleteContents();
}

CDrawTechKLine* CCutRSubChart::GetFigure() const {
    return m_figures.empty() ? nullptr : dynamic_cast<CDrawTechKLine*>(m_figures.front());
}

CDrawTechKLine* CCutRSubChart::CreateFigure(int panelId) {
    std::unique_ptr<CDrawTechKLine> figure;
    if (m_nMode == kCostChart) {
        // The default chart is the cost-distribution display.
        figure = std::make_unique<CDrawTechKLine>();
        figure->m_wStyle = static_cast<WORD>(kFigureStyleMoveCost);
        if (CChartPainter* painter = figure->GetPainter()) {
            painter->ClearFlags(kCostPainterClear);
            painter->SetFlags(kChartPainterSet);
        }
    } else if (m_nMode == kIndicatorChart) {
        figure = std::make_unique<CDrawTechKLine>(CRect(), CRect(0, 0, 1, 0), kIndicatorChartFormula,
                                                  kIndicatorChartZoom, nullptr);
        if (CChartPainter* painter = figure->GetPainter()) {
            painter->ClearFlags(kIndicatorPainterClear);
            painter->SetFlags(kChartPainterSet);
        }
        figure->m_wStyle = kIndicatorChartStyle;
    } else {
        return nullptr;
    }
    // The id, host and owner are set while the figure is still held locally; AdoptFigure then
    // takes ownership, and the returned pointer is only borrowed.
    figure->SetKindAndId(static_cast<DWORD>(panelId), 0);
    figure->SetHost(m_pHost);
    figure->SetOwner(this);
    return static_cast<CDrawTechKLine*>(AdoptFigure(std::move(figure)));
}

CDrawTechKLine* CCutRSubChart::AddFigure(int panelId, std::vector<CVqBase*>* list, CVqBase* owner) {
    CDrawTechKLine* figure = GetFigure();
    if (!figure) figure = CreateFigure(panelId);
    if (!figure) return nullptr;
    if (list) list->push_back(figure);
    // The region itself has already adopted the chart, so it is not added a second time as an
    // outside owner. A repeated call appends the existing chart to list and owner again.
    if (owner && owner != this) owner->m_children.push_back(figure);
    return figure;
}

CVqBase* CCutRSubChart::RegisterFigure(int flag) {
    CDrawTechKLine* figure = GetFigure();
    if (figure) {
        if (CFrameDataSinkBase* sink = SinkOf(m_pHost)) {
            if (m_nMode == kCostChart) sink->SetSmallChartFigure(figure);
            else sink->SetIndicatorFigure(figure);
            m_pRegistered = figure;
        }
    }
    if (flag) return figure;
    return this;
}

void CCutRSubChart::OnTabActivate(int value) {
    if (m_pContent) m_pContent->SetActive(value);
}

int CCutRSubChart::IsTabActive() const { return m_pContent ? m_pContent->IsActive() : 0; }

int CCutRSubChart::OnHostNotify(int a, int b) {
    if (!m_pContent) return 0;
    const int result = m_pContent->OnNotify(a, b);
    if (m_pHost) m_pHost->RedrawObject(this);
    return result;
}

int CCutRSubChart::SetRectOnHost(const CRect& rect, CVqView* host) {
    // Goes past CCutBase straight to CVqDrawObj; the chart is laid out only when that call reports
    // a nonzero result.
    const int result = CVqDrawObj::SetRectOnHost(rect, host);
    if (result) Layout(1, rect);
    return result;
}

void CCutRSubChart::Layout(int, const CRect& rect) {
    CDrawTechKLine* figure = GetFigure();
    if (!figure) return;
    // The division comes first and drops the remainder: a height of 101 gives 2 * 33 = 66, not 67.
    CRect area = rect;
    // The indicator chart keeps the upper two thirds.
    if (m_nMode == kIndicatorChart) area.bottom = area.top + 2 * (area.Height() / 3);
    figure->SetRectOnHost(area, m_pHost);
}

void CCutRSubChart::OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) {
    // The cost chart handles the update completely here; the indicator chart leaves it to the base
    // class.
    if (m_nMode == kCostChart) {
        // The layer colours follow the colour items the formula may have changed.
        RefreshCostColours();
        if (m_pHost) m_pHost->RedrawObject(this);
        return;
    }
    CCutBase::OnFormulaUpdate(host, code, formula);
}

void CCutRSubChart::DrawContent(CDC* dc, int) {
    if (m_pContent) m_pContent->Draw(dc);
}
