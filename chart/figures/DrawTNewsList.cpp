/*
 * Keeps a child-window news panel aligned with the frame this figure draws. Updates and paints
 * create the panel once a host window exists; updates then pass it the stock, while painting
 * places and shows it. Because the panel is a real window, hiding the figure or deleting its
 * contents has to hide or close the panel explicitly.
 */
#include "chart/figures/DrawTNewsList.h"

#include <cstring>

#include "chart/figures/RSSListSink.h"
#include "chart/figures/TrendUpdate.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

CDrawTNewsList::CDrawTNewsList(const CRect& rect, const CRect& margins) : CDrawTechKLine(rect, margins, -1, 2) {}

CDrawTNewsList::~CDrawTNewsList() { DestroyBrowser(); }

void CDrawTNewsList::EnsureBrowser(CVqView* host) {
    if (m_pBrowser || !host) return;
    CWnd* parent = host->GetWindowObject();
    if (!parent || !parent->GetSafeHwnd()) return;
    m_pBrowser = CreateRSSDataBrowser(parent);
}

void CDrawTNewsList::DestroyBrowser() {
    // The member is cleared before the close call, so code that runs during the close already
    // finds no panel.
    IRSSListSink* browser = m_pBrowser;
    m_pBrowser = nullptr;
    CloseRSSDataBrowser(browser);
}

CWnd* CDrawTNewsList::BrowserWindow() const {
    CWnd* window = m_pBrowser ? m_pBrowser->GetWindow() : nullptr;
    return window && window->GetSafeHwnd() ? window : nullptr;
}

void CDrawTNewsList::OnUpdate(const TrendUpdate* update, CVqView* host) {
    EnsureBrowser(host ? host : GetOwnHost());
    if (!m_pBrowser || !update || update->seriesCount < 1 || !update->series || !update->series[0]) return;
    const auto* stock = static_cast<const StockInfo*>(update->series[0]);
    // The same stock again keeps the list it has.
    if (m_bAsked && std::memcmp(&m_askedCode, &stock->m_code, sizeof(StockCode)) == 0) return;
    // Stored only once a panel exists, so a stock that came too early is sent by the next update.
    m_askedCode = stock->m_code;
    m_bAsked = true;
    m_pBrowser->ShowText(kLoadingText);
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
    // The frame lies just outside the area: for x from 10 to 110 the lines are at 9 and 110, so
    // the panel does not cover them.
    dc->MoveTo(area.left - 1, area.top - 1);
    dc->LineTo(area.right, area.top - 1);
    dc->LineTo(area.right, area.bottom);
    dc->LineTo(area.left - 1, area.bottom);
    dc->LineTo(area.left - 1, area.top - 1);
    dc->SelectObject(old);
    // A window cannot be printed, and printer coordinates must not move it.
    if (!m_pBrowser || dc->IsPrinting()) return;
    m_pBrowser->SetRect(host ? host->LogicalToDevice(area) : area);
    CWnd* window = BrowserWindow();
    if (window && IsVisible() && !window->IsWindowVisible()) window->ShowWindow(SW_SHOWNA);
}

void CDrawTNewsList::SetVisible(BOOL show, CVqView* host, BOOL recurse) {
    CDrawTechKLine::SetVisible(show, host, recurse);
    SetSignalDrawerHidden(show ? 0 : 1);
}

void CDrawTNewsList::SetSignalDrawerHidden(int hide) {
    CWnd* window = BrowserWindow();
    if (!window) return;
    if (!hide) {
        // An unplaced figure stays hidden here; DrawContent shows the panel once there is a
        // rectangle.
        if (!window->IsWindowVisible() && !GetBoundsRect().IsRectEmpty()) window->ShowWindow(SW_SHOWNA);
    } else if (window->IsWindowVisible()) {
        window->ShowWindow(SW_HIDE);
    }
}

void CDrawTNewsList::DeleteContents() {
    CDrawTechKLine::DeleteContents();
    DestroyBrowser();
    // Forgetting the stock lets the same one be requested again from a new panel.
    m_askedCode = StockCode{};
    m_bAsked = false;
}
