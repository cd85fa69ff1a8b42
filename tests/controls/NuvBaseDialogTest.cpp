/*
 * Runs the base dialog through its modal and modeless loops, its close codes, its self-deleting
 * single instance, and its help and icon handling. A loop does not return until the dialog ends,
 * so a test stores a step in ScriptedDialog beforehand and the loop's first idle message runs it
 * in place of a user. Modeless dialogs are created first, and a loop they have requested runs only
 * when the test pumps pending messages. Single instances share a slot pointer with their creator,
 * which is cleared when they close.
 */
#include "controls/NuvBaseDialog.h"

#include <functional>

#include "DialogFixture.h"
#include "app/DirectoryTable.h"
#include "controls/DataTip.h"
#include "platform/ui/TestInput.h"
#include "tests/support/TestSupport.h"

using namespace dlgtest;

namespace {

// A dialog that runs a step at its first idle moment in a modal loop.
class ScriptedDialog : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit ScriptedDialog(UINT id = kPlainDlg) : CNuvBaseDialog(id) {}
    // Set this before the loop starts. The step has to end the loop, or the call that started it
    // never returns.
    std::function<void(ScriptedDialog&)> onFirstIdle;
    int kickIdles = 0;
    CString edited;

protected:
    LRESULT OnKickIdle(WPARAM, LPARAM count) {
        ++kickIdles;
        if (count == 0 && onFirstIdle) {
            // Moved to a local because the step may close a dialog that deletes itself, and the
            // running function must not go with it.
            auto step = std::move(onFirstIdle);
            // A moved-from std::function has no defined content, so it is emptied explicitly. This
            // happens before the call, so an idle message during the step cannot run it twice.
            onFirstIdle = nullptr;
            step(*this);
        }
        return 0;
    }
    // The typed text reaches the member only through this exchange, which is how the Enter test
    // sees that OK has saved the data.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_EDIT, edited); }
};
BEGIN_MESSAGE_MAP(ScriptedDialog, CNuvBaseDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

POINT CentreOf(CWnd* w) {
    // A client rectangle starts at 0,0, so half of right and bottom is the centre in the control's
    // own coordinates.
    RECT r{};
    w->GetClientRect(&r);
    return POINT{r.right / 2, r.bottom / 2};
}

}  // namespace

TEST_F(DialogTest, ShowDialogWithoutWindowRunsModally) {
    ScriptedDialog dlg;
    // With no window yet, ShowDialog creates the dialog, runs it and returns its result as DoModal
    // does; the handle is gone afterwards.
    dlg.onFirstIdle = [](ScriptedDialog& d) { d.SendMessage(WM_COMMAND, IDOK); };
    EXPECT_EQ(dlg.ShowDialog(SW_SHOW), IDOK);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);

    ScriptedDialog modal;
    modal.onFirstIdle = [](ScriptedDialog& d) { d.SendMessage(WM_COMMAND, IDOK); };
    EXPECT_EQ(modal.DoModal(), IDOK);
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne) {
    CNuvBaseDialog dlg(4242);
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(DialogTest, CloseCodeEndsTheOwnLoopWithCancelAndMarksTheDialog) {
    ScriptedDialog dlg;
    // The inner ShowDialog call gets a close code, not a show command. It ends the loop of the
    // outer call, which then returns IDCANCEL.
    dlg.onFirstIdle = [](ScriptedDialog& d) { d.ShowDialog(NUVDLG_CLOSE_CANCEL); };
    EXPECT_EQ(dlg.ShowDialog(SW_SHOW), IDCANCEL);
    EXPECT_EQ(dlg.m_nCloseMark, 1);

    ScriptedDialog ok;
    ok.onFirstIdle = [](ScriptedDialog& d) { d.ShowDialog(NUVDLG_CLOSE_OK); };
    EXPECT_EQ(ok.DoModal(), IDOK);
}

TEST_F(DialogTest, ClicksAndKeysReachTheDialogThroughTheControls) {
    // Typing into the edit and pressing Enter ends the dialog with OK and the
    // typed text exchanged; a click on Cancel ends it with Cancel.
    ScriptedDialog typed;
    typed.onFirstIdle = [](ScriptedDialog& d) {
        CWnd* edit = d.GetDlgItem(IDC_EDIT);
        edit->SetFocus();
        SimulateKey(edit, 'A', "a");
        SimulateKey(edit, 'B', "b");
        // Enter goes to the edit, not to the OK button, so the loop has to offer keys to the
        // dialog before the edit consumes them. Escape below depends on the same path.
        SimulateKey(edit, VK_RETURN, "\r");
    };
    EXPECT_EQ(typed.DoModal(), IDOK);
    EXPECT_EQ(typed.edited, "ab");

    ScriptedDialog clicked;
    clicked.onFirstIdle = [](ScriptedDialog& d) {
        CWnd* cancel = d.GetDlgItem(IDCANCEL);
        SimulateClick(cancel, CentreOf(cancel));
    };
    EXPECT_EQ(clicked.DoModal(), IDCANCEL);

    ScriptedDialog escaped;
    escaped.onFirstIdle = [](ScriptedDialog& d) { SimulateKey(d.GetDlgItem(IDC_EDIT), VK_ESCAPE); };
    EXPECT_EQ(escaped.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, HideCodeEndsTheModelessLoopAndShowingAgainRestoresAndUnmarks) {
    ScriptedDialog dlg;
    ASSERT_TRUE(dlg.Create(kPlainDlg));
    dlg.ShowDialog(NUVDLG_CLOSE_CANCEL);  // no loop yet: a plain cancel, marks the dialog
    EXPECT_EQ(dlg.m_nCloseMark, 1);
    EXPECT_FALSE(dlg.IsWindowVisible());

    // Shown again: the mark is cleared and the own loop starts from the posted
    // request; the hide code ends it at the next message.
    dlg.onFirstIdle = [](ScriptedDialog& d) { d.ShowDialog(SW_HIDE); };
    // For an existing window this returns before the loop has run. The mark is already cleared
    // here, but the step waits for the pump below.
    dlg.ShowDialog(SW_SHOW);
    EXPECT_EQ(dlg.m_nCloseMark, 0);
    ProcessPendingEvents();
    // Shows that the loop did run; the flags on the next line show that it also left cleanly.
    EXPECT_GT(dlg.kickIdles, 0);
    EXPECT_EQ(dlg.m_nFlags & (WF_CONTINUEMODAL | WF_MODALLOOP), 0u);
    EXPECT_FALSE(dlg.IsWindowVisible());
    // The hide code ends the loop but keeps the window, so the same dialog can be shown again.
    ASSERT_NE(dlg.GetSafeHwnd(), nullptr);

    dlg.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(dlg.IsIconic());
    // A minimised window has to be restored, as a plain show would leave it iconic.
    dlg.ShowDialogWindow(SW_SHOW);
    EXPECT_FALSE(dlg.IsIconic());
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

namespace {
// Holds the one live SingleDialog, or null. The dialog knows this address and clears it on
// closing, so a null slot means that a new one must be made.
void* g_slot = nullptr;
int g_singleDeleted = 0;
class SingleDialog : public CNuvBaseDialog {
public:
    SingleDialog() : CNuvBaseDialog(kPlainDlg) { SetInstanceSlot(&g_slot); }
    // Counted outside the object, because the object cannot be asked once it is deleted.
    ~SingleDialog() override { ++g_singleDeleted; }
};
SingleDialog* RequestSingle() {
    if (g_slot) {
        static_cast<SingleDialog*>(g_slot)->ShowDialogWindow(SW_SHOWNORMAL);
        return static_cast<SingleDialog*>(g_slot);
    }
    auto* d = new SingleDialog;
    // The caller fills the slot; the constructor only hands over its address. It must hold a
    // SingleDialog pointer, since the casts from void* above turn it back unadjusted.
    g_slot = d;
    d->Create(kPlainDlg);
    d->ShowDialogWindow(SW_SHOWNORMAL);
    return d;
}
}  // namespace

TEST_F(DialogTest, SingleInstanceClearsTheSlotAndFreesItselfOnEveryClose) {
    struct Close {
        const char* name;
        std::function<void(CWnd*)> close;
    } closes[] = {
        {"OK", [](CWnd* w) { w->SendMessage(WM_COMMAND, IDOK); }},
        {"Cancel", [](CWnd* w) { w->SendMessage(WM_COMMAND, IDCANCEL); }},
        {"close box", [](CWnd* w) { w->SendMessage(WM_SYSCOMMAND, SC_CLOSE); }},
    };
    for (const Close& c : closes) {
        SingleDialog* first = RequestSingle();
        EXPECT_EQ(RequestSingle(), first) << c.name;  // a second request only shows it
        // Taken before closing. Afterwards the pointer in first is dangling, and only the slot and
        // this counter may be looked at.
        const int deleted = g_singleDeleted;
        c.close(first);
        EXPECT_EQ(g_slot, nullptr) << c.name;
        EXPECT_EQ(g_singleDeleted, deleted + 1) << c.name;
    }
}

TEST_F(DialogTest, SingleInstanceClosedInsideItsOwnLoopFreesItself) {
    // Shown again with a show command, the dialog runs its own loop from the
    // posted request; OK clicked inside that loop destroys and deletes it
    // while the loop is still on the stack.
    for (const UINT button : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)}) {
        void* slot = nullptr;
        bool deleted = false;
        // Reports its destruction through a bool owned by the test. The flag must be set before
        // the dialog can close, because the destructor writes through it.
        struct Tracked : ScriptedDialog {
            bool* flag = nullptr;
            ~Tracked() override { *flag = true; }
        };
        auto* d = new Tracked;
        d->flag = &deleted;
        d->SetInstanceSlot(&slot);
        slot = d;
        ASSERT_TRUE(d->Create(kPlainDlg));
        d->onFirstIdle = [button](ScriptedDialog& dlg) {
            CWnd* b = dlg.GetDlgItem(static_cast<int>(button));
            SimulateClick(b, CentreOf(b));
        };
        // Only requests the loop. The next call runs it, together with the click and the deletion,
        // so d must not be used after that.
        d->ShowDialog(SW_SHOW);
        ProcessPendingEvents();
        EXPECT_TRUE(deleted) << button;
        EXPECT_EQ(slot, nullptr) << button;
    }
}

TEST_F(DialogTest, TipKeyIsProgramNameAndHelpId) {
    CNuvBaseDialog dlg(kHelpDlg);
    ASSERT_TRUE(dlg.Create(kHelpDlg));
    // The executable's name without its folder.
    EXPECT_EQ(GetProgramFileName(), "controls_tests");
    // The key is the program name, a hyphen and the help id, here "controls_tests-10152". Setting
    // the id to 0 still gives a key, ending in "-0".
    EXPECT_EQ(dlg.GetTipKey(), GetProgramFileName() + "-10152");
    dlg.SetHelpID(0);
    const CString key = dlg.GetTipKey();
    EXPECT_EQ(key.Right(2), "-0");
    dlg.DestroyWindow();
}

TEST_F(DialogTest, HelpButtonShowsTheHelpTextInTheDataTip) {
    const std::string home = testsupport::MakeScratchDir("nuvhelp");
    // The help text is looked up under the program folder, so the folder is pointed at the scratch
    // directory before the click.
    SetProgramFolder(home.c_str());
    const CString key = GetProgramFileName() + "-10152";
    // The section name must equal the dialog's tip key, or the text is not found.
    testsupport::WriteFileBytes(home + "/Setting/HelpID.cfg", std::string("[") + key.GetString() + "]\r\nHelp for the dialog\r\n");

    CNuvBaseDialog dlg(kHelpDlg);
    ASSERT_TRUE(dlg.Create(kHelpDlg));
    dlg.ShowWindow(SW_SHOW);
    CWnd* help = dlg.GetDlgItem(IDC_DIALOG_HELP_BUTTON);
    ASSERT_NE(help, nullptr);
    SimulateClick(help, CentreOf(help));
    CVqDataTip* tip = GetDataTipWindow();
    ASSERT_TRUE(tip->IsWindowVisible()) << "a pinned tip shows at once";
    EXPECT_TRUE(tip->HasFlags(DTF_PINNED | DTF_LOCKED));
    EXPECT_TRUE(tip->GetTitle().IsEmpty());
    // Only the 19 characters of the text itself are compared, so a line end kept behind them does
    // not matter.
    EXPECT_EQ(tip->GetText().Left(19), "Help for the dialog");

    // Destroying closes the tip.
    dlg.DestroyWindow();
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_FALSE(tip->IsLocked());
}

TEST_F(DialogTest, NonClientClickInTheHelpStripCountsAsAHelpClick) {
    // The strip 58 to 74 pixels left of the window's right edge, full height,
    // of any dialog with the context-help style.
    SetProgramFolder(testsupport::MakeScratchDir("nuvhelpstrip").c_str());
    // The strip includes its far edge and leaves out the near one: 74 counts as help and 58 does
    // not.
    struct Case {
        UINT id;
        int fromRight;
        bool help;
    } cases[] = {{kHelpDlg, 60, true}, {kHelpDlg, 74, true}, {kHelpDlg, 58, false},
                 {kHelpDlg, 80, false}, {kPlainDlg, 60, false}};
    for (const Case& c : cases) {
        CNuvBaseDialog dlg(c.id);
        ASSERT_TRUE(dlg.Create(c.id));
        RECT r{};
        dlg.GetWindowRect(&r);
        // Asks for an empty tip first, so that a tip seen afterwards comes from this row's click.
        ShowDataTip(0, 0, "", "", 0, nullptr, &dlg);
        // Non-client messages carry screen coordinates, so the point is built from the window
        // rectangle. The hit code says caption, which means the strip is recognised by position
        // alone.
        dlg.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION,
                        MAKELPARAM(static_cast<WORD>(r.right - c.fromRight), static_cast<WORD>(r.top + 3)));
        const bool shown = GetDataTipWindow()->IsWindowVisible();
        EXPECT_EQ(shown, c.help) << c.id << " " << c.fromRight;
        dlg.DestroyWindow();
    }
}

TEST_F(DialogTest, F1HelpKeyIsSwallowedOtherKeysPass) {
    CNuvBaseDialog dlg(kPlainDlg);
    ASSERT_TRUE(dlg.Create(kPlainDlg));
    MSG f1{dlg.GetSafeHwnd(), 0x004D, 0, 0, 0, {0, 0}};
    // TRUE means that the message has been dealt with and is not dispatched further.
    EXPECT_TRUE(dlg.PreTranslateMessage(&f1));
    // Other keys pass on to the dialog keyboard.
    MSG other{dlg.GetSafeHwnd(), WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_FALSE(dlg.PreTranslateMessage(&other));
    dlg.DestroyWindow();
}

namespace {
// Counts the help requests that reach the dialog's OnHelpInfo.
class HelpCountingDialog : public CNuvBaseDialog {
public:
    HelpCountingDialog() : CNuvBaseDialog(kPlainDlg) {}
    int helpRequests = 0;
    // Does not call the base class, so a request is only counted and no tip opens. A null record
    // is noted as control -1.
    BOOL OnHelpInfo(HELPINFO* info) override {
        ++helpRequests;
        lastHelpCtrl = info ? info->iCtrlId : -1;
        return TRUE;
    }
    int lastHelpCtrl = 0;
};
}  // namespace

TEST_F(DialogTest, F1KeyIsSwallowedShiftF1ReachesTheHelpHandling) {
    HelpCountingDialog dlg;
    ASSERT_TRUE(dlg.Create(kPlainDlg));
    dlg.ShowWindow(SW_SHOW);
    CWnd* edit = dlg.GetDlgItem(IDC_EDIT);
    edit->SetFocus();

    SimulateKey(edit, VK_F1);
    EXPECT_EQ(dlg.helpRequests, 0);

    SimulateKey(edit, VK_F1, "", /*shift=*/true);
    EXPECT_EQ(dlg.helpRequests, 1);
    EXPECT_EQ(dlg.lastHelpCtrl, static_cast<int>(IDC_EDIT));  // the edit's request, passed up

    // Shift held across several keys; released, F1 is swallowed again.
    SimulateKeyDown(edit, VK_SHIFT);
    // Shift comes from the simulated key state here, not from the call's argument, so both ways of
    // holding it are covered.
    SimulateKey(edit, VK_F1);
    SimulateKeyUp(edit, VK_SHIFT);
    SimulateKey(edit, VK_F1);
    EXPECT_EQ(dlg.helpRequests, 2);
    // GetKeyState is negative while a key is down, so this checks that Shift was really released.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    dlg.DestroyWindow();
}

TEST_F(DialogTest, DialogsShowTheApplicationIcon) {
    // The 23 bytes are no picture. The test compares handles only and never draws the icon.
    RegisterIconResource(kAppIconId, std::string("\x89PNG-not-a-real-picture", 23));
    {
        CNuvBaseDialog dlg(kPlainDlg);
        ASSERT_TRUE(dlg.Create(kPlainDlg));
        EXPECT_EQ(dlg.GetIcon(TRUE), nullptr);  // no application object
        dlg.DestroyWindow();
    }
    // The dialog takes its icon through the application object, so this must exist before Create.
    // Declared first, it also outlives the dialog.
    CWinApp app("icon test");
    CNuvBaseDialog dlg(kPlainDlg);
    ASSERT_TRUE(dlg.Create(kPlainDlg));
    ASSERT_NE(dlg.GetIcon(TRUE), nullptr);
    EXPECT_EQ(dlg.GetIcon(FALSE), dlg.GetIcon(TRUE));
    dlg.DestroyWindow();
}
