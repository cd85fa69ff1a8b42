#include "bars/IndexStatusBar.h"

#include <cstring>

#include "app/ScreenshotGate.h"
#include "bars/IndexTickerTable.h"
#include "platform/GdiObjects.h"
#include "platform/SysColors.h"
#include "platform/Time.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT_PTR kClockTimer = 1;
constexpr UINT_PTR kRotationTimer = 3;
constexpr UINT kClockPeriod = 1000;
constexpr int kShortestRotation = 1000;
constexpr UINT kRotationFallback = 2000;
constexpr int kIconAreaWidth = 20;
constexpr int kClockLetters = 9;
constexpr COLORREF kFallColor = RGB(0, 128, 0);
constexpr COLORREF kRiseColor = RGB(255, 0, 0);
constexpr COLORREF kPlainColor = RGB(0, 0, 0);

CIndexStatusBar* g_indexStatusBar = nullptr;
bool (*g_connected)() = nullptr;
void (*g_openStock)(const StockCode&) = nullptr;
bool (*g_requestTickers)() = nullptr;

void SelectTickerFont(CDC& dc, CFont& font) {
    const LOGFONT lf = MakeLogFont("宋体", 12);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
}

// Cells drawn: two tickers, three with the third shown, four with both.
int DrawnCells(const IndexTickerTable& table) {
    if (!table.m_showThird) return 10;
    return table.m_showFourth ? 20 : 15;
}

}  // namespace

CIndexStatusBar* GetIndexStatusBar() { return g_indexStatusBar; }
CIndexStatusBar** IndexStatusBarHolder() { return &g_indexStatusBar; }
void CIndexStatusBar::SetConnectionQuery(bool (*connected)()) { g_connected = connected; }
void CIndexStatusBar::SetStockOpener(void (*open)(const StockCode&)) { g_openStock = open; }
void CIndexStatusBar::SetTickerRequester(bool (*request)()) { g_requestTickers = request; }

CIndexStatusBar::CIndexStatusBar(BYTE parts) : m_nParts(parts) {
    IndexTickerTable& table = CreateIndexTickerTable();
    std::vector<StockInfo*> candidates;
    table.CollectStocks(candidates);
    if (!table.HasCells()) table.ResetTickerCells(0);
}

CIndexStatusBar::~CIndexStatusBar() {
    if (g_indexStatusBar == this) g_indexStatusBar = nullptr;
}

int CIndexStatusBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    SetWindowText("离线状态");
    // The program's picture waits for the first index quotes.
    if (g_requestTickers) {
        HoldScreenshot();
        m_holdingPicture = true;
    }
    if (m_nParts & 1) {
        SetTimer(kClockTimer, kClockPeriod, nullptr);
        if (CWinApp* app = AfxGetApp()) m_title = app->GetProfileString("CLIENT_TITLE", "状态条", "");
    }
    IndexTickerTable* table = GetIndexTickerTable();
    if (table && table->m_rotationInterval > 0 && table->m_rotationInterval < kShortestRotation)
        table->m_rotationInterval = static_cast<int>(kRotationFallback);
    if (table && table->m_rotationInterval > 0)
        SetTimer(kRotationTimer, static_cast<UINT>(table->m_rotationInterval), nullptr);
    UpdateClock();
    return 0;
}

void CIndexStatusBar::OnTickersUpdated() {
    if (GetSafeHwnd()) Invalidate(FALSE);
    if (m_holdingPicture) {
        m_holdingPicture = false;
        ReleaseScreenshot();
    }
}

void CIndexStatusBar::OnDestroy() {
    if (m_holdingPicture) {
        m_holdingPicture = false;
        ReleaseScreenshot();
    }
    KillTimer(kClockTimer);
    KillTimer(kRotationTimer);
    CWnd::OnDestroy();
}

int CIndexStatusBar::LetterWidth() const {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    SelectTickerFont(dc, font);
    return dc.GetTextExtent("A").cx;
}

void CIndexStatusBar::RecalcLayout() {
    if ((m_nParts & 4) || !GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const int w = LetterWidth();
    const int top = 2, bottom = client.bottom + 1;
    const int titleWidth = m_title.IsEmpty() ? 0 : m_title.GetLength() * w + 4;
    m_titleArea.SetRect(0, top, titleWidth, bottom);
    m_tickerArea.SetRect(m_titleArea.right, 0, std::max(m_titleArea.right, m_tickerEnds[3]), bottom);
    m_clockArea.SetRect(client.right - kClockLetters * w, top, client.right, bottom);
    m_iconArea.SetRect(m_clockArea.left - kIconAreaWidth, top, m_clockArea.left - 1, bottom - 1);
    int infoLeft = m_tickerArea.right + 1;
    if (infoLeft >= m_iconArea.left) infoLeft = m_tickerEnds[1] + 1;
    m_infoArea.SetRect(infoLeft, 4, std::max(infoLeft, m_iconArea.left - 2), client.bottom - 4);
}

bool CIndexStatusBar::PaintTickerCells(CDC* dc, const CRect& rect, bool noStore) {
    IndexTickerTable* table = GetIndexTickerTable();
    if (!dc || !table || !table->HasCells()) return false;
    const auto& cells = table->Cells();
    const int count = DrawnCells(*table);
    int x = rect.left + 3;
    int ends[4] = {0, 0, 0, 0};
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < count; ++i) {
        const int k = i % 5;
        if (k != 3) {
            const TickerCell& cell = cells[static_cast<size_t>(i)];
            const char marker = cell.text.IsEmpty() ? ' ' : cell.text[0];
            CString text = cell.text.IsEmpty() ? CString() : cell.text.Mid(1);
            if (cell.arrow && (marker == '+' || marker == '-')) text = CString(marker == '+' ? "▲" : "▼") + text;
            dc->SetTextColor(marker == '-' ? kFallColor : marker == '+' ? kRiseColor : kPlainColor);
            const int width = dc->GetTextExtent(text).cx;
            CRect r(x, rect.top, x + width, rect.bottom);
            dc->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            x += width + (k == 0 ? 2 : 7);
        }
        if (k == 4) ends[i / 5] = x;
    }
    if (noStore) return false;
    const int last = ends[count / 5 - 1];
    const bool moved = last != m_tickerEnds[3];
    for (int t = 0; t < 3; ++t) m_tickerEnds[t] = ends[t];
    m_tickerEnds[3] = last;
    return moved;
}

int CIndexStatusBar::HitTestTicker(CPoint point) const {
    if (point.x < m_tickerArea.left) return 3;
    IndexTickerTable* table = GetIndexTickerTable();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    SelectTickerFont(dc, font);
    int start = m_tickerArea.left + 3;
    for (int t = 0; t < 3; ++t) {
        CString name = table ? table->Cells()[static_cast<size_t>(5 * t)].text : CString();
        const int width = std::max(dc.GetTextExtent(name.Mid(1)).cx, dc.GetTextExtent("设置").cx);
        if (point.x >= start && point.x < start + width) return t;
        start = m_tickerEnds[t];
        if (start <= 0) break;
    }
    return -1;
}

void CIndexStatusBar::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

BOOL CIndexStatusBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CIndexStatusBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CFont font;
    SelectTickerFont(dc, font);
    if (!(m_nParts & 1)) return;
    CRect tickers = client;
    tickers.left = m_titleArea.right;
    if (PaintTickerCells(&dc, tickers, false)) RecalcLayout();
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    int start = m_tickerArea.left;
    for (int t = 0; t < 4 && m_tickerEnds[t] > start; ++t) {
        dc.Draw3dRect(start, 1, m_tickerEnds[t] - start, client.Height() - 2, shadow, shadow);
        start = m_tickerEnds[t];
    }
    if (!m_title.IsEmpty()) {
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc.DrawText(m_title, &m_titleArea, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc.Draw3dRect(&m_titleArea, shadow, shadow);
    }
    dc.Draw3dRect(&m_infoArea, shadow, shadow);
    // The connection icon: green when a server is connected, grey offline.
    dc.Draw3dRect(&m_iconArea, shadow, shadow);
    const bool online = g_connected && g_connected();
    const CPoint centre = m_iconArea.CenterPoint();
    dc.FillSolidRect(centre.x - 5, centre.y - 5, 10, 10, online ? RGB(0, 160, 0) : RGB(128, 128, 128));
    dc.FillSolidRect(&m_clockArea, RGB(255, 255, 255));
    dc.Draw3dRect(&m_clockArea, shadow, shadow);
    dc.SetTextColor(kPlainColor);
    dc.DrawText(m_clockText, &m_clockArea, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CIndexStatusBar::UpdateClock() {
    m_clockText = CTime::GetCurrentTime().Format("%H:%M:%S");
    if (GetSafeHwnd()) {
        InvalidateRect(&m_clockArea, FALSE);
        InvalidateRect(&m_iconArea, FALSE);
    }
}

void CIndexStatusBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kClockTimer) {
        if (!m_requested && g_requestTickers) m_requested = g_requestTickers();
        UpdateClock();
    } else if (nIDEvent == kRotationTimer) {
        if (IndexTickerTable* table = GetIndexTickerTable()) table->Rotate();
        InvalidateRect(&m_tickerArea, FALSE);
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

void CIndexStatusBar::OnLButtonDblClk(UINT, CPoint point) {
    IndexTickerTable* table = GetIndexTickerTable();
    if (!table || !g_openStock || !m_tickerArea.PtInRect(point)) return;
    const int current = table->Current();
    if (current < 0 || current >= IndexTickerTable::kCandidates) return;
    int ticker = 0;
    while (ticker < 3 && m_tickerEnds[ticker] > 0 && point.x >= m_tickerEnds[ticker]) ++ticker;
    // The ticker's current candidate, or the nearest earlier one.
    for (int c = current; c >= 0; --c) {
        const StockInfo& stock = table->Candidate(ticker, c).stock;
        if (!stock.m_code.GetCode().Trim().IsEmpty()) {
            g_openStock(stock.m_code);
            return;
        }
    }
}
