/*
 * Builds and runs the title bar of a table page as a child dialog made from one of two registered
 * templates. The constructor creates the window, OnInitDialog sets its height from the title font,
 * and SetTitle stores the text that OnPaint later draws over the whole client area. Button
 * commands go to the parent page before the normal routing, and typed keys are passed on to the
 * page in front. SetPageMenu moves the shared g_current pointer from bar to bar, and the
 * destructor clears it. The two free functions let a page find its bar and the height to leave
 * free for it.
 */
#include "grid/table/SuperTitle.h"

#include <algorithm>

#include "chart/painter/ChartEnvironment.h"
#include "controls/DialogTips.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageHostView.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CSuperTitle, CNuvBaseDialog)

namespace {

constexpr SHORT kBackColour = 4;   // 背景
constexpr SHORT kNameColour = 6;   // 名称文本
constexpr SHORT kTitleFont = 2004;  // 名称标题文本

// The bar that SetPageMenu made current (one for the program).
CSuperTitle* g_current = nullptr;

DialogTemplate BarTemplate(UINT id, int width) {
    DialogTemplate bar;
    bar.id = id;
    bar.style = WS_CHILD | WS_VISIBLE | DS_SETFONT;
    bar.faceName = "宋体";
    bar.pointSize = 9;
    bar.rect = RECT{0, 0, width, 16};
    return bar;
}

void Label(DialogTemplate& t, UINT id, int x, int w) {
    t.items.push_back(DialogItem("Static", id, "", WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, RECT{x, 2, w, 12}));
}

void Button(DialogTemplate& t, UINT id, const char* text, int x, int w) {
    t.items.push_back(DialogItem("Button", id, text, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, RECT{x, 2, w, 12}));
}

ResourceRegistrar s_templates([] {
    DialogTemplate detail = BarTemplate(CSuperTitle::IDD_DETAIL, 400);
    Label(detail, CSuperTitle::IDC_DETAIL_LABEL, 4, 80);
    RegisterDialogTemplate(std::move(detail));

    DialogTemplate analysis = BarTemplate(CSuperTitle::IDD_ANALYSIS, 560);
    // x is the running left edge, and each step is the previous item's width plus a gap of 2. The
    // button of width 24 at 2 puts its label at 28, and that label of width 70 puts the next
    // button at 100.
    int x = 2;
    Button(analysis, CSuperTitle::IDC_MARKET, "市场", x, 24);
    Label(analysis, CSuperTitle::IDC_MARKET_LABEL, x += 26, 70);
    Button(analysis, CSuperTitle::IDC_DATE, "日期", x += 72, 24);
    Label(analysis, CSuperTitle::IDC_DATE_LABEL, x += 26, 90);
    Button(analysis, CSuperTitle::IDC_ADD, "添加", x += 92, 24);
    Label(analysis, CSuperTitle::IDC_ADD_LABEL, x += 26, 60);
    Button(analysis, CSuperTitle::IDC_INDICATOR, "更改指标", x += 62, 40);
    Button(analysis, CSuperTitle::IDC_BASE, "基准", x += 42, 24);
    Button(analysis, CSuperTitle::IDC_SELECT, "选股", x += 26, 24);
    Button(analysis, CSuperTitle::IDC_CLASS, "分类", x += 26, 24);
    RegisterDialogTemplate(std::move(analysis));
});

}  // namespace

// Without an owner no window is made, so the methods that outsiders call test GetSafeHwnd() first.
CSuperTitle::CSuperTitle(CWnd* owner, UINT templateId, WORD style) : m_style(style), m_pOwner(owner) {
    if (owner && Create(templateId, owner)) ShowWindow(SW_SHOW);
}

CSuperTitle::~CSuperTitle() {
    // Current() would otherwise hand out a pointer to a deleted bar.
    if (g_current == this) g_current = nullptr;
    if (GetSafeHwnd()) DestroyWindow();
}

CSuperTitle* CSuperTitle::Current() { return g_current; }

BOOL CSuperTitle::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // Twice the height of a capital in the title font; the top stays.
    int height = 24;
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(chartenv::Font(kTitleFont));
        height = std::max(2, 2 * dc.GetTextExtent("A", 1).cy);
        if (old) dc.SelectObject(old);
    }
    CRect rect;
    GetWindowRect(&rect);
    // MoveWindow expects a child's place in its parent's client coordinates, while GetWindowRect
    // gives screen ones.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
    MoveWindow(rect.left, rect.top, rect.Width(), height, FALSE);
    // The detail template has none of these labels; OnMouseMove skips ids that have no control.
    m_tipItems = {IDC_MARKET_LABEL, IDC_ADD_LABEL, IDC_DATE_LABEL};
    return TRUE;
}

void CSuperTitle::GetTitleRect(CRect& rect, CSize* size) {
    rect.SetRectEmpty();
    if (GetSafeHwnd()) GetClientRect(&rect);
    // Adds to the height instead of setting it, so the caller has to start from a known size, as
    // PageTitleBarHeight does with 0.
    if (size) size->cy += rect.Height();
}

void CSuperTitle::SetItemText(UINT id, const char* text) {
    if (CWnd* item = GetSafeHwnd() ? GetDlgItem(static_cast<int>(id)) : nullptr) item->SetWindowText(text ? text : "");
}

void CSuperTitle::SetTitle(const char* text, const StockCode* code) {
    const CString caption = text ? text : "";
    const StockInfo* stock = code ? FindStock(code, false) : nullptr;
    if (stock) {
        // The code loses its trailing blanks, which would otherwise stand before the closing
        // bracket.
        CString shown = stock->GetCode();
        shown.TrimRight();
        m_title.Format("%s[%s]-%s", stock->GetName().GetString(), shown.GetString(), caption.GetString());
    } else {
        m_title = caption;
    }
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CSuperTitle::ShowItem(UINT id, int show) {
    if (CWnd* item = GetSafeHwnd() ? GetDlgItem(static_cast<int>(id)) : nullptr) item->ShowWindow(show);
}

void CSuperTitle::SetItemWidth(UINT id, int width) {
    CWnd* item = GetSafeHwnd() ? GetDlgItem(static_cast<int>(id)) : nullptr;
    if (!item) return;
    CRect rect;
    item->GetWindowRect(&rect);
    ScreenToClient(&rect);
    item->MoveWindow(rect.left, rect.top, width, rect.Height());
}

void CSuperTitle::SetPageMenu(int menuId) {
    if (g_current && g_current->GetSafeHwnd() && g_current->IsWindowVisible()) g_current->ShowWindow(SW_HIDE);
    g_current = this;
    if (!GetSafeHwnd()) return;
    if (menuId == -1) {
        ShowWindow(SW_HIDE);
        // Recording -1 makes the next real id differ from the recorded one, which shows the bar
        // again.
        m_pageMenu = -1;
    } else if (menuId != m_pageMenu) {
        if (!IsWindowVisible()) ShowWindow(SW_SHOW);
        m_pageMenu = menuId;
    }
}

BOOL CSuperTitle::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    // The page handles the buttons of its template.
    if (code == CN_COMMAND && !info) {
        if (CWnd* parent = GetParent(); parent && parent->SendMessage(kOfferCommandMessage, id, 0)) return TRUE;
    }
    return CNuvBaseDialog::OnCmdMsg(id, code, extra, info);
}

BOOL CSuperTitle::PreTranslateMessage(MSG* msg) {
    // The range starts at WM_KEYDOWN and so also takes key releases, characters and the WM_SYS key
    // messages.
    if (msg && msg->message >= WM_KEYDOWN && msg->message <= 0x109) {
        // Keys typed in the bar belong to the page in front.
        CPageHostFrame* frame = GetActivePageHost(nullptr);
        CPageHostView* host = frame ? frame->GetActiveCutPage() : nullptr;
        if (CView* page = host ? host->PageWindow() : nullptr; page && page->GetSafeHwnd()) {
            // The page becomes the active view and gets the focus before the key arrives, so later
            // keys go there directly. Returning TRUE keeps this key from the bar's own controls.
            frame->SetActiveView(page);
            page->SetFocus();
            page->SendMessage(msg->message, msg->wParam, msg->lParam);
            return TRUE;
        }
    }
    return CNuvBaseDialog::PreTranslateMessage(msg);
}

// OnPaint fills the whole client area, so erasing first would only flicker.
BOOL CSuperTitle::OnEraseBkgnd(CDC*) { return TRUE; }

void CSuperTitle::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, chartenv::ColorValue(kBackColour));
    if (m_title.IsEmpty()) return;
    CFont* old = dc.SelectObject(chartenv::Font(kTitleFont));
    const int mode = dc.SetBkMode(TRANSPARENT);
    const COLORREF colour = dc.SetTextColor(chartenv::ColorValue(kNameColour));
    dc.DrawText(m_title, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SetTextColor(colour);
    dc.SetBkMode(mode);
    if (old) dc.SelectObject(old);
}

HBRUSH CSuperTitle::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
    if (kind != CTLCOLOR_STATIC || !dc) return CNuvBaseDialog::OnCtlColor(dc, control, kind);
    const COLORREF back = chartenv::ColorValue(kBackColour);
    // The brush is a member because it is used after this method returns. m_backColour starts at
    // 0xFFFFFFFF, which no RGB colour equals, so the first call makes the brush and later ones do
    // so only after a colour change.
    if (back != m_backColour) {
        m_backBrush.CreateSolidBrush(back);
        m_backColour = back;
    }
    dc->SetTextColor(chartenv::ColorValue(kNameColour));
    dc->SetBkColor(back);
    return &m_backBrush;
}

void CSuperTitle::OnMouseMove(UINT flags, CPoint point) {
    // The labels lack SS_NOTIFY, so moves over them reach the bar itself, which has to find the
    // label under the point. The tip shows the label's full text, even where the control cuts it
    // off.
    for (UINT id : m_tipItems) {
        CWnd* item = GetDlgItem(static_cast<int>(id));
        if (!item) continue;
        CRect rect;
        item->GetWindowRect(&rect);
        ScreenToClient(&rect);
        if (!rect.PtInRect(point)) continue;
        CString text;
        item->GetWindowText(text);
        CPoint screen = point;
        ClientToScreen(&screen);
        ShowDialogTip(screen.x, screen.y, text, "", 0, 0);
        break;
    }
    CNuvBaseDialog::OnMouseMove(flags, point);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CSuperTitle::OnDestroy() {
    m_tipItems.clear();
    CNuvBaseDialog::OnDestroy();
}

CSuperTitle* FindPageTitleBar(CWnd* page) {
    if (!page || !page->GetSafeHwnd()) return nullptr;
    // Looks at direct children only and takes the first bar in window order.
    for (CWnd* child = page->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (auto* bar = dynamic_cast<CSuperTitle*>(child)) return bar;
    return nullptr;
}

int PageTitleBarHeight(CWnd* page) {
    CSuperTitle* bar = FindPageTitleBar(page);
    // A hidden bar takes no space, so the table below it may start at the page's top.
    if (!bar || !bar->IsWindowVisible()) return 0;
    CRect rect;
    CSize size(0, 0);
    bar->GetTitleRect(rect, &size);
    return size.cy;
}
