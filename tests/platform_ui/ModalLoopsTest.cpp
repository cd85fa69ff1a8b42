// Ending the modal loops before an exit asked for from outside: a dialog
// with a message box over it are both cancelled, each returns to its
// caller, and only then does the exit step run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/GuiTask.h"
#include "platform/ModalWaitBound.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/ModalRefusal.h"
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

// A window that counts the presses it gets.
class PressCounter : public CWnd {
public:
    int presses = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDOWN) ++presses;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct PressRun {
    int refused = 0;
    int ownerPresses = 0;
    int childPresses = 0;
    bool dialogActive = false;
};

// Once up, presses on its owner's child and on its owner itself, then ends.
class PressingDialog : public CDialog {
public:
    PressingDialog(PressCounter& owner, PressCounter& child, PressRun& run)
        : CDialog(kTemplate, &owner), m_owner(owner), m_child(child), m_run(run) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        guitask::Post([this] {
            const int before = RefusedPressCount();
            SimulateClick(&m_child, POINT{5, 5});
            SimulateDoubleClick(&m_owner, POINT{100, 60});
            ProcessPendingEvents(20);
            m_run.refused = RefusedPressCount() - before;
            m_run.ownerPresses = m_owner.presses;
            m_run.childPresses = m_child.presses;
            m_run.dialogActive = CWnd::GetActiveWindow() == this;
            EndDialog(IDOK);
        });
        return TRUE;
    }

private:
    PressCounter& m_owner;
    PressCounter& m_child;
    PressRun& m_run;
};

// A press on a window a modal dialog blocks is refused: it reaches neither
// the window nor its children, and the dialog comes to the front with the
// keyboard. Once the dialog has gone the window takes presses again.
TEST(ModalLoops, APressOnTheWindowsAModalDialogBlocksIsRefusedAndRaisesTheDialog) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    DialogTemplate t;
    t.id = kTemplate;
    t.caption = "Modal";
    t.rect = RECT{0, 0, 120, 40};
    RegisterDialogTemplate(t);
    PressCounter owner, child;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, owner.GetSafeHwnd(), nullptr));
    PressRun run;
    PressingDialog dialog(owner, child, run);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(run.refused, 3) << "the child's press and the owner's two";
    EXPECT_EQ(run.ownerPresses, 0);
    EXPECT_EQ(run.childPresses, 0);
    EXPECT_TRUE(run.dialogActive);

    const int before = RefusedPressCount();
    SimulateClick(&child, POINT{5, 5});
    EXPECT_EQ(child.presses, 1) << "no dialog: the press goes through";
    owner.EnableWindow(FALSE);
    SimulateClick(&owner, POINT{100, 60});
    EXPECT_EQ(owner.presses, 0) << "a disabled window without a dialog takes no press either";
    EXPECT_EQ(RefusedPressCount(), before) << "and nothing is raised";
    owner.EnableWindow(TRUE);
    ParkSimulatedMouse();
    child.DestroyWindow();
    owner.DestroyWindow();
}

// A dialog whose step, run once it is up, may end it.
class SteppedDialog : public CDialog {
public:
    explicit SteppedDialog(std::function<void(CDialog&)> step) : CDialog(kTemplate), m_step(std::move(step)) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (m_step) guitask::Post([this] { m_step(*this); });
        return TRUE;
    }

private:
    std::function<void(CDialog&)> m_step;
};

// With a bound set, a wait that nobody answers is reported with what waited
// and ends as if cancelled; one answered in time is not reported, neither
// then nor after the bound has passed.
TEST(ModalLoops, AWaitPastTheBoundIsReportedAndEndsAsCancelled) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    DialogTemplate t;
    t.id = kTemplate;
    t.caption = "Unanswered";
    t.rect = RECT{0, 0, 120, 40};
    RegisterDialogTemplate(t);
    constexpr int kBoundMs = 300;
    std::vector<std::string> reports;
    const modalwait::Bound saved = modalwait::SetBound(
        {kBoundMs, [&](const std::string& what, int milliseconds) {
             EXPECT_EQ(milliseconds, kBoundMs);
             reports.push_back(what);
         }});
    IMessageBoxService* recorder = SetMessageBoxService(nullptr);  // the real box, which nobody answers
    struct Case {
        const char* name;
        std::function<int()> wait;
        int result;
        const char* reported;  // null: not reported
    } cases[] = {
        {"a dialog nobody closes", [] { return static_cast<int>(SteppedDialog(nullptr).DoModal()); }, IDCANCEL,
         "dialog \"Unanswered\" ("},
        {"a message box nobody answers", [] { return ::MessageBox(nullptr, "Go on?", "Question", MB_OKCANCEL); },
         IDCANCEL, "message box \"Question\": Go on?"},
        {"a dialog its step closes",
         [] { return static_cast<int>(SteppedDialog([](CDialog& d) { d.EndDialog(IDOK); }).DoModal()); }, IDOK,
         nullptr},
    };
    for (const Case& c : cases) {
        reports.clear();
        EXPECT_EQ(c.wait(), c.result) << c.name;
        ProcessPendingEvents(kBoundMs + 100);
        EXPECT_FALSE(AnyModalLoopRunning()) << c.name;
        if (!c.reported) {
            EXPECT_TRUE(reports.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0].rfind(c.reported, 0), 0u) << c.name << ": " << reports[0];
    }
    SetMessageBoxService(recorder);
    modalwait::SetBound(saved);
}

// The owner of a message box is destroyed while the box shows (a wait window
// whose task ends under its question): the box goes with it and answers as
// a box closed without a choice.
TEST(ModalLoops, AMessageBoxWhoseOwnerGoesWhileItShowsGoesWithIt) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    IMessageBoxService* previous = SetMessageBoxService(nullptr);  // the real box
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    const HWND window = owner.GetSafeHwnd();
    guitask::Post([&owner] { owner.DestroyWindow(); });
    EXPECT_EQ(::MessageBox(window, "继续吗？", "提示", MB_YESNO | MB_ICONWARNING), IDCANCEL);
    EXPECT_FALSE(::IsWindow(window));
    ProcessPendingEvents(50);
    SetMessageBoxService(previous);
}

}  // namespace
