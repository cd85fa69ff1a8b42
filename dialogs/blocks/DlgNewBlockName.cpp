/*
 * Builds the small name prompt in code and runs it. The name goes from m_strName into the edit on
 * opening and comes back on 确认, which stores it only after the length check and, unless
 * m_bNoValidation is set, the overwrite question. The caller then reads m_strName and m_nChoice.
 */
#include "dialogs/blocks/DlgNewBlockName.h"

#include "app/BlockFileNames.h"
#include "data/BlockFileReaders.h"
#include "platform/FileSystem.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

// The note and both radio buttons lack kShown, so they start hidden; WS_GROUP on the first radio
// makes the pair exclusive.
const ResourceRegistrar s_dlgNewBlockNameTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CDlgNewBlockName::IDD;
    t.caption = "新建名称";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 173, 77};
    t.items = {
        DialogItem("Static", 0xFFFF, "请输入新的名称：", kShown | SS_LEFT, {7, 8, 100, 9}),
        DialogItem("Edit", CDlgNewBlockName::IDC_NAME, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                   {7, 20, 159, 13}),
        DialogItem("Static", CDlgNewBlockName::IDC_NOTE, "注意:自选股必须以\"自选\"二字打头。", SS_LEFT,
                   {7, 38, 159, 9}),
        DialogItem("Button", CDlgNewBlockName::IDC_NEW_SELF, "新建自选", WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP,
                   {7, 40, 50, 10}),
        DialogItem("Button", CDlgNewBlockName::IDC_NEW_BLOCK, "新建板块", WS_TABSTOP | BS_AUTORADIOBUTTON,
                   {62, 40, 50, 10}),
        DialogItem("Button", IDOK, "确认", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {56, 56, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {116, 56, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CDlgNewBlockName::CDlgNewBlockName(CWnd* parent) : AnswerableDialog(IDD, parent) {}

BOOL CDlgNewBlockName::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    SetWindowText("新建板块");
    for (UINT id : {IDC_NEW_SELF, IDC_NEW_BLOCK})
        if (CWnd* radio = GetDlgItem(id)) radio->ShowWindow(SW_HIDE);
    m_nChoice = 1;
    CheckDlgButton(IDC_NEW_BLOCK, 1);
    SetDlgItemText(IDC_NAME, m_strName);
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_NAME))) {
        edit->SetFocus();
        edit->SetSel(0, -1);
    }
    // FALSE keeps the focus set above; TRUE would let Windows choose the control.
    return FALSE;
}

void CDlgNewBlockName::OnOK() {
    CString name;
    GetDlgItemText(IDC_NAME, name);
    // Applies even with m_bNoValidation set: 32 passes, 33 is refused and the dialog stays open.
    if (name.GetLength() > kMaxNameBytes) {
        CString text;
        text.Format(" 板块名称长度超过最大数: %i 个字符,输入将被自动取消! ", kMaxNameBytes);
        ::MessageBox(GetSafeHwnd(), text, "提示", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!m_bNoValidation) {
        CString trimmed = name;
        trimmed.Trim();
        // A path is built only from a name that passes IsSafeBlockName. The lookup uses the
        // trimmed name, so " AB " asks about the file of "AB", while m_strName still gets the
        // untrimmed text.
        if (!trimmed.IsEmpty() && IsSafeBlockName(trimmed) && files::IsFile(BlockMemberFilePath(trimmed).view())) {
            CString text;
            text.Format(" \"%s\" 已经存在，请确认是否覆盖？", trimmed.GetString());
            if (::MessageBox(GetSafeHwnd(), text, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        }
    }
    m_strName = name;
    // The radios hold the choice even while hidden.
    m_nChoice = IsDlgButtonChecked(IDC_NEW_SELF) ? 0 : 1;
    CNuvBaseDialog::OnOK();
}
