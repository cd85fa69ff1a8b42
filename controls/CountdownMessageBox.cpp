/*
 * Runs a modal box that counts its seconds down and ends itself. CountdownMessageBox sizes the
 * layout for the first text, then runs the dialog; OnInitDialog notes the start and sets a
 * one-second timer, and each tick compares the time gone with the time-out, then either refreshes
 * the text or posts the command.
 */
#include "controls/CountdownMessageBox.h"

#include "platform/Time.h"
#include "platform/ui/WinApp.h"

namespace {
constexpr UINT_PTR kCountdownTimer = 1;
}

BEGIN_MESSAGE_MAP(CCountdownMessageBox, CAgainBoxDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CCountdownMessageBox::CCountdownMessageBox(const AgainBoxLayout& layout, CWnd* owner, const CString& text,
                                           const CString& format, int timeoutMs, UINT command)
    : CAgainBoxDialog(layout, owner),
      m_text(text),
      m_format(format),
      m_timeout(static_cast<DWORD>(timeoutMs) - 1),
      m_command(command) {}

CString CCountdownMessageBox::DisplayText(DWORD leftMs) const {
    if (m_format.IsEmpty()) return m_text;
    CString line;
    line.Format(m_format, static_cast<int>(leftMs / 1000));
    return m_text + line;
}

BOOL CCountdownMessageBox::OnInitDialog() {
    CAgainBoxDialog::OnInitDialog();
    m_start = GetTickCount();
    SetTimer(kCountdownTimer, 1000);
    return FALSE;
}

void CCountdownMessageBox::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kCountdownTimer) Tick();
}

void CCountdownMessageBox::Tick() {
    if (!GetSafeHwnd() || m_timedOut) return;
    // Unsigned subtraction stays right when the tick count wraps past zero during the wait.
    const DWORD elapsed = GetTickCount() - m_start;
    if (elapsed >= m_timeout) {
        // Set before posting: later ticks return at once, so the command goes out a single time,
        // and the caller can tell a time-out from a click.
        m_timedOut = TRUE;
        KillTimer(kCountdownTimer);
        PostMessage(WM_COMMAND, m_command, 0);
        return;
    }
    // The extra 100 ms make up for ticks that come a little late: with 5000 ms, a tick at 1050
    // leaves 4999 - 1050 + 100 = 4049, shown as 4 rather than 3.
    if (!m_format.IsEmpty()) SetDlgItemText(kAgainTextId, DisplayText(m_timeout - elapsed + 100));
}

int CountdownMessageBox(UINT type, LPCSTR text, LPCSTR caption, int timeoutMs, UINT command, LPCSTR format,
                        HWND owner, BOOL* pUserClosed) {
    CWnd* ownerWnd = owner ? CWnd::FromHandle(owner) : AfxGetMainWnd();
    const CString body = text ? text : "";
    const CString fmt = format ? format : "";
    const DWORD timeout = static_cast<DWORD>(timeoutMs) - 1;
    // The first line shows the whole time: (time-out − 1 + 1) / 1000 seconds.
    CString shown = body;
    if (!fmt.IsEmpty()) {
        CString line;
        line.Format(fmt, static_cast<int>((timeout + 1) / 1000));
        shown += line;
    }
    const UINT boxType = type & ~(MB_AGAIN_ASK | MB_AGAIN_NOTIFY | MB_HELP);
    const AgainBoxLayout layout = BuildAgainBoxLayout(MeasureBoxText(shown), BoxIconSize(boxType), boxType, shown);
    const DialogTemplate tmpl = AgainBoxTemplate(layout, caption ? caption : "", boxType);
    CCountdownMessageBox box(layout, ownerWnd, body, fmt, timeoutMs, command);
    box.m_lpDialogTemplate = &tmpl;
    const int result = static_cast<int>(box.DoModal());
    if (pUserClosed) *pUserClosed = box.m_timedOut ? FALSE : TRUE;
    return result;
}
