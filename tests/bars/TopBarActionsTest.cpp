// What a click on a top bar button does (commands, messages, quote pages,
// the information tab, page groups, links, page buttons and their close
// box, the page list) and how a group adds, removes and saves page buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "bars/TopBarActions.h"
#include "bars/TopBarButtonGroup.h"
#include "controls/DlgPrompt.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/ui/TestInput.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/FileSizeLimit.h"

using namespace marketfixtures;

namespace {

// Records what the actions reach.
struct Reached {
    // One short text per event, in order of arrival, so a test can compare the whole sequence at
    // once.
    std::vector<std::string> calls;
    // The window that the layout hook hands back; the fixture points it at the target, so messages
    // sent to an opened page are recorded too.
    CWnd* page = nullptr;
    // The answer of the page group hook; a test sets -1 to stand for a missing page-tab manager.
    int pageGroup = 1;
};
// The hooks and the target window reach the running test's record through this pointer. It is null
// between tests, and Record then drops the call.
Reached* g_reached = nullptr;

void Record(const std::string& call) {
    if (g_reached) g_reached->calls.push_back(call);
}

TopBarActionHooks RecordingHooks() {
    TopBarActionHooks hooks;
    // The number at the end tells opening from closing: 1 opens the layout, 0 closes it.
    hooks.openLayout = [](const CString& name, int open) -> CWnd* {
        Record("layout " + std::string(name.GetString()) + " " + std::to_string(open));
        return g_reached->page;
    };
    hooks.runLinkCommand = [](const CString& name) { Record("link " + std::string(name.GetString())); };
    hooks.showFixedItemMenu = [](int id, CPoint screen, CWnd*) {
        Record("fixed " + std::to_string(id) + " " + std::to_string(screen.x) + "," + std::to_string(screen.y));
        return 1;
    };
    hooks.openPageGroup = [](const CString& name) {
        Record("group " + std::string(name.GetString()));
        return g_reached->pageGroup;
    };
    hooks.showInfoTreeTab = [](int key) {
        Record("tab " + std::to_string(key));
        return 1;
    };
    hooks.openQuotePage = [](int command) { Record("quote " + std::to_string(command)); };
    return hooks;
}

// A window that records the messages it gets and answers 7.
class Target : public CWnd {
public:
    // Only WM_COMMAND and the button message are recorded; everything else goes to the base class,
    // so creation, mouse and closing messages do not clutter the list. 7 differs from the 0 and 1
    // that buttons answer themselves, so seeing it proves that the target's result was passed on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND || message == TopBarButton::kMessageButton) {
            Record("msg " + std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
            return 7;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Connects the recorder, the hooks and a target window before each test and takes them apart
// afterwards. The target serves both as the window that is clicked for and as the page that the
// layout hook returns.
class TopBarActionsTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // The size of 100 x 100 matters to the drag test, which drops once inside and once outside
        // this area.
        ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        reached.page = &target;
        g_reached = &reached;
        SetTopBarActionHooks(RecordingHooks());
    }
    // The hooks and the popup tracker are process-wide and refer to this test's objects, so they
    // are cleared first. The record pointer goes before the target, so that nothing the window
    // receives while closing is noted.
    void TearDown() override {
        SetTopBarActionHooks({});
        SetPopupTracker({});
        g_reached = nullptr;
        if (target.GetSafeHwnd()) target.DestroyWindow();
        MarketTest::TearDown();
    }
    // The labels-on-gradients look, in which buttons need no image.
    static const TopBarSettings& TextLook() {
        // A static object, because its address is handed to the groups and must stay valid for as
        // long as they live.
        static TopBarSettings look = [] {
            TopBarSettings s;
            s.advanced = 1;
            s.height = 24;
            return s;
        }();
        return look;
    }
    CString File() const { return GetDirectory(DIR_SETTING) + "TopTitleButton.cfg"; }
    // Writes one button under a numbered key. The fields are separated by commas: image, flags,
    // command and name come first, and the label is the seventh.
    void Line(const char* section, const char* key, const char* line) {
        WritePrivateProfileString(section, key, line, File().GetString());
    }
    // A missing key reads as an empty string, which the tests use to show that a line is gone.
    std::string Read(const char* section, const char* key) {
        char text[256] = {};
        GetPrivateProfileString(section, key, "", text, sizeof text, File().GetString());
        return text;
    }
    // Makes a button that belongs to no group, enough for clicks that need only the button itself.
    static std::unique_ptr<TopBarButton> Make(int flags, int command, const char* name = "", const char* parameter = "") {
        auto b = std::make_unique<TopBarButton>();
        b->flags = flags;
        b->command = command;
        b->name = name;
        b->parameter = parameter;
        return b;
    }
    Reached reached;
    Target target;
};

TEST_F(TopBarActionsTest, EachKindOfButtonReachesItsAction) {
    // In the expected texts 273 is WM_COMMAND, with the command in wParam, and 1124 is the button
    // message, with the command in lParam. 28769 shows that a quote command reaches the quote page
    // first and is then sent on as well. 28508 opens the information tab with key 1 when no
    // parameter is given, and with key 2 when the parameter is "2".
    const struct {
        int flags;
        int command;
        const char* name;
        const char* parameter;
        int answer;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 30013, "", "", 7, {"msg 273 30013 0"}},
        {TopBarButton::kMessage, 30013, "", "", 7, {"msg 1124 0 30013"}},
        {0, 28769, "", "", 7, {"quote 28769", "msg 273 28769 0"}},
        {0, 28508, "", "", 1, {"tab 1"}},
        {TopBarButton::kHostButton, 30013, "", "", 1, {}},
        {TopBarButton::kFixedItemMenu, 40001, "", "", 1, {"fixed 40001 30,40"}},
        {TopBarButton::kLink, 5, "打开链接", "", 0, {"link 打开链接"}},
        {TopBarButton::kPageGroup | TopBarButton::kInfoTreeTab, 28508, "当前打开分组", "2", 1,
         {"group 当前打开分组", "tab 2"}},
        {TopBarButton::kPageGroup, 30013, "当前打开分组", "", 0, {"group 当前打开分组"}},
        {TopBarButton::kPage, 1, "我的版面", "", 1, {"layout 我的版面 1"}},
    };
    for (const auto& c : cases) {
        reached.calls.clear();
        auto button = Make(c.flags, c.command, c.name, c.parameter);
        // The click position (30, 40) reaches the fixed item menu unchanged. The null last
        // argument means that there is no point to test against the close box.
        EXPECT_EQ(c.answer, button->OnClick(&target, 30, 40, nullptr)) << c.flags << " " << c.command;
        EXPECT_EQ(c.calls, reached.calls) << c.flags << " " << c.command;
    }
    // Without the page-tab manager a page group does nothing more.
    reached.pageGroup = -1;
    reached.calls.clear();
    auto group = Make(TopBarButton::kPageGroup | TopBarButton::kInfoTreeTab, 28508, "组", "2");
    // The flags also ask for the information tab, but the answer of -1 ends the click after the
    // group call, so no tab call follows.
    EXPECT_EQ(0, group->OnClick(&target, 0, 0, nullptr));
    EXPECT_EQ(std::vector<std::string>{"group 组"}, reached.calls);
}

TEST_F(TopBarActionsTest, PageButtonsJoinBeforeThePageListOnceAndTheGroupSavesItsOwnSection) {
    // The Right section belongs to another group in the same file; it is there to show that saving
    // Top leaves it alone.
    Line("Right", "1", "open.bmp,0,29878,打开,,选择股票,");
    Line("Top", "1", ",0,28768,沪深报价,,沪深报价,沪深报价");
    Line("Top", "2", ",32768,0,版面列表,,,版面");
    TopBarButtonGroup group;
    ASSERT_EQ(2, group.Load("Top", "TopTitleButton.cfg", &TextLook(), TopBarButtonGroup::kLeftToRight));
    auto page = Make(TopBarButton::kPage, 1, "我的版面");
    page->label = "我的版面";
    group.AddPageButton(*page);
    // The second call brings the same name again and must change nothing: two loaded buttons and
    // one new one make three.
    group.AddPageButton(*page);
    ASSERT_EQ(3u, group.Buttons().size());
    EXPECT_EQ(CString("我的版面"), group.Buttons()[1]->name);
    // The page list stays last: the new page took index 1 and moved it from 1 to 2.
    EXPECT_EQ(TopBarButton::kPageList, group.Buttons()[2]->flags);
    // The group keeps a copy, as the original still belongs to the test, and the copy points back
    // to its group.
    EXPECT_EQ(&group, group.Buttons()[1]->group);
    int index = -1;
    EXPECT_EQ(group.Buttons()[1].get(), group.FindByName(*page, &index));
    EXPECT_EQ(1, index);
    // Its own section, each line as read; the other groups' lines stay.
    EXPECT_EQ(",0,28768,沪深报价,,沪深报价,沪深报价", Read("Top", "1"));
    // No explicit save was made, so adding the button wrote the section. Keys follow the new
    // order, and the page list moves from key 2 to key 3.
    EXPECT_EQ(",256,1,我的版面,,,我的版面", Read("Top", "2"));
    EXPECT_EQ(",32768,0,版面列表,,,版面", Read("Top", "3"));
    EXPECT_EQ("open.bmp,0,29878,打开,,选择股票,", Read("Right", "1"));
}

// The group is written as a whole: a save that cannot be written whole
// leaves the group as it was, not a part of the new one.
TEST_F(TopBarActionsTest, AGroupThatCannotBeWrittenWholeStaysAsItWas) {
    Line("Top", "1", ",0,28768,沪深报价,,沪深报价,沪深报价");
    Line("Top", "2", ",32768,0,版面列表,,,版面");
    Line("Right", "1", "open.bmp,0,29878,打开,,选择股票,");
    TopBarButtonGroup group;
    ASSERT_EQ(2, group.Load("Top", "TopTitleButton.cfg", &TextLook(), TopBarButtonGroup::kLeftToRight));
    // A longer tip makes the group need more room than the file may take.
    group.Buttons()[0]->tip = "沪深两市的报价与排名一览";
    const CString file = GetDirectory(DIR_SETTING) + "TopTitleButton.cfg";
    // The limit is worked out from the size of the file as it stands, before the longer tip is
    // saved.
    const auto size = files::FileSize(file.view());
    ASSERT_TRUE(size);
    {
        // The new tip has 12 characters instead of 4. Eight more at two bytes or more each need at
        // least 16 bytes, so the spare 8 are not enough. The block ends the limit before anything
        // is read back.
        testsupport::FileSizeLimit limit(*size + 8);
        group.Save();
    }
    // Without this the lines could come from the cached copy, and the checks would say nothing
    // about the file on disk.
    ini::ClearCache();
    EXPECT_EQ(",0,28768,沪深报价,,沪深报价,沪深报价", Read("Top", "1"));
    EXPECT_EQ(",32768,0,版面列表,,,版面", Read("Top", "2"));
    EXPECT_EQ("open.bmp,0,29878,打开,,选择股票,", Read("Right", "1"));
}

// A lead byte without its second half (at a field's end, or before a
// blank) is dropped: written back before the separator it would take the
// separator as its second half and join two fields; at the line's end with
// a blank after it, the profile would trim the blank away and leave it
// half. Saved and loaded again, the buttons are the same.
TEST_F(TopBarActionsTest, AHalfCharacterInAFieldIsDroppedSoTheSavedGroupReadsBackAlike) {
    Line("Top", "1", ",4,1,\xB5\xB1\xC7\xB0\xB5");  // 当前 and a lone lead byte, the last field
    Line("Top", "2", ",0,30013,\xB7\xD6\xCA\xB1,,,\xB7\xD6\xB5");  // 分时, its label 分 and a lone lead byte
    Line("Top", "3", ",0,30012,K,,,\xB5\xB1\xC4 ");  // the label 当, a lead byte and a blank
    TopBarButtonGroup group;
    ASSERT_EQ(3, group.Load("Top", "TopTitleButton.cfg", &TextLook(), TopBarButtonGroup::kLeftToRight));
    // Five bytes were stored: two complete pairs, which stay, and a single B5, which goes.
    EXPECT_EQ(CString("\xB5\xB1\xC7\xB0"), group.Buttons()[0]->name);
    EXPECT_EQ(CString("\xB7\xD6"), group.Buttons()[1]->label);
    // In the third line C4 is followed by a blank, 0x20, which cannot be a second half. Both are
    // dropped and only the first pair is left.
    EXPECT_EQ(CString("\xB5\xB1"), group.Buttons()[2]->label);
    group.Save();
    // A fresh group reads the saved section, so the comparison covers the full way through the
    // file and not just the buttons in memory.
    TopBarButtonGroup again;
    ASSERT_EQ(3, again.Load("Top", "TopTitleButton.cfg", &TextLook(), TopBarButtonGroup::kLeftToRight));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(group.Buttons()[i]->image, again.Buttons()[i]->image) << i;
        EXPECT_EQ(group.Buttons()[i]->flags, again.Buttons()[i]->flags) << i;
        EXPECT_EQ(group.Buttons()[i]->command, again.Buttons()[i]->command) << i;
        EXPECT_EQ(group.Buttons()[i]->name, again.Buttons()[i]->name) << i;
        EXPECT_EQ(group.Buttons()[i]->label, again.Buttons()[i]->label) << i;
    }
}

TEST_F(TopBarActionsTest, TheCloseBoxClosesTheLayoutAndRemovesTheButtonOnlyWhenTheUserAgrees) {
    Line("Top", "1", ",256,1,我的版面,,,我的版面");
    Line("Top", "2", ",32768,0,版面列表,,,版面");
    TopBarButtonGroup group;
    ASSERT_EQ(2, group.Load("Top", "TopTitleButton.cfg", &TextLook(), TopBarButtonGroup::kLeftToRight));
    // No comes first because it keeps the button; the same group then still has it for the round
    // with Yes.
    for (int answer : {IDNO, IDYES}) {
        reached.calls.clear();
        // A new recorder in each round starts with an empty list, so exactly one question is
        // expected every time.
        MessageBoxRecorder boxes;
        boxes.QueueResult(answer);
        TopBarButton& button = *group.Buttons()[0];
        // Nothing is painted here, so the close box is set by hand. The point (15, 5) lies inside
        // it and turns the click into a close.
        button.closeBox = CRect(10, 0, 20, 10);
        const CPoint inBox(15, 5);
        EXPECT_EQ(0, button.OnClick(&target, 0, 0, &inBox));
        // The layout is closed and the command sent whatever the answer is; the question decides
        // only about the button.
        EXPECT_EQ((std::vector<std::string>{"layout 我的版面 0", "msg 273 40507 0"}), reached.calls);
        ASSERT_EQ(1u, boxes.calls.size());
        EXPECT_EQ(CString("是否从工具条里删除?"), boxes.calls[0].text);
        // The second button, No, is the default, so pressing Enter keeps the page button.
        EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes.calls[0].type);
        // After Yes the button is no longer in the group, so the reference taken above must not be
        // used from here on; only the count is read.
        EXPECT_EQ(answer == IDNO ? 2u : 1u, group.Buttons().size());
    }
    // The list, once the second line, now has key 1, and the old key 2 is removed and not left
    // behind as a duplicate.
    EXPECT_EQ(",32768,0,版面列表,,,版面", Read("Top", "1"));
    EXPECT_EQ("", Read("Top", "2"));
}

TEST_F(TopBarActionsTest, ThePageListOpensAChosenLayoutAndOffersItToTheGroup) {
    Line("Top", "1", ",32768,0,版面列表,,,版面");
    // The section is named after the page list button: its name field is where the menu's entries
    // are looked up.
    Line("版面列表", "1", ",256,0,甲版面,,,甲版面");
    Line("版面列表", "2", ",256,0,乙版面,,,乙版面");
    TopBarButtonGroup group;
    ASSERT_EQ(1, group.Load("Top", "TopTitleButton.cfg", &TextLook(), TopBarButtonGroup::kLeftToRight));
    std::vector<std::string> shown;
    // Takes the place of showing the menu: it notes the entries and returns 2 as if the user had
    // picked that item. The layouts count from 1, so 2 is the second one.
    SetPopupTracker([&](const PopupRequest& request) -> UINT {
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) {
            CString text;
            request.menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            shown.push_back(text.GetString());
        }
        return 2;
    });
    EXPECT_EQ(1, group.Buttons()[0]->OnClick(&target, 5, 6, nullptr));
    // The empty text is the separator between the layouts and the two fixed commands.
    EXPECT_EQ((std::vector<std::string>{"甲版面", "乙版面", "", "新建...", "保存"}), shown);
    EXPECT_EQ(std::vector<std::string>{"layout 乙版面 1"}, reached.calls);
    // The chosen page was put before the list, so the button clicked has moved to index 1. The
    // group holds its buttons by pointer, so the button object itself stays in place while the
    // vector grows.
    ASSERT_EQ(2u, group.Buttons().size());
    EXPECT_EQ(CString("乙版面"), group.Buttons()[0]->name);
}

TEST_F(TopBarActionsTest, APointOutsideTheGroupsAreaHitsNothing) {
    Line("Top", "1", ",0,28768,沪深报价,,沪深报价,沪深报价");
    TopBarButtonGroup group;
    ASSERT_EQ(1, group.Load("Top", "TopTitleButton.cfg", &TextLook(), TopBarButtonGroup::kLeftToRight));
    TopBarButton& button = *group.Buttons()[0];
    // The button reaches to x = 40 but the group's area ends at 30. The point (35, 10) is
    // therefore inside the button and outside the group, and the group's area decides.
    button.rect = CRect(0, 0, 40, 20);
    group.SetRect(CRect(0, 0, 30, 20), 1);
    EXPECT_EQ(&button, group.HitTest(10, 10));
    EXPECT_EQ(nullptr, group.HitTest(35, 10));
}

}  // namespace

namespace {

TEST_F(TopBarActionsTest, ADraggedButtonCommandsTheTargetOnlyWhenDroppedInsideIt) {
    // The target covers 100 x 100, so (50, 50) is a drop inside it and (500, 500) one outside. A
    // successful drop sends the button message and returns the target's 7; a miss returns 0.
    const struct {
        POINT drop;
        int answer;
        std::vector<std::string> calls;
    } cases[] = {
        {{50, 50}, 7, {"msg 1124 0 30013"}},
        {{500, 500}, 0, {}},
    };
    for (const auto& c : cases) {
        reached.calls.clear();
        auto button = Make(TopBarButton::kDrag, 30013);
        // The mouse messages are queued before the click, because OnClick follows the drag itself
        // and returns only when it has ended; posted afterwards they would come too late.
        target.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.drop.x, c.drop.y));
        target.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.drop.x, c.drop.y));
        EXPECT_EQ(c.answer, button->OnClick(&target, 0, 0, nullptr)) << c.drop.x;
        EXPECT_EQ(c.calls, reached.calls) << c.drop.x;
        // The mouse must be released after both outcomes, or the target would go on receiving all
        // mouse input.
        EXPECT_NE(CWnd::GetCapture(), &target);
    }
    // A move without the left button held ends the drag with nothing sent.
    reached.calls.clear();
    auto button = Make(TopBarButton::kDrag, 30013);
    // The wParam of 0 says that no button is held. No button-up message is queued, so this move
    // alone has to end the drag.
    target.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(0, button->OnClick(&target, 0, 0, nullptr));
    EXPECT_TRUE(reached.calls.empty());
}

TEST_F(TopBarActionsTest, ANoticeButtonOpensItsNoticeOnceUnderTheButton) {
    // The notice is looked for in a folder named after the button's command, 30100, and the file
    // name is the button's name.
    const CString folder = GetProgramFolder() + "Face\\1\\30100\\";
    ASSERT_TRUE(files::CreateFolderTree(folder.view()));
    {
        // The inner block closes the file, so its contents are complete before the click reads
        // them.
        CFile out((folder + "notice.txt").GetString(), CFile::modeCreate | CFile::modeWrite);
        const std::string text = "今日休市。";
        out.Write(text.data(), static_cast<UINT>(text.size()));
    }
    auto button = Make(TopBarButton::kNotice, 30100, "notice.txt");
    // The notice opens at the button's left edge and directly below it: left 100 and bottom 30
    // give (100, 30).
    button->rect = CRect(100, 10, 140, 30);
    EXPECT_EQ(1, button->OnClick(&target, 0, 0, nullptr));
    CDlgPrompt* notice = GetTopBarNoticeWindow();
    ASSERT_NE(nullptr, notice);
    EXPECT_EQ(CString("今日休市。"), notice->GetNotice());
    CRect placed;
    notice->GetWindowRect(&placed);
    EXPECT_EQ(CPoint(100, 30), placed.TopLeft()) << "no main window: the button's place is taken as it is";
    // A second click while it is open changes nothing.
    EXPECT_EQ(1, button->OnClick(&target, 0, 0, nullptr));
    // The same pointer shows that the open window was kept and no second one took its place.
    EXPECT_EQ(notice, GetTopBarNoticeWindow());
    notice->DestroyWindow();
    // Pending events are run before the check, so that whatever closing the window has queued is
    // done by then.
    ProcessPendingEvents();
    EXPECT_EQ(nullptr, GetTopBarNoticeWindow());
    // A notice file that is missing says so.
    auto missing = Make(TopBarButton::kNotice, 30100, "none.txt");
    // The answer is 1 here too; the missing file is reported in the notice window, with its name.
    EXPECT_EQ(1, missing->OnClick(&target, 0, 0, nullptr));
    ASSERT_NE(nullptr, GetTopBarNoticeWindow());
    EXPECT_EQ(CString("没有找到公告：none.txt"), GetTopBarNoticeWindow()->GetNotice());
    // The notice window is reached through a global function, so it is closed here and not left
    // open for the next test.
    GetTopBarNoticeWindow()->DestroyWindow();
    ProcessPendingEvents();
}

}  // namespace
