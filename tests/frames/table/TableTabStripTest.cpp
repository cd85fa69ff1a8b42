// The fixed items of the quote tables' tab strip: added once, the left item's
// toggle, the market menus they open and the objects the strip keeps.
#include <gtest/gtest.h>

#include <cstring>

#include "frames/ChildFrame.h"
#include "app/MainProfile.h"
#include "app/PageRecord.h"
#include "app/PageRecordWriter.h"
#include "grid/table/TableBaseWnd.h"
#include "grid/table/TableTabStrip.h"
#include "pages/ViewCutPage.h"
#include "tests/support/PopupTexts.h"
#include "tests/support/TestSupport.h"
#include "platform/Object.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestInput.h"
#include "platform/Path.h"
#include "app/DirectoryTable.h"
#include "tests/frames/reports/ReportFixture.h"

namespace {

// Stands in for the page frame and keeps the id of each command sent to it. The id is pushed
// before the base handler runs, so it is recorded whatever that handler does or returns.
class CommandFrame : public reporttest::TestPageFrame {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return reporttest::TestPageFrame::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

// Counts its live instances.
class CountedObject : public CObject {
public:
    CountedObject() { ++live; }
    ~CountedObject() override { --live; }
    static inline int live = 0;
};

// Fills one category slot of a market head with the name, command id and kind a menu is built
// from. The name field is cleared over 20 bytes and at most 19 are copied, so it stays terminated
// however long the name is.
void SetCategory(MarketInfo* market, int slot, const char* name, int32_t command, WORD kindType) {
    MarketHead& head = market->Head();
    std::memset(head.m_szCategoryNames[slot], 0, 20);
    std::strncpy(head.m_szCategoryNames[slot], name, 19);
    head.m_categoryIds[slot] = command;
    head.m_kinds[slot].m_wKindType = kindType;
    head.m_kinds[slot].m_nStockCount = 2;
    // The count only grows: slot 1 raises a count of 1 to 2, while filling slot 0 again leaves it
    // at 2.
    head.m_nKindCount = std::max<int16_t>(head.m_nKindCount, static_cast<int16_t>(slot + 1));
}

// Puts a strip on the bottom edge of a frame and replaces popup tracking, so that a click leaves
// the menu's texts in shown and the number of popups in menus. No real menu opens.
class TableTabStripTest : public reporttest::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        m_commandFrame = new CommandFrame;
        ASSERT_TRUE(m_commandFrame->Create(nullptr, "page2", WS_CHILD | WS_VISIBLE, RECT{0, 0, 880, 680}, m_main));
        // The strip is a child of m_frame, not of this frame. Commands reach the recorder because
        // it is made the current child frame.
        SetCurrentChildFrame(m_commandFrame);
        m_strip = std::make_unique<CTableTabStrip>(kTabBottom);
        ASSERT_TRUE(m_strip->Create(m_frame, WS_CHILD | WS_VISIBLE, 3));
        m_strip->MoveWindow(0, 600, 860, 24);
        // Returning 0 stands for a menu closed without a choice, so these tests see what a menu
        // offers and run none of its commands.
        SetPopupTracker([this](const PopupRequest& request) {
            shown = testsupport::PopupTexts(request);
            ++menus;
            return 0u;
        });
    }
    void TearDown() override {
        // The tracker holds this fixture's pointer, so it is removed before the members it writes
        // to go away. The strip follows while its parent window has yet to be torn down by the
        // base class.
        SetPopupTracker({});
        m_strip.reset();
        ReportFixture::TearDown();
    }
    // Clicks the fixed start item with the image value.
    void ClickFixed(int image) {
        // The item rectangles come from the layout, so it has to run after items are added and
        // before a click point is taken from them.
        m_strip->Layout();
        for (int i = 0; i < m_strip->GetFixedItemCount(); ++i)
            if (m_strip->GetFixedItem(i)->image == image) {
                SimulateClick(m_strip.get(), m_strip->GetFixedItem(i)->rect.CenterPoint());
                return;
            }
        ADD_FAILURE() << "no fixed item " << image;
    }
    CommandFrame* m_commandFrame = nullptr;
    std::unique_ptr<CTableTabStrip> m_strip;
    std::vector<CString> shown;
    int menus = 0;
};

TEST_F(TableTabStripTest, FixedItemsAreAddedOnceInTheirListsAndOrder) {
    // Bit order is not strip order: 0x8000 gives the first item, then come 0x1 and 0x10. 0x4000
    // goes to the separate list of end items, so four bits make three start items and one end
    // item. The second, identical call must add nothing.
    m_strip->AddFixedItems(0x8000 | 0x1 | 0x10 | 0x4000, nullptr);
    m_strip->AddFixedItems(0x8000 | 0x1 | 0x10 | 0x4000, nullptr);
    ASSERT_EQ(m_strip->GetFixedItemCount(), 3);
    EXPECT_EQ(m_strip->GetFixedItem(0)->caption, CString("左"));
    EXPECT_EQ(m_strip->GetFixedItem(1)->caption, CString("沪深"));
    EXPECT_EQ(m_strip->GetFixedItem(2)->caption, CString("外汇"));
    ASSERT_EQ(m_strip->GetFixedEndItemCount(), 1);
    EXPECT_EQ(m_strip->GetFixedEndItem(0)->icon, 43);
}

TEST_F(TableTabStripTest, TheObjectsOfTheTwoIconItemsAreKeptApartAndDeletedWithTheStrip) {
    // The strip takes over the object passed with each item. Each of the two bits has its own
    // place, so the second call must not replace or free the object of the first.
    m_strip->AddFixedItems(0x400000, new CountedObject);
    m_strip->AddFixedItems(0x200000, new CountedObject);
    EXPECT_EQ(CountedObject::live, 2);
    EXPECT_NE(m_strip->GetItemObject(0x400000), nullptr);
    EXPECT_NE(m_strip->GetItemObject(0x200000), nullptr);
    EXPECT_NE(m_strip->GetItemObject(0x400000), m_strip->GetItemObject(0x200000));
    // Nothing in the test deletes the two objects, so the count can return to 0 only if the
    // strip's destructor does.
    m_strip.reset();
    EXPECT_EQ(CountedObject::live, 0);
}

TEST_F(TableTabStripTest, TheLeftItemTogglesItsDataAndTellsThePageFrame) {
    // Without an information tree bar the main window says so in a box.
    MessageBoxRecorder boxes;
    m_strip->AddFixedItems(0x8000, nullptr);
    ClickFixed(0x8000);
    // The data value flips with each click, 0 to 1 and back to 0, and it is this item's whole
    // state.
    EXPECT_EQ(m_strip->GetFixedItem(0)->data, 1);
    ClickFixed(0x8000);
    EXPECT_EQ(m_strip->GetFixedItem(0)->data, 0);
    // The command goes out for both directions of the toggle, so two clicks give two. Counting
    // this one id lets the frame receive other commands without failing the test.
    EXPECT_EQ(std::count(m_commandFrame->commands.begin(), m_commandFrame->commands.end(), 29251u), 2);
    EXPECT_EQ(menus, 0);
}

TEST_F(TableTabStripTest, FuturesAndForexOpenTheKindsOfTheirMarketClasses) {
    // The helper is reused with other market codes: 0x5101 makes a futures market and 0x8101 a
    // forex one. Both exist before the first click, so each menu has to pick out its own class and
    // leave the other's kind out.
    MarketInfo* futures = AddShanghai(2, 0x5101, 1);
    SetCategory(futures, 0, "国际期货", 27001, 0x5101);
    MarketInfo* forex = AddShanghai(2, 0x8101, 1);
    SetCategory(forex, 0, "外汇行情", 28001, 0x8101);
    m_strip->AddFixedItems(0x8 | 0x10, nullptr);
    ClickFixed(0x8);
    EXPECT_EQ(shown, std::vector<CString>{"国际期货"});
    ClickFixed(0x10);
    EXPECT_EQ(shown, std::vector<CString>{"外汇行情"});
}

TEST_F(TableTabStripTest, TheShanghaiShenzhenItemWithItsKindLeavesTheIndexKindsOut) {
    MarketInfo* shanghai = AddShanghai(2);
    SetCategory(shanghai, 0, "上证指数", 26000, 0x1100);
    SetCategory(shanghai, 1, "上证A股", 26001, 0x1101);
    m_strip->AddFixedItems(0x1, nullptr);
    ClickFixed(0x1);
    EXPECT_EQ(shown, (std::vector<CString>{"上证指数", "上证A股"}));

    // A second strip is used so that its 0x1 item is created together with the 0x100000 bit. With
    // that bit kind 0x1100 drops out of the menu and 0x1101 stays; without it both were listed
    // above.
    CTableTabStrip other(kTabBottom);
    ASSERT_TRUE(other.Create(m_frame, WS_CHILD | WS_VISIBLE, 4));
    other.MoveWindow(0, 600, 860, 24);
    other.AddFixedItems(0x1 | 0x100000, nullptr);
    other.Layout();
    SimulateClick(&other, other.GetFixedItem(0)->rect.CenterPoint());
    EXPECT_EQ(shown, std::vector<CString>{"上证A股"});
}

}  // namespace

namespace {

// The editor, wizard and link hooks are plain functions that cannot carry a fixture pointer, so
// their inputs and answers live in globals. These outlast a test, and SetUp has to reset the
// recorded ones.
std::vector<CString> g_editorShown;
CString g_editorAnswer;
int g_editorResult = IDCANCEL;

// The entries are both input and output. They are copied first, so g_editorShown holds what the
// caller offered even when an answer replaces them. An empty answer hands the offered entries back
// unchanged.
int RecordingEditor(CWnd*, std::vector<CString>& entries, BOOL) {
    g_editorShown = entries;
    if (!g_editorAnswer.IsEmpty()) entries = {g_editorAnswer};
    return g_editorResult;
}

CString g_wizardName;
int Wizard(CWnd*, CString& name) {
    name = g_wizardName;
    return IDOK;
}

std::vector<CString> g_linksRun;
void RecordLink(const char* command, const char*, const char*) { g_linksRun.push_back(command); }

// The page records written back, with their forced flag.
std::vector<std::pair<CString, BOOL>> g_recordsWritten;
// A null record is logged as a readable name, so an unexpected one shows up in the failed
// comparison instead of crashing the recorder.
int RecordWrite(const PageRecord* record, BOOL force) {
    g_recordsWritten.push_back({record ? record->m_strFixedTabName : CString("<null>"), force});
    return 1;
}

// Runs the tab menu commands with the dialogs, the link runner and the page record writer replaced
// by recorders. The hooks are global, so TearDown undoes each of them.
class TabCommandTest : public reporttest::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        AddShanghai(3);
        g_editorShown.clear();
        g_editorAnswer.Empty();
        g_editorResult = IDOK;
        SetTabDefinitionEditor(&RecordingEditor);
        SetBlockWizardRunner(&Wizard);
        SetLinkCommandRunner(&RecordLink);
        g_linksRun.clear();
        g_recordsWritten.clear();
        // The setter hands back the writer in place until now. It is kept, because TearDown
        // restores that one rather than clearing the hook as it does for the others.
        m_previousWriter = SetPageRecordWriter(&RecordWrite);
    }
    void TearDown() override {
        SetPageRecordWriter(m_previousWriter);
        SetTabDefinitionEditor(nullptr);
        SetBlockWizardRunner(nullptr);
        SetLinkCommandRunner(nullptr);
        SetPopupTracker({});
        // A test that never calls Table() leaves the pointer null. Otherwise the window is
        // destroyed first, while the C++ object behind it still exists.
        if (m_table) m_table->DestroyWindow();
        m_table.reset();
        ReportFixture::TearDown();
    }
    // Creates the table for one market and shows its report. The reference points into m_table, so
    // it is good until the next call or TearDown.
    CTableBaseWnd& Table(CWnd* parent, WORD market) {
        CStockParam param;
        param.Zero();
        param.m_lId = 0x82;
        param.m_lKind = 0x100;
        param.m_code.m_wMarket = market;
        m_table = std::make_unique<CTableBaseWnd>();
        // The fatal ASSERT macros can only be used in functions returning void, so a failed
        // creation is reported here without stopping the helper.
        EXPECT_TRUE(m_table->Create(&param, CRect(0, 0, 800, 600), parent, 9));
        m_table->ShowReport(&param, nullptr, FALSE);
        return *m_table;
    }
    std::unique_ptr<CTableBaseWnd> m_table;
    PageRecordWriter m_previousWriter = nullptr;
};

TEST_F(TabCommandTest, SettingTheTabsOfAnOrdinaryPageShowsTheMarketNameAndStoresItsCode) {
    WriteSetting("ReportTab.ini", "[2000]\r\n港股=82;100;2101;\r\n");
    AddShanghai(2, 0x2101, 1);
    CTableBaseWnd& table = Table(m_frame, 0x2101);
    // No answer is set, so the editor returns the offered market name with IDOK. The command has
    // to turn that name back into the section code 2000 before storing it, and then load the tabs
    // of that section.
    static_cast<CTableTabStrip&>(table.GetTabStrip()).OnTabMenuCommand(kSetTabsCommand);
    EXPECT_EQ(g_editorShown, std::vector<CString>{"香港股市"});
    EXPECT_EQ(m_frame->PageRecordRef().m_strFixedTabName, CString("2000"));
    // The page's record goes back into the page registry at once, forced.
    EXPECT_EQ(g_recordsWritten, (std::vector<std::pair<CString, BOOL>>{{"2000", TRUE}}));
    ASSERT_EQ(table.GetTabStrip().GetItemCount(), 1);
    EXPECT_EQ(table.GetTabStrip().GetItemAt(0)->caption, CString("港股"));
}

TEST_F(TabCommandTest, TheBlockWizardAddsANewBlockOnceAsATab) {
    WriteSetting("ReportTab.ini", "[1000]\r\n自选板块=82;300;1101;自选板块\r\n");
    auto* page = new CViewCutPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_frame, 300));
    page->SetHostFlag(0x1000000, FALSE);
    CTableBaseWnd& table = Table(page, 0x1101);
    auto& strip = static_cast<CTableTabStrip&>(table.GetTabStrip());
    const std::vector<CString> before = table.GetTabEntries();
    g_wizardName = "自选板块";
    // The wizard returns a name that already has a tab, so the entries must stay as they were. The
    // existing entry has list kind 300 and a wizard entry gets 200, so the match cannot rest on
    // the whole line.
    strip.OnTabMenuCommand(kSetCategoriesCommand);
    EXPECT_EQ(table.GetTabEntries(), before);
    g_wizardName = "银行";
    strip.OnTabMenuCommand(kSetCategoriesCommand);
    ASSERT_EQ(table.GetTabEntries().size(), before.size() + 1);
    // The new entry carries the table's own market, 1101, and the block name twice: as the caption
    // and as the last field.
    EXPECT_EQ(table.GetTabEntries().back(), CString("银行=82;200;1101;银行"));
    EXPECT_EQ(strip.GetItemAt(strip.GetItemCount() - 1)->caption, CString("银行"));
}

TEST_F(TabCommandTest, DropDownTabsListTheirGroupOrTheBlocksOfTheirSectionAndShowTheChoice) {
    // Four kinds of tab: a plain one, one listing blocks of a block.def section, one listing the
    // tabs of another ini section, and one whose block section does not exist. The fifth field is
    // the drop-down kind and the sixth names the section.
    WriteSetting("ReportTab.ini",
                 "[1000]\r\n上证=82;100;1101;\r\n板块=82;200;1101;;400;行业\r\n分组=82;100;1101;;100;组\r\n"
                 "空类=82;200;1101;;400;没有\r\n[组]\r\n甲=82;100;1101;\r\n乙=82;100;1201;\r\n");
    testsupport::WriteFileBytes(path::ToNative((GetDirectory(DIR_BLOCK) + "block.def").GetString()),
                                "[行业]\r\n银行=\r\n钢铁=\r\n");
    CTableBaseWnd& table = Table(m_frame, 0x1101);
    auto& strip = static_cast<CTableTabStrip&>(table.GetTabStrip());
    const int blocksAt = strip.FindItemByText("板块", 0), groupAt = strip.FindItemByText("分组", 0);
    ASSERT_GE(blocksAt, 0);
    ASSERT_GE(groupAt, 0);
    EXPECT_EQ(strip.GetDropDownKind(strip.GetItemAt(strip.FindItemByText("上证", 0))), 0);
    // The fields are hexadecimal: 400 in the file reads as 1024, and the 100 of the group tab as
    // 256.
    EXPECT_EQ(strip.GetDropDownKind(strip.GetItemAt(blocksAt)), 1024);
    EXPECT_EQ(strip.GetDropDownKind(strip.GetItemAt(groupAt)), 256);
    strip.Layout();
    CoolTabItem* blocks = strip.GetItemAt(blocksAt);
    // The clicks below land 2 pixels inside the right edge, which hits the drop-down part only if
    // that part has a width.
    ASSERT_GT(blocks->dropWidth, 0);
    std::vector<CString> shown;
    POINT at{0, 0};
    // Answers count from 1, so 2 picks the second entry, 钢铁. The tracker captures this variable by
    // reference, and setting it to 0 later makes the next menu close without a choice.
    UINT answer = 2;
    SetPopupTracker([&](const PopupRequest& request) {
        shown = testsupport::PopupTexts(request);
        at = request.pt;
        return answer;
    });
    // The drop-down part: the block section read now, the choice shown.
    SimulateClick(&strip, CPoint(blocks->rect.right - 2, blocks->rect.CenterPoint().y));
    EXPECT_EQ(shown, (std::vector<CString>{"银行", "钢铁"}));
    CRect window;
    strip.GetWindowRect(&window);
    EXPECT_EQ(at.y, window.bottom);  // the table's strip is a top strip
    ASSERT_NE(table.GetCurrentReportTab(), nullptr);
    EXPECT_EQ(table.GetCurrentReportTab()->GetName32(), CString("钢铁"));
    EXPECT_EQ(table.GetCurrentReportTab()->GetListKind(), 0x200);

    strip.Layout();
    CoolTabItem* group = strip.GetItemAt(groupAt);
    answer = 0;
    SimulateClick(&strip, CPoint(group->rect.right - 2, group->rect.CenterPoint().y));
    EXPECT_EQ(shown, (std::vector<CString>{"甲", "乙"}));
    // The caption part selects the tab as any other.
    shown.clear();
    SimulateClick(&strip, CPoint(group->rect.left + 3, group->rect.CenterPoint().y));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(strip.GetCurSel(), groupAt);
    // A block tab whose section is missing has nothing to drop down.
    strip.Layout();
    CoolTabItem* empty = strip.GetItemAt(strip.FindItemByText("空类", 0));
    SimulateClick(&strip, CPoint(empty->rect.right - 2, empty->rect.CenterPoint().y));
    EXPECT_TRUE(shown.empty());
    // The marker follows the caption.
    CRecordingDC dc(800, 24);
    strip.DrawTo(&dc);
    bool marker = false;
    // The loop runs over all the draw calls and one match is enough, so other captions may come
    // before or after it.
    for (const DcRecord& call : dc.Calls()) marker |= call.op == "DrawText" && call.text == CString("板块 ▼");
    EXPECT_TRUE(marker);
}

TEST_F(TabCommandTest, OneExternalOrderProgramRunsAtOnceAndNoneGivesAnEmptyMenu) {
    const std::string profile = m_home + "CorvelStar.ini";
    // An entry without a command does not count as a program. That leaves 乙 as the only one, and
    // it runs without asking.
    testsupport::WriteFileBytes(profile, "[外部委托设置]\r\n甲=\r\n乙=trade.exe\r\n");
    SetMainProfilePath(profile.c_str());
    int menus = 0;
    // Starts at a count the menu cannot have here, so the final 0 shows that the tracker really
    // saw an empty menu.
    size_t items = 99;
    SetPopupTracker([&](const PopupRequest& request) {
        ++menus;
        items = static_cast<size_t>(request.menu->GetMenuItemCount());
        return 0u;
    });
    RunExternalOrderMenu(m_frame, 10, 10);
    EXPECT_EQ(g_linksRun, std::vector<CString>{"trade.exe"});
    EXPECT_EQ(menus, 0);
    // Only the file changes and the profile path is not set again, so the second call must read
    // the section afresh.
    testsupport::WriteFileBytes(profile, "[外部委托设置]\r\n甲=\r\n");
    RunExternalOrderMenu(m_frame, 10, 10);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(items, 0u);
    SetMainProfilePath("");
}

}  // namespace
