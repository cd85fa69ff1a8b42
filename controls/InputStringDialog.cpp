#include "controls/InputStringDialog.h"

#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

CInputStringDlg* g_running = nullptr;

ResourceRegistrar s_template([] {
    DialogTemplate t;
    t.id = CInputStringDlg::IDD;
    t.caption = "请输入";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 220, 70};
    t.items = {
        DialogItem("Static", CInputStringDlg::IDC_PROMPT, "", WS_VISIBLE | SS_LEFT, {7, 7, 206, 10}),
        DialogItem("Edit", CInputStringDlg::IDC_TEXT, "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                   {7, 20, 206, 14}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {106, 46, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {163, 46, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

IMPLEMENT_DYNAMIC(CInputStringDlg, CNuvBaseDialog)

CInputStringDlg::CInputStringDlg(const char* caption, const char* prompt, const char* defaultText,
                                 const std::vector<CString>* namesInUse, CWnd* parent)
    : CNuvBaseDialog(IDD, parent),
      m_strText(defaultText ? defaultText : ""),
      m_caption(caption ? caption : ""),
      m_prompt(prompt ? prompt : "") {
    if (namesInUse) m_inUse = *namesInUse;
}

CInputStringDlg::~CInputStringDlg() {
    if (g_running == this) g_running = nullptr;
}

CInputStringDlg* CInputStringDlg::Running() { return g_running; }

BOOL CInputStringDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    g_running = this;
    if (!m_caption.IsEmpty()) SetWindowText(m_caption);
    SetDlgItemText(IDC_PROMPT, m_prompt);
    SetDlgItemText(IDC_TEXT, m_strText);
    if (CWnd* edit = GetDlgItem(IDC_TEXT)) edit->SetFocus();
    return FALSE;
}

void CInputStringDlg::OnOK() {
    CString text;
    GetDlgItemText(IDC_TEXT, text);
    const char* refusal = nullptr;
    if (text.IsEmpty()) {
        refusal = "不允许空字符串";
    } else {
        for (const CString& name : m_inUse) {
            if (name.CompareNoCase(text) == 0) refusal = "该命名已经存在，请重新输入";
        }
    }
    if (refusal) {
        AfxMessageBox(refusal, MB_OK | MB_ICONWARNING);
        if (CWnd* edit = GetDlgItem(IDC_TEXT)) edit->SetFocus();
        return;
    }
    m_strText = text;
    if (g_running == this) g_running = nullptr;
    CNuvBaseDialog::OnOK();
}

CString InputStringDialog(const char* caption, const char* prompt, const char* defaultText,
                          const std::vector<CString>* namesInUse, UINT, CWnd* parent) {
    CInputStringDlg dialog(caption, prompt, defaultText, namesInUse, parent);
    return dialog.DoModal() == IDOK ? dialog.m_strText : CString();
}
