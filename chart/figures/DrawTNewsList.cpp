#include "chart/figures/DrawTNewsList.h"

#include <cstring>

#include "app/ErrorFilter.h"
#include "app/LoginValues.h"
#include "chart/figures/RSSDataBrowser.h"
#include "chart/figures/TrendUpdate.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "platform/ui/Dc.h"

CDrawTNewsList::CDrawTNewsList(const CRect& rect, const CRect& margins) : CDrawTechKLine(rect, margins, -1, 2) {}

CDrawTNewsList::~CDrawTNewsList() { DestroyBrowser(); }

void CDrawTNewsList::EnsureBrowser(CVqView* host) {
    if (m_pBrowser || !host) return;
    if (GetLoginValues().Rights().IsAllowed(kNewsFunction)) return;
    CWnd* parent = host->GetWindowObject();
    if (!parent || !parent->GetSafeHwnd()) return;
    m_pBrowser = std::make_unique<CRSSDataBrowser>(parent);
    if (!m_pBrowser->GetSafeHwnd()) m_pBrowser.reset();
}

void CDrawTNewsList::DestroyBrowser() { m_pBrowser.reset(); }

void CDrawTNewsList::OnUpdate(const TrendUpdate* update, CVqView* host) {
    EnsureBrowser(host ? host : GetOwnHost());
    if (!m_pBrowser || !update || update->seriesCount < 1 || !update->series || !update->series[0]) return;
    const auto* stock = static_cast<const StockInfo*>(update->series[0]);
    // The same stock again keeps the list it has.
    if (m_pBrowser->GetStock() && std::memcmp(&m_askedCode, &stock->m_code, sizeof(StockCode)) == 0) return;
    m_askedCode = stock->m_code;
    m_pBrowser->ShowStatusText(kLoadingText);
    m_pBrowser->SetStock(stock);
}

void CDrawTNewsList::DrawContent(CDC* dc, int) {
    CVqView* host = GetOwnHost();
    EnsureBrowser(host);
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
    if (!m_pBrowser || dc->IsPrinting()) return;
    m_pBrowser->PlaceWindow(host ? host->LogicalToDevice(area) : area);
    if (IsVisible() && !m_pBrowser->IsWindowVisible()) m_pBrowser->ShowWindow(SW_SHOWNA);
}

void CDrawTNewsList::SetVisible(BOOL show, CVqView* host, BOOL recurse) {
    CDrawTechKLine::SetVisible(show, host, recurse);
    SetSignalDrawerHidden(show ? 0 : 1);
}

void CDrawTNewsList::SetSignalDrawerHidden(int hide) {
    if (!m_pBrowser || !m_pBrowser->GetSafeHwnd()) return;
    if (!hide) {
        if (!m_pBrowser->IsWindowVisible() && !GetBoundsRect().IsRectEmpty()) m_pBrowser->ShowWindow(SW_SHOWNA);
    } else if (m_pBrowser->IsWindowVisible()) {
        m_pBrowser->ShowWindow(SW_HIDE);
    }
}

void CDrawTNewsList::DeleteContents() {
    CDrawTechKLine::DeleteContents();
    DestroyBrowser();
    m_askedCode = StockCode{};
}
