// The right-hand strip's tab strip: the tabs a page gets for its kind and its
// stock's market, the HTML-only option, and that a second call for the same
// page or a second tab of a command changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "pages/TabRight.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks which tabs a page kind and market produce, when a tab set is kept or rebuilt, and how the
// tabs are laid out. Most tests work on a CTabRight without a window and compare its captions or
// command numbers in tab order through the two helpers here. The settings file and the
// environment's option mask outlive a single tab object, so tests that change them put a value
// back at the end. The strip test creates a real parent window because it needs item rectangles
// and pictures.
std::vector<CString> Captions(const CTabRight& tabs) {
    std::vector<CString> captions;
    for (int i = 0; i < tabs.GetItemCount(); ++i) captions.push_back(tabs.GetItemAt(i)->caption);
    return captions;
}

// An item's data holds its command number, which makes the comparison independent of the captions.
std::vector<LPARAM> Commands(const CTabRight& tabs) {
    std::vector<LPARAM> commands;
    for (int i = 0; i < tabs.GetItemCount(); ++i) commands.push_back(tabs.GetItemAt(i)->data);
    return commands;
}

class TabRightTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scratch folder is set before a test body runs, so the option file is written and
        // looked up there rather than in a real installation.
        SetProgramFolder(testsupport::MakeScratchDir("tab_right").c_str());
    }
    void HtmlOnly(const char* value) {
        WritePrivateProfileString("选项", "右边小图只显示ie页面", value,
                                  (GetDirectory(DIR_SETTING) + "FilterMenu.cfg").GetString());
    }
};

TEST_F(TabRightTest, ThePageKindAndTheMarketChooseTheTabs) {
    struct Case {
        const char* name;
        int kind;
        WORD market;
        std::vector<LPARAM> commands;
        // The expected return value of SetPageKind, which is 1 only for the foreign exchange row;
        // the others expect 0.
        int result;
    } cases[] = {
        {"a stock's chart page: the cost tab last", 1, 0x1101, {40001, 40002, 40003, 40004, 40008}, 0},
        {"a stock's intraday page", 3, 0x1101, {40001, 40002, 40004}, 0},
        {"futures on an intraday page", 3, 0x4101, {40025, 40002}, 0},
        {"foreign exchange", 1, 0x8101, {40001, 40003}, 1},
        {"Hong Kong", 1, 0x2103, {40001, 40002, 40003, 40014, 40015, 40018, 40023}, 0},
        {"a Hong Kong share", 1, 0x2101, {40001, 40002, 40003, 40014, 40015, 40018, 40020}, 0},
        {"a foreign market", 1, 0x5101, {40025, 40002, 40003, 40024}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each row, because a strip that already has tabs keeps them when the
        // next market is of the same class.
        CTabRight tabs;
        EXPECT_EQ(tabs.SetPageKind(0, c.kind, c.market), c.result);
        EXPECT_EQ(Commands(tabs), c.commands);
    }
    CTabRight stock;
    stock.SetPageKind(0, 1, 0x1101);
    EXPECT_EQ(Captions(stock), (std::vector<CString>{"笔", "价", "势", "指", "成"}));
}

TEST_F(TabRightTest, TheCostTabGoesWhenTheCostIsDrawnOverTheChart) {
    CEnvironment* env = GetEnvironment();
    const ULONGLONG mask = env->GetOptionMask();
    // Only bit 0x200000 is changed and the other options stay as they were. The bit has to be set
    // before SetPageKind, which decides then whether to add tab 40008.
    env->ReplaceOptionMask(mask | 0x200000);
    CTabRight overlaid;
    overlaid.SetPageKind(0, 1, 0x1101);
    EXPECT_EQ(overlaid.FindTabById(40008), -1) << "the chart's overlay shows the cost";
    env->ReplaceOptionMask(mask & ~0x200000ULL);
    CTabRight tabs;
    tabs.SetPageKind(0, 1, 0x1101);
    // With the bit clear the cost tab is the fifth of five, at index 4.
    EXPECT_EQ(tabs.FindTabById(40008), 4) << "the window style's option word is another word";
    env->ReplaceOptionMask(mask);
}

TEST_F(TabRightTest, TheSamePageKeepsItsTabsAndAnotherMarketClassRebuildsThem) {
    CTabRight tabs;
    tabs.SetPageKind(0, 1, 0x1101);
    // Position -1 appends: the share's chart page has tabs 0 to 4, so this one lands at 5. It
    // serves as a marker that survives only if the tabs are not rebuilt.
    tabs.AddTab("预", 40036, -1);
    EXPECT_EQ(tabs.SetPageKind(0, 1, 0x1201), 0) << "the same class";
    EXPECT_EQ(tabs.FindTabById(40036), 5) << "tabs kept";
    // The command is already present, so the requested position 0 is ignored and the count stays
    // at 6.
    EXPECT_EQ(tabs.AddTab("预", 40036, 0), 1);
    EXPECT_EQ(tabs.GetItemCount(), 6) << "a command has one tab";
    tabs.SetPageKind(0, 1, 0x4101);
    // Moving from 0x1201 to 0x4101 changes the market class, so the rebuild drops the marker and
    // puts 40025 first.
    EXPECT_EQ(tabs.FindTabById(40036), -1);
    EXPECT_EQ(tabs.FindTabById(40025), 0);
}

TEST_F(TabRightTest, TheHtmlOnlyOptionLeavesTheHtmlTabAlone) {
    HtmlOnly("1");
    CTabRight tabs;
    EXPECT_EQ(tabs.SetPageKind(0, 1, 0x1101), 0);
    // One tab replaces the five that the same kind and market give without the option.
    EXPECT_EQ(Captions(tabs), std::vector<CString>{"网"});
    HtmlOnly("0");
}

TEST_F(TabRightTest, WithoutAHostNothingIsMadeOrRemoved) {
    CTabRight tabs;
    EXPECT_EQ(tabs.CreatePanel(nullptr, 40036, -1), nullptr);
    EXPECT_EQ(tabs.GetItemCount(), 0);
    tabs.AddTab("笔", 40001, -1);
    // Without a host the removal returns 0 and leaves the tab in place, though the command exists.
    EXPECT_EQ(tabs.RemoveTab(40001), 0);
    EXPECT_EQ(tabs.GetItemCount(), 1);
}

}  // namespace

// The strip starts with its fixed item 左 and lays its tabs 3 pixels into
// each other, where the strip's own spacing leaves them side by side.
TEST(TabRightStrip, TheLeftItemComesFirstAndTheTabsOverlapByThreePixels) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    SetProgramFolder(testsupport::MakeScratchDir("tab_right_strip").c_str());
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "strip", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, nullptr, nullptr));
    CTabRight tabs;
    ASSERT_TRUE(tabs.Create(&parent, WS_CHILD | WS_VISIBLE, 7));
    tabs.MoveWindow(0, 0, 400, 24);
    tabs.SetPageKind(0, 1, 0x1101);
    // Rectangles are read only after the strip has been sized, filled and laid out.
    tabs.Layout();
    ASSERT_EQ(tabs.GetFixedItemCount(), 1);
    const CoolTabItem* left = tabs.GetFixedItem(0);
    EXPECT_EQ(left->caption, "左");
    ASSERT_GE(tabs.GetItemCount(), 2);
    EXPECT_LT(left->rect.right, tabs.GetItemAt(0)->rect.left) << "the tabs follow the fixed item";
    // If one tab ends at x = 60, the next has to start at 57.
    for (int i = 1; i < tabs.GetItemCount(); ++i)
        EXPECT_EQ(tabs.GetItemAt(i)->rect.left, tabs.GetItemAt(i - 1)->rect.right - 3) << i;

    // Pictures of the strip beside a share, a futures contract and a Hong
    // Kong stock, each starting with the left item's arrow.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    // With the variable set the pictures go to that folder and remain available for viewing;
    // otherwise they go to a scratch folder.
    const std::string folder = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("right-tabs");
    tabs.MoveWindow(0, 0, 260, 24);
    for (const auto& [name, kind, market] : {std::tuple<const char*, int, WORD>{"stock", 1, 0x1101},
                                             {"futures", 3, 0x4901}, {"hk", 1, 0x2101}}) {
        tabs.SetPageKind(0, kind, market);
        // Each change of page replaces the tabs, so the first one is selected again before the
        // picture is drawn.
        tabs.SetCurSel(0, TRUE);
        tabs.Layout();
        EXPECT_TRUE(RenderWindowToPng(&tabs, (folder + "right-tabs-" + name + ".png").c_str())) << name;
    }
    parent.DestroyWindow();
}
