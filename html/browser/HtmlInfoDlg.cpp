/*
 * Shows a local or web page in a child or pop-up dialog. The constructor resolves the page name
 * and creates the window, and OnInitDialog then creates the view. Until the view reports a
 * finished load, the dialog paints a status text itself and keeps a new view at zero size. The
 * load report gives the view the whole client area and takes placement and placeholder texts from
 * the page's title, or settings from FilterMenu.cfg. Timers later place a pop-up or close it.
 */
#include "html/browser/HtmlInfoDlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainFrameAccess.h"
#include "app/ui/HtmlMessages.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RawHttpDownload.h"
#include "comm/RequestSending.h"
#include "html/browser/InfoLinkCommands.h"
#include "html/views/VqHtmlView.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr const char* kLoading = "数据装载中...";
constexpr const char* kRetry = "请鼠标双击重试！";
constexpr COLORREF kStatusColor = RGB(200, 200, 200);
constexpr COLORREF kUnloadedBack = RGB(0, 0, 0);
// Pages are small; a bigger one gives no title items.
constexpr uint64_t kMaxPageFile = 4u << 20;

ResourceRegistrar s_templates([] {
    DialogTemplate bar;
    bar.id = CHtmlInfoDlg::IDD_BAR;
    bar.style = WS_CHILD | WS_VISIBLE | DS_SETFONT;
    bar.faceName = "宋体";
    bar.pointSize = 9;
    bar.rect = RECT{0, 0, 300, 20};
    RegisterDialogTemplate(std::move(bar));
    DialogTemplate popup;
    popup.id = CHtmlInfoDlg::IDD_POPUP;
    popup.style = WS_POPUP | DS_SETFONT;
    popup.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    popup.faceName = "宋体";
    popup.pointSize = 9;
    popup.rect = RECT{0, 0, 247, 108};
    RegisterDialogTemplate(std::move(popup));
});

CString FilterMenuFile() { return GetDirectory(DIR_SETTING) + "FilterMenu.cfg"; }

// Bytes from 0x80 up are left alone, since tolower on them would depend on the locale.
std::string Lower(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every other name, a null one included, is treated as a file name.
bool IsWebName(const char* name) {
    const std::string lower = Lower(name ? name : "");
    return lower.rfind("http://", 0) == 0 || lower.rfind("www.", 0) == 0;
}

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    // Text of blanks only ends here, so the search for the last character below always finds one.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

CString Number(int value) {
    CString text;
    text.Format("%i", value);
    return text;
}

// Without an environment the balance reads as 0.
int CoinBalance() {
    const CEnvironment* env = GetEnvironment();
    return env ? env->m_loginValue2 : 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CHtmlInfoDlg, CNuvBaseDialog)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CHtmlInfoDlg::CHtmlInfoDlg(CWnd* parent, CHtmlInfoDlg** holder, const char* page, int face, int kind, UINT templ,
                           BOOL show)
    : CNuvBaseDialog(templ, parent), m_face(face), m_kind(kind) {
    // Must precede Create: the view built during window creation takes its start address from
    // here.
    m_address = ResolvePageAddress(page, face, kind);
    // Filled before Create, so that code reached during creation can already find the dialog
    // through the holder.
    if (holder) {
        *holder = this;
        SetInstanceSlot(reinterpret_cast<void**>(holder));
    }
    // A window that cannot be made leaves the holder empty; the caller
    // deletes the object.
    if (!Create(templ, parent)) {
        if (holder) *holder = nullptr;
        return;
    }
    if (show) ShowWindow(SW_SHOW);
}

CHtmlInfoDlg::~CHtmlInfoDlg() = default;

// The placeholders are matched in lower case only; an address without them comes back unchanged.
CString CHtmlInfoDlg::ExpandUserUrl(const CString& address) {
    CString text = address;
    text.Replace("%username%", GetLoginUser());
    text.Replace("%password%", GetLoginPassword());
    return text;
}

// Kind 0 is the face folder itself: face 3 with kind 2 and "a.htm" gives "Face\3\2\a.htm" below
// the program folder, with kind 0 "Face\3\a.htm". Whether the file exists is not checked here;
// callers test that.
CString CHtmlInfoDlg::ResolvePageAddress(const char* name, int face, int kind) {
    if (!name || !*name) return CString();
    if (IsWebName(name)) return ExpandUserUrl(name);
    CString folder;
    if (kind == 0)
        folder.Format("%sFace\\%i\\", GetProgramFolder().GetString(), face);
    else
        folder.Format("%sFace\\%i\\%i\\", GetProgramFolder().GetString(), face, kind);
    return folder + name;
}

// Splits the first title into key and value pairs: "Left=10; top=20;x" gives (Left,10) and
// (top,20), and the piece without "=" is dropped. A value may itself contain "=", since only the
// first one splits.
std::vector<std::pair<std::string, std::string>> CHtmlInfoDlg::TitleItems(const std::string& pageText) {
    std::vector<std::pair<std::string, std::string>> items;
    const std::string lower = Lower(pageText);
    const size_t open = lower.find("<title>");
    if (open == std::string::npos) return items;
    const size_t begin = open + 7;
    const size_t close = lower.find("</title>", begin);
    if (close == std::string::npos) return items;
    // Lower-casing keeps every byte where it was: the values keep their case.
    const std::string title = pageText.substr(begin, close - begin);
    size_t start = 0;
    // At start == size one last empty piece is taken; start then becomes size + 1, which ends the
    // loop. This also covers an empty title.
    while (start <= title.size()) {
        const size_t end = std::min(title.find(';', start), title.size());
        const std::string item = title.substr(start, end - start);
        const size_t eq = item.find('=');
        if (eq != std::string::npos) items.emplace_back(Trim(item.substr(0, eq)), Trim(item.substr(eq + 1)));
        start = end + 1;
    }
    return items;
}

// Answers the existing view, or null while the dialog has no window. A missing local file still
// gets a view, but without a start address.
CVqHtmlView* CHtmlInfoDlg::GetOrCreateView() {
    if (m_view || !GetSafeHwnd()) return m_view;
    auto* view = new CVqHtmlView;
    view->SetOwner(this);
    view->SetFunctionKeysToPage(TRUE);
    if (!m_address.IsEmpty() && GetPrivateProfileInt("选项", "是否显示菜单条", 0, FilterMenuFile().GetString()) != 0)
        view->SetDragMode(kHtmlDragMainStrip);
    if (IsWebName(m_address.GetString()))
        view->SetStartAddress(ExpandUserUrl(m_address));
    else if (!m_address.IsEmpty() && files::IsFile(m_address.view()))
        view->SetStartAddress(m_address);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_VIEW, nullptr)) return nullptr;
    // Set before OnInitialUpdate, so that a load report arriving during that call finds the view
    // to resize.
    m_view = view;
    view->OnInitialUpdate();
    // Skipped when the page has already loaded, because the report has then sized the view.
    // Otherwise zero size leaves the status text visible. The pointer is tested again since
    // closing the dialog clears it.
    if (!m_loaded && m_view) m_view->MoveWindow(0, 0, 0, 0);
    return m_view;
}

void CHtmlInfoDlg::RefreshPage() {
    if (!m_view || m_address.IsEmpty()) return;
    // A missing local page is not asked for: the dialog keeps its status.
    if (!IsWebName(m_address.GetString()) && !files::IsFile(m_address.view())) return;
    // The page itself is no link: its load is not offered to the commands.
    m_view->SetStartAddress(m_address);
    // State is reset before Navigate; done afterwards, it would wipe out a report that arrives
    // during the call.
    m_loaded = FALSE;
    m_status.Empty();
    m_view->Navigate(m_address);
}

// Without a view only the address is stored, and GetOrCreateView uses it later. An empty name
// clears the address but leaves the shown page in place.
void CHtmlInfoDlg::SetPageName(const char* name) {
    m_address = ResolvePageAddress(name, m_face, m_kind);
    RefreshPage();
}

BOOL CHtmlInfoDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    GetOrCreateView();
    return TRUE;
}

// Copies the record, so the caller keeps its own; it must hold at least kMessageRecordSize bytes.
// Null drops the copy.
void CHtmlInfoDlg::SetMessageRecord(const BYTE* record) {
    if (!record) {
        m_message.reset();
        return;
    }
    m_message = std::make_unique<BYTE[]>(kMessageRecordSize);
    std::memcpy(m_message.get(), record, kMessageRecordSize);
}

// FillPlaceholders reads this copy while the load report is handled, so for a kCoin page it must
// be set before the page finishes loading.
void CHtmlInfoDlg::SetSystemRecord(const NamedPopupRecord* record) {
    m_system = record ? std::make_unique<NamedPopupRecord>(*record) : nullptr;
}

LRESULT CHtmlInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgDownloadVq && wParam == kExpressAnswer)
        return OnExpressAnswer(reinterpret_cast<const HttpResult*>(lParam));
    // One message serves two purposes: with the message's own number in wParam it is a load report
    // whose state is in lParam, otherwise lParam points to the address of a clicked link.
    if (message == g_uMsgHtmlClickUrl) {
        if (wParam == g_uMsgHtmlClickUrl) return OnLoadReport(lParam);
        return RunInfoLinkCommand(this, reinterpret_cast<const char*>(lParam));
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

// The express download's answer is a formula file: its body goes to the
// main window as a formula file block (offset 4 the data, 8 its length, 12
// the value for the received-file handling), while the answer lives.
LRESULT CHtmlInfoDlg::OnExpressAnswer(const HttpResult* answer) {
    CWnd* main = GetMainFrameWnd();
    if (!answer || !answer->body || !main) return 0;
    // The block has only four bytes for the data, so the pointer travels as a registered handle.
    // SendMessage returns after the main window has handled the block, and the handle is released
    // right then: the receiver must not keep it.
    const uint32_t body = handles::Register(const_cast<char*>(answer->body));
    // Zeroed at the start, so the value at offset 12 is sent as 0.
    BYTE block[16] = {};
    StoreUnaligned<uint32_t>(block + 4, body);
    StoreUnaligned<int32_t>(block + 8, static_cast<int32_t>(answer->length));
    main->SendMessage(g_uMsgDownloadVq, kExpressAnswer, reinterpret_cast<LPARAM>(block));
    handles::Release(body);
    return 0;
}

LRESULT CHtmlInfoDlg::OnLoadReport(LPARAM state) {
    // The message number plus one reports a failed load, the number itself a finished one; any
    // other state is ignored with 0.
    if (state == static_cast<LPARAM>(g_uMsgHtmlClickUrl) + 1) {
        // A non-empty status is also what lets a double click start a retry.
        m_status = kRetry;
        Invalidate();
        return 1;
    }
    if (state != static_cast<LPARAM>(g_uMsgHtmlClickUrl)) return 0;
    m_loaded = TRUE;
    CRect client;
    GetClientRect(&client);
    if (m_view) m_view->MoveWindow(&client);
    // Web pages and files with fewer than two title items come here. Width, height and alignment
    // are then overwritten from the settings, by default 305 by 121 at the bottom right, and the
    // display text replaces the body section between the two configured strings.
    if (!ApplyTitleParameters()) {
        const CString file = FilterMenuFile();
        m_placement.width = static_cast<int>(GetPrivateProfileInt("超文本弹出框", "宽度", 305, file.GetString()));
        m_placement.height = static_cast<int>(GetPrivateProfileInt("超文本弹出框", "高度", 121, file.GetString()));
        m_placement.align = static_cast<int>(GetPrivateProfileInt("超文本弹出框", "位置", 4, file.GetString()));
        const CString start = GetPrivateProfileCString("超文本弹出框", "开始串", "valign=bottom>", file.GetString());
        const CString end = GetPrivateProfileCString("超文本弹出框", "终止串", "</td>", file.GetString());
        if (m_view) m_view->ReplaceBodySection(m_displayText, start, end);
    }
    return 1;
}

// Reads the title from the file on disk rather than from the view, so it works for local pages
// only.
BOOL CHtmlInfoDlg::ApplyTitleParameters() {
    if (m_address.IsEmpty() || IsWebName(m_address.GetString())) return FALSE;
    const auto size = files::FileSize(m_address.view());
    std::string text;
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (!size || *size == 0 || *size > kMaxPageFile || !files::ReadAll(m_address.view(), text)) return FALSE;
    const std::vector<std::pair<std::string, std::string>> items = TitleItems(text);
    std::vector<std::pair<std::string, std::string>> placeholders;
    for (const auto& [key, value] : items) {
        const std::string k = Lower(key);
        int* field = k == "left" ? &m_placement.left : k == "top" ? &m_placement.top : k == "width" ? &m_placement.width
                     : k == "height" ? &m_placement.height : k == "align" ? &m_placement.align : nullptr;
        // Five keys set the placement, ignoring case; a value that is no number becomes 0. Other
        // keys are collected as placeholders.
        if (field)
            *field = std::atoi(value.c_str());
        else
            placeholders.emplace_back(k, value);
    }
    FillPlaceholders(placeholders);
    // Items are applied before this count, so a single one still takes effect even though FALSE is
    // returned.
    return items.size() >= 2 ? TRUE : FALSE;
}

// The key names the value to show and the item's text is what gets replaced in the body:
// "username=#U" puts the login name where "#U" stands. Which keys are known depends on the page
// kind; unknown ones leave the body as it is.
void CHtmlInfoDlg::FillPlaceholders(const std::vector<std::pair<std::string, std::string>>& items) {
    if (!m_view) return;
    const CString user = GetLoginUser();
    for (const auto& [key, placeholder] : items) {
        // An empty text marks no place in the body.
        if (placeholder.empty()) continue;
        CString value;
        bool known = true;
        // Needs the system record. With m_nValidDays at 30, "days=#D" replaces "#D" by "30".
        if (m_kind == kCoin && m_system) {
            if (key == "name") value = m_system->m_szName;
            else if (key == "jinbi") value = Number(m_system->m_nFirst);
            else if (key == "jbcount") value = Number(CoinBalance());
            else if (key == "days") value = Number(m_system->m_nValidDays);
            else if (key == "describe") value = m_system->m_szText;
            else known = false;
        } else if (m_kind == kUser || m_kind == 1) {
            if (key == "username") value = user;
            else if (key == "jbcount") value = Number(CoinBalance());
            else known = false;
        } else if (m_kind == kCoinError || m_kind == kRecharge) {
            if (key == "username") value = user;
            else if (key == "disptext") value = m_displayText;
            else if (key == "jbcount") value = Number(CoinBalance());
            else known = false;
        } else if (m_kind == kMessageList) {
            known = key == "disptext";
            value = m_displayText;
        } else {
            known = false;
        }
        if (known) m_view->ReplaceInBody(placeholder.c_str(), value);
    }
}

// Arming again restarts the wait, so several calls in quick succession end in a single Place.
void CHtmlInfoDlg::ArmPlacement(UINT ms) {
    if (!GetSafeHwnd()) return;
    KillTimer(PlacementTimer());
    SetTimer(PlacementTimer(), ms, nullptr);
}

// The dialog disappears at once, but the object and its window stay until the timer fires, so the
// caller may go on using them after this call.
void CHtmlInfoDlg::CloseLater(UINT ms) {
    if (!GetSafeHwnd()) return;
    ShowWindow(SW_HIDE);
    SetTimer(CloseTimer(), ms, nullptr);
}

void CHtmlInfoDlg::Place() {
    CWnd* main = AfxGetMainWnd();
    CRect r;
    // The area is that of the active page host, converted to the main window's client coordinates;
    // without a host it is the whole client area.
    if (CPageHostFrame* frame = GetActivePageHost(); frame && frame->GetSafeHwnd() && main) {
        frame->GetWindowRect(&r);
        main->ScreenToClient(&r);
    } else if (main) {
        main->GetClientRect(&r);
    }
    // Leaves a margin of 4. In an area of 0,0 to 1000,700, alignment 4 with 305 by 121 gives
    // 691,575 to 996,696.
    r.DeflateRect(4, 4);
    const int w = m_placement.width, h = m_placement.height;
    CRect target;
    switch (m_placement.align) {
    case 0:
    case 1:
    case 5: target.SetRect(r.left, r.top, r.left + w, r.top + h); break;
    case 2: target.SetRect(r.right - w, r.top, r.right, r.top + h); break;
    case 3: target.SetRect(r.left, r.bottom - h, r.left + w, r.bottom); break;
    case 4: target.SetRect(r.right - w, r.bottom - h, r.right, r.bottom); break;
    // An unknown alignment gives an empty rectangle, so the dialog is shown below without being
    // moved.
    default: target.SetRectEmpty(); break;
    }
    // Here left and top from the title count from the main window's client corner, not from the
    // page area.
    if (m_placement.align == 5) target.MoveToXY(m_placement.left, m_placement.top);
    if (!target.IsRectEmpty() || (m_placement.align >= 0 && m_placement.align <= 5)) {
        // The rectangle is in the main window's client area: on the screen
        // for a pop-up, in the parent's area for a child.
        if (main && !(GetStyle() & WS_CHILD)) main->ClientToScreen(&target);
        MoveWindow(&target);
        // Centring follows the move because it needs the new size; the top-left position set for
        // alignment 0 is only provisional.
        if (m_placement.align == 0) CenterWindow(GetOwner());
    }
    if (!IsWindowVisible()) ShowDialogWindow(SW_SHOW);
}

void CHtmlInfoDlg::OnTimer(UINT_PTR id) {
    if (id == PlacementTimer()) {
        // Killed first, as the timer would otherwise keep firing; each arming acts once.
        KillTimer(id);
        Place();
        return;
    }
    if (id == CloseTimer()) {
        KillTimer(id);
        // Nothing may touch members after this: a derived class such as CHtmlBarPageDlg deletes
        // itself once its window is gone.
        ClosePopup(this);
        return;
    }
    CNuvBaseDialog::OnTimer(id);
}

void CHtmlInfoDlg::OnSize(UINT type, int cx, int cy) {
    CNuvBaseDialog::OnSize(type, cx, cy);
    // Before the load the view must stay at zero size, or it would cover the status text.
    if (m_loaded && m_view && m_view->GetSafeHwnd()) m_view->MoveWindow(0, 0, cx, cy);
}

void CHtmlInfoDlg::OnPaint() {
    // Constructed even when nothing is drawn, because it validates the update region; without it
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_loaded) return;
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kUnloadedBack);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kStatusColor);
    const CString text = m_status.IsEmpty() ? CString(kLoading) : m_status;
    dc.DrawText(text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CHtmlInfoDlg::OnLButtonDblClk(UINT flags, CPoint point) {
    // Acts only after a failed load. With the status emptied, the next paint shows the loading
    // text again.
    if (!m_status.IsEmpty() && m_view) {
        m_status.Empty();
        m_view->Refresh();
        return;
    }
    CNuvBaseDialog::OnLButtonDblClk(flags, point);
}

// Keyboard messages go to the active page's view, which is activated first, so an open dialog does
// not take the keys away from it. TRUE stops further handling here; without such a view the base
// class gets the message.
BOOL CHtmlInfoDlg::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message >= WM_KEYFIRST && msg->message <= 0x109) {
        CPageHostFrame* frame = GetActivePageHost();
        CWnd* page = frame ? frame->GetActiveView() : nullptr;
        if (page && page->GetSafeHwnd()) {
            page->SetActiveWindow();
            page->SendMessage(msg->message, msg->wParam, msg->lParam);
            return TRUE;
        }
    }
    return CNuvBaseDialog::PreTranslateMessage(msg);
}

// The view goes first and its pointer is cleared, so messages arriving while the dialog is
// destroyed find no view. DestroyWindow stays last, since the object may be deleted in it.
void CHtmlInfoDlg::OnDialogClosing() {
    if (m_view && m_view->GetSafeHwnd()) m_view->DestroyWindow();
    m_view = nullptr;
    DestroyWindow();
}

// Null or a dialog without a window is ignored, but the pointer must not refer to a deleted
// object.
void ClosePopup(CHtmlInfoDlg* dialog) {
    if (dialog && dialog->GetSafeHwnd()) dialog->OnDialogClosing();
}
