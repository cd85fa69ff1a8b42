/*
 * Edits server records in memory and writes them out on OK. List row i shows record i of the book,
 * and this shared index ties the parts together: selecting a row copies its record into the
 * fields, a button reads the fields back through the book's check, and after each change Fill
 * rebuilds the list and its selection. The book is loaded in the constructor, before the controls
 * exist.
 */
#include "plugins/Recv/ServerSettingsDialog.h"

#include <cstdlib>
#include <cstring>

#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "plugins/Comp/DialogLayout.h"

namespace {

DialogTemplate SettingsTemplate() {
    using namespace layout;
    using D = ServerSettingsDialog;
    DialogTemplate t = Dialog("通讯设置", 276, 178);
    Static(t, "服务器(&S)：", 7, 7, 120);
    // Without LBS_SORT, AddString appends, which keeps a row's index equal to its record's index.
    // LBS_NOTIFY makes the box send LBN_SELCHANGE to OnCommand.
    t.items.push_back(DialogItem("ListBox", D::IDC_SERVERS, "",
                                 kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, {7, 18, 204, 86}));
    // Tab goes from the list through the fields to the buttons.
    Static(t, "名称(&N)：", 7, 114, 40);
    Edit(t, D::IDC_NAME, 50, 112, 161);
    Static(t, "地址(&R)：", 7, 132, 40);
    Edit(t, D::IDC_ADDRESS, 50, 130, 100);
    Static(t, "端口(&P)：", 156, 132, 36);
    // ES_NUMBER stops typed letters but not pasted ones, so the port is still read as text and
    // checked.
    Edit(t, D::IDC_PORT, 192, 130, 42, 12, ES_AUTOHSCROLL | ES_NUMBER);
    Button(t, D::IDC_ADD, "添加(&A)", 219, 18);
    Button(t, D::IDC_MODIFY, "修改(&M)", 219, 36);
    Button(t, D::IDC_DELETE, "删除(&D)", 219, 54);
    Button(t, IDOK, "确定", 164, 156, 50, 14, BS_DEFPUSHBUTTON);
    Button(t, IDCANCEL, "取消", 219, 156);
    return t;
}

CString Trimmed(CString text) {
    text.Trim();
    return text;
}

}  // namespace

ServerSettingsDialog::ServerSettingsDialog(const CString& iniPath, CWnd* parent)
    : CDialog(0, parent), m_template(SettingsTemplate()), m_book(iniPath) {
    // The base class holds just this pointer, so the template is a member and lives as long as the
    // dialog.
    m_lpDialogTemplate = &m_template;
    m_book.Load(kAnyServerClass);
}

CListBox* ServerSettingsDialog::List() { return dynamic_cast<CListBox*>(GetDlgItem(IDC_SERVERS)); }

BOOL ServerSettingsDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    Fill(m_book.Count() > 0 ? 0 : -1);
    if (m_book.Count() == 0) SetDlgItemText(IDC_NAME, ServerClassName(kServerClassQuotes));
    if (CWnd* list = GetDlgItem(m_book.Count() > 0 ? IDC_SERVERS : IDC_NAME)) list->SetFocus();
    // FALSE keeps the focus set above; TRUE would let the dialog manager move it to its default
    // control.
    return FALSE;
}

void ServerSettingsDialog::Fill(int select) {
    CListBox* list = List();
    if (!list) return;
    list->ResetContent();
    for (int i = 0; i < m_book.Count(); ++i) list->AddString(ServerRecordBook::ListLine(m_book.Record(i)).GetString());
    list->SetCurSel(select);
    // SetCurSel sends no LBN_SELCHANGE, so the fields are refreshed here.
    ShowSelected();
}

// With no row selected the fields keep their text, so after the sole record is deleted its values
// can still be added again.
void ServerSettingsDialog::ShowSelected() {
    CListBox* list = List();
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0 || index >= m_book.Count()) return;
    const CommSettings& record = m_book.Record(index);
    SetDlgItemText(IDC_NAME, record.m_szName);
    SetDlgItemText(IDC_ADDRESS, record.m_szAddress);
    SetDlgItemInt(IDC_PORT, record.m_wPort, FALSE);
}

void ServerSettingsDialog::Refuse(const CString& text, UINT field) {
    MessageBox(text.GetString(), "提示", MB_OK | MB_ICONWARNING);
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(static_cast<int>(field)))) {
        edit->SetSel(0, -1);
        edit->SetFocus();
    }
}

bool ServerSettingsDialog::ReadFields(int index, CString& name, CString& address, int& port) {
    CString portText;
    GetDlgItemText(IDC_NAME, name);
    GetDlgItemText(IDC_ADDRESS, address);
    GetDlgItemText(IDC_PORT, portText);
    name = Trimmed(name);
    address = Trimmed(address);
    portText = Trimmed(portText);
    const CString fault = m_book.Check(name, address, portText, index);
    if (fault.IsEmpty()) {
        port = std::atoi(portText.GetString());
        return true;
    }
    // The field the text is about gets the focus.
    UINT field = IDC_NAME;
    // The choice searches the wording Check returns: 地址 leads to the address, otherwise 端口 to the
    // port, anything else to the name. Rewording those messages can move the focus.
    if (fault.Find("地址") >= 0) field = IDC_ADDRESS;
    else if (fault.Find("端口") >= 0) field = IDC_PORT;
    Refuse(fault, field);
    return false;
}

void ServerSettingsDialog::AddServer() {
    CString name, address;
    int port = 0;
    if (!ReadFields(-1, name, address, port)) return;
    Fill(m_book.Add(name, address, port));
}

void ServerSettingsDialog::ModifyServer() {
    CListBox* list = List();
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0) {
        MessageBox("请先选择要修改的服务器。", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CString name, address;
    int port = 0;
    if (!ReadFields(index, name, address, port)) return;
    m_book.Edit(index, name, address, port);
    Fill(index);
}

void ServerSettingsDialog::DeleteServer() {
    CListBox* list = List();
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0) {
        MessageBox("请先选择要删除的服务器。", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_book.Remove(index);
    // Of three records, deleting row 0 selects the new row 0 and deleting row 2 selects row 1;
    // deleting the sole record gives -1, no selection.
    Fill(index < m_book.Count() ? index : m_book.Count() - 1);
}

void ServerSettingsDialog::OnOK() {
    // A failed write leaves the dialog open with the edits still in the book, so OK can be tried
    // again.
    if (!m_book.Save()) {
        MessageBox("通讯设置文件无法写入，设置没有保存。", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    CDialog::OnOK();
}

BOOL ServerSettingsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_SERVERS && code == LBN_SELCHANGE) {
        ShowSelected();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ADD: AddServer(); return TRUE;
        case IDC_MODIFY: ModifyServer(); return TRUE;
        case IDC_DELETE: DeleteServer(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}
