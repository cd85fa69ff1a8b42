/*
 * Shows a page as printed sheets in its own top-level window. OpenPreviewFor makes the frame, then
 * the preview view inside it, and ties both to the source view. Each paint has RenderSheet send
 * the source a registered message with a memory DC and a CPrintInfo; the source draws the sheet
 * and reports its page count, and OnDraw scales the result into the window. Menu and bar commands
 * both end in CNuvNewsPreView::OnCommand, where a change of page or zoom only sets a member and
 * repaints. Closing the frame tells the source that the preview ended.
 */
#include "pages/NuvNewsPreView.h"

#include <algorithm>
#include <cstdlib>

#include "pages/PageViewClasses.h"
#include "controls/PrintSettings.h"
#include "pages/VqBaseView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogBar.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNCREATE(CNuvNewsPreView, CView)

namespace {

constexpr UINT kPrintWndId = 426;
constexpr UINT kFilePrintCommand = 0xE107;  // 打印(&P)...
constexpr UINT kPreviewPaneId = 0xE900;
constexpr UINT kPreviewBarId = 0xE802;
constexpr DWORD kMenuBarStyle = 0x5000281C;
constexpr UINT kMenuBarId = 0xE81E;
constexpr DWORD kPrintWndStyle = 0x10CF0000;  // visible overlapped window
// A4 portrait at 96 dots per inch.
constexpr int kSheetWidth = 794;
// 210 mm / 25.4 * 96 gives 793.7 and 297 mm gives 1122.5; both are rounded up.
constexpr int kSheetHeight = 1123;
// Margins stay within a page's width in logical units.
constexpr int kLargestMargin = 2000;

using V = CNuvNewsPreView;

MenuResourceItem Command(const char* text, UINT id) {
    MenuResourceItem item;
    item.text = text;
    item.id = id;
    return item;
}

// Runs during static initialization and registers the menu and the bar template. Both use the same
// command ids, so one handler serves a menu item and its button.
const ResourceRegistrar s_resources([] {
    MenuResourceItem popup;
    popup.text = "操作";
    popup.flags = MF_POPUP;
    popup.children = {Command("打印", V::ID_PRINT),   Command("下一页", V::ID_NEXT_PAGE), Command("前一页", V::ID_PREV_PAGE),
                      Command("放大", V::ID_ZOOM_IN), Command("缩小", V::ID_ZOOM_OUT),    Command("关闭", V::ID_CLOSE)};
    RegisterMenuResource(kPrintWndId, {popup});

    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    DialogTemplate t;
    t.id = V::IDD_BAR;
    t.style = WS_CHILD | DS_SETFONT;
    t.rect = RECT{0, 0, 490, 30};
    t.items = {
        DialogItem("Button", V::ID_PRINT, "打印", kButton, {3, 3, 31, 11}),
        DialogItem("Button", V::ID_NEXT_PAGE, "下一页", kButton, {37, 3, 31, 11}),
        DialogItem("Button", V::ID_PREV_PAGE, "前一页", kButton, {69, 3, 31, 11}),
        DialogItem("Button", V::ID_CLOSE, "关闭", kButton, {3, 16, 31, 11}),
        DialogItem("Button", V::ID_ZOOM_IN, "放大", kButton, {37, 16, 31, 11}),
        DialogItem("Button", V::ID_ZOOM_OUT, "缩小", kButton, {69, 16, 31, 11}),
        DialogItem("Static", 0xFFFF, "左边距:", kShown | SS_RIGHT, {104, 3, 30, 9}),
        DialogItem("Edit", V::IDC_LEFT, "", kEdit, {136, 1, 41, 13}),
        DialogItem("Static", 0xFFFF, "上边距:", kShown | SS_RIGHT, {104, 17, 30, 9}),
        DialogItem("Edit", V::IDC_TOP, "", kEdit, {136, 15, 41, 13}),
        DialogItem("Static", 0xFFFF, "我自己输入打印标题:", kShown | SS_LEFT, {184, 3, 109, 9}),
        DialogItem("Edit", V::IDC_TITLE, "", kEdit, {184, 15, 109, 13}),
        DialogItem("Static", 0xFFFF, "右边距:", SS_RIGHT, {340, 3, 30, 9}),
        DialogItem("Edit", V::IDC_RIGHT, "", kEdit & ~static_cast<DWORD>(WS_VISIBLE), {373, 1, 41, 13}),
        DialogItem("Static", 0xFFFF, "下边距:", SS_RIGHT, {416, 3, 30, 9}),
        DialogItem("Edit", V::IDC_BOTTOM, "", kEdit & ~static_cast<DWORD>(WS_VISIBLE), {449, 1, 41, 13}),
    };
    RegisterDialogTemplate(std::move(t));
});

// The bar sits in the preview view and hands its buttons and edits to it.
class CPreviewBar : public CDialogBar {
public:
    // Controls send WM_COMMAND to their parent, the bar; passing it on lets the preview view
    // handle it. The view's result is returned, and without a parent the bar handles the message
    // itself.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND)
            if (CWnd* view = GetParent()) return view->SendMessage(message, wParam, lParam);
        return CDialogBar::WindowProc(message, wParam, lParam);
    }
};

void SetItemText(CWnd* bar, UINT id, const CString& text) {
    if (CWnd* item = bar->GetDlgItem(static_cast<int>(id))) item->SetWindowText(text);
}

// The system gives one id per string, so a source that registers the same string gets the same
// number; the static saves asking again.
UINT PrintMessage() {
    static const UINT id = RegisterWindowMessage("NUV PRINT ONPRINT");
    return id;
}

}  // namespace

// ---- the frame ---------------------------------------------------------------------------

int CNuvPrintWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    if (m_menu.LoadMenu(kPrintWndId) && m_menuBar.CreateBar(this, kMenuBarStyle, kMenuBarId)) {
        m_menuBar.SetMenu(m_menu.GetSafeHmenu());
        m_menuBar.EnableDocking(CBRS_ALIGN_TOP);
        DockControlBar(&m_menuBar, AFX_IDW_DOCKBAR_TOP);
    }
    return 0;
}

BOOL CNuvPrintWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The menu's commands are the preview's.
    const UINT id = LOWORD(wParam);
    // The range holds the unused id 58113 as well, which the preview passes on to its base class.
    // m_pPreview is null until OpenPreviewFor succeeds and again after OnDestroy.
    if (m_pPreview && id >= CNuvNewsPreView::ID_CLOSE && id <= CNuvNewsPreView::ID_ZOOM_OUT) {
        m_pPreview->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CNuvPrintWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        PostMessage(WM_CLOSE, 0, 0);
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

// The members are cleared first, so a message that comes back during the teardown finds no source
// or preview here. The source's own pointer is cleared only if it still names this frame, and
// before the end message goes out, so the source already sees itself without this preview when it
// handles that message.
void CNuvPrintWnd::OnDestroy() {
    CVqBaseView* source = m_pSource;
    m_pSource = nullptr;
    m_pPreview = nullptr;
    if (source && source->m_pPreviewFrame == this) source->m_pPreviewFrame = nullptr;
    CFrameWnd::OnDestroy();
    // The source hears that its preview ended ("NUV PRINT ONPRINT" with no DC).
    if (source && ::IsWindow(source->GetSafeHwnd())) source->SendMessage(PrintMessage(), 0, 0);
    if (::IsWindow(m_hOwner)) ::SetFocus(m_hOwner);
}

// ---- the view ----------------------------------------------------------------------------

CNuvNewsPreView::CNuvNewsPreView() = default;
// Defined here because the header only forward-declares CDialogBar, and the unique_ptr member
// needs the full type to destroy it.
CNuvNewsPreView::~CNuvNewsPreView() = default;

CNuvPrintWnd* CNuvNewsPreView::OpenPreviewFor(CVqBaseView* source) {
    if (!source || !source->GetSafeHwnd()) return nullptr;
    auto* frame = new CNuvPrintWnd;
    frame->m_pSource = source;
    CString title;
    if (!AfxLoadString(0xE000, title) || title.IsEmpty()) title = "打印预览";
    CWnd* owner = source->GetParentFrame();
    frame->m_hOwner = owner ? owner->GetSafeHwnd() : nullptr;
    if (!frame->Create(nullptr, title, kPrintWndStyle, rectDefault, owner)) {
        delete frame;  // a window that was never made is not freed by its destruction
        return nullptr;
    }
    auto* preview = new CNuvNewsPreView;
    // Must be set before Create, because OnCreate reads it when it enables the title edit.
    preview->m_bTitleEditable = source->IsKindOf(RUNTIME_CLASS(CViewInfo)) ? FALSE : TRUE;
    CRect client;
    frame->GetClientRect(&client);
    if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, client, frame, kPreviewPaneId)) {
        delete preview;
        // The frame has a window by now, so DestroyWindow ends it instead of delete. Its OnDestroy
        // then also sends the source the end message.
        frame->DestroyWindow();
        return nullptr;
    }
    if (!preview->SetPrintView(source)) {
        frame->DestroyWindow();
        return nullptr;
    }
    frame->m_pPreview = preview;
    frame->SetActiveView(preview);
    frame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    frame->Invalidate();
    return frame;
}

int CNuvNewsPreView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CView::OnCreate(lpcs) == -1) return -1;
    auto bar = std::make_unique<CPreviewBar>();
    // Without its bar the preview still shows the sheet.
    if (!bar->Create(this, IDD_BAR, WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, kPreviewBarId)) return 0;
    m_bar = std::move(bar);
    const PrintSettings& s = GetPrintSettings();
    // Setting an edit's text raises EN_CHANGE, which the bar passes to OnBarEdit. Without this
    // flag a stored left margin of 2500 would be cut to 2000 just by opening the preview.
    m_loading = true;
    SetItemText(m_bar.get(), IDC_LEFT, CString::Formatted("%d", s.left));
    SetItemText(m_bar.get(), IDC_TOP, CString::Formatted("%d", s.top));
    SetItemText(m_bar.get(), IDC_RIGHT, CString::Formatted("%d", s.right));
    SetItemText(m_bar.get(), IDC_BOTTOM, CString::Formatted("%d", s.bottom));
    SetItemText(m_bar.get(), IDC_TITLE, s.header);
    m_loading = false;
    if (CWnd* title = m_bar->GetDlgItem(IDC_TITLE)) title->EnableWindow(m_bTitleEditable);
    return 0;
}

int CNuvNewsPreView::BarHeight() const { return m_bar ? m_bar->m_sizeDefault.cy : 0; }

void CNuvNewsPreView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // The bar never gets narrower than its default width, so its controls keep their places and a
    // narrow window merely cuts it off.
    if (m_bar && m_bar->GetSafeHwnd()) m_bar->MoveWindow(0, 0, std::max(cx, m_bar->m_sizeDefault.cx), BarHeight());
    Invalidate(FALSE);
}

// Runs at each change of the text, so the settings follow half-typed values too: "12a" gives 12,
// "-5" gives 0 and "3000" gives 2000. The edit itself keeps the text as typed.
void CNuvNewsPreView::OnBarEdit(UINT id) {
    if (m_loading || !m_bar) return;
    CString text;
    if (CWnd* item = m_bar->GetDlgItem(static_cast<int>(id))) item->GetWindowText(text);
    PrintSettings& s = GetPrintSettings();
    if (id == IDC_TITLE) {
        s.header = text;
    } else {
        // Not a number: 0.
        const int value = std::clamp(atoi(text.GetString()), 0, kLargestMargin);
        switch (id) {
        case IDC_LEFT: s.left = value; break;
        case IDC_TOP: s.top = value; break;
        case IDC_RIGHT: s.right = value; break;
        case IDC_BOTTOM: s.bottom = value; break;
        default: return;
        }
    }
    Invalidate(FALSE);
}

BOOL CNuvNewsPreView::SetPrintView(CVqBaseView* source) {
    if (!source || !source->GetSafeHwnd()) return FALSE;
    m_pSource = source;
    return TRUE;
}

BOOL CNuvNewsPreView::RenderSheet(CBitmap& sheet) {
    if (!m_pSource || !::IsWindow(m_pSource->GetSafeHwnd())) return FALSE;
    CClientDC client(this);
    // The bitmap is made from the window's DC: a new memory DC holds a one-pixel monochrome
    // bitmap, and one made to match it would have no colours.
    if (!sheet.CreateCompatibleBitmap(&client, kSheetWidth, kSheetHeight)) return FALSE;
    CDC mem;
    mem.CreateCompatibleDC(&client);
    CBitmap* old = mem.SelectObject(&sheet);
    mem.m_bPrinting = TRUE;
    mem.FillSolidRect(0, 0, kSheetWidth, kSheetHeight, RGB(255, 255, 255));
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.SetMaxPage(std::max(1, m_nPageCount));
    info.m_nCurPage = static_cast<UINT>(m_nPage);
    info.m_rectDraw.SetRect(0, 0, kSheetWidth, kSheetHeight);
    // SendMessage returns only when the source is done, so the local DC and info outlive their use
    // there.
    m_pSource->SendMessage(PrintMessage(), reinterpret_cast<WPARAM>(mem.GetSafeHdc()), reinterpret_cast<LPARAM>(&info));
    // A bitmap can be selected into one DC at a time, and OnDraw selects this one into its own.
    mem.SelectObject(old);
    // The source sets its page count while it prints.
    m_nPageCount = std::max(1, static_cast<int>(info.GetMaxPage()));
    m_nPage = std::min(m_nPage, m_nPageCount);
    return TRUE;
}

void CNuvNewsPreView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(128, 128, 128));
    client.top += BarHeight();
    CBitmap sheet;
    if (!RenderSheet(sheet)) return;
    // The sheet fitted into the window with a small border, then zoomed.
    const double fit = std::min((client.Width() - 20) / static_cast<double>(kSheetWidth),
                                (client.Height() - 20) / static_cast<double>(kSheetHeight));
    // Under 20 pixels of width or height fit turns negative; the 0.05 keeps the scale positive. A
    // 900 by 700 area gives 680 / 1123 = 0.606, so the sheet is 480 wide at x 210; at 200 percent
    // it is 961 wide and x stays at 10.
    const double scale = std::max(0.05, fit) * m_nZoom / 100.0;
    const int w = std::max(1, static_cast<int>(kSheetWidth * scale));
    const int h = std::max(1, static_cast<int>(kSheetHeight * scale));
    const int x = std::max(10, (client.Width() - w) / 2);
    const int y = client.top + 10;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* old = mem.SelectObject(&sheet);
    pDC->SetStretchBltMode(HALFTONE);
    pDC->StretchBlt(x, y, w, h, &mem, 0, 0, kSheetWidth, kSheetHeight, SRCCOPY);
    mem.SelectObject(old);
}

void CNuvNewsPreView::OnPreviewClose() {
    CNuvPrintWnd* frame = dynamic_cast<CNuvPrintWnd*>(GetParentFrame());
    if (frame && ::IsWindow(frame->m_hOwner)) ::SetFocus(frame->m_hOwner);
    // Posted, because this can run inside a command of the view's own bar; the handler returns
    // before the frame and the view are destroyed.
    if (frame) frame->PostMessage(WM_CLOSE, 0, 0);
}

BOOL CNuvNewsPreView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        OnPreviewClose();
        return TRUE;
    }
    return CView::PreTranslateMessage(pMsg);
}

BOOL CNuvNewsPreView::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id >= IDC_TITLE && id <= IDC_BOTTOM) {
        if (HIWORD(wParam) == EN_CHANGE) OnBarEdit(id);
        return TRUE;
    }
    switch (id) {
    case ID_PRINT:
        // The main window prints what is in front, as its own print command does.
        if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->GetSafeHwnd()))
            main->SendMessage(WM_COMMAND, kFilePrintCommand, 0);
        OnPreviewClose();
        return TRUE;
    case ID_ZOOM_IN:
        // Doubling and halving from 100 gives 25, 50, 100, 200 and 400, and the limits hold it at
        // the ends.
        m_nZoom = std::min(400, m_nZoom * 2);
        Invalidate(FALSE);
        return TRUE;
    case ID_ZOOM_OUT:
        m_nZoom = std::max(25, m_nZoom / 2);
        Invalidate(FALSE);
        return TRUE;
    case ID_CLOSE: OnPreviewClose(); return TRUE;
    case ID_NEXT_PAGE:
        // The count comes from the last rendering, so paging forward works only once a paint has
        // told how many sheets the source has.
        if (m_nPage < m_nPageCount) ++m_nPage;
        Invalidate(FALSE);
        return TRUE;
    case ID_PREV_PAGE:
        if (m_nPage > 1) --m_nPage;
        Invalidate(FALSE);
        return TRUE;
    default: return CView::OnCommand(wParam, lParam);
    }
}
