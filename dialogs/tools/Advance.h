// CAdvance ("用户反馈", template 1244): the trader's suggestion, opinion,
// bug report or connection problem, sent to the quote server as one 3092
// request whose text starts with the program's name and version. The
// dialog stays open after a submission; without a server connection
// nothing is sent, the text stays and the trader is told.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/ui/DialogAnswer.h"

class CAdvance : public AnswerableDialog<CAdvance, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 1244,
        IDC_SUGGESTION = 1000,
        IDC_OPINION = 1001,
        IDC_BUG = 1002,
        IDC_NO_CONNECTION = 1003,
        IDC_TEXT = 1004,
        IDC_CLEAR = 1008,
        kFeedbackRequest = 3092,
    };

    explicit CAdvance(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClear();
    void OnSubmit();

    // The request packet of data (length bytes): the head with the type,
    // key = length and count = the 8-byte units that hold the data, then
    // the data, zero-padded. Empty for length < 1.
    static std::vector<BYTE> MakePacket(WORD type, const void* data, int length);
    // Sends the packet to the quote server (class 1); false when nothing
    // could be sent.
    static bool SendText(WORD type, const void* data, int length);
    // The version line of the running program: "name(file)" and the
    // version without its edition prefix; empty without a record.
    static CString ProgramVersionText();

    CString m_strVersionText;
};
using AdvanceAnswer = DialogAnswer<CAdvance>;

// 发送反馈意见: the dialog over no parent with the program's version line.
void OpenFeedbackDialog();
