/*
 * Shows a text to accept or decline and returns the code that ended the dialog. Show keeps caption
 * and text in members because the controls exist only once DoModal has created the window;
 * OnInitDialog then copies them in. A function set through SetAgreementAnswer is asked instead,
 * and no window is made.
 */
#include "dialogs/common/DlgAgreement.h"

#include "platform/ui/Controls.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/Resources.h"

namespace {

ResourceRegistrar s_dlgAgreementTemplate([] {
    DialogTemplate t;
    t.id = CDlgAgreement::IDD;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.caption = "和约";
    t.faceName = "MS Shell Dlg";
    t.pointSize = 8;
    t.rect = RECT{0, 0, 304, 158};
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    t.items = {
        DialogItem(RICHEDIT_CLASS, CDlgAgreement::IDC_TEXT, "",
                   kShown | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, {7, 7, 290, 122}),
        DialogItem("Button", IDOK, "同意", kShown | BS_DEFPUSHBUTTON, {186, 137, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kShown | BS_PUSHBUTTON, {247, 137, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

AgreementAnswer& TestAnswer() {
    // Built on first use, so it can be set at any time, even during static initialisation.
    static AgreementAnswer answer;
    return answer;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAgreement, CNuvBaseDialog)
END_MESSAGE_MAP()

CDlgAgreement::CDlgAgreement(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

BOOL CDlgAgreement::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption.GetString());
    // The multi-line rich edit wraps its lines at word breaks.
    if (m_text.GetSafeHwnd() || m_text.SubclassDlgItem(IDC_TEXT, this)) {
        m_text.SetFocus();
        m_text.SetWindowText(m_strText.GetString());
    }
    CenterWindow();
    // FALSE tells the dialog manager to leave the focus where it was set above.
    return FALSE;
}

int CDlgAgreement::Show(const char* caption, const char* text) {
    // A null argument keeps what the member already holds.
    if (caption) m_strCaption = caption;
    if (text) m_strText = text;
    if (TestAnswer()) return TestAnswer()(m_strCaption, m_strText);
    return static_cast<int>(DoModal());
}

void SetAgreementAnswer(AgreementAnswer answer) { TestAnswer() = std::move(answer); }
