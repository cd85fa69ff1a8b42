// The prompt that asks to close the program for an update ("关闭提示"): the
// opener's message with a countdown in seconds; when the countdown runs out
// the prompt answers OK by itself. Its check box "下次不再提示。" tells the
// opener not to ask again.
#pragma once

#include "controls/NuvBaseDialog.h"

class CClosePromptDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CClosePromptDlg)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 10153, IDC_ICON = 10314, IDC_MESSAGE = 10315, IDC_NO_MORE = 10316 };
    static constexpr UINT_PTR kCountdownTimer = 1;

    CClosePromptDlg(const char* message, int waitMs, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnNoMorePrompt();

    int SecondsLeft() const { return m_nSecondsLeft; }
    // The dialog a modal run shows now (null when none), for scripted input.
    static CClosePromptDlg* Running();

    int m_bNoMorePrompt = 0;

private:
    void ShowCountdown();
    void StopTimer();

    CString m_strMessage;
    int m_nWaitMs;
    int m_nTimer = -1;
    int m_nSecondsLeft = 0;
};
