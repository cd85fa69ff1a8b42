/*
 * Shows one line of text in a child window on the chart background. SetStock copies the stock and
 * passes a text to ShowStatusText, which stores it, adds it to the history and invalidates the
 * window; OnPaint then draws the stored text. The methods callers use test the handle first, so an
 * object without a window still keeps its texts, stock and rectangle.
 */
#include "chart/figures/RSSDataBrowser.h"

#include "chart/painter/ChartEnvironment.h"
#include "platform/ui/Dc.h"

namespace {

constexpr SHORT kTextColour = 24;  // 日线纵坐标文本
constexpr size_t kHistoryKept = 16;

}  // namespace

CRSSDataBrowser::CRSSDataBrowser(CWnd* parent) {
    if (parent && parent->GetSafeHwnd())
        Create(nullptr, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent, 0xFFFF);
}

CRSSDataBrowser::~CRSSDataBrowser() {
    // The window goes here, while the members that OnPaint reads still exist.
    if (GetSafeHwnd()) DestroyWindow();
}

void CRSSDataBrowser::ShowStatusText(const char* text) {
    m_strStatus = text ? text : "";
    // The oldest text is dropped before the new one is added, so the history stays at 16 entries.
    if (m_history.size() >= kHistoryKept) m_history.erase(m_history.begin());
    m_history.push_back(m_strStatus);
    if (GetSafeHwnd()) Invalidate(TRUE);
}

int CRSSDataBrowser::SetStock(const StockInfo* stock) {
    if (!stock) return 0;
    m_stock = *stock;
    m_bHasStock = true;
    // No news service delivers articles yet: the window says so rather than
    // waiting for ever.
    ShowStatusText(kNoNewsService);
    return 1;
}

void CRSSDataBrowser::PlaceWindow(const CRect& rect) {
    if (rect == m_rcPlaced) return;
    m_rcPlaced = rect;
    if (GetSafeHwnd()) MoveWindow(&rect, TRUE);
}

// TRUE means nothing is left to erase: OnPaint fills the whole client area itself, which avoids
// flicker.
BOOL CRSSDataBrowser::OnEraseBkgnd(CDC*) { return TRUE; }

void CRSSDataBrowser::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, chartenv::ColorValue(chartenv::kChartBackground));
    if (m_strStatus.IsEmpty()) return;
    CFont* old = dc.SelectObject(chartenv::Font(chartenv::kFontInner));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(chartenv::ColorValue(kTextColour));
    CRect line = client;
    line.DeflateRect(8, 6);
    dc.DrawText(m_strStatus, &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (old) dc.SelectObject(old);
}
