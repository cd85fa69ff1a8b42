#include "controls/DlgPrompt.h"

#include "platform/AtomicFile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

constexpr auto* Item = &DialogItem;

ResourceRegistrar s_template([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CDlgPrompt::IDD;
    t.caption = "提示：";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 260, 130};
    t.items = {
        Item("Edit", CDlgPrompt::IDC_PROMPT_TEXT, "",
             kShown | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, {7, 7, 246, 96}),
        Item("Button", CDlgPrompt::IDC_SAVE_AS, "另存为...", kShown | WS_TABSTOP | BS_PUSHBUTTON, {142, 109, 54, 14}),
        Item("Button", IDCANCEL, "关闭", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {203, 109, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

IMPLEMENT_DYNAMIC(CDlgPrompt, CNuvBaseDialog)

CDlgPrompt::CDlgPrompt(CWnd* owner, const char* text, CDlgPrompt** slot, UINT templateId, int)
    : CNuvBaseDialog(templateId, owner), m_owner(owner), m_text(text ? text : ""), m_slot(slot) {}

CDlgPrompt::~CDlgPrompt() = default;

BOOL CDlgPrompt::CreatePrompt() {
    if (!Create(IDD, m_owner)) {
        delete this;
        return FALSE;
    }
    if (m_slot) *m_slot = this;
    CenterWindow();
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDlgPrompt::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_PROMPT_TEXT, m_text);
    return TRUE;
}

void CDlgPrompt::ShowNotice(const char* text, int show) {
    m_text = text ? text : "";
    if (!GetSafeHwnd()) return;
    SetDlgItemText(IDC_PROMPT_TEXT, m_text);
    if (show) ShowWindow(SW_SHOW);
}

BOOL CDlgPrompt::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_SAVE_AS && HIWORD(wParam) == BN_CLICKED) {
        SaveAs();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

void CDlgPrompt::SaveAs() {
    CFileDialog dialog(FALSE, "txt", "提示.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "文本文件 (*.txt)|*.txt||", this);
    if (dialog.DoModal() != IDOK) return;
    atomicfile::WriteFile(dialog.GetPathName().view(), m_text.view());
}

void CDlgPrompt::OnOK() { DestroyWindow(); }

void CDlgPrompt::OnCancel() { DestroyWindow(); }

void CDlgPrompt::PostNcDestroy() {
    if (m_slot && *m_slot == this) *m_slot = nullptr;
    delete this;
}
