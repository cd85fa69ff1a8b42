/*
 * Runs a prompt that closes itself with OK once its wait is over. OnInitDialog turns the wait into
 * seconds and starts a one-second timer, and OnTimer counts down until it ends the dialog.
 * m_nTimer is -1 while no timer runs, so StopTimer can be called from both the last tick and
 * OnDestroy.
 */
#include "dialogs/common/ClosePromptDlg.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CClosePromptDlg, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CClosePromptDlg, CNuvBaseDialog)
    ON_BN_CLICKED(CClosePromptDlg::IDC_NO_MORE, OnNoMorePrompt)
END_MESSAGE_MAP()

namespace {

CClosePromptDlg* g_running = nullptr;

ResourceRegistrar s_closePromptDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CClosePromptDlg::IDD;
    t.caption = "关闭提示";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 224, 71};
    t.items = {
        DialogItem("Static", CClosePromptDlg::IDC_ICON, "", kShown | SS_ICON, {8, 8, 20, 20}),
        DialogItem("Static", CClosePromptDlg::IDC_MESSAGE, "", kShown | SS_LEFT, {36, 8, 180, 30}),
        DialogItem("Button", CClosePromptDlg::IDC_NO_MORE, "下次不再提示。", kShown | WS_TABSTOP | BS_AUTOCHECKBOX,
                   {8, 52, 90, 10}),
        DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {110, 50, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {166, 50, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CClosePromptDlg::CClosePromptDlg(const char* message, int waitMs, CWnd* parent)
    : CNuvBaseDialog(IDD, parent), m_strMessage(message ? message : ""), m_nWaitMs(waitMs) {}

CClosePromptDlg* CClosePromptDlg::Running() { return g_running; }

BOOL CClosePromptDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    g_running = this;
    // Rounds down: 5500 ms gives 5. A wait under 1000 ms gives 0, and the first tick then makes it
    // -1, skips the text and closes the prompt.
    m_nSecondsLeft = m_nWaitMs / 1000;
    ShowCountdown();
    if (m_nTimer == -1 && SetTimer(kCountdownTimer, 1000, nullptr)) m_nTimer = static_cast<int>(kCountdownTimer);
    return TRUE;
}

void CClosePromptDlg::ShowCountdown() {
    CString text;
    text.Format("%s等待时间: %i 秒", m_strMessage.GetString(), m_nSecondsLeft);
    SetDlgItemText(IDC_MESSAGE, text.GetString());
}

void CClosePromptDlg::StopTimer() {
    if (m_nTimer == -1) return;
    if (GetSafeHwnd()) KillTimer(static_cast<UINT_PTR>(m_nTimer));
    m_nTimer = -1;
}

void CClosePromptDlg::OnTimer(UINT_PTR id) {
    if (id != kCountdownTimer) {
        CNuvBaseDialog::OnTimer(id);
        return;
    }
    --m_nSecondsLeft;
    if (m_nSecondsLeft >= 0) ShowCountdown();
    if (m_nSecondsLeft <= 0) {
        StopTimer();
        EndDialog(IDOK);
    }
}

// Flips along with the automatic check box, which starts unchecked just as the flag starts at 0.
void CClosePromptDlg::OnNoMorePrompt() { m_bNoMorePrompt = !m_bNoMorePrompt; }

void CClosePromptDlg::OnDestroy() {
    StopTimer();
    // Cleared only by its owner, so a prompt that has since registered itself stays findable.
    if (g_running == this) g_running = nullptr;
    CNuvBaseDialog::OnDestroy();
}
