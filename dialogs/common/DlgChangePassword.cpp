/*
 * Collects a user name, the old password and a new one typed twice into m_record. OnOK checks the
 * entries in turn; a failed check goes through Refuse and returns, which leaves the dialog open
 * for another try. Both passwords pass through ScrambleText before they are stored. A field that
 * is completely filled has no terminator, so readers must limit themselves to its size.
 */
#include "dialogs/common/DlgChangePassword.h"

#include <algorithm>
#include <cstring>

#include "app/ProfileIni.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CDlgChangePassword, CNuvBaseDialog)

namespace {

ResourceRegistrar s_dlgChangePasswordTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    DialogTemplate t;
    t.id = CDlgChangePassword::IDD;
    t.caption = "修改密码";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 218, 115};
    const char* const labels[] = {"用户名称(&U)：", "旧密码(&O)：", "新密码(&N)：", "确认新密码(&C)："};
    const UINT ids[] = {CDlgChangePassword::IDC_USER, CDlgChangePassword::IDC_OLD_PASSWORD,
                        CDlgChangePassword::IDC_NEW_PASSWORD, CDlgChangePassword::IDC_CONFIRM};
    for (int i = 0; i < 4; ++i) {
        // Rows lie 20 units apart, at 10, 30, 50 and 70. Every edit but the first, the user name,
        // hides its input.
        const short y = static_cast<short>(10 + 20 * i);
        t.items.push_back(DialogItem("Static", 0xFFFF, labels[i], kShown | SS_RIGHT, {8, y + 2, 66, 10}));
        t.items.push_back(DialogItem("Edit", ids[i], "", kEdit | (i > 0 ? ES_PASSWORD : 0), {78, y, 130, 14}));
    }
    t.items.push_back(DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {100, 94, 50, 14}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {158, 94, 50, 14}));
    RegisterDialogTemplate(std::move(t));
});

// At most 64 bytes of the text, without a terminator when it fills them.
void StoreField(char (&field)[PasswordChangeRecord::kFieldSize], const CString& text) {
    // Zeroed first, so a shorter text leaves no bytes of a longer one from an earlier try.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.GetString(), std::min<size_t>(static_cast<size_t>(text.GetLength()), sizeof field));
}

}  // namespace

CDlgChangePassword::CDlgChangePassword(CWnd* parent) : CNuvBaseDialog(IDD, parent) {
    std::memset(&m_record, 0, sizeof m_record);
}

BOOL CDlgChangePassword::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // strnlen stops at the field's end, because a name of 64 bytes has no terminator.
    const CString user(m_record.m_szUser, static_cast<int>(strnlen(m_record.m_szUser, sizeof m_record.m_szUser)));
    SetDlgItemText(IDC_USER, user.GetString());
    if (CWnd* old = GetDlgItem(IDC_OLD_PASSWORD)) old->SetFocus();
    // FALSE keeps the focus on the old password, as the user name may already be filled in.
    return FALSE;
}

void CDlgChangePassword::Refuse(const char* text, UINT focus) {
    MessageBox(text, "提示", MB_OK | MB_ICONWARNING);
    // The cast gives null for a missing control as well as for one of another type.
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(static_cast<int>(focus)))) {
        edit->SetSel(0, -1);
        edit->SetFocus();
    }
}

void CDlgChangePassword::OnOK() {
    CString user, oldPassword, newPassword, confirm;
    GetDlgItemText(IDC_USER, user);
    GetDlgItemText(IDC_OLD_PASSWORD, oldPassword);
    GetDlgItemText(IDC_NEW_PASSWORD, newPassword);
    GetDlgItemText(IDC_CONFIRM, confirm);
    constexpr int kLongest = PasswordChangeRecord::kFieldSize;
    if (user.IsEmpty() || user.GetLength() > kLongest) {
        Refuse("用户名不能为空或者长度超过最大长度!", IDC_USER);
        return;
    }
    // Stored before the passwords are checked, so the record keeps the new name even if a later
    // check refuses.
    StoreField(m_record.m_szUser, user);
    if (newPassword.IsEmpty() || newPassword.GetLength() > kLongest) {
        Refuse("密码不能为空或者长度超过最大长度!", IDC_NEW_PASSWORD);
        return;
    }
    if (confirm != newPassword) {
        Refuse("您输入的新密码不匹配,请重新输入!", IDC_NEW_PASSWORD);
        return;
    }
    StoreField(m_record.m_szNewPassword, ScrambleText(newPassword.GetString()));
    StoreField(m_record.m_szOldPassword, ScrambleText(oldPassword.GetString()));
    // Reached only with both passwords stored, since the base class closes the dialog.
    CNuvBaseDialog::OnOK();
}
