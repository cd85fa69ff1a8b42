// The one-line input: what OK refuses (non-digits in digits-only mode, an
// empty text, a name in use compared exactly) and keeps the dialog open for,
// and what InputStringDialog answers.
#include "controls/DlgPublicInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/InputStringDialog.h"
#include "platform/GuiTask.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

using Dialog = testsupport::ScriptedModal<CDlgPublicInput>;

// Both strings stay empty when no message box was shown, so an empty box tells a text that OK
// accepted silently from one it refused with a message.
struct Outcome {
    bool closed = false;
    CString box, caption;
};

// Types the text, presses OK and reports whether the dialog closed and what
// box it showed.
Outcome TypeAndConfirm(int style, const std::vector<CString>* used, const char* text) {
    MessageBoxRecorder boxes;
    Dialog dialog(nullptr);
    bool open = false;
    dialog.step = [&](Dialog& d) {
        d.SetDlgItemText(CDlgPublicInput::IDC_TEXT, text);
        d.SendMessage(WM_COMMAND, IDOK, 0);
        // The handle is tested first because an accepted OK may already have taken the window
        // away; a window still visible after OK means the text was refused.
        open = d.GetSafeHwnd() && d.IsWindowVisible();
        // A refused OK leaves the modal loop running, so Cancel is needed here or Ask would not
        // return.
        if (open) d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    Outcome outcome;
    // The order of the operands matters: Ask runs the step that sets open, and open is read after
    // that.
    outcome.closed = dialog.Ask("名称", "请输入名称", nullptr, used, style) == IDOK && !open;
    if (!boxes.calls.empty()) {
        outcome.box = boxes.calls[0].text;
        outcome.caption = boxes.calls[0].caption;
    }
    return outcome;
}

TEST(DlgPublicInputTest, OkRefusesWhatTheStyleAndTheNamesForbid) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    // Names are compared by case as well: with "ABC" in use, "abc" is accepted and "ABC" is
    // refused.
    const std::vector<CString> used{"ABC"};
    struct Case {
        int style;
        const std::vector<CString>* used;
        const char* text;
        bool closed;
        const char* box;
    } cases[] = {
        {CDlgPublicInput::kDigitsOnly, nullptr, "12a", false, "请输入数字"},
        {CDlgPublicInput::kDigitsOnly, nullptr, "", false, "不允许空字符串"},
        {CDlgPublicInput::kDigitsOnly, nullptr, "007", true, ""},
        {0, nullptr, "", false, "不允许空字符串"},
        {0, &used, "abc", true, ""},
        {0, &used, "ABC", false, "该命名已经存在，请重新输入"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = TypeAndConfirm(c.style, c.used, c.text);
        EXPECT_EQ(outcome.closed, c.closed) << c.text;
        EXPECT_EQ(outcome.box, CString(c.box)) << c.text;
        if (*c.box) {
            EXPECT_EQ(outcome.caption, CString("错误"));
        }
    }
}

TEST(DlgPublicInputTest, ANameInUseIsSelectedWholeForTheNextTry) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    MessageBoxRecorder boxes;
    const std::vector<CString> used{"方案一"};
    Dialog dialog(nullptr);
    // Starting from -1 keeps a selection that was never read from passing as one that starts at 0.
    int start = -1, end = -1;
    CString caption, prompt;
    dialog.step = [&](Dialog& d) {
        d.GetWindowText(caption);
        d.GetDlgItemText(CDlgPublicInput::IDC_PROMPT, prompt);
        RenderWindowToPng(&d, (testsupport::MakeScratchDir("input") + "public-input.png").c_str());
        // The text is still the initial "方案一", which is in the used list, so this OK is refused.
        // The selection has to be read before Cancel closes the dialog.
        d.SendMessage(WM_COMMAND, IDOK, 0);
        static_cast<CEdit*>(d.GetDlgItem(CDlgPublicInput::IDC_TEXT))->GetSel(start, end);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_EQ(dialog.Ask("方案另存为", "色彩方案名称：", "方案一", &used, 0), IDCANCEL);
    EXPECT_EQ(caption, CString("方案另存为"));
    EXPECT_EQ(prompt, CString("色彩方案名称："));
    EXPECT_EQ(start, 0);
    // The length comes from CString itself, so the expected end is in the string's own units,
    // whatever number of them a character takes.
    EXPECT_EQ(end, CString("方案一").GetLength());
    ASSERT_EQ(boxes.calls.size(), 1u);
}

TEST(DlgPublicInputTest, InputStringDialogGivesTheTextOrNothing) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    for (bool confirm : {true, false}) {
        // InputStringDialog blocks until its dialog closes, so the answer is posted beforehand;
        // the task runs inside the modal loop and reaches the dialog through Running().
        guitask::Post([confirm] {
            CDlgPublicInput* input = CDlgPublicInput::Running();
            ASSERT_NE(input, nullptr);
            input->SetDlgItemText(CDlgPublicInput::IDC_TEXT, "15");
            input->SendMessage(WM_COMMAND, confirm ? IDOK : IDCANCEL, 0);
        });
        const CString answer = InputStringDialog("添加成本分布", "输入数值N：", "", nullptr, CDlgPublicInput::kDigitsOnly);
        // On Cancel the result is empty although "15" had already been typed, so a caller sees no
        // half-entered value.
        EXPECT_EQ(answer, CString(confirm ? "15" : ""));
    }
}

}  // namespace
