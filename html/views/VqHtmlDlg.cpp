/*
 * Runs one modeless window that holds a tab control with an HTML view under its tabs and an
 * account form made of real controls in the view's place. Selecting a tab loads its resource page
 * into the view and shows or hides the form. A submitted form becomes a command address; the view
 * recognises it and calls back into the dialog, which builds a byte record and hands it to the
 * active page frame. Answers come in as a window message, are saved to disk and may be shown in
 * the view. The pointer g_dialog ties creation, lookup and destruction together.
 */
#include "html/views/VqHtmlDlg.h"

#include <algorithm>

#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "html/views/HtmlCommandRecords.h"
#include "platform/ByteReader.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CVqHtmlDlg, CNuvBaseDialog)

namespace {

using D = CVqHtmlDlg;

// Set by the constructor once the window exists and cleared by the destructor of the dialog it
// points to. Null means that the next ShowHtmlCommandDialog call creates a new one.
CVqHtmlDlg* g_dialog = nullptr;

// The form's page: its title and an empty body (the form's controls are the
// dialog's own).
constexpr const char* kAccountPage =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<title>添加账户</title></head><body></body></html>";
constexpr const char* kEmptyPage = "<html><head><title></title></head><body></body></html>";

const ResourceRegistrar s_vqHtmlDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    // Each label gets the same id, 0xFFFF, which is how ShowForm finds them. They start 2 units
    // below the row's y so that their text lines up with the 12-unit edits.
    auto label = [](const char* text, int y) {
        return DialogItem("Static", 0xFFFF, text, WS_VISIBLE | SS_RIGHT, {20, y + 2, 64, 10});
    };
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 300, 220};
    t.items = {
        DialogItem(WC_TABCONTROL, D::IDC_TABS, "", kShown | TCS_OWNERDRAWFIXED, {0, 0, 300, 220}),
        label("营业部：", 24),
        DialogItem("ComboBox", D::IDC_DEPARTMENT, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                   {88, 24, 120, 80}),
        label("用户名：", 42),
        DialogItem("Edit", D::IDC_USER, "", kEdit, {88, 42, 120, 12}),
        label("密码：", 60),
        DialogItem("Edit", D::IDC_PASSWORD, "", kEdit | ES_PASSWORD, {88, 60, 120, 12}),
        label("确认密码：", 78),
        DialogItem("Edit", D::IDC_CONFIRM, "", kEdit | ES_PASSWORD, {88, 78, 120, 12}),
        label("同时登录数：", 96),
        DialogItem("Edit", D::IDC_LIMIT, "", kEdit | ES_NUMBER, {88, 96, 40, 12}),
        label("空闲分钟数：", 114),
        DialogItem("Edit", D::IDC_OVERTIME, "", kEdit | ES_NUMBER, {88, 114, 40, 12}),
        label("备注：", 132),
        DialogItem("Edit", D::IDC_COMMENT, "", kEdit | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, {88, 132, 180, 44}),
        DialogItem("Button", D::IDC_SUBMIT, "提交", kShown | WS_TABSTOP | BS_PUSHBUTTON, {88, 184, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
    // The name must stay equal to the target in Tabs() and to kAccountForm: LoadViewResource turns
    // that number into "res:10045", and RunSelectedTab compares it to decide whether the form is
    // shown.
    RegisterHtmlResource("10045", kAccountPage);
    RegisterHtmlResource("131", kEmptyPage);
});

// Characters a browser's form encoding would not leave in a query value.
CString FormValue(const CString& text) {
    CString value;
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%' || c == '&' || c == '=' || c == '#' || c == '+' || c == '?') {
            CString escaped;
            escaped.Format("%%%02X", c);
            value += escaped;
        } else if (c == ' ') {
            value += '+';
        } else {
            value += static_cast<char>(c);
        }
    }
    return value;
}

}  // namespace

// The order of the rows is the order of the tabs: OnInitDialog inserts row i as tab i, and
// RunSelectedTab uses the selected index to find the row again.
const std::vector<CVqHtmlDlg::TabRow>& CVqHtmlDlg::Tabs() {
    static const std::vector<TabRow> rows = {{kBuiltInPage | kResourceTarget, "添加账户", "10045"}};
    return rows;
}

CVqHtmlDlg* GetHtmlCommandDialog() { return g_dialog; }

CVqHtmlDlg* ShowHtmlCommandDialog(int show) {
    // The constructor itself stores the new dialog in g_dialog. When its window could not be
    // created the object is deleted here and the caller gets null. A first showing ignores the
    // caller's show command and uses SW_SHOW.
    if (!g_dialog) {
        auto* dialog = new CVqHtmlDlg(AfxGetMainWnd());
        if (!dialog->GetSafeHwnd()) {
            delete dialog;
            return nullptr;
        }
        show = SW_SHOW;
    }
    g_dialog->ShowDialogWindow(show);
    return g_dialog;
}

CVqHtmlDlg::CVqHtmlDlg(CWnd* parent) : CNuvBaseDialog(IDD, parent) {
    // Since this runs inside the constructor, virtual calls made meanwhile reach this class's
    // versions and not those of a derived class. On failure g_dialog stays as it was and the
    // handle stays null, which ShowHtmlCommandDialog tests.
    if (!Create(IDD, parent)) return;
    g_dialog = this;
    SetInstanceSlot(reinterpret_cast<void**>(&g_dialog));
    CenterWindow(parent);
}

CVqHtmlDlg::~CVqHtmlDlg() {
    if (g_dialog == this) g_dialog = nullptr;
}

BOOL CVqHtmlDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_TABS, this);
    const std::vector<TabRow>& rows = Tabs();
    for (size_t i = 0; i < rows.size(); ++i) {
        m_tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, static_cast<int>(i), rows[i].caption, -1, static_cast<LPARAM>(i));
    }
    m_tabs.SetCurSel(0);
    m_department.SubclassDlgItem(IDC_DEPARTMENT, this);
    for (const char* office : {"总部营业部", "城东营业部", "城西营业部"}) m_department.AddString(office);
    m_department.SetCurSel(0);
    // The name and both passwords take at most 16 characters. The two number fields take 2 and 3,
    // so with ES_NUMBER their typed values end at 99 and 999.
    for (UINT id : {IDC_USER, IDC_PASSWORD, IDC_CONFIRM})
        if (CWnd* edit = GetDlgItem(static_cast<int>(id))) edit->SendMessage(EM_LIMITTEXT, 16, 0);
    GetDlgItem(IDC_LIMIT)->SendMessage(EM_LIMITTEXT, 2, 0);
    GetDlgItem(IDC_OVERTIME)->SendMessage(EM_LIMITTEXT, 3, 0);

    auto* view = new CVqHtmlView;
    // The owner is set before OnInitialUpdate runs, because a view without an owner would load the
    // program's home page there. With an owner and no start address it loads nothing, and
    // RunSelectedTab below picks the page.
    view->SetOwner(this);
    if (view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_VIEW, nullptr)) {
        view->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
        m_view = view;
        view->OnInitialUpdate();
    }
    Layout();
    // SetCurSel sends no TCN_SELCHANGE, so the first tab's page has to be loaded by hand.
    RunSelectedTab();
    return TRUE;
}

void CVqHtmlDlg::Layout() {
    // A size message can arrive before OnInitDialog has subclassed the tab control; there is
    // nothing to place until then.
    if (!m_tabs.GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    m_tabs.MoveWindow(&client);
    CRect page;
    m_tabs.GetWindowRect(&page);
    ScreenToClient(&page);
    CRect first;
    // The view starts 2 pixels below the first tab: with tabs 18 high the page's top moves down by
    // 20. Without tabs the view covers the whole control.
    if (m_tabs.GetItemCount() > 0 && m_tabs.CTabCtrl::GetItemRect(0, &first)) page.top += first.Height() + 2;
    if (m_view) m_view->MoveWindow(&page);
}

void CVqHtmlDlg::ShowForm(bool shown) {
    m_formShown = shown;
    // The form's page has nothing to show: the form stands in its place.
    if (m_view) m_view->ShowWindow(shown ? SW_HIDE : SW_SHOW);
    for (UINT id = kFirstFormControl; id <= kLastFormControl; ++id)
        if (CWnd* control = GetDlgItem(static_cast<int>(id))) {
            control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        }
    // The form's labels.
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        // The labels share one id, so GetDlgItem could not tell them apart; walking the child
        // windows reaches each of them.
        if (child->GetDlgCtrlID() != 0xFFFF) continue;
        child->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
}

void CVqHtmlDlg::RunSelectedTab() {
    const int selected = m_tabs.GetCurSel();
    const std::vector<TabRow>& rows = Tabs();
    if (selected < 0 || selected >= static_cast<int>(rows.size())) return;
    const TabRow& row = rows[static_cast<size_t>(selected)];
    // Both flags must be set, as in the one row (0x40 | 0x100 = 0x140). A row without either would
    // leave view and form as they are.
    if ((row.flags & kBuiltInPage) && (row.flags & kResourceTarget)) {
        const int number = std::atoi(row.target);
        LoadViewResource(number);
        ShowForm(number == kAccountForm);
    }
}

void CVqHtmlDlg::NavigateView(const char* address) {
    if (m_view && address && *address) m_view->Navigate(address);
}

void CVqHtmlDlg::LoadViewResource(int number) {
    CString address;
    address.Format("res:%d", number);
    NavigateView(address.GetString());
}

void CVqHtmlDlg::Say(const char* text) { ::MessageBox(m_hWnd, text, "添加账户", MB_OK | MB_ICONEXCLAMATION); }

// The checks stop at the first failure, name it and put the focus in its field. The comment is
// optional, and the repeated password is compared but not sent.
CString CVqHtmlDlg::AccountFormQuery() {
    CString user, password, confirm, limit, overtime, comment;
    GetDlgItemText(IDC_USER, user);
    GetDlgItemText(IDC_PASSWORD, password);
    GetDlgItemText(IDC_CONFIRM, confirm);
    GetDlgItemText(IDC_LIMIT, limit);
    GetDlgItemText(IDC_OVERTIME, overtime);
    GetDlgItemText(IDC_COMMENT, comment);
    const struct {
        const CString& value;
        UINT id;
        const char* missing;
    } required[] = {{user, IDC_USER, "请输入用户名!"},          {password, IDC_PASSWORD, "请输入密码!"},
                    {confirm, IDC_CONFIRM, "请再次输入密码!"},    {limit, IDC_LIMIT, "请输入同时登录数!"},
                    {overtime, IDC_OVERTIME, "请输入空闲分钟数!"}};
    for (const auto& field : required)
        if (field.value.IsEmpty()) {
            Say(field.missing);
            GetDlgItem(static_cast<int>(field.id))->SetFocus();
            return {};
        }
    if (confirm != password) {
        Say("两次输入的密码不一致!");
        GetDlgItem(IDC_CONFIRM)->SetFocus();
        return {};
    }
    CString query;
    // The office goes out as its list position counted from 1, so the third entry is 3. GetCurSel
    // gives -1 without a selection, which the maximum turns into the first office.
    query.Format("NuvAddUsrCommand=%d", std::max(0, m_department.GetCurSel()) + 1);
    query += "&user=" + FormValue(user) + "&password=" + FormValue(password) + "&limit=" + FormValue(limit) +
             "&overtime=" + FormValue(overtime) + "&comment=" + FormValue(comment);
    return query;
}

// The result is an address such as "res:10045?NuvAddUsrCommand=1&user=...".
// CVqHtmlView::OnBeforeNavigate recognises the command, cancels the navigation and calls
// RunAddUserCommand with the query.
void CVqHtmlDlg::SubmitAccountForm() {
    const CString query = AccountFormQuery();
    if (query.IsEmpty()) return;
    CString address;
    address.Format("res:%d?%s", kAccountForm, query.GetString());
    // The trader's own form: its command address runs as the program's.
    if (m_view) m_view->NavigateOwnCommand(address.GetString());
}

void CVqHtmlDlg::SendToFrame(const std::vector<BYTE>& record) {
    if (record.empty()) return;
    // SendMessage returns only after the frame has handled the message, so passing a pointer into
    // the caller's vector is enough; a posted message would outlive it. Without an active frame
    // the request is dropped silently.
    if (CPageHostFrame* frame = GetActivePageHost(nullptr))
        frame->SendMessage(g_uMsgInfoRequest, static_cast<WPARAM>(record.size()),
                           reinterpret_cast<LPARAM>(record.data()));
}

void CVqHtmlDlg::RunExpressCommand(const char* value) {
    if (!value || !*value) return;
    // The record holds one byte of serial, so only the low eight bits go out: 300 would be sent as
    // 44.
    const BYTE serial = static_cast<BYTE>(NextRequestSerial(0));
    NextRequestSerial(1);
    SendToFrame(BuildExpressRequest(value, serial));
}

void CVqHtmlDlg::RunAddUserCommand(const char* query) {
    if (!query || !*query) return;
    SendToFrame(BuildAddUserRequest(query, static_cast<BYTE>(NextRequestSerial(1))));
}

std::vector<CString> CVqHtmlDlg::OnDownloadAnswer(const CommNotify* record) {
    constexpr uintptr_t kAnswerState = 1024;
    constexpr int kTempFiles = 8;
    // The kind is read from the first two bytes, hence the minimum of 2. The length is capped
    // because SaveDownloadAnswer is given an int.
    if (!record || record->m_state != kAnswerState || !record->m_pData || record->m_dwReceived < 2) return {};
    const int length = static_cast<int>(std::min<DWORD>(record->m_dwReceived, 0x7FFFFFFF));
    std::vector<CString> written = SaveDownloadAnswer(record->m_pData, length);
    // Only the low four bits name the kind: a first word of 0x0128 gives 8. Several files may have
    // been written, but just the first is shown.
    const int kind = LoadUnaligned<uint16_t>(record->m_pData) & 0xF;
    if (kind == kTempFiles && !written.empty()) NavigateView(written.front().GetString());
    return written;
}

LRESULT CVqHtmlDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message number is a variable, so it can't be a case label of the switch below.
    if (message == g_uMsgDownloadDataOther) {
        OnDownloadAnswer(reinterpret_cast<const CommNotify*>(lParam));
        return 0;
    }
    switch (message) {
    case WM_SIZE:
        // Minimising reports a size of zero, for which no layout is done.
        if (LOWORD(lParam) > 0 && HIWORD(lParam) > 0) Layout();
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SUBMIT && HIWORD(wParam) == BN_CLICKED) {
            SubmitAccountForm();
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == IDC_TABS && header->code == TCN_SELCHANGE) RunSelectedTab();
        break;
    }
    case WM_DESTROY:
        // The view goes before the base handles the message. Its pointer is cleared because
        // Layout, ShowForm, NavigateView and SubmitAccountForm test it before use.
        if (m_view) {
            if (m_view->GetSafeHwnd()) m_view->DestroyWindow();
            m_view = nullptr;
        }
        break;
    default: break;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}
