/*
 * Shows a notice in a modeless window that frees itself when closed, so a prompt must be made with
 * new. CreatePrompt builds the window, OnInitDialog hands the stored text to SetNotice, and that
 * sorts it into address, HTML or plain text and passes it to ShowInBrowser or ShowPlain. Both set
 * m_browserShown, which OnSize reads to lay out either the browser pane or the text box. Closing
 * goes through OnCancel and DestroyWindow to PostNcDestroy, which clears the owner's slot, deletes
 * the object and then runs the m_closed callback.
 */
#include "controls/DlgPrompt.h"

#include <algorithm>
#include <vector>

#include "app/BrowserPageView.h"
#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/LaunchPolicy.h"
#include "platform/Object.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr auto* Item = &DialogItem;
constexpr int kBand = 21;        // the caption band of the skin
constexpr int kButtonRow = 34;   // the row of a titled notice's button
constexpr int kHoverMargin = 22;  // the hover prompt stays while the mouse is this far above its bottom
constexpr UINT kHoverPeriod = 300;
constexpr UINT kShowDelay = 1000;

ResourceRegistrar s_dlgPromptTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CDlgPrompt::IDD;
    t.caption = "提示：";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 260, 130};
    // The text box itself is made at initialisation over this place.
    t.items = {
        Item("Static", CDlgPrompt::IDC_PROMPT_TEXT + 1, "", 0, {7, 7, 246, 96}),
        Item("Button", CDlgPrompt::IDC_SAVE_AS, "另存为...", kShown | WS_TABSTOP | BS_PUSHBUTTON, {142, 109, 54, 14}),
        Item("Button", IDCANCEL, "关闭", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {203, 109, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Windows gives the same number to everyone who registers this string, so the browser's tabs and
// the dialog agree on it; the static asks just once.
UINT TitleChangeMessage() {
    static const UINT message = RegisterWindowMessage("OnTitleChange");
    return message;
}

// "www&工具条&30012" is no web address but a command's shape: a host never
// holds '&'.
bool HostHoldsAmpersand(const CString& address) {
    const std::string_view text = address.view();
    const size_t start = text.find("://");
    const std::string_view rest = start == std::string_view::npos ? text : text.substr(start + 3);
    return rest.substr(0, rest.find_first_of("/?#")).find('&') != std::string_view::npos;
}

CString NoticeFile() { return GetDirectory(DIR_SETTING) + "Notice.cfg"; }

// The font stays owned by the environment. Callers must cope with null, in which case they leave
// the current font in place.
CFont* NoticeFont() {
    CEnvironment* env = GetEnvironment();
    CEnvValueItem* item = env ? env->FindFontItem(2009) : nullptr;  // 资讯浏览
    return item ? item->font.get() : nullptr;
}

// Empty parts are kept, so positions stay fixed: "a;;b" gives "a", "" and "b". A text without the
// separator comes back as a single part.
std::vector<CString> Split(const CString& text, const char* separator) {
    std::vector<CString> parts;
    const int step = static_cast<int>(std::strlen(separator));
    int from = 0;
    for (;;) {
        const int at = text.Find(separator, from);
        if (at < 0) {
            parts.push_back(text.Mid(from));
            return parts;
        }
        parts.push_back(text.Mid(from, at - from));
        from = at + step;
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgPrompt, CNuvBaseDialog)

CDlgPrompt::CDlgPrompt(CWnd* owner, const char* text, CDlgPrompt** slot, UINT templateId, int hover)
    : CNuvBaseDialog(templateId, owner), m_owner(owner), m_content(text ? text : ""), m_slot(slot),
      m_hover(static_cast<BYTE>(hover != 0)) {
    // A text of blanks only becomes empty here, which lets ShowWindow refuse to show it.
    m_content.Trim();
}

CDlgPrompt::~CDlgPrompt() = default;

// The address test comes first and looks only at the start of the text; HTML needs the word "html"
// as well as both angle brackets, so "see the html manual" stays plain. Case and leading blanks
// don't matter.
CDlgPrompt::NoticeKind CDlgPrompt::GetNoticeKind(const char* notice) {
    CString text = notice ? notice : "";
    text.TrimLeft();
    text.MakeLower();
    if (text.Left(5) == "http:" || text.Left(6) == "https:" || text.Left(3) == "www") return kAddressNotice;
    if (text.Find("html") >= 0 && text.Find('<') >= 0 && text.Find('>') >= 0) return kHtmlNotice;
    return kPlainNotice;
}

// After FALSE the object is already deleted and the caller must not touch it. The slot is filled
// only once the window exists, so it is never set to a prompt that failed to open.
BOOL CDlgPrompt::CreatePrompt() {
    if (!Create(IDD, m_owner)) {
        delete this;
        return FALSE;
    }
    if (m_slot) *m_slot = this;
    if (!m_browserShown) CenterWindow();
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDlgPrompt::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    CRect place;
    if (CWnd* placeholder = GetDlgItem(IDC_PROMPT_TEXT + 1)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
    }
    m_text.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, place, this,
                  IDC_PROMPT_TEXT);
    // The link flag is added to the current mask, so notifications already switched on stay on;
    // without it a rich edit control reports no clicks on links.
    m_text.SetEventMask(m_text.SendMessage(EM_GETEVENTMASK) | ENM_LINK);
    if (m_hover) {
        // Windows caches the frame, so a changed border style takes effect only with
        // SWP_FRAMECHANGED.
        ModifyStyle(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME, 0, SWP_FRAMECHANGED);
        SetTimer(kHoverTimer, kHoverPeriod);
    } else {
        const CString setting = GetDirectory(DIR_SETTING);
        // The system caption is given up only when the bitmap exists and loads; otherwise the
        // normal title bar stays and m_hasCaption keeps OnPaint and ContentRect from reserving a
        // band.
        if (files::IsFile((setting + "prompt.bmp").str()) && m_caption.LoadFromFile(setting + "prompt.bmp")) {
            m_hasCaption = TRUE;
            ModifyStyle(WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_BORDER, WS_THICKFRAME, SWP_FRAMECHANGED);
            m_closeRect = CRect(0, 0, 20, 20);
        }
        m_hasCloseImage = files::IsFile((setting + "promptClose.bmp").str()) &&
                          m_closeImage.LoadFromFile(setting + "promptClose.bmp");
    }
    // Has to come last: laying out the notice needs the text box and the decision about the
    // caption band.
    SetNotice(m_content, FALSE);
    return TRUE;
}

// Only SW_SHOW is refused, and only while both the stored text and the text box are empty; hiding
// and other commands go through.
BOOL CDlgPrompt::ShowWindow(int nCmdShow) {
    if (nCmdShow == SW_SHOW && m_content.IsEmpty() && (!m_text.GetSafeHwnd() || m_text.GetTextLength() == 0))
        return FALSE;
    return CNuvBaseDialog::ShowWindow(nCmdShow);
}

// Before the window exists the text is just stored and show is ignored; OnInitDialog displays it
// later.
void CDlgPrompt::ShowNotice(const char* text, int show) {
    if (!GetSafeHwnd()) {
        m_content = text ? text : "";
        return;
    }
    SetNotice(text, FALSE);
    if (show) ShowWindow(SW_SHOW);
}

int CDlgPrompt::SetNotice(const char* notice, BOOL delayed) {
    CString text = notice ? notice : "";
    text.Trim();
    // An empty notice hides the window but does not destroy it, and m_content keeps the previous
    // text.
    if (text.IsEmpty()) {
        if (GetSafeHwnd()) CNuvBaseDialog::ShowWindow(SW_HIDE);
        return 0;
    }
    // A hover prompt takes the address path whatever its text looks like.
    const NoticeKind kind = m_hover ? kAddressNotice : GetNoticeKind(text);
    if (kind == kHtmlNotice) {
        // The page is kept in a file the browser pane opens; a file that
        // cannot be written leaves the prompt as it was. A notice's page
        // comes from a server (the welcome page): it is written through the
        // delivery gate, marked foreign, so its command links stay inert.
        CString file;
        if (!delivery::Write(1285, GetDirectory(DIR_SETTING), "Notice.cfg", text.view(), &file)) return 0;
        m_content = text;
        ShowInBrowser(file, 0, 0, "", delayed);
    } else if (kind == kAddressNotice) {
        m_content = text;
        const std::vector<CString> parts = Split(text, ";");
        CString address = text, title;
        int width = 0, height = 0;
        if (parts.size() >= 3) {
            address = parts[0];
            width = std::atoi(parts[1].GetString());
            height = std::atoi(parts[2].GetString());
            if (parts.size() >= 4) title = parts[3];
        }
        // A notice's address is opened only as a web address ("www..."
        // counts as one of http), never taken as a command. (The hover
        // prompt shows whatever its owner hands it.)
        const CString web = address.Left(3).CompareNoCase("www") == 0 ? "http://" + address : address;
        if (!m_hover && (!launch::IsWebAddress(web.view()) || HostHoldsAmpersand(web))) {
            ShowPlain();
        } else {
            m_content = address;
            ShowInBrowser(address, width, height, title, delayed);
        }
    } else {
        m_content = text;
        ShowPlain();
    }
    // ShowInBrowser hides the window for a delayed notice and this timer brings it back after 1000
    // ms. ShowPlain hides nothing, so for a visible plain notice the timer merely brings the
    // window to the front.
    if (delayed && GetSafeHwnd()) SetTimer(kShowTimer, kShowDelay);
    return 0;
}

// Address and HTML notices: one browser page per dialog, made on first use
// and reused for every later notice. Its tabs tell the dialog their page
// titles ("OnTitleChange").
void CDlgPrompt::ShowInBrowser(const CString& address, int width, int height, const CString& title, BOOL delayed) {
    // Set before the browser is made because the layout depends on it; if making the browser
    // fails, ShowPlain clears it again and shows m_content as text.
    m_browserShown = TRUE;
    if (!GetSafeHwnd()) return;
    if (!m_browser) {
        m_browser = CreateBrowserPageWindow(this, IDC_BROWSER);
        if (!m_browser) {
            ShowPlain();
            return;
        }
        BrowserPageOf(m_browser)->SetBrowseMode(0);
    }
    SetWindowText(title.IsEmpty() ? "提示" : title.GetString());
    m_browser->EnableWindow(TRUE);
    m_browser->ShowWindow(SW_SHOW);
    for (UINT id : {static_cast<UINT>(IDC_SAVE_AS), static_cast<UINT>(IDCANCEL)})
        if (CWnd* control = GetDlgItem(static_cast<int>(id))) {
            control->EnableWindow(FALSE);
            control->ShowWindow(SW_HIDE);
        }
    m_text.EnableWindow(FALSE);
    m_text.ShowWindow(SW_HIDE);
    if (delayed) CNuvBaseDialog::ShowWindow(SW_HIDE);
    if (width > 0 && height > 0) SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    // Called directly because switching from text to browser needs a new layout even when the
    // window's size has not changed.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    // The page does not load the address it shows again; a new notice in
    // the same file must be read anew.
    IBrowserPage* page = BrowserPageOf(m_browser);
    page->NavigatePage(page->GetPageUrl().CompareNoCase(address) == 0 ? "" : address.GetString());
}

// Plain notices: the rich text box, the window sized to the text.
void CDlgPrompt::ShowPlain() {
    m_browserShown = FALSE;
    if (!GetSafeHwnd()) return;
    if (m_browser) {
        m_browser->EnableWindow(FALSE);
        m_browser->ShowWindow(SW_HIDE);
    }
    m_text.EnableWindow(TRUE);
    m_text.ShowWindow(SW_SHOW);
    const std::vector<CString> lines = Split(m_content, "\r\n");
    CFont* font = NoticeFont();
    if (!lines.empty()) {
        CClientDC dc(&m_text);
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        const int lineHeight = dc.GetTextExtent(m_content).cy;
        int widest = 0;
        for (const CString& line : lines) widest = std::max(widest, static_cast<int>(dc.GetTextExtent(line).cx));
        if (old) dc.SelectObject(old);
        // One spare line and 40 pixels are added: three lines of height 12 give (12 + 7) * 4 + 40
        // = 116, or 150 with a title's button row.
        int height = (lineHeight + 7) * (static_cast<int>(lines.size()) + 1) + 40;
        if (!m_plainTitle.IsEmpty()) height += kButtonRow;
        int width = widest + 20;
        CRect mainRect;
        CWnd* main = AfxGetMainWnd();
        if (main && main->GetSafeHwnd()) main->GetWindowRect(&mainRect);
        // The minimum is applied before the main window's limit, so the limit wins: beside a main
        // window 220 wide the prompt gets 180, not 200. An empty main rectangle sets no limit.
        width = std::max(width, 200);
        if (mainRect.Width() > 0) width = std::min(width, mainRect.Width() - 40);
        height = std::max(height, 100);
        if (mainRect.Height() > 0) height = std::min(height, mainRect.Height() - 40);
        SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CenterWindow();
    }
    SetWindowText(m_plainTitle.IsEmpty() ? "信息提示" : m_plainTitle.GetString());
    // The box is reused, so the previous notice must be cleared before the new one is appended.
    m_text.SetWindowText("");
    m_text.m_bTimeStamp = 0;
    m_text.SendMessage(EM_SETREADONLY, TRUE);
    if (font) m_text.SetFont(font);
    m_text.AppendText(m_content, RGB(0, 0, 0));
    // Puts the caret back at the start, so that a long notice is read from its top.
    m_text.SetSel(0, 0);
    CRect client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

CRect CDlgPrompt::ContentRect() const {
    CRect client;
    GetClientRect(&client);
    if (m_hasCaption) client.top += kBand;
    return client;
}

void CDlgPrompt::OnSize(UINT nType, int cx, int cy) {
    CNuvBaseDialog::OnSize(nType, cx, cy);
    // Size messages can arrive while the dialog is still being created, before OnInitDialog has
    // made the text box.
    if (!m_text.GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    // Follows the right edge: in a client area 300 wide it covers x from 279 up to 300 and the
    // height of the band.
    m_closeRect = CRect(client.right - kBand, 0, client.right, kBand);
    const CRect content = ContentRect();
    if (m_browserShown && m_browser) {
        m_browser->MoveWindow(&content);
    } else if (!m_plainTitle.IsEmpty()) {
        // A titled notice keeps its 关闭 button under the text.
        if (CWnd* saveAs = GetDlgItem(IDC_SAVE_AS)) saveAs->ShowWindow(SW_HIDE);
        CRect text = content;
        // In a window lower than the button row the text shrinks to nothing instead of getting a
        // negative height.
        text.bottom = std::max(text.top, text.bottom - kButtonRow);
        m_text.MoveWindow(&text);
        if (CWnd* close = GetDlgItem(IDCANCEL)) {
            CRect button;
            close->GetWindowRect(&button);
            // The button ends 8 pixels from the right edge and is centred in its row: one 22 high
            // runs from 6 to 28 below the text.
            const CRect place(content.right - 8 - button.Width(), text.bottom + (kButtonRow - button.Height()) / 2,
                              content.right - 8, text.bottom + (kButtonRow + button.Height()) / 2);
            close->MoveWindow(&place);
            close->ShowWindow(SW_SHOW);
        }
    } else {
        // The text fills the window; Enter and Escape close it.
        for (UINT id : {static_cast<UINT>(IDC_SAVE_AS), static_cast<UINT>(IDCANCEL)})
            if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->ShowWindow(SW_HIDE);
        m_text.MoveWindow(&content);
    }
    // The caption bitmap is stretched over the full width, so a resize has to repaint all of it.
    Invalidate();
}

void CDlgPrompt::OnPaint() {
    CPaintDC dc(this);
    if (!m_hasCaption) return;
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    BITMAP info{};
    m_caption.GetBitmap(&info);
    CBitmap* old = memory.SelectObject(&m_caption);
    dc.StretchBlt(0, 0, client.Width(), kBand, &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // A bitmap must be selected out before its device context is destroyed, and the close image
    // needs the same context below.
    memory.SelectObject(old);
    CString title;
    GetWindowText(title);
    CFont* font = NoticeFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    CRect band(3, 0, client.right - kBand, kBand);
    dc.DrawText(title, -1, &band, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (oldFont) dc.SelectObject(oldFont);
    if (m_hasCloseImage) {
        BITMAP close{};
        m_closeImage.GetBitmap(&close);
        old = memory.SelectObject(&m_closeImage);
        // Centred in the band: an image 13 high starts at (21 - 13) / 2 = 4.
        dc.BitBlt(client.right - 3 - close.bmWidth, (kBand - close.bmHeight) / 2, close.bmWidth, close.bmHeight, &memory, 0,
                  0, SRCCOPY);
        memory.SelectObject(old);
    }
}

BOOL CDlgPrompt::OnEraseBkgnd(CDC* pDC) {
    // The browser covers the content area and OnPaint fills the band, so erasing first would only
    // flicker.
    if (m_browserShown && m_browser) return TRUE;
    return CNuvBaseDialog::OnEraseBkgnd(pDC);
}

void CDlgPrompt::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_closeRect.PtInRect(point)) {
        // Posted, not sent: closing can destroy the window and delete this object, which the base
        // handler below still uses.
        PostMessage(WM_CLOSE);
    } else {
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    }
    CNuvBaseDialog::OnLButtonDown(nFlags, point);
}

void CDlgPrompt::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kHoverTimer) {
        POINT cursor;
        // When the cursor can't be read the timer keeps running and the next tick tries again.
        if (!::GetCursorPos(&cursor)) return;
        CRect window;
        GetWindowRect(&window);
        window.bottom -= kHoverMargin;
        if (window.PtInRect(cursor)) return;
        KillTimer(kHoverTimer);
        // This deletes the object, so nothing after it may touch a member.
        OnCancel();
        return;
    }
    if (nIDEvent == kShowTimer) {
        if (!IsWindowVisible()) ShowWindow(SW_SHOW);
        SetForegroundWindow();
        // Makes the timer fire once; left running, it would pull the window to the front every
        // second.
        KillTimer(kShowTimer);
        return;
    }
    CNuvBaseDialog::OnTimer(nIDEvent);
}

// A page title becomes the window's, except the names of the notice file.
BOOL CDlgPrompt::TakesTitle(const CString& title) const {
    if (title.CompareNoCase(NoticeFile()) == 0 || title.CompareNoCase("Notice.cfg") == 0) return FALSE;
    CString lower = title;
    lower.MakeLower();
    if (lower.Left(6) == "res://" && lower.Right(8) == ".exe/131") return FALSE;
    return TRUE;
}

LRESULT CDlgPrompt::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A failed registration gives 0, which is also WM_NULL; without the first test such a message
    // would have its lParam read as a string.
    if (message != 0 && message == TitleChangeMessage()) {
        const CString title = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (TakesTitle(title)) {
            SetWindowText(title);
            // OnPaint draws the title itself from the window text, so a new title shows only after
            // a repaint.
            if (m_hasCaption) Invalidate();
        }
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

BOOL CDlgPrompt::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_SAVE_AS && HIWORD(wParam) == BN_CLICKED) {
        SaveAs();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

void CDlgPrompt::SaveAs() {
    CFileDialog dialog(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*||", this);
    dialog.m_ofn.lpstrTitle = "保存数据";
    if (dialog.DoModal() != IDOK) return;
    CString text;
    // Saves what the text box holds, not m_content.
    m_text.GetWindowText(text);
    atomicfile::WriteFile(dialog.GetPathName().view(), text.view());
}

// Enter closes the prompt just as Escape does. The base OnOK would end a modal dialog, which for a
// modeless one only hides the window and leaves the object alive.
void CDlgPrompt::OnOK() { OnCancel(); }

void CDlgPrompt::OnCancel() {
    if (m_hover) KillTimer(kHoverTimer);
    DestroyWindow();
}

void CDlgPrompt::PostNcDestroy() {
    // The slot is cleared only if it still points here; by now the owner may have put another
    // prompt in it.
    if (m_slot && *m_slot == this) *m_slot = nullptr;
    // The callback is moved to a local because the member dies with the object. It runs last, with
    // the slot already empty, so it can open a new prompt.
    std::function<void()> closed = std::move(m_closed);
    delete this;
    if (closed) closed();
}
