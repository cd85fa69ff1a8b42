/*
 * Tests the message box with a "do not show again" check box, first its computed layout and then
 * its behaviour on screen. The behaviour tests go through Run, whose hook acts on the box once it
 * is showing, and compare the returned value with what again.ini holds afterwards. Each test has
 * its own program folder, so a remembered tick cannot hide a box in another test.
 */
#include "controls/AgainMessageBox.h"

#include <functional>

#include "DialogFixture.h"
#include "app/DirectoryTable.h"
#include "platform/Profile.h"
#include "platform/ui/TestInput.h"
#include "tests/support/TestSupport.h"

using namespace dlgtest;

namespace {

// The pointer leads into the layout's own items, so the layout must outlive it. It is null when no
// item has the id.
const AgainBoxItem* FindItem(const AgainBoxLayout& l, UINT id) {
    for (const AgainBoxItem& it : l.items)
        if (it.id == id) return &it;
    return nullptr;
}

// The check box is of class Button as well, so it has to be left out by its id.
std::vector<CString> ButtonCaptions(const AgainBoxLayout& l) {
    std::vector<CString> out;
    for (const AgainBoxItem& it : l.items)
        if (it.className == "Button" && it.id != kAgainCheckId) out.push_back(it.text);
    return out;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each test keeps its again.ini in its own program folder.
class AgainBoxTest : public DialogTest {
protected:
    void SetUp() override {
        // Cached directories go first; otherwise again.ini could still be looked for in an earlier
        // test's folder.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(testsupport::MakeScratchDir("again_box").c_str());
    }
    void TearDown() override {
        // The hook captures the fixture, so it must not outlive it.
        CAgainBoxDialog::SetShownHook(nullptr);
        ResetDirectoryCachesForTesting();
    }
    // Runs a box whose first idle moment runs step; counts how many boxes showed.
    int Run(UINT type, const char* section, std::function<void(CAgainBoxDialog&)> step) {
        // When a remembered tick suppresses the box the hook does not run, so shown stays the same
        // and step is skipped. Otherwise step has to end the box, since the call below waits for
        // that.
        CAgainBoxDialog::SetShownHook([this, step](CAgainBoxDialog& box) {
            ++shown;
            step(box);
        });
        return AgainMessageBox(nullptr, "全屏显示", "提示", type, 0, FALSE, section);
    }
    static void Tick(CAgainBoxDialog& box) { box.CheckDlgButton(kAgainCheckId, BST_CHECKED); }
    static void Press(CAgainBoxDialog& box, UINT id) { box.SendMessage(WM_COMMAND, id); }
    // A missing key gives an empty string, which is distinct from the stored "0".
    CString Stored(const char* section, const char* key) {
        char value[32] = {};
        GetPrivateProfileString(section, key, "", value, sizeof value, GetDirectory(4) + "again.ini");
        return value;
    }
    int shown = 0;
};

}  // namespace

TEST(AgainBoxLayoutTest, IconTextButtonAndCheckBoxPositions) {
    const AgainBoxLayout l = BuildAgainBoxLayout(SIZE{100, 20}, SIZE{32, 32}, MB_OK | MB_AGAIN_NOTIFY);
    // The parts add up: the 75 wide button is centred at (176 - 75) / 2 = 50, rounded down, its
    // top is the icon's bottom 42 plus 8, and the height is the check box's bottom 101 plus 8.
    EXPECT_TRUE(SameRect(l.dialog, RECT{0, 0, 176, 109}));
    EXPECT_TRUE(SameRect(FindItem(l, IDOK)->rect, RECT{50, 50, 125, 73}));
    EXPECT_TRUE(SameRect(FindItem(l, kAgainCheckId)->rect, RECT{17, 85, 137, 101}));
    EXPECT_EQ(FindItem(l, kAgainCheckId)->text, "下次不再提示!");
    EXPECT_TRUE(SameRect(FindItem(l, kAgainIconId)->rect, RECT{8, 8, 42, 42}));
    EXPECT_TRUE(SameRect(FindItem(l, kAgainTextId)->rect, RECT{56, 16, 168, 41}));

    // A short text still gives room for the button row and the check box.
    const AgainBoxLayout small = BuildAgainBoxLayout(SIZE{0, 0}, SIZE{0, 0}, MB_YESNOCANCEL);
    // Three buttons of 75, two gaps of 6 and 32 for the margins make 269.
    EXPECT_EQ(small.dialog.right, 3 * 75 + 2 * 6 + 32);
    EXPECT_EQ(small.dialog.bottom, 21 + 8 + 23 + 10);  // the button row, not the 70 px minimum, sets it
    const AgainBoxLayout ticked = BuildAgainBoxLayout(SIZE{0, 0}, SIZE{0, 0}, MB_OK | MB_AGAIN_ASK);
    // One button would need only 75 + 32 = 107, so the check box decides the width: 137 is its
    // right edge in the first layout too.
    EXPECT_EQ(ticked.dialog.right, 137);
    EXPECT_EQ(FindItem(ticked, kAgainCheckId)->text, "下次不再询问!");
}

TEST(AgainBoxLayoutTest, ButtonSetsAndDefaultButton) {
    struct Case {
        UINT type;
        std::vector<CString> captions;
        UINT focus;
        bool cancel;
    };
    // A default button beyond the last one falls back to the first, as with MB_DEFBUTTON3 on two
    // buttons. The help button counts as a position of its own, and only the sets with 取消 report a
    // cancel.
    const Case cases[] = {
        {MB_OK, {"确定"}, IDOK, false},
        {MB_OKCANCEL | MB_DEFBUTTON2, {"确定", "取消"}, IDCANCEL, true},
        {MB_OKCANCEL | MB_DEFBUTTON3, {"确定", "取消"}, IDOK, true},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {"终止(&A)", "重试(&R)", "忽略(&I)"}, IDIGNORE, false},
        {MB_YESNOCANCEL, {"是(&Y)", "否(&N)", "取消"}, IDYES, true},
        {MB_YESNO | 0x300, {"是(&Y)", "否(&N)"}, IDYES, false},
        {MB_RETRYCANCEL, {"重试(&R)", "取消"}, IDRETRY, true},
        {8, {"继续(&C)", "终止(&A)"}, 11, false},
        {MB_OK | MB_HELP | MB_DEFBUTTON2, {"确定", "帮助(&H)"}, kAgainHelpId, false},
        {MB_OK | 0xF00, {"确定"}, IDOK, false},
    };
    for (const Case& c : cases) {
        const AgainBoxLayout l = BuildAgainBoxLayout(SIZE{50, 14}, SIZE{0, 0}, c.type);
        EXPECT_EQ(ButtonCaptions(l), c.captions) << c.type;
        EXPECT_EQ(l.focusId, c.focus) << c.type;
        EXPECT_EQ(l.hasCancel, c.cancel) << c.type;
        EXPECT_EQ(FindItem(l, c.focus)->style, DWORD(0x50010001)) << c.type;
    }
    // Set numbers without buttons of their own get 确定 alone; 8 is missing here because the table
    // above gives it two.
    for (UINT set : {6u, 7u, 9u, 10u, 11u, 12u, 13u, 14u, 15u})
        EXPECT_EQ(ButtonCaptions(BuildAgainBoxLayout(SIZE{50, 14}, SIZE{0, 0}, set)), std::vector<CString>{"确定"}) << set;
}

TEST_F(AgainBoxTest, TickedBoxIsRememberedPerSectionAndMode) {
    const char* section = "切换到全屏状态";
    const UINT notify = MB_OK | MB_ICONEXCLAMATION | MB_AGAIN_NOTIFY;
    // A ticked box returns the button's id plus the mode flag, so the caller can tell it from a
    // plain answer.
    EXPECT_EQ(Run(notify, section, [](CAgainBoxDialog& b) { Tick(b), Press(b, IDOK); }), IDOK + MB_AGAIN_NOTIFY);
    // The key is the mode flag written in decimal, and the value "0" means the box is not to be
    // shown again.
    EXPECT_EQ(Stored(section, "33554432"), "0");
    // The suppressed box answers IDCANCEL, not the button pressed last time; the count of 1 shows
    // that it did not appear.
    EXPECT_EQ(Run(notify, section, [](CAgainBoxDialog& b) { Press(b, IDOK); }), IDCANCEL);
    EXPECT_EQ(shown, 1);

    // Ask mode has its own key.
    const UINT ask = MB_YESNO | MB_AGAIN_ASK;
    // The tick stored for notices does not hide the question, and an unticked answer leaves it to
    // be shown once more.
    EXPECT_EQ(Run(ask, section, [](CAgainBoxDialog& b) { Press(b, IDNO); }), IDNO);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Run(ask, section, [](CAgainBoxDialog& b) { Tick(b), Press(b, IDYES); }), IDYES + MB_AGAIN_ASK);
    EXPECT_EQ(Stored(section, "16777216"), "0");

    // Without a section the box shows its check box and stores nothing.
    const CString before = testsupport::ReadFileBytes(std::string(GetDirectory(4) + "again.ini")).c_str();
    // Without a section the flag is still returned, but the file must stay unchanged.
    EXPECT_EQ(Run(notify, nullptr,
                  [](CAgainBoxDialog& b) {
                      EXPECT_NE(b.GetDlgItem(kAgainCheckId), nullptr);
                      Tick(b), Press(b, IDOK);
                  }),
              IDOK + MB_AGAIN_NOTIFY);
    EXPECT_EQ(CString(testsupport::ReadFileBytes(std::string(GetDirectory(4) + "again.ini")).c_str()), before);
}

TEST_F(AgainBoxTest, EscapeClosesANoticeAndAnswersCancelWhereThereIsOne) {
    // A notice (确定 alone) closes on Esc, on Enter and on its close box as its button would.
    EXPECT_EQ(Run(MB_OK | MB_AGAIN_NOTIFY, nullptr, [](CAgainBoxDialog& b) { SimulateKey(b.GetDlgItem(IDOK), VK_ESCAPE); }),
              IDOK);
    EXPECT_EQ(Run(MB_OK, nullptr, [](CAgainBoxDialog& b) { SimulateKey(b.GetDlgItem(IDOK), VK_RETURN); }), IDOK);
    EXPECT_EQ(Run(MB_OK, nullptr, [](CAgainBoxDialog& b) { b.SendMessage(WM_CLOSE); }), IDOK);
    EXPECT_EQ(Run(MB_OKCANCEL, nullptr, [](CAgainBoxDialog& b) { SimulateKey(b.GetDlgItem(IDOK), VK_ESCAPE); }),
              IDCANCEL);
    // A question without 取消 waits for its answer.
    EXPECT_EQ(Run(MB_YESNO, nullptr,
                  [](CAgainBoxDialog& b) {
                      // None of the first three may end the box; the IDNO result shows that it was
                      // still open for the last press.
                      SimulateKey(b.GetDlgItem(IDYES), VK_ESCAPE);
                      b.SendMessage(WM_CLOSE);
                      Press(b, IDCLOSE);
                      Press(b, IDNO);
                  }),
              IDNO);
    // Unticked, the mode adds nothing; a command naming no button still ends the box.
    EXPECT_EQ(Run(MB_OK | MB_AGAIN_NOTIFY, "s", [](CAgainBoxDialog& b) { Press(b, 6); }), 6);
}

TEST_F(AgainBoxTest, HelpStaysOpenAndSystemModalHandUsesThePlatformBox) {
    std::vector<UINT> commands;
    // The hook receives the help request, so the test can record the command and check the help
    // file's extension.
    SetAgainHelpHook([&](const CString& path, UINT command, DWORD) {
        EXPECT_EQ(path.Right(4), ".hlp");
        commands.push_back(command);
    });
    EXPECT_EQ(Run(MB_OK | MB_HELP, nullptr,
                  [](CAgainBoxDialog& b) {
                      // Help must leave the box open, or the press of 确定 that follows could not
                      // supply the result.
                      Press(b, kAgainHelpId);
                      Press(b, IDOK);
                  }),
              IDOK);
    // The hook refers to the local vector, so it is taken out before that goes away.
    SetAgainHelpHook(nullptr);
    EXPECT_EQ(commands, std::vector<UINT>{HELP_PARTIALKEY});

    MessageBoxRecorder recorder;
    recorder.QueueResult(IDNO);
    // This combination goes to the platform's box, which has no check box, so the answer comes
    // back without the mode flag. The empty title is replaced by some caption.
    EXPECT_EQ(AgainMessageBox(nullptr, "t", "", MB_YESNO | MB_ICONHAND | MB_SYSTEMMODAL | MB_AGAIN_ASK, 0, FALSE, "s"),
              IDNO);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_FALSE(recorder.calls[0].caption.IsEmpty());
}
