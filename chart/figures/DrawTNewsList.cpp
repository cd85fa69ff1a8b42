#include "chart/figures/DrawTNewsList.h"

#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "platform/ui/Dc.h"

CDrawTNewsList::CDrawTNewsList(const CRect& rect, const CRect& margins) : CDrawTechKLine(rect, margins, -1, 2) {}

CDrawTNewsList::~CDrawTNewsList() = default;

void CDrawTNewsList::DrawContent(CDC* dc, int) {
    CRect area = GetBoundsRect();
    if (!dc || area.IsRectEmpty()) return;
    if (CChartPainter* painter = GetPainter()) {
        const RECT margins = painter->GetMargins();
        area.DeflateRect(margins.left, 0, margins.right, 0);
    }
    if (area.IsRectEmpty()) return;
    m_rcList = area;
    CPen pen(PS_SOLID, 1, chartenv::ColorValue(chartenv::kFrame));
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(area.left - 1, area.top - 1);
    dc->LineTo(area.right, area.top - 1);
    dc->LineTo(area.right, area.bottom);
    dc->LineTo(area.left - 1, area.bottom);
    dc->LineTo(area.left - 1, area.top - 1);
    dc->SelectObject(old);
}
