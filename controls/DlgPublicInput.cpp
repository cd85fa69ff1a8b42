/*
 * Shows a modal one-line input box and lets OK close it only once the text passes its checks. Ask
 * fills the members and runs the dialog, OnInitDialog copies them into the controls, and OnOK
 * writes the accepted text back to m_strText, where the caller reads it. g_running points at the
 * dialog from OnInitDialog until it is accepted or destroyed, and Running hands that pointer out.
 */
#include "controls/DlgPublicInput.h"

#include <algorithm>

#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CDlgPublicInput, CNuvBaseDialog)

namespace {

CDlgPublicInput* g_running = nullptr;

ResourceRegistrar s_dlgPublicInputTemplate([] {
    DialogTemplate t;
    t.id = CDlgPublicInput::IDD;
    t.caption = "输入";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "MS Shell Dlg";
    t.pointSize = 8;
    t.rect = RECT{0, 0, 201, 58};
    t.items = {
        DialogItem("Static", CDlgPublicInput::IDC_PROMPT, "请输入", WS_VISIBLE | SS_LEFT, {7, 6, 187, 10}),
        DialogItem("Edit", CDlgPublicInput::IDC_TEXT, "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                   {7, 18, 187, 14}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {90, 38, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {144, 38, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Works byte by byte, so a sign, a point or a space fails: "-5" and "1.5" are refused. An empty
// text passes and is left to OnOK's own empty check.
bool AllDigits(const CString& text) {
    const char* s = text.GetString();
    return std::all_of(s, s + text.GetLength(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

CDlgPublicInput::CDlgPublicInput(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

CDlgPublicInput::~CDlgPublicInput() {
    if (g_running == this) g_running = nullptr;
}

CDlgPublicInput* CDlgPublicInput::Running() { return g_running; }

INT_PTR CDlgPublicInput::Ask(const char* caption, const char* prompt, const char* defaultText,
                             const std::vector<CString>* usedNames, int style) {
    if (caption) m_strCaption = caption;
    if (prompt) m_strPrompt = prompt;
    if (defaultText) m_strText = defaultText;
    // The list is kept by address, not copied, so it must live until DoModal returns.
    m_pUsedNames = usedNames;
    m_nStyle = style;
    return DoModal();
}

BOOL CDlgPublicInput::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    g_running = this;
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    if (!m_strPrompt.IsEmpty()) SetDlgItemText(IDC_PROMPT, m_strPrompt);
    SetDlgItemText(IDC_TEXT, m_strText);
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_TEXT))) {
        edit->SetFocus();
        edit->SetSel(0, -1);
    }
    // FALSE keeps the focus set above; TRUE would let the dialog manager choose the control.
    return FALSE;
}

void CDlgPublicInput::Refuse(const char* text, bool selectAll) {
    MessageBox(text, "错误", MB_OK | MB_ICONINFORMATION);
    if (!selectAll) return;
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_TEXT))) {
        edit->SetFocus();
        edit->SetSel(0, -1);
    }
}

void CDlgPublicInput::OnOK() {
    CString text;
    GetDlgItemText(IDC_TEXT, text);
    if ((m_nStyle & kDigitsOnly) && !AllDigits(text)) {
        Refuse("请输入数字", false);
        return;
    }
    if (text.IsEmpty()) {
        Refuse("不允许空字符串", false);
        return;
    }
    if (m_pUsedNames && std::find(m_pUsedNames->begin(), m_pUsedNames->end(), text) != m_pUsedNames->end()) {
        Refuse("该命名已经存在，请重新输入", true);
        return;
    }
    // The member changes only here, so after a refusal or a cancel it still holds the default
    // text.
    m_strText = text;
    if (g_running == this) g_running = nullptr;
    CNuvBaseDialog::OnOK();
}
