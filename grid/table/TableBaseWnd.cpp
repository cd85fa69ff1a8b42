// The quote-table window: creation, layout, painting, the sizing box, the
// operations forwarded to the grid, the HTML view and persistence.
#include "grid/table/TableBaseWnd.h"
#include "grid/table/TableBaseWndDetail.h"
#include "grid/table/TableBaseWndReportAnalysis.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/MarketRegistry.h"
#include "grid/reports/VqGridTable.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/EnvItems.h"
#include "app/PageFileVersion.h"
#include "app/ProfileHelpers.h"
#include "app/ScreenshotGate.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "app/HtmlPageView.h"
#include "bars/tabs/NuvCoolTab.h"
#include "controls/SkinScrollBar.h"
#include "grid/GridColumn.h"
#include "grid/reports/GridTableReport.h"
#include "grid/reports/analysis/GridReportAnalysisBase.h"
#include "app/DialogSplit.h"
#include "chart/framework/TableWindowOps.h"
#include "grid/table/SuperTitle.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/VqView.h"
#include "platform/Archive.h"
#include "platform/StateProbe.h"
#include "platform/SysColors.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Cursor.h"

IMPLEMENT_DYNCREATE(CTableBaseWnd, CWnd)

namespace {

// Posted by MakeReportTable after the table is made; WindowProc then lists the report again and
// asks for its data.
constexpr UINT kListParamMessage = WM_USER + 1;
constexpr COLORREF kBarFillColour = 0xE9F3F7;
// The horizontal bar's width when AdvanceFile.cfg gives none: the columns
// past the window's right edge can always be reached.
constexpr int kDefaultHorzBarWidth = 240;

// Null until SetTabDefinitionEditor is called; RunTabEditor then shows a message and reports a
// cancelled edit.
TabDefinitionEditor g_tabEditor = nullptr;

// The font stays the property of the environment's item; null means that the caller keeps its
// default.
CFont* EnvironmentFont(SHORT id) {
    CEnvironment* environment = GetEnvironment();
    CEnvValueItem* item = environment ? environment->FindFontItem(id) : nullptr;
    return item ? item->font.get() : nullptr;
}

}  // namespace

CPageHostFrame* GetOwnerChildFrame(const CWnd* window) {
    // The search starts at the parent, so a window that is itself a page frame does not find
    // itself.
    for (CWnd* w = window ? window->GetParent() : nullptr; w; w = w->GetParent())
        if (auto* frame = dynamic_cast<CPageHostFrame*>(w)) return frame;
    return nullptr;
}

void SetTabDefinitionEditor(TabDefinitionEditor editor) { g_tabEditor = editor; }

CTableBaseWnd::CTableBaseWnd() {
    m_horzWidth = GetIniInt("Tab设置", "报价表横向滚动条宽度", kDefaultHorzBarWidth, GetAdvanceFileCfgPath());
}

CTableBaseWnd::~CTableBaseWnd() {
    // After OnDestroy this second run finds empty lists and no grid. It matters for an object
    // whose window was never created or whose content was filled outside a window's life.
    DestroyContent(TRUE);
    m_skinBitmap.DeleteObject();
}

void CTableBaseWnd::PostNcDestroy() {
    // With m_autoDelete set the object goes with its window, so it has to be on the heap and
    // nobody may use the pointer after DestroyWindow.
    if (m_autoDelete) delete this;
}

BOOL CTableBaseWnd::Create(const CStockParam* param, const RECT& rect, CWnd* parent, UINT id) {
    // WM_CREATE arrives inside this call, so WindowProc has already made both scroll bars when the
    // strip is set up below. The tabs are loaded last, because they need the strip with its style,
    // font and fixed items.
    if (!CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id)) return FALSE;
    if (m_strip.Skin().quoteTabAtTop) {
        m_strip.AddStyle(0x328000);
    } else {
        const int market = GetIniInt("Tab设置", "报价里是否显示设置市场", 0, GetAdvanceFileCfgPath());
        m_strip.AddStyle(0x8000 | 0x100000 | 0x200000 | (market ? 0x20000000 : 0));
    }
    m_strip.Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, static_cast<UINT>(-1));
    // The strip paints with the font item 报价页面Tab标签文本.
    CEnvironment* environment = GetEnvironment();
    if (const CEnvValueItem* style = environment ? environment->FindFontItem(2029) : nullptr) {
        m_strip.SetTabStyle(style);
        if (style->font) m_strip.SetFont(style->font.get(), FALSE);
    }
    m_strip.AddFixedItems(m_fixedItemFlags, nullptr);
    // A pane that keeps no tabs yet shows the tab files' set.
    PaneTabState* pane = GetPaneTabState();
    std::vector<CString> saved;
    if (pane) saved = pane->GetEntries();
    if (saved.empty()) pane = nullptr;
    // LoadReportTabs takes a pointer it may write through, so it gets a copy and the caller's
    // description stays as it was.
    CStockParam copy;
    if (param) copy = *param;
    LoadReportTabs(param ? &copy : nullptr, 0, "", pane ? &saved : nullptr, pane);
    return TRUE;
}

// Runs from WM_CREATE. The bars start with empty rectangles, and LayoutChildren gives them their
// places later.
int CTableBaseWnd::CreateChildControls(LPCREATESTRUCT) {
    m_horzBar = std::make_unique<CSkinScrollBarEx>();
    m_vertBar = std::make_unique<CSkinScrollBarEx>();
    m_horzBar->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), this, kTableHorzBarId);
    m_vertBar->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, kTableVertBarId);
    // Both bars draw from this one bitmap, so it is a member that stays loaded as long as they do.
    // If loading fails, they are left without it.
    if (m_skinBitmap.LoadBitmap(kSkinScrollBarBitmap)) {
        m_horzBar->SetBitmap(&m_skinBitmap);
        m_vertBar->SetBitmap(&m_skinBitmap);
    }
    if (CFont* font = EnvironmentFont(2008)) SetFont(font, TRUE);  // Tab标签文本
    return 0;
}

// Drops everything that refers to the tab records together with the records. The strip's items
// carry record pointers in their data, and m_shownRecord and m_lastTabByClass are keyed to the
// same tabs, so none of them may outlive the loop below. With destroyGrid FALSE the grid stays for
// the next set of tabs.
void CTableBaseWnd::DestroyContent(BOOL destroyGrid) {
    for (ReportTabRecord* record : m_records) delete record;
    m_records.clear();
    m_shownRecord = nullptr;
    m_lastTabByClass.clear();
    if (m_strip.GetSafeHwnd()) {
        m_strip.DeleteAllItems();
        m_strip.RecalcLayout();
    }
    if (destroyGrid && m_grid) {
        CVqGridTable* grid = m_grid;
        // Cleared before the window goes, so that a message reaching this table during
        // DestroyWindow finds no grid instead of a half-destroyed one.
        m_grid = nullptr;
        if (::IsWindow(grid->GetSafeHwnd())) grid->DestroyWindow();
        delete grid;
    }
    m_entries.clear();
}

CVqGridTable* CTableBaseWnd::GetGrid() const { return m_grid; }

// The result points into the grid, so it is good only as long as the grid lives and keeps its
// description.
const CStockParam* CTableBaseWnd::GetCurrentReportTab() const { return m_grid ? &m_grid->GetStockParam() : nullptr; }

// Without an argument it tests the table's own grid. A grid object whose window is gone counts as
// not valid, which is why the forwarding methods ask this and not just for a null pointer.
BOOL CTableBaseWnd::IsGridValid(CWnd* window) const {
    const CWnd* target = window ? window : m_grid;
    return target && ::IsWindow(target->GetSafeHwnd());
}

CScrollBar* CTableBaseWnd::GetScrollBarFor(int selector, CVqGridCtrl* grid) {
    CSkinScrollBarEx* bar = selector == 0 ? m_horzBar.get() : selector == 1 ? m_vertBar.get() : nullptr;
    // The bar remembers which grid asked for it; WindowProc reads that window back to pass the
    // scroll messages on.
    if (bar && grid) bar->SetNotifyWindow(grid->GetSafeHwnd());
    return bar;
}

CPageHostView* CTableBaseWnd::GetParentCutPageView() const { return dynamic_cast<CPageHostView*>(GetParent()); }

// Null when the table does not sit directly in a page view or the page has no pane settings;
// Create then loads the tabs without a pane.
PaneTabState* CTableBaseWnd::GetPaneTabState() const {
    CPageHostView* page = GetParentCutPageView();
    return page && page->PaneSettings() ? &page->PaneSettings()->m_tabState : nullptr;
}

BOOL CTableBaseWnd::IsCompactPage() const {
    CPageHostView* page = GetParentCutPageView();
    return page && page->PageChartHost()->TestHostFlag(0x1000000);
}

// ---- Layout ---------------------------------------------------------------------

int CTableBaseWnd::GetHScrollWidth() const {
    // A compact page gives the horizontal bar no room, whatever the bar's own state is.
    if (IsCompactPage() || !m_horzBar || !m_horzBar->IsWindowVisible()) return 0;
    CRect client;
    GetClientRect(&client);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    return std::clamp(m_horzWidth, 0, std::max(0, client.Width()));
}

// The sizes given here only have to be non-zero to pass the test in OnSize, which reads the real
// client rectangle itself.
void CTableBaseWnd::RecalcLayout() { OnSize(0, 1, 1); }

void CTableBaseWnd::OnSize(UINT type, int cx, int cy) {
    if (!GetSafeHwnd()) return;
    CWnd::OnSize(type, cx, cy);
    // A size of 0 by 0, as a minimized window gets, would squeeze the children to nothing, so the
    // last layout is kept.
    if (std::abs(cx) + std::abs(cy) == 0) return;
    CRect client;
    GetClientRect(&client);
    LayoutChildren(client, VertBarWidth(), PlacesSizingBox());
    Invalidate();
}

int CTableBaseWnd::VertBarWidth() const { return IsCompactPage() || !m_vertBar ? 0 : m_vertBar->CellSize(); }

BOOL CTableBaseWnd::PlacesSizingBox() const {
    // Beside a shown horizontal bar under the grid, so that the trader can
    // widen or narrow it.
    return IsGridValid() && !IsCompactPage() && !m_strip.Skin().quoteTabAtTop && m_horzBar &&
           m_horzBar->IsWindowVisible();
}

// Works inwards from the client rectangle: the HTML half, the strip's height, the horizontal bar's
// width, then the grid, with the strip taking what is left beside the bar. Take 800 by 600, a
// strip 20 high, bars 240 and 16 wide, tabs at the bottom and the box placed. The grid gets 784 by
// 580, the horizontal bar runs from x 560 to 800, the strip from 0 to 555, and the box lies
// between them.
void CTableBaseWnd::LayoutChildren(const CRect& clientRect, int vertWidth, bool placeBox) {
    CRect r = clientRect;
    if (IsSplitHtmlQuote()) {
        // An odd width gives the spare pixel to the HTML view: 801 splits into 400 for the table
        // and 401 for the view.
        const int half = r.left + r.Width() / 2;
        if (m_htmlView) m_htmlView->MoveWindow(half, r.top, r.right - half, r.Height());
        r.right = half;
    }
    CRect strip(0, 0, 0, 0);
    // A strip without items takes no height, so the grid reaches the bottom; a compact page keeps
    // the height even then.
    if (m_tabsShown && m_strip.GetSafeHwnd() &&
        (IsCompactPage() || m_strip.GetItemCount() > 0 || m_strip.GetFixedItemCount() > 0 ||
         m_strip.GetFixedEndItemCount() > 0)) {
        if (!m_strip.GetIdealRect(&strip) && IsCompactPage()) {
            const CSize size = m_strip.CalcItemSize();
            // Without an ideal rectangle the height comes from one item plus a fifth of it, for
            // instance 24 for an item 20 high.
            strip = CRect(0, 0, size.cx, size.cy + size.cy / 5);
        }
    }
    const int stripHeight = strip.Height();
    // With the box placed, the wanted width is used directly, since the caller has already settled
    // that the bar counts; otherwise GetHScrollWidth also tests whether the bar is shown.
    int h = placeBox ? std::clamp(m_horzWidth, 0, std::max(0, r.Width())) : GetHScrollWidth();
    if (h > r.Width()) h = r.Width();
    const bool top = m_strip.Skin().quoteTabAtTop != 0;
    // Cleared first, so that a layout without a box leaves no old rectangle for OnPaint and the
    // mouse methods.
    m_sizingBox.SetRectEmpty();
    if (m_grid && ::IsWindow(m_grid->GetSafeHwnd())) {
        const bool vertVisible = m_vertBar && m_vertBar->IsWindowVisible();
        // The grid takes over the vertical bar's column when that bar is hidden.
        CRect g(r.left, r.top, r.right - (vertVisible ? vertWidth : 0), r.bottom - stripHeight);
        if (top) {
            g.OffsetRect(0, stripHeight);
            // With the tabs at the top the horizontal bar gets no width, and the strip may use the
            // whole line.
            h = 0;
        }
        m_grid->MoveWindow(&g);
        if (m_htmlTabMode && m_htmlView) {
            CRect html = g;
            // The view also covers the vertical bar's column, which SwitchHtmlMode has freed by
            // hiding that bar.
            html.right += vertWidth;
            m_htmlView->MoveWindow(&html);
            m_grid->ShowWindow(SW_HIDE);
        }
        const int boxWidth = placeBox ? 5 : 0;
        if (top) {
            if (m_horzBar) m_horzBar->MoveWindow(r.right - h, 0, h, stripHeight);
            if (m_vertBar) m_vertBar->MoveWindow(g.right, stripHeight, vertWidth, g.Height());
            m_strip.MoveWindow(r.left, 0, r.right - h - boxWidth - r.left, stripHeight);
            if (placeBox) m_sizingBox = CRect(r.right - h - 5, 0, r.right - h, stripHeight);
        } else {
            if (m_horzBar) m_horzBar->MoveWindow(r.right - h, g.bottom, h, stripHeight);
            if (m_vertBar) m_vertBar->MoveWindow(g.right, 0, vertWidth, g.Height());
            const int stripRight = std::max(r.left, r.right - h - boxWidth);
            m_strip.MoveWindow(r.left, g.bottom, stripRight - r.left, r.bottom - g.bottom);
            // The box starts 2 pixels above the strip, so it covers the grid's lower edge a
            // little.
            if (placeBox) m_sizingBox = CRect(stripRight, g.bottom - 2, r.right - h, g.bottom + stripHeight);
        }
    } else if (m_strip.GetSafeHwnd()) {
        // Without a grid there is nothing to place above it, but the strip still keeps its line at
        // the bottom, so the tabs can be clicked.
        m_strip.MoveWindow(r.left, r.bottom - stripHeight, r.right - h - r.left, stripHeight);
    }
    if (CPageHostView* page = GetParentCutPageView())
        if (CWnd* bar = page->PageTabBar()) bar->Invalidate();
}

// ---- Painting -------------------------------------------------------------------------

void CTableBaseWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (!m_sizingBox.IsRectEmpty()) {
        dc.FillSolidRect(&m_sizingBox, GetSysColor(COLOR_3DFACE));
        dc.Draw3dRect(&m_sizingBox, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DSHADOW));
        CRect inner = m_sizingBox;
        inner.DeflateRect(1, 1);
        dc.Draw3dRect(&inner, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
    }
    if (m_horzBar && m_horzBar->IsWindowVisible()) {
        CRect bar;
        m_horzBar->GetWindowRect(&bar);
        ScreenToClient(&bar);
        // The window is created with WS_CLIPCHILDREN, so this fill shows only where no child
        // covers the column of the horizontal bar, such as the corner next to it.
        dc.FillSolidRect(CRect(bar.left, m_sizingBox.IsRectEmpty() ? 0 : m_sizingBox.top, bar.right, client.bottom),
                         kBarFillColour);
    }
    // Comes last because, without a grid, it paints over the whole client area.
    DrawLoadPrompt(&dc);
}

void CTableBaseWnd::DrawLoadPrompt(CDC* dc) {
    if (m_grid) return;
    CRect client;
    GetClientRect(&client);
    CEnvironment* environment = GetEnvironment();
    const CLineAttr* back = environment ? environment->FindColorItem(4) : nullptr;  // 背景
    dc->FillSolidRect(&client, back ? back->GetColor() : RGB(0, 0, 0));
    dc->SetTextColor(RGB(255, 0, 0));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    client.top += 18;
    // DT_VCENTER works only together with DT_SINGLELINE, so the text stands 18 pixels from the top
    // and not in the middle.
    dc->DrawText("鼠标单击加载报价...", &client, DT_CENTER | DT_VCENTER);  // one line at the top
    dc->SetBkMode(oldMode);
}

// ---- Mouse, keys and the sizing box ----------------------------------------------------

void CTableBaseWnd::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_grid) {
        // The editor works on a copy, so cancelling leaves m_entries as they were.
        std::vector<CString> entries = m_entries;
        if (!RunTabEditor(entries, TRUE)) return;
        if (CPageHostView* page = GetParentCutPageView()) {
            CStockParam param = page->PageChartHost()->GetPageRequest();
            PaneTabState* pane = GetPaneTabState();
            LoadReportTabs(&param, 0, "", &entries, pane);
            RecalcLayout();
        }
        return;
    }
    if (!m_sizingBox.IsRectEmpty() && m_sizingBox.PtInRect(point)) {
        m_dragging = TRUE;
        m_lastDrag = point;
        // The capture keeps the moves and the release coming when the pointer leaves the narrow
        // box or the window.
        SetCapture();
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

void CTableBaseWnd::OnLButtonUp(UINT flags, CPoint point) {
    if (m_dragging) {
        m_dragging = FALSE;
        ReleaseCapture();
        return;
    }
    CWnd::OnLButtonUp(flags, point);
}

void CTableBaseWnd::OnMouseMove(UINT flags, CPoint point) {
    if (!m_dragging) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    CRect client;
    GetClientRect(&client);
    CRect strip;
    m_strip.GetIdealRect(&strip);
    // The bar is anchored at the right edge, so a move to the left widens it: from x 560 to 550 a
    // width of 240 becomes 250.
    m_horzWidth += m_lastDrag.x - point.x;
    // At least 50 pixels stay for the strip, but the lower limit of twice the strip's height is
    // applied last and wins in a narrow window.
    m_horzWidth = std::max(std::min(m_horzWidth, client.Width() - 50), strip.Height() * 2);
    m_lastDrag = point;
    // The box is asked for outright, because it has to follow the pointer for as long as the drag
    // lasts.
    LayoutChildren(client, VertBarWidth(), true);
    UpdateWindow();
    Invalidate();
}

BOOL CTableBaseWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (!m_sizingBox.IsRectEmpty() && m_sizingBox.PtInRect(cursor)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        // Returning here keeps the default handling from setting its own cursor again.
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

void CTableBaseWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (IsGridValid())
        m_grid->SendMessage(WM_KEYDOWN, key, static_cast<LPARAM>(MAKELONG(repeat, flags)));
}

// The editor changes entries in place; the caller may use them only after TRUE, which stands for
// IDOK.
BOOL CTableBaseWnd::RunTabEditor(std::vector<CString>& entries, BOOL entriesGiven) {
    if (g_tabEditor) return g_tabEditor(this, entries, entriesGiven) == IDOK;
    AfxMessageBox("“定义常用TAB页”窗口在本版本中不可用。");
    return FALSE;
}

void CTableBaseWnd::OnDestroy() {
    // The grid goes first, while the window it reports to still exists.
    DestroyContent(TRUE);
    if (m_htmlView) {
        if (::IsWindow(m_htmlView->GetSafeHwnd())) m_htmlView->DestroyWindow();
        m_htmlView = nullptr;
    }
    CWnd::OnDestroy();
}

LRESULT CTableBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The base class handles the message first, and its -1 refuses the window, so the child
        // controls are made only in a window that will live. Their result then answers WM_CREATE.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (result == -1) return -1;
        return CreateChildControls(reinterpret_cast<LPCREATESTRUCT>(lParam));
    }
    if (message == g_uMsgTabActivated) return OnActiveTabChanged(wParam, reinterpret_cast<int*>(lParam));
    if (message == g_uMsgTabRightButtonUp) return OnActiveTabRButtonUp(wParam, reinterpret_cast<int*>(lParam));
    // A press on the strip makes this table's page the frame's active view, so commands go to the
    // page the user is working in.
    if (message == g_uMsgCoolTabPressed) {
        if (CPageHostView* page = GetParentCutPageView())
            if (CPageHostFrame* frame = page->GetChildFrame()) frame->SetActiveView(page->PageWindow());
        return 0;
    }
    if (message == g_uMsgCommData) return OnCommData(wParam, lParam);
    if (message == WM_SETFOCUS && m_grid && m_grid->IsWindowVisible()) {
        // The grid is the window's keyboard part.
        m_grid->SetFocus();
        return 0;
    }
    if ((message == WM_VSCROLL || message == WM_HSCROLL) && lParam) {
        // The bars report to their parent; the grid that uses them scrolls.
        CSkinScrollBarEx* bar = message == WM_VSCROLL ? m_vertBar.get() : m_horzBar.get();
        // Only the table's own bars are handled here; a scroll message from another control goes
        // on to the base class. The message counts as handled even when no grid is attached to the
        // bar.
        if (bar && reinterpret_cast<HWND>(lParam) == bar->GetSafeHwnd()) {
            if (const HWND grid = bar->GetNotifyWindow(); grid && ::IsWindow(grid))
                ::SendMessage(grid, message, wParam, lParam);
            return 0;
        }
    }
    if (message == kListParamMessage) {
        // The page frame is active now: the grid lists its report and asks
        // for the rows on screen.
        if (IsGridValid()) {
            // Copied first, since SetStockParam would otherwise be given a pointer to the very
            // description it is about to replace.
            const CStockParam param = m_grid->GetStockParam();
            m_grid->SetStockParam(&param, nullptr);
            RequestGridData(-1, -1, nullptr, 0);
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- Forwarding ------------------------------------------------------------------------

int CTableBaseWnd::OnCommData(WPARAM wParam, LPARAM lParam) {
    return IsGridValid() ? static_cast<int>(m_grid->OnCommData(wParam, lParam)) : 0;
}

int CTableBaseWnd::RefreshGrid(int a, int b) {
    if (!IsGridValid()) return 0;
    // The layout is renewed before the request, because the grid's height decides which rows are
    // on screen. RequestGridData below leaves this step out.
    if (m_strip.GetSafeHwnd()) {
        m_strip.RecalcLayout();
        RecalcLayout();
    }
    m_grid->RefreshRequest(a, b, 1, 0);
    return 1;
}

// The list and the last number are not used, and the result is 0 in either case, so it does not
// tell whether a request was made.
int CTableBaseWnd::RequestGridData(int a, int b, std::vector<CString>*, int) {
    if (IsGridValid()) m_grid->RefreshRequest(a, b, 1, 0);
    return 0;
}

const void* CTableBaseWnd::GetCurrentStock() { return IsGridValid() ? m_grid->GetCurrentStock() : nullptr; }

CWnd* CTableBaseWnd::SetHostView(CWnd* view) {
    // The grid's host is the view only when that is a page view; under another kind of parent the
    // table itself stands in.
    if (view && m_grid) m_grid->m_hostWindow = dynamic_cast<CPageHostView*>(view) ? view : this;
    // Moving to the present parent is skipped. Otherwise the result is what SetParent returns, the
    // previous parent.
    if (view && view != GetParent()) return SetParent(view);
    return nullptr;
}

// Tries the report's key, then the window text, and ends with one blank, so the caller gets a text
// that is not empty.
CString CTableBaseWnd::GetReportTitle() {
    CString title = m_grid ? m_grid->GetReportKey() : CString();
    if (title.IsEmpty()) GetWindowText(title);
    if (title.IsEmpty()) title = " ";
    return title;
}

BOOL CTableBaseWnd::GetReportTabItem(TCITEM* request, int index) {
    // -1 asks for the current tab. If the strip has no current one, the index stays negative and
    // the next test answers 0.
    if (index == -1) index = m_strip.GetCurSel();
    if (index < 0 || index >= m_strip.GetItemCount()) return 0;
    return m_strip.GetItem(index, request);
}

BYTE* CTableBaseWnd::MakeRequest(int* total, BYTE serial, int* length, int mode,
                                 std::vector<const StockInfo*>* collected, RequestPackets* packets) {
    if (IsGridValid()) {
        // The list may already hold packets of other tables. With 3 in it before and 2 added here,
        // noting starts at index 3, so the grid's record gets just its own.
        const size_t before = packets ? packets->packets.size() : 0;
        BYTE* packet = m_grid->MakeRequest(total, serial, length, mode, collected, packets);
        if (packet && length) m_grid->Requests().Note(packet, static_cast<size_t>(*length));
        if (packets) m_grid->Requests().NoteFrom(packets->packets, before);
        return packet;
    }
    // The length is cleared as well, so a caller that looks only at it sees nothing to send.
    if (length) *length = 0;
    return nullptr;
}

CVqGridTable* CTableBaseWnd::AddStocksToGrid(const std::vector<const void*>& stocks, BYTE flag) {
    if (!m_grid) return nullptr;
    m_grid->AddStocks(stocks, flag);
    return m_grid;
}

int CTableBaseWnd::RemoveSelectionFromTabBlock() {
    const CoolTabItem* item = m_strip.GetCurItem();
    if (!item) return 0;
    // The tab's caption serves as the block's name, and the selection comes from the grid kept in
    // the tab's own record, not from m_grid.
    CString name = item->caption.Left(128);
    name.Trim();
    const auto* record = reinterpret_cast<const ReportTabRecord*>(item->data);
    if (record && record->m_grid && !name.IsEmpty()) record->m_grid->DeleteSelectionFromBlock(name);
    return 0;
}

// ---- printing and export: the grid's own --------------------------------------------

void CTableBaseWnd::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    if (IsGridValid()) m_grid->OnBeginPrinting(dc, info);
}

void CTableBaseWnd::OnPrint(CDC* dc, CPrintInfo* info) {
    if (IsGridValid()) m_grid->OnPrint(dc, info);
}

void CTableBaseWnd::OnEndPrinting(CDC* dc, CPrintInfo* info) {
    if (IsGridValid()) m_grid->OnEndPrinting(dc, info);
}

int CTableBaseWnd::ExportToTextFile(int kind) { return IsGridValid() ? m_grid->ExportToTextFile(kind) : 0; }

int CTableBaseWnd::SaveToTextFile(const char* file, int kind, int unused) {
    return IsGridValid() ? m_grid->SaveToTextFile(file, kind, unused) : 0;
}

// ---- HTML --------------------------------------------------------------------------------

BOOL CTableBaseWnd::IsSplitHtmlQuote() {
    // The cheap tests come first. The setting file is read only while no HTML view exists; once
    // there is a view, the kind of the grid alone decides.
    if (m_htmlTabMode) return FALSE;
    if (m_grid && (IsCompactPage() || m_grid->IsInSplitPage())) return FALSE;
    if (!m_htmlView) {
        CString value;
        const CString file = GetDirectory(DIR_SETTING) + "FilterMenu.cfg";
        if (!ReadIniString("选项", "报价是否使用超文本", value, file) || std::atoi(value) == 0) return FALSE;
    }
    // Only a report grid shares its window; a null or other grid gives FALSE.
    return dynamic_cast<CGridTableReport*>(m_grid) != nullptr;
}

IHtmlPageView* CTableBaseWnd::GetHtmlView() const { return HtmlPageOf(m_htmlView); }

CWnd* CTableBaseWnd::GetOrCreateHtmlView(const char* page) {
    // An existing view is returned as it is, so page counts only for the first call.
    // SwitchHtmlMode destroys the view when it turns the mode off, and the next tab then opens its
    // own page.
    if (m_htmlView) return m_htmlView;
    CWnd* view = CreateHtmlPageWindow(this, kTableHtmlViewId, page, TRUE);
    if (!view) return nullptr;
    // The view stays empty in size until LayoutChildren gives it a place, so it does not flash
    // over the grid.
    view->MoveWindow(0, 0, 0, 0);
    m_htmlView = view;
    return view;
}

// Swaps the grid and its vertical bar against the HTML view, both by visibility and by enabling,
// so that the hidden part takes no input. The final layout reads m_htmlTabMode, which is not set
// here, so it has to hold the new mode before the call.
void CTableBaseWnd::SwitchHtmlMode(ReportTabRecord* record, BOOL on) {
    if (on) {
        if (record)
            if (CWnd* view = GetOrCreateHtmlView(record->m_extra)) {
                view->ShowWindow(SW_SHOW);
                view->EnableWindow(TRUE);
            }
        if (m_vertBar) {
            m_vertBar->ShowWindow(SW_HIDE);
            m_vertBar->EnableWindow(FALSE);
        }
        if (m_grid) {
            m_grid->ShowWindow(SW_HIDE);
            m_grid->EnableWindow(FALSE);
        }
    } else {
        if (m_htmlView) {
            m_htmlView->ShowWindow(SW_HIDE);
            m_htmlView->EnableWindow(FALSE);
            m_htmlView->DestroyWindow();
            m_htmlView = nullptr;
        }
        if (m_vertBar) {
            m_vertBar->ShowWindow(SW_SHOW);
            m_vertBar->EnableWindow(TRUE);
        }
        if (m_grid) {
            m_grid->ShowWindow(SW_SHOW);
            m_grid->EnableWindow(TRUE);
        }
    }
    RecalcLayout();
}

// ---- Persistence ------------------------------------------------------------------------------

void CTableBaseWnd::SerializeGrid(CArchive& ar) {
    // Page files below version 4 have no grid block; reading one there would eat the bytes of
    // whatever follows.
    if (GetPageFileVersion() < 4) return;
    // A presence byte, then the grid's settings: the column set last
    // applied and the report's key.
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(m_grid ? 1 : 0);
        if (m_grid) m_grid->SerializeSettings(ar);
        return;
    }
    BYTE has = 0;
    ar >> has;
    if (!has) return;
    if (m_grid) {
        m_grid->SerializeSettings(ar);
        return;
    }
    // Without a grid the settings are read past, keeping the archive in step.
    CString title, key;
    ar >> title >> key;
}

void CTableBaseWnd::Serialize(CArchive& ar) {
    try {
        if (ar.IsStoring()) {
            // The count is stored ahead of the items, so the indexes of the existing ones are
            // gathered first.
            std::vector<int> tabs;
            for (int i = 0; i < m_strip.GetItemCount(); ++i)
                if (m_strip.GetItemAt(i)) tabs.push_back(i);
            ar << static_cast<LONG>(tabs.size());
            for (int i : tabs) {
                const CoolTabItem* item = m_strip.GetItemAt(i);
                ar << item->caption;
                CStockParam param;
                // A tab without a record still stores a zeroed description, so that the reader
                // finds the same fields for each item.
                param.Zero();
                if (auto* record = reinterpret_cast<ReportTabRecord*>(item->data)) param = record->m_param;
                param.Serialize(ar);
            }
            return;
        }
        LONG count = 0;
        ar >> count;
        if (count < 0) return;
        for (LONG i = 0; i < count; ++i) {
            CString caption;
            ar >> caption;
            CStockParam param;
            param.Zero();
            param.Serialize(ar);
            // Items beyond the strip's are read and dropped.
            CoolTabItem* item = i < m_strip.GetItemCount() ? m_strip.GetItemAt(static_cast<int>(i)) : nullptr;
            if (!item) continue;
            item->caption = caption;
            if (auto* record = reinterpret_cast<ReportTabRecord*>(item->data)) {
                record->m_param = param;
                // A grid already made for the tab has its own copy of the description and has to
                // be told of the new one.
                if (record->m_grid) record->m_grid->SetStockParam(&param, nullptr);
            }
        }
    } catch (...) {
        // A damaged page file leaves the tabs as they were.
    }
}

// ---- The report page's table -------------------------------------------------------------------

BOOL CTableBaseWnd::CreateInPage(CWnd* page, const CStockParam& param) {
    CRect client;
    page->GetClientRect(&client);
    // Below the page's title bar, where the page's layout keeps it.
    client.top = std::min(client.bottom, client.top + PageTitleBarHeight(page));
    if (!Create(&param, client, page, kReportTableId)) return FALSE;
    // The host is set before the report is shown, so the grid already knows its page while it
    // lists the rows.
    SetHostView(page);
    ShowReport(&param, nullptr, FALSE);
    return TRUE;
}

namespace {

// A report table as a child of the page, showing the description.
CTableBaseWnd* MakeReportTable(CWnd* page, const CStockParam& param) {
    if (!page) return nullptr;
    auto* table = new CTableBaseWnd;
    if (!table->CreateInPage(page, param)) {
        delete table;
        return nullptr;
    }
    if (CVqGridTable* grid = table->GetGrid()) {
        // The picture of the window waits for the report's first quotes.
        grid->m_holdsScreenshot = true;
        HoldScreenshot();
    }
    // Posted, not sent, so it is handled after the caller has finished building the page and made
    // it the active one.
    table->PostMessage(kListParamMessage);
    return table;
}

}  // namespace

namespace {

// The table of the page in front, when that page shows one.
CTableBaseWnd* FrontTable() {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    if (!frame) return nullptr;
    // FromHandlePermanent finds only windows that have a lasting object, which the dynamic_cast
    // below needs; a temporary wrapper would carry no useful type. If there is none, the active
    // view is used.
    CWnd* page = CWnd::FromHandlePermanent(frame->m_hCurrentPage);
    if (!page) page = frame->GetActiveView();
    auto* cut = dynamic_cast<CPageHostView*>(page);
    return cut ? dynamic_cast<CTableBaseWnd*>(cut->GetMainTable()) : nullptr;
}

std::string RowCode(CVqGridTable* grid, int row) {
    const StockInfo* stock = grid ? grid->GetRowStock(row) : nullptr;
    return stock ? std::string(stock->GetCode().GetString()) : std::string();
}

// The first rows' "code=first/second" texts of two columns (by id),
// comma-separated.
std::string FirstRowsTexts(CVqGridTable* grid, int rows, int firstId, int secondId) {
    const int first = grid->FindColumnIndex(firstId), second = grid->FindColumnIndex(secondId);
    std::string text;
    // Fixed rows are skipped and do not count: with 1 fixed row, 200 in all and 10 wanted, rows 1
    // to 10 are read.
    const int end = std::min(grid->GetRowCount(), grid->GetFixedRowCount() + rows);
    for (int row = grid->GetFixedRowCount(); row < end; ++row) {
        if (!text.empty()) text += ",";
        // A column the grid does not have leaves its place empty, so the text keeps its form, as
        // in "code=/second".
        text += RowCode(grid, row) + "=" +
                (first >= 0 ? std::string(grid->GetItemText(row, first).GetString()) : std::string()) + "/" +
                (second >= 0 ? std::string(grid->GetItemText(row, second).GetString()) : std::string());
    }
    return text;
}

// "code=t1/t2/...", one per row of the first `rows`, of the columns ids.
std::string RowsTexts(CVqGridTable* grid, int rows, std::initializer_list<int> ids) {
    std::vector<int> columns;
    // The columns are looked up once for all rows; a missing one stays in the list as a negative
    // index to hold its place.
    for (const int id : ids) columns.push_back(grid->FindColumnIndex(id));
    std::string text;
    const int end = std::min(grid->GetRowCount(), grid->GetFixedRowCount() + rows);
    for (int row = grid->GetFixedRowCount(); row < end; ++row) {
        if (!text.empty()) text += ",";
        text += RowCode(grid, row) + "=";
        for (size_t i = 0; i < columns.size(); ++i)
            text += (i ? "/" : "") + (columns[i] >= 0 ? std::string(grid->GetItemText(row, columns[i]).GetString())
                                                       : std::string());
    }
    return text;
}

// What the end-to-end tests read of the board: its tab, first and current
// rows, column captions, first scrolled column, sort and list length, the quotes of its
// first ten rows and the amounts and turnover of the rows shown.
void RegisterBoardProbeFields() {
    // Runs again at each reading of a field, so the fields follow whichever table is in front and
    // hold no pointer between readings. Without a valid grid it gives null and the fields answer
    // with an empty text.
    auto grid = [] {
        CTableBaseWnd* table = FrontTable();
        return table && table->IsGridValid() ? table->GetGrid() : nullptr;
    };
    stateprobe::RegisterField("board.tab", [] {
        CTableBaseWnd* table = FrontTable();
        const CoolTabItem* item = table ? table->GetTabStrip().GetCurItem() : nullptr;
        return item ? std::string(item->caption.GetString()) : std::string();
    });
    // Every tab of the strip with its centre on the screen, "caption@x,y;...".
    stateprobe::RegisterField("board.tabs", [] {
        CTableBaseWnd* table = FrontTable();
        if (!table || !table->GetTabStrip().GetSafeHwnd()) return std::string();
        CNuvCoolTab& strip = table->GetTabStrip();
        std::string text;
        for (int i = 0; i < strip.GetItemCount(); ++i) {
            const CoolTabItem* item = strip.GetItemAt(i);
            if (!item) continue;
            CPoint centre = item->rect.CenterPoint();
            strip.ClientToScreen(&centre);
            if (!text.empty()) text += ";";
            text += std::string(item->caption.GetString()) + "@" + std::to_string(centre.x) + "," +
                    std::to_string(centre.y);
        }
        return text;
    });
    stateprobe::RegisterField("board.top", [grid] {
        CVqGridTable* g = grid();
        // The first row of the list after the fixed ones, wherever the grid is scrolled to.
        return g ? RowCode(g, g->GetFixedRowCount()) : std::string();
    });
    stateprobe::RegisterField("board.row", [grid] {
        CVqGridTable* g = grid();
        return g ? RowCode(g, g->GetFocusCell().row) : std::string();
    });
    stateprobe::RegisterField("board.rows", [grid] {
        CVqGridTable* g = grid();
        return g ? std::to_string(std::max(0, g->GetRowCount() - g->GetFixedRowCount())) : std::string();
    });
    stateprobe::RegisterField("board.quotes", [grid] {
        CVqGridTable* g = grid();
        return g ? FirstRowsTexts(g, 10, 10049, 10051) : std::string();  // 现价, 总手
    });
    stateprobe::RegisterField("board.changes", [grid] {
        CVqGridTable* g = grid();
        return g ? FirstRowsTexts(g, 100, 10057, 10059) : std::string();  // 涨幅%, 昨收
    });
    // The day of each row shown: 开盘, 最高, 最低, 现价, 昨收, 金额.
    stateprobe::RegisterField("board.day", [grid] {
        CVqGridTable* g = grid();
        return g ? RowsTexts(g, 100, {10048, 10053, 10054, 10049, 10059, 10067}) : std::string();
    });
    stateprobe::RegisterField("board.amounts", [grid] {
        CVqGridTable* g = grid();
        return g ? FirstRowsTexts(g, 100, 10067, 10122) : std::string();  // 金额, 换手率
    });
    stateprobe::RegisterField("board.left", [grid] {
        CVqGridTable* g = grid();
        // The first column after the fixed ones that is on screen, so this value changes when the
        // grid is scrolled sideways.
        CGridColumn* column = g ? g->GetColumn(g->GetTopLeftNonFixedCell().col) : nullptr;
        return column ? std::to_string(column->m_id) : std::string();
    });
    // The grid's left edge on the screen, its columns' widths in pixels and
    // its client width, "left|width,width,...|client".
    stateprobe::RegisterField("board.widths", [grid] {
        CVqGridTable* g = grid();
        if (!g || !g->GetSafeHwnd()) return std::string();
        CRect client;
        g->GetClientRect(&client);
        CPoint origin(0, 0);
        g->ClientToScreen(&origin);
        std::string text = std::to_string(origin.x) + "|";
        for (int i = 0; i < g->GetColumnCount(); ++i) text += (i ? "," : "") + std::to_string(g->GetColumnWidth(i));
        return text + "|" + std::to_string(client.Width());
    });
    // The horizontal bar's range, page and position ("min,max,page,pos") and
    // its thumb's left and right edges in the bar ("-" without a thumb).
    stateprobe::RegisterField("board.hbar", [] {
        CTableBaseWnd* table = FrontTable();
        CSkinScrollBarEx* bar = table ? table->GetHorzBar() : nullptr;
        if (!bar || !bar->GetSafeHwnd()) return std::string();
        const SCROLLINFO& info = bar->ScrollState();
        const CRect thumb = bar->GetPartRect(CSkinScrollBar::kThumb);
        return std::to_string(info.nMin) + "," + std::to_string(info.nMax) + "," + std::to_string(info.nPage) + "," +
               std::to_string(info.nPos) + ";" +
               (thumb.IsRectEmpty() ? std::string("-") : std::to_string(thumb.left) + "-" + std::to_string(thumb.right));
    });
    stateprobe::RegisterField("board.columns", [grid] {
        CVqGridTable* g = grid();
        std::string text;
        for (int i = 0; g && i < g->GetColumnCount(); ++i) {
            if (CGridColumn* column = g->GetColumn(i)) text += (i ? "," : "") + column->GetCaption().str();
        }
        return text;
    });
    stateprobe::RegisterField("board.sort", [grid] {
        CVqGridTable* g = grid();
        CGridColumn* column = g && g->m_sortColumn >= 0 ? g->GetColumn(g->m_sortColumn) : nullptr;
        // The column's id and the direction, such as "10057-" for a list sorted downwards by
        // column 10057.
        return column ? std::to_string(column->m_id) + (g->m_sortAscending ? "+" : "-") : std::string();
    });
}

}  // namespace

// Fills the set of functions through which the chart framework works with tables while knowing
// them only as CWnd. The functions that take a window cast it themselves, since it may be of
// another kind, and then do nothing or answer with null, false, 0 or an empty list.
void InstallTableWindowOps() {
    RegisterBoardProbeFields();
    TableWindowOps ops;
    // The detail family shows the detail tables; every other family is a
    // plain table window.
    ops.create = [](int family, const CStockParam& param, CWnd* page) -> CWnd* {
        if (family == kDetailTable) return MakeDetailTable(page, param);
        if (family == kAnalysisTable || family == kBlockAnalysisTable) return MakeAnalysisTable(page, param);
        return MakeReportTable(page, param);
    };
    ops.show = [](CWnd* window, CWnd* page, const CStockParam& param) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        if (!table || !page) return;
        // The table moves to the page first, then shows the report, and is placed last, under that
        // page's title bar; the rectangle follows the same rule as in CreateInPage.
        table->SetHostView(page);
        // ShowReport takes a pointer it may write through, so the constant description is copied.
        CStockParam shown = param;
        table->ShowReport(&shown, nullptr, TRUE);
        CRect client;
        page->GetClientRect(&client);
        client.top = std::min(client.bottom, client.top + PageTitleBarHeight(page));
        table->MoveWindow(&client);
        table->RecalcLayout();
    };
    ops.currentReportTab = [](CWnd* window, CStockParam& param) {
        const auto* table = dynamic_cast<CTableBaseWnd*>(window);
        const CStockParam* tab = table ? table->GetCurrentReportTab() : nullptr;
        if (!tab) return false;
        // Written only on success; on false the caller's description is unchanged.
        param = *tab;
        return true;
    };
    ops.grid = [](CWnd* window) -> CWnd* {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        return table && table->IsGridValid() ? table->GetGrid() : nullptr;
    };
    ops.currentStock = [](CWnd* window) -> const StockInfo* {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        return table && table->IsGridValid() ? table->GetGrid()->GetCurrentStockInfo() : nullptr;
    };
    ops.selectedStocks = [](CWnd* window) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        return table && table->IsGridValid() ? table->GetGrid()->GetSelectedRowStocks() : std::vector<StockInfo*>();
    };
    ops.rowStocks = [](CWnd* window) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        return table && table->IsGridValid() ? table->GetGrid()->GetRowStocks(2) : std::vector<StockInfo*>();
    };
    ops.exportRows = [](CWnd* window, const char* path, int type) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        if (!table || !table->IsGridValid()) return false;
        const int result = table->SaveToTextFile(path, type, 0);
        // The two kinds of export report success differently: type 2 by 0, the others by a number
        // above 0.
        return type == 2 ? result == 0 : result > 0;
    };
    ops.nameReportTab = [](CWnd* window, const char* name) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        ReportTabRecord* record = table ? table->GetCurrentTabRecord() : nullptr;
        if (!record) return;
        record->SetName(name);
        // The strip draws the name, so it has to be painted again after the record changed.
        table->GetTabStrip().Invalidate();
    };
    ops.refreshInfoMine = [](CWnd* window) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        if (table && table->IsGridValid()) table->GetGrid()->RefreshInfoMineColumn(table->GetGrid()->m_pages.GetCurrentPage());
    };
    ops.showStocks = [](CWnd* window, const std::vector<const StockInfo*>& stocks) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        if (!table || !table->IsGridValid()) return;
        std::vector<StockInfo*> rows;
        for (const StockInfo* stock : stocks)
            if (stock) rows.push_back(const_cast<StockInfo*>(stock));
        CVqGridTable* grid = table->GetGrid();
        // The order matters: the grid is given the stocks, the set-up then builds its rows from
        // that list, and the request comes last, when the rows it asks for exist.
        grid->SetStockPointers(rows.data(), static_cast<int>(rows.size()));
        GridSetup setup;
        setup.flags = kSetupRowsFromList;
        grid->SetupGrid(setup);
        grid->Invalidate();
        table->RequestGridData(-1, -1, nullptr, 0);
    };
    ops.request = [](CWnd* window) {
        if (auto* table = dynamic_cast<CTableBaseWnd*>(window)) table->RequestGridData(-1, -1, nullptr, 0);
    };
    ops.openStock = [](CWnd* window, const StockCode& code, CWnd* page) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        const StockInfo* stock = FindStock(&code, false);
        if (!table || !stock) return false;
        CVqGridTable::OpenStockFromList(stock, table->GetGrid(), page, VK_RETURN);
        return true;
    };
    ops.takeCommand = [](CWnd* window, UINT command, CWnd*, const CStockParam& description) -> int {
        // An analysis report takes the block or market as its range.
        if (auto* analysis = dynamic_cast<CTableBaseWndReportAnalysis*>(window)) {
            CGridReportAnalysisBase* grid = analysis->GetAnalysisGrid();
            CStockParam request = description;
            // SendMessage returns only after the grid has handled the message, so a pointer to the
            // local description is good for the whole call. An analysis table ends here even
            // without a grid and does not reach the block commands below.
            return grid ? static_cast<int>(grid->SendMessage(AnalysisCompileDataMessage(),
                                                             reinterpret_cast<WPARAM>(grid),
                                                             reinterpret_cast<LPARAM>(&request)))
                        : 0;
        }
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        if (!table || !table->IsGridValid()) return 0;
        // The grid's differing results are brought down to 1 for a command that was carried out
        // and 0 otherwise.
        if (command == kRemoveFromBlockCommand) return table->GetGrid()->RemoveStockFromBlock(TRUE, nullptr) == 1 ? 1 : 0;
        if (command == kExportBlockCommand) return table->GetGrid()->ExportBlockToText() >= 0 ? 1 : 0;
        return 0;
    };
    ops.serializeGrid = [](CWnd* window, CArchive& ar) {
        if (auto* table = dynamic_cast<CTableBaseWnd*>(window)) table->SerializeGrid(ar);
    };
    ops.reportTabDefinition = [](const char* tabSet, const char* name) {
        // The "=" belongs to the search text, so "AB" does not match a line "ABC=...". The first
        // matching line wins, and the part after the "=" is returned; without a match the result
        // is empty.
        const CString wanted = CString(name ? name : "") + "=";
        for (const CString& line : ReadReportTabSet(tabSet))
            if (line.Left(wanted.GetLength()) == wanted) return line.Mid(wanted.GetLength());
        return CString();
    };
    ops.showInPane = [](CWnd* window, const char* columnGroup, const CStockParam& param) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        if (!table) return;
        // A pane shows one report without a choice of tabs; the layout at the end gives the
        // strip's height to the grid.
        table->ShowTabs(FALSE);
        // The column group is chosen before the report is shown, so the list is built with the
        // right columns at once.
        if (columnGroup && table->IsGridValid()) table->GetGrid()->SetColumnGroup(columnGroup);
        CStockParam shown = param;
        table->ShowReport(&shown, nullptr, TRUE);
        table->RecalcLayout();
    };
    ops.linkTable = [](CWnd* window, CWnd* linked) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        if (table && table->IsGridValid()) table->GetGrid()->SetLinkedTable(linked);
    };
    ops.showLinkedBlock = [](CWnd* window, BOOL check) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        return table && table->IsGridValid() ? table->GetGrid()->ShowLinkedBlock(check) : 0;
    };
    ops.appendRequests = [](CWnd* window, int serial, RequestPacketList& packets, RequestStockList& codes) {
        auto* table = dynamic_cast<CTableBaseWnd*>(window);
        if (!table || !table->IsGridValid()) return;
        CVqGridTable* grid = table->GetGrid();
        RequestPackets own;
        // The packets are built in a list of their own, so a failure leaves the caller's packets
        // and codes as they were. The serial is cut to one byte: 257 becomes 1.
        if (!grid->BuildRefreshRequest(static_cast<BYTE>(serial), own)) return;
        for (std::vector<BYTE>& packet : own.packets) packets.push_back(std::move(packet));
        for (StockInfo* stock : grid->GetVisibleRowStocks()) codes.push_back(stock);
    };
    SetTableWindowOps(std::move(ops));
}
