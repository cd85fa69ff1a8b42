// The program's tab strip: items with gaps, the arrows and their list menu,
// clicks and right clicks with their notifications, dragging a tab within a
// page group, list mode and the archive form.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/EnvItems.h"
#include "app/ProfileHelpers.h"
#include "app/ui/ProgramGlobals.h"
#include "bars/tabs/NuvCoolTab.h"
#include "controls/StyleListBox.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/SysColors.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/bars/SkinBitmapFiles.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/TestSupport.h"

namespace {

// One message the strip sent to its parent. For the two tab messages code and strip are the first
// and second integers behind lParam, the second being the strip's window handle.
struct Note {
    UINT message;
    WPARAM wParam;
    int code;
    LONG strip;
};

// Keeps the tab messages and context menu requests in the order they arrive and answers them
// itself; other messages go on to CWnd.
class StripParent : public CWnd {
public:
    std::vector<Note> notes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgTabActivated || message == g_uMsgTabRightButtonUp || message == WM_CONTEXTMENU) {
            // Here lParam holds a screen position and not a pointer, so it must not be read as a
            // structure as is done below.
            if (message == WM_CONTEXTMENU) {
                notes.push_back({message, wParam, 0, 0});
                return 0;
            }
            const auto* info = reinterpret_cast<const POINT*>(lParam);
            notes.push_back({message, wParam, info->x, info->y});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// One popup entry copied out of the menu, so tests can check it after the popup call has returned.
struct MenuLine {
    CString text;
    UINT id;
    bool checked;
};

class CoolTabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "tabs", WS_POPUP | WS_VISIBLE, 0, 0, 900, 300, nullptr, nullptr));
    }
    void TearDown() override { SetPopupTracker({}); }

    // A bottom strip 600 wide with the given tabs.
    CNuvCoolTab& Strip(int tabs, DWORD style = kTabBottom, int width = 600) {
        // Replaces the strip of an earlier call and destroys it, so a reference from that call
        // must not be used any more.
        strip = std::make_unique<CNuvCoolTab>(style);
        EXPECT_TRUE(strip->Create(&parent, WS_CHILD | WS_VISIBLE, 5));
        strip->MoveWindow(0, 0, width, 24);
        for (int i = 0; i < tabs; ++i) {
            CString caption;
            caption.Format("标签%02d", i);
            // The data values start at 100, so tab 2 carries 102 and no tab made here has data 0.
            strip->InsertItem(0, i, caption, -1, static_cast<LPARAM>(100 + i));
        }
        strip->Layout();
        return *strip;
    }
    CPoint Centre(int tab) {
        // Item rectangles are set by Layout, so it runs before the centre is taken. The tab must
        // exist and be visible: a gap has no item and a hidden tab has an empty rectangle.
        strip->Layout();
        return strip->GetItemAt(tab)->rect.CenterPoint();
    }
    // Answers the next popup with the command and keeps its lines.
    void AnswerMenus(UINT command) {
        // The returned command counts as the user's choice. The tracker stays for later popups as
        // well, and each one replaces the lines kept from the one before.
        SetPopupTracker([this, command](const PopupRequest& request) {
            menu.clear();
            for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) {
                MenuLine line;
                request.menu->GetMenuString(static_cast<UINT>(i), line.text, MF_BYPOSITION);
                line.id = request.menu->GetMenuItemID(i);
                line.checked = (request.menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0;
                menu.push_back(line);
            }
            return command;
        });
    }
    // The notification carries the handle as a LONG, so it is cut to the same width here for the
    // comparison.
    LONG StripHandle() const { return static_cast<LONG>(reinterpret_cast<intptr_t>(strip->GetSafeHwnd())); }

    StripParent parent;
    std::unique_ptr<CNuvCoolTab> strip;
    std::vector<MenuLine> menu;
};

TEST_F(CoolTabTest, AnInsertBeyondTheEndLeavesGapsThatAreCountedButNeverFoundOrHit) {
    CNuvCoolTab& s = Strip(2);
    // Tabs 0 and 1 exist, so inserting at 5 leaves 2, 3 and 4 as gaps and brings the count to 6.
    EXPECT_EQ(s.InsertItem(0, 5, "远处", -1, 999), 5);
    EXPECT_EQ(s.GetItemCount(), 6);
    EXPECT_EQ(s.GetItemAt(3), nullptr);
    // The real tabs have data 100, 101 and 999. A search for 0 must not take a gap for an item
    // with data 0.
    EXPECT_EQ(s.FindItemByData(0), -1);
    EXPECT_EQ(s.FindItemByData(999), 5);
    EXPECT_FALSE(s.DeleteItem(3));
    TCITEM request{TCIF_PARAM, 0, 0, nullptr, 0, -1, 0};
    EXPECT_FALSE(s.GetItem(2, &request));
    s.Layout();
    EXPECT_FALSE(s.GetItemAt(5)->rect.IsRectEmpty());
    parent.notes.clear();
    SimulateClick(&s, Centre(5));
    ASSERT_EQ(parent.notes.size(), 1u);
    // The notification gives the position with the gaps counted, 5, and not the place among the
    // visible tabs, which would be 2.
    EXPECT_EQ(parent.notes[0].wParam, 5u);
}

TEST_F(CoolTabTest, ItemTextsAreCutToTheBufferAndAnEmptyCaptionIsUnknown) {
    CNuvCoolTab& s = Strip(1);
    // Room for three bytes and the closing zero. The cut counts bytes, so the copy ends after the
    // first half of the second double-byte character, just as Left(3) does.
    char buffer[4] = {};
    TCITEM request{TCIF_TEXT, 0, 0, buffer, sizeof buffer, -1, 0};
    ASSERT_TRUE(s.GetItem(0, &request));
    EXPECT_STREQ(buffer, CString("标签00").Left(3));
    char empty[1] = {};
    TCITEM set{TCIF_TEXT, 0, 0, empty, 8, -1, 0};
    ASSERT_TRUE(s.SetItem(0, &set));
    // Setting an empty text succeeds, but the item gets the placeholder caption instead of a blank
    // one.
    EXPECT_EQ(s.GetItemAt(0)->caption, CString("未知"));
}

TEST_F(CoolTabTest, ASecondFixedStartItemWithTheSameImageAndCaptionIsRefused) {
    CNuvCoolTab& s = Strip(0);
    EXPECT_EQ(s.InsertItem(kCoolTabFixedStart, 0, "Left", 0x8000, 0), 0);
    // The caption is compared without regard to case, so "LEFT" with the same image is a duplicate
    // and gives -1. With another image, as in the next call, the same caption is accepted.
    EXPECT_EQ(s.InsertItem(kCoolTabFixedStart, 0, "LEFT", 0x8000, 0), -1);
    EXPECT_EQ(s.InsertItem(kCoolTabFixedStart, 0, "LEFT", 0x10, 0), 1);
    // Fixed items are kept apart from the tabs and do not count as such.
    EXPECT_EQ(s.GetItemCount(), 0);
    EXPECT_TRUE(s.HasFixedItemId(0x10));
}

TEST_F(CoolTabTest, TabsThatFitShowNoArrowsAndTheRightArrowListsExactlyTheHiddenTabs) {
    CNuvCoolTab& s = Strip(6, kTabBottom, 880);
    EXPECT_EQ(s.GetRightArrowIndex(), -1);
    EXPECT_EQ(s.GetLeftArrowIndex(), -1);
    s.MoveWindow(0, 0, 260, 24);
    s.Layout();
    // The right arrow's index is the first tab that no longer fits, and -1 when all of them do.
    const int hidden = s.GetRightArrowIndex();
    ASSERT_GT(hidden, 0);
    ASSERT_LT(hidden, 6);
    EXPECT_TRUE(s.GetItemAt(hidden)->rect.IsRectEmpty());
    EXPECT_FALSE(s.GetItemAt(hidden - 1)->rect.IsRectEmpty());
    // Tab 0 is selected so that the selection is not among the hidden tabs, which is why no line
    // of the popup may be checked.
    s.SetCurSel(0, TRUE);
    s.Layout();
    // Popup ids are the tab index plus one. If tab 3 were the first hidden one, the popup would
    // list tabs 3, 4 and 5 with ids 4, 5 and 6, and the answer 5 would select tab 4.
    AnswerMenus(static_cast<UINT>(hidden + 2));  // the second hidden tab
    parent.notes.clear();
    SimulateClick(&s, s.GetRightArrowRect().CenterPoint());
    ASSERT_EQ(menu.size(), static_cast<size_t>(6 - hidden));
    CString first;
    // The shown number also counts from one and stands before the caption, as in "4、标签03" for tab
    // 3.
    first.Format("%i、%s", hidden + 1, s.GetItemAt(hidden)->caption.GetString());
    EXPECT_EQ(menu[0].text, first);
    EXPECT_EQ(menu[0].id, static_cast<UINT>(hidden + 1));
    for (const MenuLine& line : menu) EXPECT_FALSE(line.checked);
    ASSERT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(parent.notes[0].wParam, static_cast<WPARAM>(hidden + 1));
    EXPECT_EQ(parent.notes[0].code, -1);
    EXPECT_EQ(s.GetCurSel(), hidden + 1);
    // The chosen tab is laid out now.
    s.Layout();
    EXPECT_FALSE(s.GetItemAt(hidden + 1)->rect.IsRectEmpty());
}

TEST_F(CoolTabTest, SelectingAHiddenTabScrollsItIntoTheRowWithTheFitReserve) {
    // Runs once without and once with the add button, because the button enlarges the space kept
    // free after the last tab.
    for (DWORD add : {0u, static_cast<DWORD>(kTabAddButton)}) {
        CNuvCoolTab& s = Strip(12, kTabBottom | add, 300);
        s.SetCurSel(11);
        s.Layout();
        const CRect tab = s.GetItemAt(11)->rect;
        EXPECT_FALSE(tab.IsRectEmpty()) << add;
        CRect client;
        s.GetClientRect(&client);
        // The reserve is 16 pixels, or 48 with the add button. In a client area 300 wide the
        // selected tab must end at 284 or 252 at the latest.
        EXPECT_LE(tab.right + (add ? 48 : 16), client.right) << add;
        EXPECT_GT(s.GetFirstVisible(), 0) << add;
        // The left arrow reports the first visible tab once the row is scrolled; unscrolled it
        // gives -1, as the fitting strip above shows.
        EXPECT_EQ(s.GetLeftArrowIndex(), s.GetFirstVisible()) << add;
    }
}

TEST_F(CoolTabTest, ClicksSelectAndNotifyAgainOnlyWithTheNotifyAgainKind) {
    CNuvCoolTab& s = Strip(3);
    SimulateClick(&s, Centre(1));
    ASSERT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(parent.notes[0].message, g_uMsgTabActivated);
    EXPECT_EQ(parent.notes[0].wParam, 1u);
    EXPECT_EQ(parent.notes[0].code, -1);
    EXPECT_EQ(parent.notes[0].strip, StripHandle());
    EXPECT_EQ(s.GetCurSel(), 1);
    // A click on the tab that is already selected sends nothing, so the count stays at 1 until the
    // flag below is set on the item.
    SimulateClick(&s, Centre(1));
    EXPECT_EQ(parent.notes.size(), 1u);
    s.GetItemAt(1)->kind |= kCoolTabNotifyAgain;
    SimulateClick(&s, Centre(1));
    EXPECT_EQ(parent.notes.size(), 2u);
    SimulateDoubleClick(&s, Centre(2));
    // Only the last note is checked: a double click ends with code -2, and it selects the tab as
    // well.
    EXPECT_EQ(parent.notes.back().code, -2);
    EXPECT_EQ(s.GetCurSel(), 2);
}

TEST_F(CoolTabTest, ARightClickSelectsTheTabAndReportsTheOldSelectionOrMinusSevenOffTheTabs) {
    CNuvCoolTab& s = Strip(3);
    s.SetCurSel(0);
    // The strip acts on the press of the right button, although the message it sends is named
    // after the release.
    SimulateMouseDown(&s, Centre(2), VK_RBUTTON);
    ASSERT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(parent.notes[0].message, g_uMsgTabRightButtonUp);
    EXPECT_EQ(parent.notes[0].wParam, 2u);
    // The code is the selection from before the click, 0, while wParam is the tab under the mouse,
    // which is already selected when the call returns.
    EXPECT_EQ(parent.notes[0].code, 0);
    EXPECT_EQ(s.GetCurSel(), 2);
    // A point inside the strip but to the right of its three tabs. Both fields then hold -7, and
    // wParam is cast back to int because it is unsigned.
    SimulateMouseDown(&s, CPoint(590, 12), VK_RBUTTON);
    ASSERT_EQ(parent.notes.size(), 2u);
    EXPECT_EQ(static_cast<int>(parent.notes[1].wParam), -7);
    EXPECT_EQ(parent.notes[1].code, -7);
    // The release asks the window around the strip for no context menu.
    SimulateMouseUp(&s, Centre(1), VK_RBUTTON);
    // By default Windows turns the release of the right button into WM_CONTEXTMENU and passes it
    // up to the parent, where it would appear as a third note.
    EXPECT_EQ(parent.notes.size(), 2u);
}

TEST_F(CoolTabTest, TheStyleItemGivesTheTabFontReadAtEachLayoutAndAnOwnTabFontComesFirst) {
    auto font = [](int height) {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfCharSet = GB2312_CHARSET;
        // The size of the literal includes its closing zero, so the face name is terminated.
        std::memcpy(lf.lfFaceName, "宋体", sizeof "宋体");
        auto made = std::make_unique<CFont>();
        made->CreateFontIndirect(&lf);
        return made;
    };
    CNuvCoolTab& s = Strip(1);
    auto width = [&] {
        s.Layout();
        return s.GetItemAt(0)->rect.Width();
    };
    // The style item takes over the font, so the strip reaches the font only through the item.
    CEnvValueItem style(2028, font(12), "页面Tab标签文本");
    s.SetTabStyle(&style);
    EXPECT_EQ(s.GetTabStyle(), &style);
    const int small = width();
    // Replaces the font inside the item while the strip still holds the same item. A strip that
    // had kept the old font would go on measuring with it.
    style.ReplaceFont(font(28));
    const int large = width();
    EXPECT_GT(large, small) << "the item's new font is used without a new SetTabStyle";
    const std::unique_ptr<CFont> own = font(12);
    // With the style's font still at 28, the width falls back to the small one, so the strip's own
    // font wins. Only a plain pointer is passed and the test remains the owner.
    s.SetTabFont(own.get());
    EXPECT_EQ(width(), small);
}

TEST_F(CoolTabTest, AnEmptyStripHasNoIdealRectangle) {
    CNuvCoolTab& s = Strip(0);
    // Not empty at first, so the check proves that the failing call clears it.
    CRect rect(1, 1, 5, 5);
    EXPECT_FALSE(s.GetIdealRect(&rect));
    EXPECT_TRUE(rect.IsRectEmpty());
    s.InsertItem(0, 0, "一", -1, 0);
    ASSERT_TRUE(s.GetIdealRect(&rect));
    EXPECT_GT(rect.Height(), 0);
}

TEST_F(CoolTabTest, OnlyAMultiRowStripAddsAQuarterToItsItemHeight) {
    // "A" measured in the tab font, plus 4: the height of a plain strip's item.
    const int plain = Strip(3).CalcItemSize().cy;
    // The plain height was read before this call, which destroys the first strip.
    const int multi = Strip(3, kTabBottom | kTabMultiRow).CalcItemSize().cy;
    // The quarter is an integer division: a height of 18 would grow by 4 to 22.
    EXPECT_EQ(multi, plain + plain / 4);
}

TEST_F(CoolTabTest, TenMultiRowTabsTakeTwoRowsOnlyOnASmallScreen) {
    // The metric is set for the whole process, so it is saved here and put back at the end;
    // otherwise later tests would run with the last screen width.
    const int saved = GetSystemMetrics(SM_CXSCREEN);
    // Ten tabs need two rows on a screen 800 wide and one on a screen of 1024, although the strip
    // itself is 600 wide both times.
    for (auto [screen, rows] : {std::pair{800, 2}, {1024, 1}}) {
        SetSystemMetric(SM_CXSCREEN, screen);
        CNuvCoolTab& s = Strip(10, kTabBottom | kTabMultiRow);
        s.CalcItemSize();
        s.Layout();
        EXPECT_EQ(s.GetRows(), rows) << screen;
        // Every tab is laid out in one of the rows.
        std::set<int> tops;
        // Tabs in the same row share their top, so the number of different tops is the number of
        // rows really used.
        for (int i = 0; i < 10; ++i) tops.insert(s.GetItemAt(i)->rect.top);
        EXPECT_EQ(static_cast<int>(tops.size()), rows) << screen;
    }
    SetSystemMetric(SM_CXSCREEN, saved);
}

TEST_F(CoolTabTest, ListModeOnOffOnShowsAndHidesTheListAndKeepsTheTabs) {
    CNuvCoolTab& s = Strip(3);
    ASSERT_TRUE(s.SetListMode(TRUE));
    ASSERT_NE(s.GetListBox(), nullptr);
    EXPECT_TRUE(s.GetListBox()->IsWindowVisible());
    // While the list is shown the strip counts no tabs. They are back when list mode ends, with
    // their order and data.
    EXPECT_EQ(s.GetItemCount(), 0);
    EXPECT_TRUE(s.SetListMode(FALSE));
    // The list box is hidden and not destroyed, so it can still be asked for and is shown again by
    // the next switch.
    EXPECT_FALSE(s.GetListBox()->IsWindowVisible());
    EXPECT_EQ(s.GetItemCount(), 3);
    EXPECT_TRUE(s.SetListMode(TRUE));
    EXPECT_TRUE(s.GetListBox()->IsWindowVisible());
    s.SetListMode(FALSE);
    // Tab 2 still carries its 100 + 2 after two rounds through list mode.
    EXPECT_EQ(s.GetItemAt(2)->data, 102);
}

// A strip whose tab order is kept in an ini section. The file lies in a scratch folder of the
// test, so keys appear there only once the strip has written its group.
class CoolTabGroupTest : public CoolTabTest {
protected:
    void SetUp() override {
        // The base class creates the parent window that Strip needs.
        CoolTabTest::SetUp();
        file = testsupport::MakeScratchDir("cooltab-group") + "WindowTab.ini";
    }
    CNuvCoolTab& GroupStrip() {
        CNuvCoolTab& s = Strip(0);
        // One fixed item and three tabs. The last argument is the page, and 乙 has an empty one on
        // purpose, so that the tests can see it left out of the written group.
        s.InsertItem(kCoolTabFixedStart, 0, "固定", 1, 0, 0, "fixed.page");
        s.InsertItem(0, 0, "甲", -1, 1, 0, "a.page");
        s.InsertItem(0, 1, "乙", -1, 2, 0, "");
        s.InsertItem(0, 2, "丙", -1, 3, 0, "c.page");
        s.SetPageGroup(file.c_str(), "组一");
        s.Layout();
        return s;
    }
    std::vector<CString> Keys() {
        std::vector<CString> keys;
        // Gives the key names of the group's section in file order, which is the order the strip
        // wrote them in.
        GetIniKeyNames("组一", keys, file.c_str());
        return keys;
    }
    void Drag(CPoint from, CPoint to) {
        SimulateMouseDown(strip.get(), from);
        // The move goes halfway to the target and one pixel down, so the mouse really moves even
        // when both points have the same x. From x 10 to 50 it passes 30.
        SimulateMouseMove(strip.get(), CPoint(from.x + (to.x - from.x) / 2, from.y + 1));
        SimulateMouseUp(strip.get(), to);
    }
    std::string file;
};

TEST_F(CoolTabGroupTest, DraggingTheLastTabFirstRewritesTheGroupAndTheSelectionFollowsItsTab) {
    CNuvCoolTab& s = GroupStrip();
    // 乙 is selected and not the dragged tab, so the test shows that the selection follows the tab
    // and not the index.
    s.SetCurSel(1);
    Drag(Centre(2), Centre(0));
    EXPECT_EQ(s.GetItemAt(0)->caption, CString("丙"));
    EXPECT_EQ(s.GetItemAt(1)->caption, CString("甲"));
    // The order 甲, 乙, 丙 becomes 丙, 甲, 乙, so the selected 乙 moves from 1 to 2.
    EXPECT_EQ(s.GetCurSel(), 2);
    EXPECT_EQ(s.GetCurItem()->caption, CString("乙"));
    const std::vector<CString> keys = Keys();
    // Four items but three keys: the fixed item comes first, then the tabs in their new order,
    // without 乙, which has no page.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], CString("固定"));
    EXPECT_EQ(keys[1], CString("丙"));
    EXPECT_EQ(keys[2], CString("甲"));
    // A drag that moves a tab is not a click, and the selected tab stays the same, so the parent
    // hears nothing.
    EXPECT_TRUE(parent.notes.empty());
}

TEST_F(CoolTabGroupTest, ADragOntoItsOwnTabOrWithoutMovementWritesNoGroupAndActsAsAClick) {
    CNuvCoolTab& s = GroupStrip();
    // Moves by two pixels and ends on the same tab, which counts as a click on it.
    Drag(Centre(1), Centre(1) + CPoint(2, 0));
    SimulateClick(&s, Centre(2));
    EXPECT_TRUE(Keys().empty());
    ASSERT_EQ(parent.notes.size(), 2u);
    EXPECT_EQ(parent.notes[0].wParam, 1u);
    EXPECT_EQ(parent.notes[1].wParam, 2u);
}

TEST(CoolTabArchiveTest, OnlyTheTabsBesideTheSelectionAreStored) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    // The strip here never gets a window, so storing depends on its items alone. The stored list
    // is what remains after the selected tab is left out; with -1 nothing is left out.
    struct Case {
        const char* name;
        int tabs, selected;
        std::vector<CString> stored;
    } cases[] = {
        {"one tab: a single zero byte", 1, 0, {}},
        {"middle selected", 3, 1, {"甲", "丙"}},
        {"none selected", 3, -1, {"甲", "乙", "丙"}},
    };
    const char* names[] = {"甲", "乙", "丙"};
    for (const Case& c : cases) {
        CNuvCoolTab s(kTabBottom);
        for (int i = 0; i < c.tabs; ++i) s.InsertItem(0, i, names[i], -1, 0);
        s.SetCurSel(c.selected, TRUE);
        const std::string bytes = testsupport::StoreBytes(s);
        CMemFile memory(bytes);
        CArchive ar(&memory, CArchive::load);
        // Starts with a value the archive would not hold here, so the check proves that the byte
        // was really read.
        BYTE has = 9;
        ar >> has;
        if (c.stored.empty()) {
            EXPECT_EQ(has, 0) << c.name;
            // The only tab is the selected one, so nothing is left to store and neither a count
            // nor captions follow the zero byte.
            EXPECT_EQ(bytes.size(), 1u) << c.name;
            continue;
        }
        LONG count = 0;
        ar >> count;
        // The count has to be right before the loop starts, or the reads below would run past the
        // stored tabs or stop short of them.
        ASSERT_EQ(count, static_cast<LONG>(c.stored.size())) << c.name;
        for (const CString& expected : c.stored) {
            CString caption;
            BYTE page = 9;
            // Each tab is stored as its caption followed by one byte, which is 0 for these tabs
            // without a page.
            ar >> caption >> page;
            EXPECT_EQ(caption, expected) << c.name;
            EXPECT_EQ(page, 0) << c.name;
        }
    }
}

TEST(CoolTabArchiveTest, AStripWithGapsStoresItsRealTabsOnly) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    CNuvCoolTab s(kTabBottom);
    s.InsertItem(0, 0, "甲", -1, 0);
    // Leaves positions 1 and 2 as gaps, so the strip spans four positions while the stored count
    // is 2.
    s.InsertItem(0, 3, "丁", -1, 0);
    CMemFile memory(testsupport::StoreBytes(s));
    CArchive ar(&memory, CArchive::load);
    BYTE has = 0;
    LONG count = 0;
    ar >> has >> count;
    EXPECT_EQ(has, 1);
    EXPECT_EQ(count, 2);
}

// A line holds up to two bytes. In "A中" the A stands alone, because a second byte would be the
// first half of 中, while "ABC" is split into "AB" and "C".
TEST(CoolTabCaptionTest, VerticalCaptionsNeverSplitADoubleByteCharacter) {
    struct Case {
        const char* text;
        std::vector<CString> lines;
    } cases[] = {
        {"A中", {"A", "中"}},
        {"AB中", {"AB", "中"}},
        {"中文", {"中", "文"}},
        {"ABC", {"AB", "C"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitVerticalCaption(c.text), c.lines) << c.text;
}

}  // namespace

namespace {

// Each test gets its own program folder, from which the strip reads its skin settings and images.
// The folder is a global setting, so TearDown resets it.
class CoolTabSkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        m_home = testsupport::MakeScratchDir("cooltab-skin");
        SetProgramFolder(m_home.c_str());
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "tabs", WS_POPUP | WS_VISIBLE, 0, 0, 900, 300, nullptr, nullptr));
    }
    void TearDown() override { SetProgramFolder(""); }
    // The drawing calls of a bottom strip with two tabs, the first selected.
    std::vector<DcRecord> Draw(const char* skin, const char* second = "乙") {
        // The settings are written before the strip is made and stay in the folder. Without a skin
        // nothing is written, so a test that compares both has to draw the plain strip first.
        if (skin) testsupport::WriteFileBytes(m_home + "Setting/AdvanceFile.cfg", skin);
        CNuvCoolTab strip(kTabBottom);
        EXPECT_TRUE(strip.Create(&parent, WS_CHILD | WS_VISIBLE, 5));
        strip.MoveWindow(0, 0, 300, 24);
        strip.InsertItem(0, 0, "甲", -1, 0);
        strip.InsertItem(0, 1, second, -1, 0);
        strip.SetCurSel(0, TRUE);
        // Records the drawing calls with their texts, colours and arguments. The list is returned
        // by value and outlives the DC.
        CRecordingDC dc(300, 24);
        strip.DrawTo(&dc);
        return dc.Calls();
    }
    // Picks the calls of one operation and keeps their order.
    static std::vector<DcRecord> Only(const std::vector<DcRecord>& calls, const char* op) {
        std::vector<DcRecord> out;
        for (const DcRecord& call : calls)
            if (call.op == op) out.push_back(call);
        return out;
    }
    std::string m_home;
    CWnd parent;
};

TEST_F(CoolTabSkinTest, LookValueTwoTakesOnlyTheTextColoursFromTheSkin) {
    const auto classic = Draw(nullptr);
    const auto skinned = Draw("[Tab设置]\r\n页签使用高级模式显示=2\r\n标准文本颜色=1,2,3\r\n鼠标按下文本颜色=4,5,6\r\n");
    // The same number of fills as without a skin: value 2 leaves the way the background is drawn
    // alone.
    EXPECT_EQ(Only(classic, "FillSolidRect").size(), Only(skinned, "FillSolidRect").size());
    const auto texts = Only(skinned, "DrawText");
    ASSERT_GE(texts.size(), 3u);
    // The unselected tab in the standard colour, the selected one on top in the pressed colour.
    bool standard = false, pressed = false;
    for (const DcRecord& call : texts) {
        // Looks for one matching call among all of them, because a caption may be drawn more than
        // once and in more than one colour.
        standard |= call.text == CString("乙") && call.textColor == RGB(1, 2, 3);
        pressed |= call.text == CString("甲") && call.textColor == RGB(4, 5, 6);
    }
    EXPECT_TRUE(standard);
    EXPECT_TRUE(pressed);
    for (const DcRecord& call : Only(classic, "DrawText")) {
        if (call.text == CString("乙")) {
            // The standard colour of an unselected tab when no skin file exists.
            EXPECT_EQ(call.textColor, RGB(247, 243, 233));
        }
    }
}

TEST_F(CoolTabSkinTest, OnEightBitsPerPixelTheGradientsAreSolidFills) {
    testsupport::WriteFileBytes(m_home + "Setting/AdvanceFile.cfg",
                                "[Tab设置]\r\n页签使用高级模式显示=1\r\n背景开始颜色=255,255,255\r\n"
                                "背景终止颜色=0,0,0\r\n背景方向=0\r\n");
    CNuvCoolTab strip(kTabBottom);
    ASSERT_TRUE(strip.Create(&parent, WS_CHILD | WS_VISIBLE, 5));
    strip.MoveWindow(0, 0, 120, 24);
    // From white at the top to black at the bottom on a true-colour DC ...
    CRecordingDC colour(120, 24);
    strip.DrawTo(&colour);
    // More than 20 fills for a strip 24 high: the gradient is drawn in many thin bands.
    EXPECT_GT(colour.CallsOf("FillSolidRect").size(), 20u);
    // ... one white fill on a monochrome one.
    CClientDC screen(&strip);
    CDC mono;
    ASSERT_TRUE(mono.CreateCompatibleDC(&screen));
    CBitmap bits;
    // A new memory DC has a bitmap of one pixel, so one of the strip's size with one bit per pixel
    // is selected to give it room to draw.
    ASSERT_TRUE(bits.CreateBitmap(120, 24, 1, 1, nullptr));
    CBitmap* old = mono.SelectObject(&bits);
    ASSERT_LE(mono.GetDeviceCaps(BITSPIXEL), 8);
    // Painted black first, so a white pixel afterwards must come from the strip.
    mono.FillSolidRect(0, 0, 120, 24, RGB(0, 0, 0));
    strip.DrawTo(&mono);
    // Row 20 of 24 would be near the black end of a gradient. White there shows that the whole
    // area was filled with the start colour.
    EXPECT_EQ(mono.GetPixel(60, 20), RGB(255, 255, 255));
    // A bitmap must not be destroyed while it is selected, so the old one goes back in first.
    mono.SelectObject(old);
}

TEST_F(CoolTabSkinTest, ALongHorizontalCaptionIsCutToItsTabWithAnEllipsis) {
    // Equal widths keep the first tab from growing with its long caption, which forces the cut.
    CNuvCoolTab strip(kTabBottom | kTabEqualWidths);
    ASSERT_TRUE(strip.Create(&parent, WS_CHILD | WS_VISIBLE, 5));
    strip.MoveWindow(0, 0, 300, 24);
    strip.InsertItem(0, 0, "上证A股上证A股上证A股上证A股上证A股", -1, 0);
    strip.InsertItem(0, 1, "乙", -1, 0);
    strip.InsertItem(0, 2, "丙", -1, 0);
    CRecordingDC dc(300, 24);
    strip.DrawTo(&dc);
    const CString caption = strip.GetItemAt(0)->caption;
    // Guards the loop: if no drawn text began with the caption, its checks would pass without
    // having run.
    bool cut = false;
    for (const DcRecord& call : dc.CallsOf("DrawText")) {
        // Four bytes are the first two characters, which none of the other captions starts with.
        if (call.text.Left(4) != CString("上证")) continue;
        cut = true;
        ASSERT_EQ(call.text.Right(3), CString("...")) << call.text;
        // Whole characters of the caption before the dots.
        const CString kept = call.text.Left(call.text.GetLength() - 3);
        EXPECT_LT(kept.GetLength(), caption.GetLength());
        EXPECT_EQ(caption.Left(kept.GetLength()), kept);
        // Walks the kept text by whole characters: a lead byte from 0x81 up counts two bytes,
        // anything else one. Had the cut left half a character at the end, the walk would
        // overshoot and end one past the length.
        int at = 0;
        while (at < kept.GetLength()) at += static_cast<unsigned char>(kept[at]) >= 0x81 ? 2 : 1;
        EXPECT_EQ(at, kept.GetLength()) << "no half character";
    }
    EXPECT_TRUE(cut);
}

TEST_F(CoolTabSkinTest, OnlyIndicatorAndTemplateItemsRememberTheirPlaceWhenClicked) {
    // The settings file is written into this folder when an item is clicked, so the folder has to
    // exist first.
    std::filesystem::create_directories(m_home + "Setting");
    CNuvCoolTab strip(kTabBottom);
    ASSERT_TRUE(strip.Create(&parent, WS_CHILD | WS_VISIBLE, 5));
    strip.MoveWindow(0, 0, 400, 24);
    strip.AddLinkItem(0, "链接", "");  // a link without a command fails
    strip.AddFixedItems(0x2000000, nullptr);
    strip.InsertItem(0, 0, "甲", -1, 0);
    const CString file = GetDirectory(DIR_SETTING) + "AdvanceFile.cfg";
    // Reads the stored place again on each call and gives "none" while the key is missing, so
    // nothing written can be told from a written 0.
    auto place = [&] { return GetIniStringDefault("Tab设置", "K线图里TAB选中项位置", file, "none"); };
    strip.Layout();
    // The link is fixed item 0 and the item from AddFixedItems is 1; the tab does not count among
    // them.
    ASSERT_EQ(strip.GetFixedItemCount(), 2);
    SimulateClick(&strip, strip.GetFixedItem(0)->rect.CenterPoint());
    EXPECT_EQ(place(), CString("none")) << "a failed link item";
    strip.Layout();
    SimulateClick(&strip, strip.GetFixedItem(1)->rect.CenterPoint());
    // The stored place is the index of the clicked fixed item.
    EXPECT_EQ(place(), CString("1"));
}

TEST_F(CoolTabSkinTest, WithoutSkinFilesThereAreNoArrowsButTheFitReserveStays) {
    CNuvCoolTab strip(kTabBottom | kTabAddButton | kTabCloseButtons);
    ASSERT_TRUE(strip.Create(&parent, WS_CHILD | WS_VISIBLE, 5));
    strip.MoveWindow(0, 0, 200, 24);
    for (int i = 0; i < 6; ++i) strip.InsertItem(0, i, "标签标签", -1, 0);
    strip.Layout();
    const int hidden = strip.GetRightArrowIndex();
    ASSERT_GT(hidden, 0);
    EXPECT_TRUE(strip.GetRightArrowRect().Width() > 0);  // the arrow's place is kept for its menu
    const CRect last = strip.GetItemAt(hidden - 1)->rect;
    // The add button brings the larger reserve of 48, so in a strip 200 wide the last visible tab
    // must end at 152 or before, even though no arrow images exist.
    EXPECT_LE(last.right + 48, 200);
    EXPECT_FALSE(strip.HasTabImage());
}

}  // namespace

namespace {

TEST_F(CoolTabSkinTest, TheLeftItemShowsTheTreeArrowOfItsStateOnlyWhenTheFileExistsAndTheCodeSitsBelow) {
    std::filesystem::create_directories(m_home + "Face/1/images");
    // Only the image for the right arrow is written. The one for the left stays missing, which the
    // last step of the test needs.
    testsupport::WriteFileBytes(m_home + "Face/1/images/TreeRight.bmp",
                                skinfiles::Bmp24(16, 16, [](int, int) { return RGB(0, 0, 255); }));
    CNuvCoolTab strip(kTabTop);
    ASSERT_TRUE(strip.Create(&parent, WS_CHILD | WS_VISIBLE, 5));
    strip.MoveWindow(0, 0, 300, 24);
    strip.AddFixedItems(0x8000 | 0x1, nullptr);
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600001");
    strip.SetStock(code);
    // Draws the strip anew and returns the arrow drawings, known by their 16 by 16 target size. It
    // also checks on each call that the stock code is drawn, with or without an arrow.
    auto arrows = [&]() {
        CRecordingDC dc(300, 60);
        strip.DrawTo(&dc);
        std::vector<DcRecord> out;
        bool codeDrawn = false;
        for (const DcRecord& call : dc.Calls()) {
            if (call.op == "StretchBlt" && call.args[2] == 16 && call.args[3] == 16) out.push_back(call);
            codeDrawn |= call.op == "DrawText" && call.text == CString("600001");
        }
        EXPECT_TRUE(codeDrawn);
        return out;
    };
    const std::vector<DcRecord> right = arrows();  // data 0: the right arrow
    ASSERT_EQ(right.size(), 1u);
    const CRect item = strip.GetFixedItem(0)->rect;
    // The arrow is centred in the item both ways: in an item 40 wide it would start 12 pixels from
    // the left edge.
    EXPECT_EQ(right[0].args[0], item.left + (item.Width() - 16) / 2);
    EXPECT_EQ(right[0].args[1], item.top + (item.Height() - 16) / 2);
    // Data 1 asks for the other arrow. As its file is missing none is drawn, and the right arrow
    // does not take its place.
    strip.GetFixedItem(0)->data = 1;  // TreeLeft.bmp is missing
    EXPECT_TRUE(arrows().empty());
}

}  // namespace
