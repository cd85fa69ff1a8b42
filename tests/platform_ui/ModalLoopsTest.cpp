// Ending the modal loops before an exit asked for from outside: a dialog
// with a message box over it are both cancelled, each returns to its
// caller, and only then does the exit step run.
#include <gtest/gtest.h>

#include "platform/GuiTask.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kTemplate = 9311;

struct ExitRun {
    int boxResult = 0;
    bool boxReturned = false;
    bool thenRan = false;
    bool loopsAtThen = true;
    bool boxReturnedAtThen = false;
    bool dialogReturnedAtThen = false;
    bool dialogReturned = false;
};

// Opens a message box over itself once it shows; while the box waits, the
// exit is asked for.
class BoxOpeningDialog : public CDialog {
public:
    explicit BoxOpeningDialog(ExitRun& run) : CDialog(kTemplate), m_run(run) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ExitRun& run = m_run;
        guitask::Post([this, &run] {
            guitask::Post([&run] {
                AfterEndingModalLoops([&run] {
                    run.thenRan = true;
                    run.loopsAtThen = AnyModalLoopRunning();
                    run.boxReturnedAtThen = run.boxReturned;
                    run.dialogReturnedAtThen = run.dialogReturned;
                });
            });
            run.boxResult = ::MessageBox(GetSafeHwnd(), "继续吗？", "提示", MB_OKCANCEL);
            run.boxReturned = true;
        });
        return TRUE;
    }

private:
    ExitRun& m_run;
};

TEST(ModalLoops, AnExitAskedForFromOutsideCancelsTheDialogAndItsBoxFirst) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    DialogTemplate t;
    t.id = kTemplate;
    t.caption = "Modal";
    t.rect = RECT{0, 0, 120, 40};
    RegisterDialogTemplate(t);
    EXPECT_FALSE(AnyModalLoopRunning());
    ExitRun run;
    BoxOpeningDialog dialog(run);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    run.dialogReturned = true;
    EXPECT_TRUE(run.boxReturned);
    EXPECT_EQ(run.boxResult, IDCANCEL);
    for (int i = 0; i < 1000 && !run.thenRan; ++i) ProcessPendingEvents(10);
    ASSERT_TRUE(run.thenRan);
    EXPECT_FALSE(run.loopsAtThen);
    EXPECT_TRUE(run.boxReturnedAtThen);
    EXPECT_TRUE(run.dialogReturnedAtThen);
    EXPECT_FALSE(AnyModalLoopRunning());
}

TEST(ModalLoops, WithNoLoopTheExitStepRunsAtOnce) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    bool ran = false;
    AfterEndingModalLoops([&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
