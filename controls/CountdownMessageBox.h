// A message box that closes itself after a time-out, as if a given command
// had been chosen, showing the seconds left in its text meanwhile. Each box
// counts down on its own window, so nested boxes with one caption never
// close each other.
#pragma once

#include "controls/AgainMessageBox.h"

class CCountdownMessageBox : public CAgainBoxDialog {
    DECLARE_MESSAGE_MAP()
public:
    CCountdownMessageBox(const AgainBoxLayout& layout, CWnd* owner, const CString& text, const CString& format,
                         int timeoutMs, UINT command);
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // One step of the count-down: posts the command once the time is up,
    // else shows the seconds left.
    void Tick();
    // The text with the count-down line for the milliseconds left.
    CString DisplayText(DWORD leftMs) const;

    BOOL m_timedOut = FALSE;

private:
    CString m_text;
    CString m_format;
    DWORD m_timeout;  // the time-out minus 1
    DWORD m_start = 0;
    UINT m_command;
};

// Shows the box; the result is the pressed button's id, or after the time-out
// the id the posted command ended it with. pUserClosed (when given) gets
// TRUE when the user closed the box, FALSE when the time-out did.
int CountdownMessageBox(UINT type, LPCSTR text, LPCSTR caption, int timeoutMs, UINT command, LPCSTR format,
                        HWND owner = nullptr, BOOL* pUserClosed = nullptr);
