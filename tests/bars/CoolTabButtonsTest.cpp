// The tab strip's companion buttons: which the style makes and in what
// order they sit at the far end, their commands (tab lists, close, the
// definition menu of button 1208, the layout menu without a page) and the
// actions read from the main profile.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/MainFrameAccess.h"
#include "app/MainProfile.h"
#include "app/ui/ProgramGlobals.h"
#include "bars/tabs/NuvCoolTab.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/PopupTexts.h"
#include "tests/support/TestSupport.h"

namespace {

// One activation message: wParam carries the tab index and code the first integer of the structure
// that lParam points to.
struct Note {
    WPARAM wParam;
    int code;
};

// Parent of the strips under test. It answers the activation message itself and lets commands go
// on to CWnd after noting them, and one test also makes it the main window to catch a button's
// command.
class ButtonParent : public CWnd {
public:
    std::vector<Note> notes;
    std::vector<UINT> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgTabActivated) {
            // The values are copied out while the message is being handled, so no test has to rely
            // on the sender's structure afterwards.
            notes.push_back({wParam, reinterpret_cast<const POINT*>(lParam)->x});
            return 0;
        }
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Records the tab definition commands it is given.
class DefinitionStrip : public CNuvCoolTab {
public:
    using CNuvCoolTab::CNuvCoolTab;
    // Only records, without calling the base class, so a test sees which ids the strip chose and
    // nothing else happens.
    void OnTabMenuCommand(UINT command) override { commands.push_back(command); }
    // Lets a test switch the answer on a living strip: FALSE makes button 1208 run its command at
    // once, TRUE makes it open a popup first.
    BOOL HasTabDefinitionMenu() const override { return definitionMenu; }
    std::vector<UINT> commands;
    BOOL definitionMenu = FALSE;
};

// What reached the frames' hooks: the page menus asked for (x, y, tab) and
// the layouts saved without a page.
std::vector<std::array<int, 3>> g_pageMenus;
// The recorders are free functions, so their results live at namespace scope and SetUp has to
// clear them before each test.
int g_savedLayouts = 0;
void RecordPageMenu(int x, int y, int index) { g_pageMenus.push_back({x, y, index}); }
void RecordSaveLayout() { ++g_savedLayouts; }

class CoolTabButtonsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "tabs", WS_POPUP | WS_VISIBLE, 0, 0, 900, 300, nullptr, nullptr));
        m_home = testsupport::MakeScratchDir("cool-tab-buttons");
        g_pageMenus.clear();
        g_savedLayouts = 0;
        CoolTabFrameHooks hooks;
        hooks.pageTabMenu = &RecordPageMenu;
        hooks.saveLayout = &RecordSaveLayout;
        SetCoolTabFrameHooks(hooks);
    }
    void TearDown() override {
        // The tracker's lambda holds this fixture's address and the hooks are set for the whole
        // process, so both must go before the fixture does.
        SetPopupTracker({});
        SetCoolTabFrameHooks({});
        SetMainProfilePath("");
    }
    DefinitionStrip& Strip(DWORD style, int tabs = 3) {
        strip = std::make_unique<DefinitionStrip>(style);
        EXPECT_TRUE(strip->Create(&parent, WS_CHILD | WS_VISIBLE, 5));
        // The width of 600 is the far end from which the layout test counts its buttons.
        strip->MoveWindow(0, 0, 600, 24);
        for (int i = 0; i < tabs; ++i) {
            CString caption;
            caption.Format("标签%d", i);
            strip->InsertItem(0, i, caption, -1, 0);
        }
        return *strip;
    }
    // Answers every popup with the command and keeps the last one's texts.
    void Answer(UINT command) {
        // Returns the command as if the user had picked it. The tracker stays in place until the
        // next Answer or TearDown, and shown is not cleared in between, so an empty shown means
        // that no popup has opened in the test so far.
        SetPopupTracker([this, command](const PopupRequest& request) {
            shown = testsupport::PopupTexts(request);
            at = request.pt;
            return command;
        });
    }
    // SendMessage returns only when the strip has handled the command, so a test can check the
    // result on the next line.
    void Command(UINT id) { strip->SendMessage(WM_COMMAND, id, 0); }

    ButtonParent parent;
    // Declared after parent and therefore destroyed before it: the child strip goes while its
    // parent window still exists.
    std::unique_ptr<DefinitionStrip> strip;
    std::vector<CString> shown;
    POINT at{0, 0};
    std::string m_home;
};

TEST_F(CoolTabButtonsTest, TheStyleChoosesTheButtonsAndTheyLineUpFromTheFarEnd) {
    DefinitionStrip& s = Strip(kTabBottom | kTabListButton | kTabCloseButton | kTabPageButton | kTabLayoutButton |
                               kTabOrderButton | kTabSettingsButton);
    std::vector<int> ids;
    // The ids are collected in the order GetEndButtons gives them, which is from the far right
    // edge inwards, as the loop below confirms.
    for (const CCoolTabButton* button : s.GetEndButtons()) ids.push_back(button->GetDlgCtrlID());
    // 1204 gives way to 1211; 1201 exists but is never shown.
    EXPECT_EQ(ids, (std::vector<int>{1202, 1203, 1211, 1205, 1208}));
    ASSERT_NE(s.GetCompanionButton(1), nullptr);
    EXPECT_FALSE(s.GetCompanionButton(1)->IsWindowVisible());
    EXPECT_EQ(s.FindCompanionButton(1204), nullptr);
    CString caption;
    s.GetCompanionButton(3)->GetWindowText(caption);
    EXPECT_EQ(caption, CString("版面"));
    EXPECT_TRUE(s.GetCompanionButton(3)->HasMenu());
    EXPECT_TRUE(s.GetCompanionButton(3)->GetFlatFlag());
    EXPECT_EQ(s.GetCompanionButton(0)->GetIcon(), 2);
    ASSERT_NE(s.GetImageList(), nullptr);
    EXPECT_EQ(s.GetImageList()->GetImageSize().cx, 9);
    EXPECT_GE(s.GetImageList()->GetImageCount(), 11);

    s.LayoutEndButtons();
    // right is the edge where the next button must end. It starts at the strip's width and moves
    // left by each button's width, so a first button 20 wide would put the second one's right edge
    // at 580.
    int right = 600, total = 0;
    for (CCoolTabButton* button : s.GetEndButtons()) {
        CRect rect;
        button->GetWindowRect(&rect);
        s.ScreenToClient(&rect);
        EXPECT_EQ(rect.right, right) << button->GetDlgCtrlID();
        EXPECT_EQ(rect.Width(), button->m_sizeRect.Width());
        if (button->GetDlgCtrlID() == 1203) {
            EXPECT_EQ(rect.Height(), 12);
            // Button 1203 is 12 high and is centred in the 22 high row that starts at 1, so its
            // top is 1 + 5 = 6.
            EXPECT_EQ(rect.top, 1 + (22 - 12) / 2);
        } else {
            EXPECT_EQ(rect.Height(), 22);
        }
        right -= rect.Width();
        total += rect.Width();
    }
    const int unit = s.GetCompanionButton(0)->m_sizeRect.Width();
    EXPECT_EQ(s.GetCompanionButton(3)->m_sizeRect.Width(), 4 * unit);
    // The reported width is 16 more than the sum of the buttons.
    EXPECT_EQ(s.GetEndButtonsWidth(), total + 16);
    // The tabs stop before the buttons.
    s.Layout();
    // After the loop right is the left edge of the innermost button, so the last of the three tabs
    // may reach it but not pass it.
    EXPECT_LE(s.GetItemAt(2)->rect.right, right);
}

TEST_F(CoolTabButtonsTest, AnEmptyStripHasNoIdealRectangleEvenWithButtons) {
    DefinitionStrip& s = Strip(kTabBottom | kTabListButton | kTabOrderButton, 0);
    // Starts as a non-empty rectangle, so the check below proves that the failing call empties it
    // and does not just leave it alone.
    CRect rect(1, 1, 2, 2);
    EXPECT_FALSE(s.GetIdealRect(&rect));
    EXPECT_TRUE(rect.IsRectEmpty());
}

TEST_F(CoolTabButtonsTest, TheListButtonsSelectFromAllTabsAndCloseSendsTheSelection) {
    DefinitionStrip& s = Strip(kTabBottom | kTabListButton | kTabCloseButton | kTabSignButton);
    // The popup's ids are the tab index plus one, because 0 stands for no choice. Answer 3
    // therefore selects tab 2.
    Answer(3);
    SimulateClick(s.GetCompanionButton(0), CPoint(3, 3));  // acts on the press
    EXPECT_EQ(shown, (std::vector<CString>{"标签0", "标签1", "标签2"}));
    CRect button;
    s.GetCompanionButton(0)->GetWindowRect(&button);
    // This popup opens at the button's top left corner, in screen coordinates, while the list of
    // command 1209 below opens at the bottom right corner of its button.
    EXPECT_EQ(at.x, button.left);
    EXPECT_EQ(at.y, button.top);
    EXPECT_EQ(s.GetCurSel(), 2);
    // Press and release together give a single activation, with the chosen tab's index and code
    // -1.
    ASSERT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(parent.notes[0].wParam, 2u);
    EXPECT_EQ(parent.notes[0].code, -1);

    Answer(1);
    // Sent as a command instead of a click. It offers the tabs too, and answer 1 selects tab 0.
    Command(1209);
    EXPECT_EQ(s.GetCurSel(), 0);
    s.GetCompanionButton(7)->GetWindowRect(&button);
    EXPECT_EQ(at.x, button.right);
    EXPECT_EQ(at.y, button.bottom);

    Command(1203);
    // Closing is only reported: wParam is the selected tab, 0 after the choice above, and code -8
    // tells it apart from the -1 of a selection.
    EXPECT_EQ(parent.notes.back().wParam, 0u);
    EXPECT_EQ(parent.notes.back().code, -8);
    EXPECT_EQ(s.GetItemCount(), 3);  // the receiver closes the tab
}

TEST_F(CoolTabButtonsTest, AListButtonsRepeatTimerPressesItAgainAtTheCursor) {
    DefinitionStrip& s = Strip(kTabBottom | kTabListButton);
    CCoolTabButton* button = s.GetCompanionButton(0);
    ASSERT_NE(button, nullptr);
    CRect rect;
    // GetWindowRect gives screen coordinates, which SetCursorPos needs; the cursor is placed 2
    // pixels inside the button before the tick is sent.
    button->GetWindowRect(&rect);
    ::SetCursorPos(rect.left + 2, rect.top + 2);
    Answer(2);
    // Another timer id is not the repeat: nothing is pressed.
    button->SendMessage(WM_TIMER, button->GetRepeatTimerId() + 1, 0);
    EXPECT_TRUE(shown.empty());
    // The interval of a minute keeps the real timer from firing during the test, so the tick sent
    // by hand on the next line is the only one.
    button->SetTimer(button->GetRepeatTimerId(), 60000, nullptr);
    button->SendMessage(WM_TIMER, button->GetRepeatTimerId(), 0);
    EXPECT_EQ(shown, (std::vector<CString>{"标签0", "标签1", "标签2"}));
    EXPECT_EQ(s.GetCurSel(), 1);
    // The tick killed its timer: a release after it is harmless.
    SimulateMouseUp(button, CPoint(2, 2));
    // The button must not be left holding the mouse capture, or later mouse input would still go
    // to it.
    EXPECT_NE(::GetCapture(), button->GetSafeHwnd());
}

TEST_F(CoolTabButtonsTest, SettingsButtonRunsTheTabCommandOrOffersBothDefinitionCommands) {
    DefinitionStrip& s = Strip(kTabBottom | kTabSettingsButton);
    // The answer is ready from the start, so the empty shown below proves that no popup was asked
    // for without the definition menu.
    Answer(2);
    Command(1208);
    EXPECT_EQ(s.commands, std::vector<UINT>{27881});
    EXPECT_TRUE(shown.empty());
    s.definitionMenu = TRUE;
    Command(1208);
    EXPECT_EQ(shown, (std::vector<CString>{"设置Tab标签", "设置商品分类"}));
    // The second entry gives 27882. The first 27881 is still there from the direct run, as the
    // strip only appends to the list.
    EXPECT_EQ(s.commands, (std::vector<UINT>{27881, 27882}));
    // A definition command sent straight to the strip reaches the same handler with its id
    // unchanged.
    Command(27875);
    EXPECT_EQ(s.commands.back(), 27875u);
}

TEST_F(CoolTabButtonsTest, LayoutButtonWithoutAPageOffersNewAndOpen) {
    Strip(kTabBottom | kTabLayoutButton);
    // Choice 40502 reaches the save hook. The two later choices, 40506 and the 0 of a dismissed
    // popup, must leave the count at 1.
    Answer(40502);
    Command(1204);
    EXPECT_EQ(shown, (std::vector<CString>{"新建", "打开"}));
    EXPECT_EQ(g_savedLayouts, 1);
    Answer(40506);
    Command(1204);
    EXPECT_EQ(g_savedLayouts, 1);
    Answer(0);
    Command(1204);
    EXPECT_EQ(g_savedLayouts, 1);
}

TEST_F(CoolTabButtonsTest, PageButtonAsksForTheFramesPageMenuOfTheSelectedTabBelowItself) {
    DefinitionStrip& s = Strip(kTabBottom | kTabPageButton, 4);
    s.SetCurSel(2);
    // Would let a popup of the strip's own fill shown, which the last check of the test rules out.
    Answer(0);
    Command(1211);
    ASSERT_EQ(g_pageMenus.size(), 1u);
    CRect button;
    s.FindCompanionButton(1211)->GetWindowRect(&button);
    // The hook gets the button's bottom left corner in screen coordinates and the index of the
    // selected tab.
    EXPECT_EQ(g_pageMenus[0], (std::array<int, 3>{button.left, button.bottom, 2}));
    EXPECT_TRUE(shown.empty()) << "the strip shows no menu of its own";
}

TEST_F(CoolTabButtonsTest, ButtonActionsComeFromTheProfile) {
    const std::string profile = m_home + "CorvelStar.ini";
    SetMainProfilePath(profile.c_str());
    // A value holds three fields split by semicolons: caption, target and kind. With fewer than
    // three the button has kind -1 and no target, as "两段;only" shows.
    struct Case {
        const char* value;
        int kind;
        const char* target;
    };
    const Case cases[] = {
        {"手机;http://m.example/;0", 0, "http://m.example/"},
        {"命令;32771;2", 2, "32771"},
        {"两段;only", -1, ""},
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        // The file must be written before the button is made, because the action is read in the
        // button's constructor; each case therefore rewrites the file and builds a new button.
        testsupport::WriteFileBytes(profile, std::string("[TAB添加按钮]\r\n1206=") + c.value + "\r\n");
        CCoolTabButton button(1206);
        EXPECT_EQ(button.m_actionKind, c.kind) << c.value;
        EXPECT_EQ(button.m_targetText, CString(c.target)) << c.value;
    }
    // Kind 2 commands the main window (kind 0, the browser page, is shown
    // with the running program).
    testsupport::WriteFileBytes(profile, "[TAB添加按钮]\r\n1208=设;32771;2\r\n");
    // Made after the profile is written, for the same reason: the strip's buttons take their
    // actions when they are created.
    DefinitionStrip& s = Strip(kTabBottom | kTabActionButton | kTabSettingsButton);
    // The parent plays the main window, so the command 32771 ends up in its list. The pointer is
    // taken back right after the run because it is global and would outlive the fixture.
    SetMainFrameWnd(&parent);
    s.GetCompanionButton(6)->RunAction();
    SetMainFrameWnd(nullptr);
    EXPECT_EQ(parent.commands, std::vector<UINT>{32771});
}

TEST_F(CoolTabButtonsTest, AnEnabledCompanionStripAddsItsHeightAndADockedWindowSitsFrom400) {
    DefinitionStrip& s = Strip(kTabBottom | kTabListButton);
    const int alone = s.CalcItemSize().cy;
    // The height grows only when both conditions hold, a companion is set and it is enabled. This
    // call and the SetCompanionStrip below each meet just one of them, so the height stays the
    // same.
    s.EnableCompanionStrip(TRUE, nullptr);  // nothing without a companion
    EXPECT_EQ(s.CalcItemSize().cy, alone);
    auto* companion = new CNuvCoolTab(kTabBottom);
    ASSERT_TRUE(companion->Create(&parent, WS_CHILD | WS_VISIBLE, 6));
    s.SetCompanionStrip(companion);
    EXPECT_EQ(s.CalcItemSize().cy, alone);
    s.EnableCompanionStrip(TRUE, nullptr);
    EXPECT_EQ(s.CalcItemSize().cy, alone + companion->CalcItemSize().cy);
    s.EnableCompanionStrip(FALSE, nullptr);
    // Switching the companion off also disables its window, besides taking its height away again.
    EXPECT_FALSE(companion->IsWindowEnabled());
    EXPECT_EQ(s.CalcItemSize().cy, alone);

    CWnd docked;
    // Created one pixel in size, so the rectangle checked below can only come from the strip's own
    // placement.
    ASSERT_TRUE(docked.Create(nullptr, "ticker", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &s, 50));
    s.SetDockedWindow(&docked);
    s.MoveWindow(0, 0, 800, 24);
    CRect rect;
    docked.GetWindowRect(&rect);
    s.ScreenToClient(&rect);
    EXPECT_EQ(rect.left, 400);
    // The window runs from 400 to 3 pixels before the fixed area on the right, and from 3 to 22
    // within the strip's height of 24.
    EXPECT_EQ(rect.right, 800 - (s.GetRightFixedWidth() + 3));
    EXPECT_EQ(rect.top, 3);
    EXPECT_EQ(rect.bottom, 22);
}

}  // namespace
