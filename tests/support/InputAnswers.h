// Answers the one-line input dialogs a test opens: the texts are typed into
// the dialogs as they come, one each; a dialog is answered once it shows
// with its field still empty.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "controls/DlgPublicInput.h"
#include "platform/GuiTask.h"

namespace testsupport {

inline void AnswerInputs(std::vector<std::string> texts) {
    if (texts.empty()) return;
    guitask::Post([texts]() mutable {
        CDlgPublicInput* input = CDlgPublicInput::Running();
        CString typed;
        if (input && input->GetSafeHwnd()) input->GetDlgItemText(CDlgPublicInput::IDC_TEXT, typed);
        if (!input || !input->GetSafeHwnd() || !typed.IsEmpty()) {
            AnswerInputs(std::move(texts));
            return;
        }
        input->SetDlgItemText(CDlgPublicInput::IDC_TEXT, texts.front().c_str());
        texts.erase(texts.begin());
        AnswerInputs(std::move(texts));
        input->SendMessage(WM_COMMAND, IDOK, 0);
    });
}

}  // namespace testsupport
