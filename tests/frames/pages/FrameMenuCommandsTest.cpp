// The main menu's commands and their update rules on a page frame: the
// page in front gets each command first, the frame runs the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/AnalysisDialogOpeners.h"
#include "platform/Time.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ExRightsChain.h"
#include "data/ExRightsMap.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "controls/SettingsSheetOpener.h"
#include "chart/framework/CompileDataHandlers.h"
#include "chart/framework/ConditionStockRequest.h"
#include "frames/FrameMenuCommands.h"
#include "info/InfoServiceDialogHooks.h"
#include "frames/InitialTransfer.h"
#include "comm/RequestSending.h"
#include "frames/ChangePasswordDialogHook.h"
#include "tests/support/MissingWindowNotices.h"
#include "chart/regions/CutBase.h"
#include "pages/ExRightsModes.h"
#include "pages/ViewReport.h"
#include "chart/panels/RightPanelMaker.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/ByteReader.h"
#include "platform/Path.h"
#include "platform/ui/MessageBox.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "controls/DlgWaitProgress.h"
#include "tests/comm/CommFixtures.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using pagetest::Description;

// A page that keeps its keystrokes and the commands that reach it, and
// runs none of them.
class KeyPage : public CViewCutPage {
public:
    std::vector<std::pair<UINT, LPARAM>> keys;
    std::vector<UINT> commands;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == WM_KEYDOWN) {
            keys.emplace_back(static_cast<UINT>(wParam), lParam);
            return TRUE;
        }
        return CViewCutPage::OnWndMsg(message, wParam, lParam, result);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// The update state of one item as the main window's routing leaves it.
struct ItemState : CCmdUI {
    explicit ItemState(UINT id, bool inMenu = true) {
        m_nID = id;
        if (inMenu) m_pMenu = this;  // any non-null menu: the item is a menu item
    }
};

class FrameMenuCommandsTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // Every case starts without connection channels: the ones the run's
        // first page frame made (with the communication plug-in beside the
        // tests, whose connect dialog waits for a trader) belong to whichever
        // case of the run came first.
        DestroyCommManager();
        savedOptions = GetEnvironment()->GetOptionMask();
        savedMode = ExRightsModeFromChain();
    }
    void TearDown() override {
        GetEnvironment()->ReplaceOptionMask(savedOptions);
        ApplyExRightsModeToChain(savedMode);
        DestroyCommManager();
        PageFixture::TearDown();
    }
    KeyPage* PageInFront(LONG kind, int mode, WORD market = 0x1101, const char* code = "600000") {
        auto* page = NewPage<KeyPage>(frame);
        page->SetPageRequest(Description(kind, 6, market, code));
        page->m_nContentKind = mode;
        frame->m_hCurrentPage = page->GetSafeHwnd();
        return page;
    }
    // The item after the main window's routing (page first, then frame).
    ItemState Update(UINT id) {
        ItemState state(id);
        state.DoUpdate(main, TRUE);
        return state;
    }
    void Menu(UINT id) { main->SendMessage(WM_COMMAND, id, 0); }
    bool Option(DWORD bits) { return GetEnvironment()->TestOptionMask(bits, 0) != 0; }

    ULONGLONG savedOptions = 0;
    int savedMode = 0;
    MessageBoxRecorder boxes;
};

TEST_F(FrameMenuCommandsTest, WithoutAPageTheChartItemsStayEnabled) {
    for (UINT id : {30012u, 30013u, 30014u, 29925u}) {
        ItemState state = Update(id);
        EXPECT_TRUE(state.m_bEnabled) << id;
    }
    // Items that need a page are disabled.
    EXPECT_FALSE(Update(29863).m_bEnabled);
    EXPECT_FALSE(Update(30040).m_bEnabled);
}

TEST_F(FrameMenuCommandsTest, AReportPageDisablesTheStockItems) {
    PageInFront(144, 1);
    for (UINT id : {30014u, 30012u, 29856u}) EXPECT_FALSE(Update(id).m_bEnabled) << id;
}

// 个股资料 on the stock information page would show what it shows: greyed
// there, offered on another information page.
TEST_F(FrameMenuCommandsTest, StockInformationIsGreyedOnItsOwnPage) {
    const struct {
        LONG content;
        bool enabled;
    } cases[] = {{96, false}, {6, true}};
    for (const auto& c : cases) {
        auto* page = NewPage<KeyPage>(frame);
        page->SetPageRequest(Description(80, c.content, 0x1101, "600000"));
        frame->m_hCurrentPage = page->GetSafeHwnd();
        EXPECT_EQ(Update(30014).m_bEnabled != 0, c.enabled) << c.content;
        page->DestroyWindow();
    }
}

TEST_F(FrameMenuCommandsTest, ItemsFollowTheChartModeInFront) {
    struct Case {
        int mode;
        UINT id;
        bool enabled;
    } cases[] = {
        {4, 30012, false}, {3, 30012, true},  {4, 30013, true},  {3, 30013, false}, {4, 30038, true},
        {1, 30038, false}, {4, 30082, true},  {1, 30082, false}, {3, 29937, true},  {1, 29937, false},
        {3, 29863, false}, {3, 29801, true},  {1, 29801, false}, {4, 30050, true},
        {3, 30050, false}, {1, 30050, false}, {3, 30065, true},  {7, 30065, true},  {1, 30065, false},
    };
    for (const Case& c : cases) {
        KeyPage* page = PageInFront(105, c.mode);
        EXPECT_EQ(Update(c.id).m_bEnabled != 0, c.enabled) << c.id << " in mode " << c.mode;
        page->DestroyWindow();
    }
}

// A chart whose Delete has something (or nothing) to take off.
class DeletableCut : public CCutBase {
public:
    bool items = false;
    bool HasItemsToDelete() override { return items; }
};

TEST_F(FrameMenuCommandsTest, ItemsWithNothingToActOnAreGreyed) {
    // Delete on a K-line: only with stocks laid over or system indicators.
    DeletableCut cut;
    for (const bool items : {false, true}) {
        KeyPage* page = PageInFront(105, 5);
        cut.items = items;
        page->m_pMainCut = &cut;
        EXPECT_EQ(Update(29863).m_bEnabled != 0, items);
        page->m_pMainCut = nullptr;
        page->DestroyWindow();
    }
    // The ex-rights modes on the quote board, which shows no chart.
    auto* report = NewPage<CViewReport>(frame);
    frame->m_hCurrentPage = report->GetSafeHwnd();
    for (UINT id : {29925u, 29926u, 29928u}) EXPECT_FALSE(Update(id).m_bEnabled) << id;
    report->DestroyWindow();
    PageInFront(105, 4);
    for (UINT id : {29925u, 29926u, 29928u}) EXPECT_TRUE(Update(id).m_bEnabled) << id;
}

// The title bar's tool buttons ask the same routing with no menu, the page
// in front as the frame's active view: the ex-rights button greys on the
// board exactly as the menu items do.
TEST_F(FrameMenuCommandsTest, ExRightsButtonsFollowTheMenuItemsRule) {
    auto state = [&](UINT id, bool inMenu) {
        ItemState ui(id, inMenu);
        ui.DoUpdate(main, FALSE);
        return !ui.m_bEnableChanged || ui.m_bEnabled;
    };
    auto* report = NewPage<CViewReport>(frame);
    frame->m_hCurrentPage = report->GetSafeHwnd();
    frame->SetActiveView(report);
    for (UINT id : {29925u, 29926u, 29928u}) {
        EXPECT_FALSE(state(id, false)) << id;
        EXPECT_FALSE(state(id, true)) << id;
    }
    KeyPage* chart = PageInFront(105, 4);
    frame->SetActiveView(chart);
    report->DestroyWindow();
    for (UINT id : {29925u, 29926u, 29928u}) {
        EXPECT_TRUE(state(id, false)) << id;
        EXPECT_TRUE(state(id, true)) << id;
    }
}

TEST_F(FrameMenuCommandsTest, MarksAndTextsFollowTheOptionsAndThePeriod) {
    KeyPage* page = PageInFront(105, 4);
    CStockParam request = page->GetPageRequest();
    request.m_lKind = 6;  // the daily period
    page->SetPageRequest(request);
    EXPECT_EQ(Update(29849).m_nCheck, 1);
    EXPECT_EQ(Update(29850).m_nCheck, 0);

    GetEnvironment()->SetOptionMask(0x100, 0);
    EXPECT_EQ(std::string(Update(29996).m_strText.GetString()), "关闭全屏显示\tALT+ENTER");
    GetEnvironment()->ClearOptionMask(0x100, 0);
    EXPECT_EQ(std::string(Update(29996).m_strText.GetString()), "全屏显示\tALT+ENTER");

    GetEnvironment()->ClearOptionMask(0x40000 | 0x80000, 0);
    EXPECT_EQ(Update(29925).m_nCheck, 0);
    EXPECT_EQ(Update(29928).m_nCheck, 1);
    GetEnvironment()->SetOptionMask(0x40000, 0);
    EXPECT_EQ(Update(29925).m_nCheck, 1);
    EXPECT_EQ(Update(29928).m_nCheck, 0);
}

TEST_F(FrameMenuCommandsTest, PeriodsReachTheChartAsF8WithThePeriodNumber) {
    KeyPage* page = PageInFront(105, 4);
    Menu(29845);
    ASSERT_EQ(page->keys.size(), 1u);
    EXPECT_EQ(page->keys[0].first, static_cast<UINT>(VK_F8));
    EXPECT_EQ(page->keys[0].second, (2 << 16) | static_cast<LPARAM>(g_uMsgParent & 0xFFFF));
}

TEST_F(FrameMenuCommandsTest, KeystrokeCommandsReachThePageInFront) {
    KeyPage* page = PageInFront(105, 4);
    const std::pair<UINT, UINT> rows[] = {{29975, VK_UP},    {29976, VK_DOWN},  {29977, VK_LEFT},
                                          {29978, VK_RIGHT}, {29979, VK_PRIOR}, {29980, VK_NEXT},
                                          {29863, VK_DELETE}, {30014, VK_F10}};
    for (const auto& [id, key] : rows) {
        page->keys.clear();
        Menu(id);
        ASSERT_EQ(page->keys.size(), 1u) << id;
        EXPECT_EQ(page->keys[0].first, key) << id;
    }
    EXPECT_EQ(page->keys[0].second, 0x1000);  // F10 names its source
}

// A page that records the split-cell operations it is asked for.
class SplitCellPage : public CViewCutPage {
public:
    std::vector<std::string> calls;
    CViewCutPage* SplitParentByColumns(int command) override {
        calls.push_back("columns " + std::to_string(command));
        return nullptr;
    }
    CViewCutPage* SplitParentByRows(int flag) override {
        calls.push_back("rows " + std::to_string(flag));
        return nullptr;
    }
    void CloseSplitPane() override { calls.push_back("close"); }
};

TEST_F(FrameMenuCommandsTest, SplitCellCommandsReachThePageAndCountAsChanges) {
    auto* page = NewPage<SplitCellPage>(frame);
    page->SetPageRequest(Description(105, 6, 0x1101, "600000"));
    frame->m_hCurrentPage = page->GetSafeHwnd();
    const int before = frame->PageRecordRef().m_nChangeCount;
    const std::pair<UINT, const char*> rows[] = {{29982, "columns 1"}, {29984, "columns 0"}, {29983, "rows 1"},
                                                 {29985, "rows 0"},    {29987, "columns 29987"}, {29986, "close"}};
    for (const auto& [id, call] : rows) {
        page->calls.clear();
        Menu(id);
        EXPECT_EQ(page->calls, std::vector<std::string>{call}) << id;
    }
    EXPECT_EQ(frame->PageRecordRef().m_nChangeCount, before + 6);
}

TEST_F(FrameMenuCommandsTest, KindTextCommandsStillReachThePage) {
    KeyPage* page = PageInFront(105, 4);
    Menu(29887);
    EXPECT_EQ(page->commands, std::vector<UINT>{29887});
}

TEST_F(FrameMenuCommandsTest, ExRightsOnASingleChartAndItsCycle) {
    PageInFront(105, 4);
    GetEnvironment()->ClearOptionMask(0x40000 | 0x80000, 0);
    ApplyExRightsModeToChain(0);
    Menu(29925);
    EXPECT_TRUE(Option(0x40000));
    EXPECT_FALSE(Option(0x80000));
    EXPECT_EQ(ExRightsModeFromChain(), -1);
    // 29929 cycles forward -> backward -> none -> forward.
    Menu(29929);
    EXPECT_EQ(ExRightsModeFromChain(), 1);
    EXPECT_TRUE(Option(0x80000));
    Menu(29929);
    EXPECT_EQ(ExRightsModeFromChain(), 0);
    EXPECT_FALSE(Option(0x40000));
    Menu(29929);
    EXPECT_EQ(ExRightsModeFromChain(), -1);
}

// The adjustment commands mark the records of the page's stock: nothing
// without a page, a stock or records (-2 for a stock without records).
TEST_F(FrameMenuCommandsTest, AdjustingMarksTheStocksRecordsOnlyWhenItHasSome) {
    KeyPage* page = PageInFront(105, 4);
    StockInfo with, without;
    with.m_code = marketfixtures::Code(0x1101, "600000");
    without.m_code = marketfixtures::Code(0x1101, "600098");
    ExRightsRecord* record = new ExRightsRecord{};
    record->m_nDate = 20240601;
    {
        std::unique_lock lock(GetExRightsMapLock());
        EnsureExRightsMap();
        ExRightsList* list = GetOrCreateExRightsList(&with.m_code);
        ASSERT_NE(list, nullptr);
        list->push_back(record);
    }
    EXPECT_EQ(ApplyExRightsRecords(nullptr, &with, 1), 3);
    EXPECT_EQ(ApplyExRightsRecords(page, nullptr, 1), -1);
    EXPECT_EQ(ApplyExRightsRecords(page, &without, 1), -2);
    EXPECT_EQ(int{record->m_byKind}, 0) << "another stock's records are left alone";
    EXPECT_EQ(ApplyExRightsRecords(page, &with, 1), 0);
    EXPECT_EQ(int{record->m_byKind}, 1);
    EXPECT_EQ(ApplyExRightsRecords(page, &with, 0), 0);
    EXPECT_EQ(int{record->m_byKind}, 0);
    std::unique_lock lock(GetExRightsMapLock());
    ExRightsList* list = GetOrCreateExRightsList(&with.m_code);
    list->erase(std::remove(list->begin(), list->end(), record), list->end());
    RetireExRightsRecord(record);
}

TEST_F(FrameMenuCommandsTest, WindowsNotBuiltYetSaySoInChinese) {
    PageInFront(105, 4);
    // No openers are installed here: no calculators, no player, no period sort.
    for (UINT id : {29815u, 29818u, 30070u, 29918u, 29895u}) Menu(id);
    EXPECT_EQ(testsupport::MissingWindowNotices(boxes),
              (std::vector<std::string>{"股市计算器", "期货计算器", "历史重演", "区间分析报表", "区间排序"}));
    ASSERT_EQ(boxes.calls.size(), 5u);
    EXPECT_EQ(std::string(boxes.calls[0].text.GetString()), "“股市计算器”窗口尚未提供。");
}

// 区间分析报表 opens the period sort over the month up to the last trading
// day the data reach; outside a period report it brings no range.
TEST_F(FrameMenuCommandsTest, ThePeriodReportItemOpensThePeriodSortOverTheLastMonth) {
    PageInFront(105, 4);
    static int start = 0, end = 0;
    static bool ranged = true;
    GetAnalysisDialogOpeners().periodSort = [](int s, int e, const std::vector<RangeEntry>* range, CWnd*) {
        start = s;
        end = e;
        ranged = range != nullptr;
    };
    Menu(29918);
    GetAnalysisDialogOpeners().periodSort = nullptr;
    EXPECT_TRUE(testsupport::MissingWindowNotices(boxes).empty());
    ASSERT_GT(end, 19780101);
    const CTime last(end / 10000, end / 100 % 100, end % 100, 0, 0, 0);
    EXPECT_NE(last.GetDayOfWeek(), 1) << "a weekday";
    EXPECT_NE(last.GetDayOfWeek(), 7) << "a weekday";
    const CTime first = last - CTimeSpan(30, 0, 0, 0);
    EXPECT_EQ(start, first.GetYear() * 10000 + first.GetMonth() * 100 + first.GetDay());
    EXPECT_FALSE(ranged);

    // The market tables' day, not the clock's: a folder whose data end on
    // Friday 2024-01-05 read on Sunday 2024-03-03 offers its own last month.
    marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
    bool ok = false;
    timeutil::ScopedTestClock sunday(timeutil::FromLocal(2024, 3, 3, 10, 0, 0, &ok) * 1000);
    GetAnalysisDialogOpeners().periodSort = [](int s, int e, const std::vector<RangeEntry>*, CWnd*) {
        start = s;
        end = e;
    };
    Menu(29918);
    GetAnalysisDialogOpeners().periodSort = nullptr;
    EXPECT_EQ(end, 20240105);
    EXPECT_EQ(start, 20231206);
    ClearMarkets();
}

// The settings commands open the system settings sheet on their page.
TEST_F(FrameMenuCommandsTest, TheLargeOrderItemOpensItsWindowUnderThePageInFront) {
    KeyPage* inFront = PageInFront(3, 3);
    Menu(28408);
    EXPECT_EQ(inFront->commands, std::vector<UINT>{28408});

    static CWnd* opened = nullptr;
    opened = nullptr;
    auto* page = NewPage<CViewCutPage>(frame);
    const MassWindowOpener previous = SetMassWindowOpener([](CWnd* under) { opened = under; });
    page->SendMessage(WM_COMMAND, 28408, 0);
    SetMassWindowOpener(nullptr);
    EXPECT_EQ(opened, page);
    // Without the window's maker the trader is told.
    page->SendMessage(WM_COMMAND, 28408, 0);
    SetMassWindowOpener(previous);
    EXPECT_EQ(testsupport::MissingWindowNotices(boxes), std::vector<std::string>{"大单"});
}

TEST_F(FrameMenuCommandsTest, SettingsCommandsOpenTheSheetOnTheirPage) {
    PageInFront(105, 4);
    std::vector<int> starts;
    SettingsSheetOpener() = [&](CWnd*, UINT start) {
        starts.push_back(static_cast<int>(start));
        return static_cast<INT_PTR>(IDCANCEL);
    };
    for (UINT id : {30000u, 29993u, 29883u, 29885u}) Menu(id);
    SettingsSheetOpener() = nullptr;
    EXPECT_EQ(starts, (std::vector<int>{130, 30853, 10091, 10021}));
    EXPECT_TRUE(testsupport::MissingWindowNotices(boxes).empty());
}

// The system menu offline, without the communication plug-in: each item
// says what it cannot do; the cached code tables stay, since nothing could
// send them again; 断开资讯连接, which does nothing, is greyed; 连接到资讯
// says at once that it needs a connection instead of a wizard that would
// wait for ever on its lists.
TEST_F(FrameMenuCommandsTest, SystemItemsOfflineSayWhatTheyCannotDo) {
    PageInFront(105, 4);
    const std::string table = path::ToNative((GetDirectory(DIR_INIT_DAT) + "4352.int").str());
    testsupport::WriteFileBytes(table, "codes");
    int wizards = 0;
    auto previous = GetInfoServiceDialogOpeners().userGrade;
    GetInfoServiceDialogOpeners().userGrade = [&](int) { ++wizards; };
    for (UINT id : {29894u, 30004u, 30022u, 30034u}) Menu(id);
    GetInfoServiceDialogOpeners().userGrade = previous;
    ASSERT_EQ(boxes.calls.size(), 4u);
    EXPECT_EQ(std::string(boxes.calls[0].text.GetString()),
              "由于没有连接服务器，无法完成此功能。\n请在保持连接的情况下使用此功能！");
    EXPECT_EQ(std::string(boxes.calls[1].text.GetString()), "“连接主站”窗口尚未提供。");
    EXPECT_EQ(std::string(boxes.calls[2].text.GetString()), "“通讯设置”窗口尚未提供。");
    EXPECT_EQ(boxes.calls[3].text, boxes.calls[0].text);
    EXPECT_EQ(wizards, 0);
    EXPECT_EQ(testsupport::ReadFileBytes(table), "codes");
    EXPECT_FALSE(Update(30035).m_bEnabled);
}

// Online, re-initialising drops the cached code tables and the markets'
// minute files and asks the quote server again; the other markets' servers
// only while the multi-market switch is on.
TEST_F(FrameMenuCommandsTest, ReinitialisingOnlineDropsBothCachesAndAsksTheServers) {
    PageInFront(105, 4);
    DestroyCommManager();
    commtest::FakePluginScope fake;
    fake.plugin.isConnect = 1;
    CCommManager* manager = GetCommManager();
    manager->CreateChannels(0x40009999, 0, 1, 0, 1, 0, 0, 0, 0, nullptr, 0);
    manager->GetConnection(1)->m_hHandle = 0x11;
    manager->GetConnection(2)->m_hHandle = 0x12;
    SetClassConnected(1, 1);
    SetClassConnected(2, 1);
    int sends[2] = {};
    for (int on : {0, 1}) {
        const std::string table = path::ToNative((GetDirectory(DIR_INIT_DAT) + "4352.int").str());
        const std::string minutes = path::ToNative((GetDirectory(DIR_FENSHI_DAT) + "4352.fen").str());
        testsupport::WriteFileBytes(table, "codes");
        testsupport::WriteFileBytes(minutes, "minutes");
        MultiMarketInitSwitch() = on;
        const int before = fake.plugin.sends;
        Menu(29894);
        sends[on] = fake.plugin.sends - before;
        // Dropped: gone, or already written again from an answer the local
        // data channel gave while the wait window ran.
        auto dropped = [](const std::string& file, const std::string& planted) {
            return !std::filesystem::exists(file) || testsupport::ReadFileBytes(file) != planted;
        };
        EXPECT_TRUE(dropped(table, "codes")) << on;
        EXPECT_TRUE(dropped(minutes, "minutes")) << on;
    }
    MultiMarketInitSwitch() = 1;
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_GT(sends[0], 0) << "the quote server is asked";
    EXPECT_GT(sends[1], sends[0]) << "and the futures server too";
    CloseWaitDialog(LoginWaitDialog());
    SetClassConnected(-1, 0);
    DestroyCommManager();
}

TEST_F(FrameMenuCommandsTest, TheRightBarToggleFlipsItsOptionsOnceAndSaysTheBarIsMissing) {
    PageInFront(105, 4);
    constexpr DWORD kShown = 0x80, kShownToo = 0x20000000;
    GetEnvironment()->ClearOptionMask(kShown | kShownToo, 0);
    // The frames have no right-hand bar yet: each try says so and leaves
    // the options clear, so the menu text keeps offering to show it.
    for (size_t tries = 1; tries <= 2; ++tries) {
        Menu(29974);
        ASSERT_EQ(boxes.calls.size(), tries);
        EXPECT_EQ(std::string(boxes.calls.back().text.GetString()), "“右边信息栏”窗口尚未提供。");
        EXPECT_FALSE(Option(kShown));
        EXPECT_FALSE(Option(kShownToo));
        EXPECT_EQ(std::string(Update(29974).m_strText.GetString()), "显示右边信息栏");
    }
    // Options kept from an earlier session as shown are cleared at once.
    GetEnvironment()->SetOptionMask(kShown | kShownToo, 0);
    Menu(29974);
    EXPECT_FALSE(Option(kShown));
    EXPECT_FALSE(Option(kShownToo));
    EXPECT_EQ(boxes.calls.size(), 2u);
}

// 修改密码: without the dialog the trader is told so and nothing is sent; a
// cancelled dialog sends nothing either; on OK the account block goes out in
// a 228-byte 0x010C request of 25 units, 16 zero bytes after the block.
TEST_F(FrameMenuCommandsTest, PasswordChangeSendsTheDialogsAccountBlock) {
    PageInFront(105, 4);
    std::vector<std::string> sent;
    SetServerRequestRecorder([&](const void* data, int length, int flags, int serverClass) {
        sent.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
        EXPECT_EQ(flags, 2);
        EXPECT_EQ(serverClass, 1);
        return 1;
    });
    Menu(30057);
    EXPECT_EQ(testsupport::MissingWindowNotices(boxes), std::vector<std::string>{"修改密码"});
    bool ok = false;
    SetChangePasswordDialog([&](const std::string&, PasswordAccountBlock& account) {
        account.fill(0x5A);
        return ok;
    });
    Menu(30057);
    EXPECT_TRUE(sent.empty());
    ok = true;
    Menu(30057);
    SetChangePasswordDialog({});
    SetServerRequestRecorder({});
    ASSERT_EQ(sent.size(), 1u);
    const std::string& request = sent[0];
    ASSERT_EQ(request.size(), 228u);
    EXPECT_EQ(LoadUnaligned<uint16_t>(request.data()), 0x010C);
    EXPECT_EQ(LoadUnaligned<int16_t>(request.data() + 16), 25);
    EXPECT_EQ(request.substr(20, 192), std::string(192, '\x5A'));
    EXPECT_EQ(request.substr(212), std::string(16, '\0'));
}

// The split page's link and lock items carry a check mark for each style
// bit the page has.
TEST_F(FrameMenuCommandsTest, LinkAndLockItemsShowTheSplitPagesStyle) {
    auto* split = NewPage<CVqSplitViewBase>(frame);
    frame->SetActiveView(split);
    split->SetHostFlag(0x2000 | 0x8000 | 0x20000000, FALSE);
    const std::pair<UINT, int> marks[] = {{40510, 0}, {40511, 1}, {40512, 0}, {40513, 1}, {40514, 0}, {40516, 1}};
    for (const auto& [id, checked] : marks) EXPECT_EQ(Update(id).m_nCheck, checked) << id;
}

TEST_F(FrameMenuCommandsTest, FontZoomStepsAreEnabledUntilTheirLimit) {
    CEnvironment* env = GetEnvironment();
    env->ChangeFontZoom(0);
    struct Step {
        int steps;  // from 1.0
        bool smaller, larger;
    } steps[] = {{0, true, true}, {-1, true, true}, {-2, false, true}, {1, true, true}, {2, true, false}};
    for (const Step& s : steps) {
        env->ChangeFontZoom(0);
        for (int i = 0; i < (s.steps < 0 ? -s.steps : s.steps); ++i) Menu(s.steps < 0 ? 28773 : 28774);
        EXPECT_EQ(Update(28773).m_bEnabled != 0, s.smaller) << s.steps;
        EXPECT_EQ(Update(28774).m_bEnabled != 0, s.larger) << s.steps;
    }
    // A step refused at the limit leaves the zoom where it is.
    Menu(28774);
    EXPECT_FALSE(Update(28774).m_bEnabled);
    EXPECT_TRUE(Update(28773).m_bEnabled);
    env->ChangeFontZoom(0);
}

// 系统股票池 asks the server for the pool: 0x0408 of 64 bytes with the key
// 27190 and the pool's name at 24, on the quotes class.
TEST_F(FrameMenuCommandsTest, TheSystemStockPoolIsAskedOfTheServer) {
    PageInFront(105, 4);
    std::vector<std::string> sent;
    SetServerRequestRecorder([&](const void* data, int length, int flags, int serverClass) {
        sent.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
        EXPECT_EQ(flags, 1);
        EXPECT_EQ(serverClass, 1);
        return 1;
    });
    Menu(27190);
    SetServerRequestRecorder({});
    ASSERT_EQ(sent.size(), 1u);
    const std::string& request = sent[0];
    ASSERT_EQ(request.size(), 64u);
    EXPECT_EQ(LoadUnaligned<uint16_t>(request.data()), 0x0408);
    EXPECT_EQ(LoadUnaligned<int32_t>(request.data() + 4), 27190);
    EXPECT_EQ(LoadUnaligned<uint16_t>(request.data() + 16), 64);
    EXPECT_EQ(std::string(request.data() + 24), "系统股票池");
    EXPECT_TRUE(testsupport::MissingWindowNotices(boxes).empty());
    // A name of 32 bytes or more fills its field without a terminator.
    const std::vector<BYTE> full = BuildConditionStocksRequest(std::string(40, 'a').c_str(), 7, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(full.data()) + 24, 32), std::string(32, 'a'));
    EXPECT_EQ(std::vector<BYTE>(full.begin() + 56, full.end()), std::vector<BYTE>(8, 0));
    EXPECT_EQ(full[2], 3);
}

TEST_F(FrameMenuCommandsTest, RestoringDefaultSchemesNeedsBothBackups) {
    const std::string folder = path::ToNative(GetDirectory(DIR_SETTING).view());
    std::filesystem::create_directories(folder);
    for (const char* name : {"ColorTempl.cfg", "FontTempl.cfg", "FontTempl.cfg.bak"}) std::filesystem::remove(folder + "/" + name);
    testsupport::WriteFileBytes(folder + "/ColorTempl.cfg.bak", "colours");
    Menu(30063);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(std::string(boxes.calls[0].text.GetString()), "恢复默认设置失败.");
    // The copy that could be made is made.
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "/ColorTempl.cfg"), "colours");
    EXPECT_FALSE(std::filesystem::exists(folder + "/FontTempl.cfg"));

    testsupport::WriteFileBytes(folder + "/FontTempl.cfg.bak", "fonts");
    Menu(30063);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(std::string(boxes.calls[1].text.GetString()), "恢复默认设置成功,重新运行软件.");
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "/FontTempl.cfg"), "fonts");
}

TEST_F(FrameMenuCommandsTest, ReportKindsOfTheAnalysisCommands) {
    const std::pair<UINT, int> rows[] = {{29864, 137}, {29868, 137}, {29870, 134}, {29872, 144}, {29896, 144},
                                         {29897, 135}, {29913, 136}, {29916, 136}, {29917, -1},  {29863, -1}};
    for (const auto& [id, kind] : rows) EXPECT_EQ(ReportKindForCommand(id), kind) << id;
}

namespace alarmcodes {
std::vector<std::pair<WPARAM, LPARAM>> seen;
bool Record(CPageHostFrame*, WPARAM code, LPARAM parameter, LRESULT* result) {
    if (code < 40 || code > 42) return false;
    seen.emplace_back(code, parameter);
    *result = 0;
    return true;
}
// The alarm list: answers 1 to "Compile Data" code 5 (it is running).
class AlarmList : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCompileData && wParam == 5) return 1;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
}  // namespace alarmcodes

TEST_F(FrameMenuCommandsTest, AlarmItemsReachTheAlarmCodesAndTheSwitchFollowsTheList) {
    alarmcodes::seen.clear();
    AddCompileDataHandler(&alarmcodes::Record);
    Menu(29812);
    Menu(29813);
    Menu(29814);
    auto* list = new alarmcodes::AlarmList;
    ASSERT_TRUE(list->Create(nullptr, "预警", WS_CHILD, CRect(0, 0, 10, 10), main, 200));
    AlarmListWindowSlot() = list;
    Menu(29812);  // the list runs: the switch turns alarms off
    AlarmListWindowSlot() = nullptr;
    list->DestroyWindow();
    delete list;
    RemoveCompileDataHandler(&alarmcodes::Record);
    using Seen = std::vector<std::pair<WPARAM, LPARAM>>;
    EXPECT_EQ(alarmcodes::seen, (Seen{{40, 1}, {42, 0}, {41, 1}, {40, 0}}));
}

}  // namespace
