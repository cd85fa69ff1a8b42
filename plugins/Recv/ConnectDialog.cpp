/*
 * Lets the user pick a server and a login, and saves both before the dialog closes with OK. The
 * book holds the records, the list box shows them in the same order, and m_shown says whose login
 * is in the two edit boxes. Each move to another row therefore runs KeepLogin and then ShowLogin.
 * After OK, m_chosen is a copy of the saved record.
 */
#include "plugins/Recv/ConnectDialog.h"

#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "plugins/Comp/DialogLayout.h"
#include "plugins/Recv/ServerSettingsDialog.h"

namespace {

DialogTemplate ConnectTemplate() {
    using namespace layout;
    using D = ConnectDialog;
    DialogTemplate t = Dialog("连接主站", 250, 170);
    Static(t, "服务器(&S)：", 7, 7, 120);
    // There is no LBS_SORT here: the selected row is used directly as the record index, so the
    // list must keep the book's order.
    t.items.push_back(DialogItem("ListBox", D::IDC_SERVERS, "",
                                 kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, {7, 18, 236, 80}));
    Static(t, "用户名(&U)：", 7, 108, 44);
    Edit(t, D::IDC_USER, 54, 106, 110);
    Static(t, "密码(&P)：", 7, 126, 44);
    Edit(t, D::IDC_PASSWORD, 54, 124, 110, 12, ES_AUTOHSCROLL | ES_PASSWORD);
    Check(t, D::IDC_AUTO_CONNECT, "自动连接(&A)", 172, 108, 70);
    Button(t, D::IDC_SETTINGS, "通讯设置(&T)...", 7, 148, 64);
    Button(t, IDOK, "连接", 138, 148, 50, 14, BS_DEFPUSHBUTTON);
    Button(t, IDCANCEL, "取消", 193, 148);
    return t;
}

// Reads at most 64 bytes, so a field filled to the end without a closing zero is still read
// correctly.
CString LoginText(const char* field) { return CString(std::string_view(field, strnlen(field, 64))); }

}  // namespace

ConnectDialog::ConnectDialog(const CString& iniPath, int serverClass, CWnd* parent)
    : CDialog(0, parent), m_template(ConnectTemplate()), m_iniPath(iniPath), m_serverClass(serverClass),
      m_book(iniPath) {
    m_lpDialogTemplate = &m_template;
    m_book.Load(m_serverClass);
}

CListBox* ConnectDialog::List() { return dynamic_cast<CListBox*>(GetDlgItem(IDC_SERVERS)); }

BOOL ConnectDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_AUTO_CONNECT, m_book.AutoConnect() ? BST_CHECKED : BST_UNCHECKED);
    Fill(m_book.CurrentServer(m_serverClass));
    if (CWnd* list = List()) list->SetFocus();
    // FALSE tells the dialog manager to leave the focus on the list, where it was just set.
    return FALSE;
}

void ConnectDialog::Fill(const CString& select) {
    CListBox* list = List();
    if (!list) return;
    list->ResetContent();
    for (int i = 0; i < m_book.Count(); ++i) list->AddString(ServerRecordBook::ListLine(m_book.Record(i)).GetString());
    const int index = m_book.Find(select);
    // An unknown name falls back to the first server; with no servers, -1 leaves nothing selected.
    list->SetCurSel(index >= 0 ? index : (m_book.Count() > 0 ? 0 : -1));
    // Setting the selection from code sends no LBN_SELCHANGE, so the login has to be shown by
    // hand.
    ShowLogin();
}

void ConnectDialog::ShowLogin() {
    CListBox* list = List();
    m_shown = list ? list->GetCurSel() : -1;
    const bool any = m_shown >= 0 && m_shown < m_book.Count();
    SetDlgItemText(IDC_USER, any ? LoginText(m_book.Record(m_shown).m_szUser).GetString() : "");
    SetDlgItemText(IDC_PASSWORD, any ? LoginText(m_book.Record(m_shown).m_szPassword).GetString() : "");
}

// Stores the boxes under m_shown, not under the list's selection, which during a selection change
// already points to the new row.
void ConnectDialog::KeepLogin() {
    if (m_shown < 0 || m_shown >= m_book.Count()) return;
    CString user, password;
    GetDlgItemText(IDC_USER, user);
    GetDlgItemText(IDC_PASSWORD, password);
    m_book.SetLogin(m_shown, user, password);
}

void ConnectDialog::OpenSettings() {
    // The settings dialog writes the file itself; the list is read again,
    // and the login typed so far is kept for the server it was typed for.
    const CString keep = m_shown >= 0 ? CString(m_book.Record(m_shown).m_szName) : CString();
    CString user, password;
    GetDlgItemText(IDC_USER, user);
    GetDlgItemText(IDC_PASSWORD, password);
    ServerSettingsDialog settings(m_iniPath, this);
    // On cancel the book, the list and the typed login all stay as they are.
    if (settings.DoModal() != IDOK) return;
    m_book.Load(m_serverClass);
    Fill(keep.IsEmpty() ? m_book.CurrentServer(m_serverClass) : keep);
    // If the server was removed or renamed, Fill has fallen back to another row, and the typed
    // login must not land there.
    if (m_shown >= 0 && keep.CompareNoCase(m_book.Record(m_shown).m_szName) == 0) {
        SetDlgItemText(IDC_USER, user.GetString());
        SetDlgItemText(IDC_PASSWORD, password.GetString());
    }
}

void ConnectDialog::OnOK() {
    if (m_shown < 0 || m_shown >= m_book.Count()) {
        MessageBox("没有可以连接的服务器，请先在“通讯设置”中添加服务器。", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Must come before the record is saved and copied, or the login just typed would be missing
    // from both the file and m_chosen.
    KeepLogin();
    m_book.SetCurrentServer(m_serverClass, m_book.Record(m_shown).m_szName);
    m_book.SetAutoConnect(IsDlgButtonChecked(IDC_AUTO_CONNECT) == BST_CHECKED);
    // A failed save keeps the dialog open and leaves m_chosen unset.
    if (!m_book.Save()) {
        MessageBox("通讯设置文件无法写入，不能连接。", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    m_chosen = m_book.Record(m_shown);
    CDialog::OnOK();
}

BOOL ConnectDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_SERVERS && code == LBN_SELCHANGE) {
        // The order matters: ShowLogin overwrites both the boxes and m_shown, so the old row's
        // login has to be stored first.
        KeepLogin();
        ShowLogin();
        return TRUE;
    }
    if (id == IDC_SERVERS && code == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    if (id == IDC_SETTINGS && code == BN_CLICKED) {
        OpenSettings();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
