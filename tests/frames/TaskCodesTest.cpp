// The frame's batch-task codes and the stock-range expansion.
#include "frames/TaskCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/LargeSettings.h"
#include "data/BlockFileReaders.h"
#include "frames/BlockStatisticsCodes.h"
#include "frames/FrameAnswerRoad.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "tasks/RangeExpansion.h"
#include "controls/DlgWaitProgress.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tasks/ExchangeTable.h"
#include "tasks/IntelligentSelectTask.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEngineState.h"
#include "tasks/TaskRecords.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

// Codes go through HandleTaskCode while the engine's thread starter is replaced: a start is
// counted and reported as successful, but the job is never run. The task state therefore stays
// where the start left it, and tests move it to idle or running by hand.
class TaskCodesTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());  // the progress windows are real windows
        // The lambda captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        SetTaskThreadStarter([this](std::function<void()>) {
            ++started;
            return true;
        });
        // Deleting a null pointer does nothing, so this also works when no window was left open.
        delete TaskWaitDialog();
    }
    void TearDown() override {
        SetTaskThreadStarter(nullptr);
        // These states and slots outlive the fixture. A state other than idle could make the
        // engine refuse the first start of the next test, and the stored pointers may refer to
        // objects local to the test body, which has already ended.
        FormulaTaskState().store(kTaskIdle);
        IntelligentTaskState().store(kTaskIdle);
        SetIntelligentTaskList(nullptr);
        SetIntelligentNotifyWindow(nullptr);
        SetTaskDescriptor(nullptr);
        SetTaskNotifyWindow(nullptr);
        RangeStockList().clear();
        delete TaskWaitDialog();
        delete BlockProgressWindow();
        BlockTree().clear();
        SelectionWindowSlot() = nullptr;
        MarketTest::TearDown();
    }
    // Sends one code and fails the test, naming the code, when HandleTaskCode does not report it
    // as handled. Use it only for known codes; the unknown one is tested with a direct call.
    LRESULT Code(WPARAM code, LPARAM parameter) {
        bool handled = false;
        const LRESULT result = HandleTaskCode(frame, code, parameter, handled);
        EXPECT_TRUE(handled) << code;
        return result;
    }
    // Shanghai 600000 and 000001, Shenzhen 000001 and 000002.
    void AddExchanges() {
        // Both exchanges list a 000001 under different markets, which lets the range test see
        // which of the two is kept.
        AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发"), MakeCode(0x1101, "000001", "上证")});
        AddMarket(0x1200, {MakeCode(0x1201, "000001", "平安"), MakeCode(0x1201, "000002", "万科")});
    }

    CWnd frame;
    int started = 0;
    MessageBoxRecorder boxes;  // a refused range never waits for a click
};

TEST_F(TaskCodesTest, AnEmptyRangeIsRefusedWithAMessageUnlessAskedNotTo) {
    CLargeSettings descriptor;
    descriptor.m_wKind = CLargeSettings::kTaskSelect;
    // An existing list without entries, as opposed to no list at all.
    descriptor.m_pRangeEntries = std::make_shared<std::vector<RangeEntry>>();
    EXPECT_EQ(Code(29864, reinterpret_cast<LPARAM>(&descriptor)), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "股票范围里没有股票列表，不能选股！");
    // The quiet option changes only the message: the start is still refused with 0, and the count
    // of boxes stays at 1.
    descriptor.m_wOptions = CLargeSettings::kOptionQuietEmptyRange;
    EXPECT_EQ(Code(29865, reinterpret_cast<LPARAM>(&descriptor)), 0);
    EXPECT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(TaskWaitDialog(), nullptr);
}

TEST_F(TaskCodesTest, AStartedTaskOpensTheProgressWindowExceptFor29864) {
    AddExchanges();
    CFrameDataSinkBase sink;
    CLargeSettings descriptor;
    descriptor.m_wKind = CLargeSettings::kTaskSelect;
    descriptor.m_pRangeEntries = std::make_shared<std::vector<RangeEntry>>(1, RangeEntry{"", 0x1101});
    EXPECT_EQ(Code(29864, reinterpret_cast<LPARAM>(&descriptor)), 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(TaskWaitDialog(), nullptr);
    // The job never runs and so never ends by itself; without this the next start would find the
    // engine busy.
    FormulaTaskState().store(kTaskIdle);
    EXPECT_EQ(Code(29866, reinterpret_cast<LPARAM>(&descriptor)), 1);
    ASSERT_NE(TaskWaitDialog(), nullptr);
    EXPECT_EQ(TaskWaitDialog()->GetStatusText(), "进行中...");
    EXPECT_EQ(TaskWaitDialog()->m_nKind, kWaitPartialTask);
    FormulaTaskState().store(kTaskIdle);
    EXPECT_EQ(Code(16, reinterpret_cast<LPARAM>(&descriptor)), 1);
    // Code 16 gives the window the formula kind, where 29866 had given it the partial kind.
    EXPECT_EQ(TaskWaitDialog()->m_nKind, kWaitFormulaTask);
    // A start the engine refuses (it is busy) closes the window: result of 18.
    FormulaTaskState().store(kTaskStopRequested);
    // The result is 1 although nothing started: started stays at 3, from one start each by 29864,
    // 29866 and 16.
    EXPECT_EQ(Code(16, reinterpret_cast<LPARAM>(&descriptor)), 1);
    EXPECT_EQ(TaskWaitDialog(), nullptr);
    EXPECT_EQ(started, 3);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(TaskCodesTest, ProgressAndCancelNeedTheProgressWindow) {
    RelayRecord progress;
    RelayRecordInit(progress);
    SetProgressTotal(progress, 10);
    SetProgressIndex(progress, 3);
    // Without a window, both the progress code 17 and the stop code 72 have nothing to act on and
    // return 0.
    EXPECT_EQ(Code(17, reinterpret_cast<LPARAM>(&progress)), 0);
    EXPECT_EQ(Code(72, 0), 0);
    ASSERT_NE(CDlgWaitProgress::Open(&TaskWaitDialog(), nullptr, FALSE, "", kWaitPartialTask), nullptr);
    EXPECT_EQ(Code(17, reinterpret_cast<LPARAM>(&progress)), 1);
    EXPECT_EQ(TaskWaitDialog()->GetStatusText(), "进行中: 3 / 10");
    // Index 3 of a total of 10 gives a bar position of 0.3.
    EXPECT_FLOAT_EQ(TaskWaitDialog()->GetProgress(), 0.3f);
    EXPECT_EQ(Code(18, 0), 1);
    EXPECT_EQ(TaskWaitDialog(), nullptr);
    // Starts as true, so that the check below proves HandleTaskCode itself writes false for a code
    // it does not know.
    bool handled = true;
    HandleTaskCode(frame, 0x10001, 0, handled);
    EXPECT_FALSE(handled);
}

// The frame's own stop (72) ends a task whose partial result is wrong
// without asking; the trader's stop asks first and No keeps it running.
TEST_F(TaskCodesTest, StoppingAPartialTaskAsksOnlyTheTrader) {
    AddExchanges();
    CFrameDataSinkBase sink;
    CLargeSettings descriptor;
    descriptor.m_wKind = CLargeSettings::kTaskSelect;
    descriptor.m_pRangeEntries = std::make_shared<std::vector<RangeEntry>>(1, RangeEntry{"", 0x1101});
    ASSERT_EQ(Code(29866, reinterpret_cast<LPARAM>(&descriptor)), 1);
    ASSERT_NE(TaskWaitDialog(), nullptr);
    // The replaced starter runs nothing, so the running state that makes the stop ask first is set
    // by hand.
    FormulaTaskState().store(kTaskRunning);
    // Queued before the message is sent, because SendMessage returns only after the window has
    // handled it, question included.
    boxes.QueueResult(IDNO);
    TaskWaitDialog()->SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "这将导致计算结果不完整甚至错误!\n确实要停止吗?");
    ASSERT_NE(TaskWaitDialog(), nullptr);
    EXPECT_EQ(FormulaTaskState().load(), kTaskRunning);

    // The box count stays at 1, so code 72 did not ask. The window closes, but the state becomes
    // stop requested and not idle: ending the job is left to the engine.
    EXPECT_EQ(Code(72, 0), 1);
    EXPECT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(TaskWaitDialog(), nullptr);
    EXPECT_EQ(FormulaTaskState().load(), kTaskStopRequested);
}

TEST_F(TaskCodesTest, ARangeExpandsToEachCodeOnceInCodeOrder) {
    AddExchanges();
    CFrameDataSinkBase sink;
    // Market 0x1201 gives 000001 and 000002. Market 0x1101 adds 600000, but its own 000001 is
    // dropped as a code already present. The entry for 浦发 names 600000 again, and the last entry
    // adds nothing, which leaves three stocks.
    const std::vector<RangeEntry> entries = {{"", 0x1201}, {"", 0x1101}, {"浦发", RangeEntry::kStock}, {"", -1}};
    // The result is the address of the global list and not a copy, so the caller does not own it
    // and a later expansion can change what it sees.
    const auto* list = reinterpret_cast<const std::vector<StockInfo*>*>(Code(67, reinterpret_cast<LPARAM>(&entries)));
    ASSERT_EQ(list, &RangeStockList());
    std::vector<std::string> codes;
    for (const StockInfo* stock : *list) codes.push_back(stock->GetCode().str());
    EXPECT_EQ(codes, (std::vector<std::string>{"000001", "000002", "600000"}));
    EXPECT_EQ(list->front()->m_code.m_wMarket, 0x1201);  // the first entry's stock wins
    ExpandRangeToStockList(nullptr, nullptr);  // no entries: the list stays
    EXPECT_EQ(RangeStockList().size(), 3u);
}

}  // namespace

TEST_F(TaskCodesTest, TheIntelligentSelectionStartsAndStopsAndCode66AnswersTheCalculation) {
    CLargeSettings first, second;
    for (CLargeSettings* settings : {&first, &second}) {
        settings->m_wKind = CLargeSettings::kSingleItem;
        settings->m_pItem = std::make_unique<CGroupItem>();
    }
    IntelligentTask a, b;
    a.m_pDescriptor = &first;
    b.m_pDescriptor = &second;
    // The list holds plain pointers to the two local tasks, which in turn point to the local
    // settings. TearDown clears the engine's pointer to it once the test body has ended.
    IntelligentTaskList tasks{&a, &b};
    EXPECT_EQ(Code(25, reinterpret_cast<LPARAM>(&tasks)), 1);
    EXPECT_EQ(started, 1);
    // A second start while the first has not ended starts nothing.
    EXPECT_EQ(Code(25, reinterpret_cast<LPARAM>(&tasks)), 0);
    EXPECT_EQ(started, 1);
    // Code 26 is tried on a running selection: it only requests the stop, and the formula task's
    // own state stays idle.
    IntelligentTaskState().store(kTaskRunning);
    EXPECT_EQ(Code(26, 0), 0);
    EXPECT_EQ(IntelligentTaskState().load(), kTaskStopRequested);
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);

    EXPECT_EQ(Code(66, 0), kExchBadRequest);
    ExchCheckRecord record;
    // Only the period is filled in; the answer is the same bad request as for a null record.
    record.m_nPeriod = 12;
    EXPECT_EQ(Code(66, reinterpret_cast<LPARAM>(&record)), kExchBadRequest);
}

namespace {

// A window that keeps the "Compile Data" codes it is sent (the plug-in's
// block statistics window).
class SelectionWindow : public CWnd {
public:
    // Keeps each wParam and lParam pair in the order of arrival, so tests can compare both the
    // content and the number of notifications.
    std::vector<std::pair<WPARAM, LPARAM>> codes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT compileData = RegisterWindowMessage("Compile Data");
        if (message == compileData) {
            codes.emplace_back(wParam, lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Writes two list files, whose sections become the groups, and member files for 银行 and 地产 only. 上海
// and 自选板块 are listed without a member file. The asserts return early, so the function has to be
// void.
void WriteBlockFiles() {
    // The folder has to exist before the files below can be written into it.
    files::CreateFolderTree(GetDirectory(DIR_BLOCK, 0).view());
    ASSERT_TRUE(atomicfile::WriteFile((GetDirectory(DIR_BLOCK) + kSystemBlockList).view(),
                                      "[行业]\r\n银行=\r\n地产=\r\n[地区]\r\n上海=\r\n"));
    ASSERT_TRUE(atomicfile::WriteFile((GetDirectory(DIR_BLOCK) + kUserBlockList).view(), "[自定]\r\n自选板块=\r\n"));
    // A member file is the marker followed by the stock codes one after another, with no count.
    auto members = [](std::initializer_list<StockCode> codes) {
        ByteWriter w;
        w.Write(kBlockFileMarker);
        for (const StockCode& c : codes) w.Write(c);
        return w.bytes();
    };
    // Two stocks from different exchanges here and one in 地产, so that the sizes checked later tell
    // the blocks apart.
    ASSERT_TRUE(atomicfile::WriteFile(BlockMemberFilePath("银行").view(),
                                      members({Code(0x1101, "600000"), Code(0x1201, "000001")})));
    ASSERT_TRUE(atomicfile::WriteFile(BlockMemberFilePath("地产").view(), members({Code(0x1201, "000002")})));
}

std::vector<std::string> GroupNames() {
    std::vector<std::string> names;
    for (const BlockTreeGroup& group : BlockTree()) names.emplace_back(group.name.GetString());
    return names;
}

}  // namespace

TEST_F(TaskCodesTest, TheBlockTreeListsEveryBlockThenOneGroupPerSectionAndFillsAGroupWhenAsked) {
    AddExchanges();
    WriteBlockFiles();
    SelectionWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "选股", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Code 22 hands over the window that later codes notify, so it has to come before code 10.
    EXPECT_EQ(Code(22, reinterpret_cast<LPARAM>(window.GetSafeHwnd())), 0);
    EXPECT_EQ(Code(10, 0), 0);
    // One group for all blocks, then 行业 and 地区 from the system list and 自定 from the user list,
    // which makes four.
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"所有板块", "行业", "地区", "自定"}));
    EXPECT_FALSE(BlockTree()[0].blocks.empty()) << "every block of the block files";
    ASSERT_EQ(window.codes.size(), 1u);
    // Code 0 announces the new tree and passes its address, so the receiver reads the global tree
    // itself.
    EXPECT_EQ(window.codes[0], (std::pair<WPARAM, LPARAM>(0, reinterpret_cast<LPARAM>(&BlockTree()))));

    EXPECT_EQ(Code(10, 1), 0);
    // A reference into the global tree, valid only until the tree is rebuilt or cleared; code 12
    // further down clears it.
    const BlockTreeGroup& trades = BlockTree()[1];
    ASSERT_EQ(trades.blocks.size(), 2u);
    EXPECT_EQ(trades.blocks[0].name, CString("银行"));
    EXPECT_EQ(trades.blocks[0].stocks.size(), 2u);
    EXPECT_EQ(trades.blocks[1].stocks.size(), 1u);
    // Once group 1 is filled the window gets code 2 with the group's index.
    EXPECT_EQ(window.codes.back(), (std::pair<WPARAM, LPARAM>(2, 1)));
    // Index 9 is past the four groups: the call still returns 0, but no message goes out and the
    // count stays at 2.
    EXPECT_EQ(Code(10, 9), 0) << "no such group";
    EXPECT_EQ(window.codes.size(), 2u);

    // The statistics over 行业 start on the engine with its two blocks and
    // today's date; the block progress window shows "准备...".
    EXPECT_EQ(Code(11, 1), 1);
    EXPECT_EQ(started, 1);
    ASSERT_NE(GetTaskDescriptor(), nullptr);
    EXPECT_EQ(GetTaskDescriptor()->m_wKind, 0x2000);
    ASSERT_NE(GetTaskDescriptor()->m_pBlocks, nullptr);
    EXPECT_EQ(GetTaskDescriptor()->m_pBlocks->m_blocks.size(), 2u);
    // The date is a number of the form yyyymmdd, so any day from 2024 on passes this check.
    EXPECT_GT(GetTaskDescriptor()->m_lEndDate, 20240000);
    ASSERT_NE(BlockProgressWindow(), nullptr);
    EXPECT_EQ(BlockProgressWindow()->GetStatusText(), "准备...");
    EXPECT_EQ(BlockProgressWindow()->m_nKind, kWaitBackgroundJob);
    EXPECT_EQ(CurrentBlockGroup(), 1);
    FormulaTaskState().store(kTaskIdle);

    // Code 12 undoes the setup: the tree is emptied, the window is forgotten and the current group
    // goes back to -1.
    EXPECT_EQ(Code(12, 0), 0);
    EXPECT_TRUE(BlockTree().empty());
    EXPECT_EQ(SelectionWindowSlot(), nullptr);
    EXPECT_EQ(CurrentBlockGroup(), -1);
    // A zero parameter closes the block progress window, before the selection window is destroyed.
    Code(14, 0);
    window.DestroyWindow();
}

TEST_F(TaskCodesTest, TheBlockProgressCountsStocksThenBlocksAndTheResultsReportTheEnd) {
    SelectionWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "选股", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    Code(22, reinterpret_cast<LPARAM>(window.GetSafeHwnd()));
    // Without the progress window the selection window is told instead.
    EXPECT_EQ(Code(13, 50), 0);
    ASSERT_EQ(window.codes.size(), 1u);
    EXPECT_EQ(window.codes[0], (std::pair<WPARAM, LPARAM>(3, 0)));
    EXPECT_EQ(Code(36, 40), 0) << "the import progress needs the window";

    // With a text, code 14 opens the progress window as a child of the selection window; with 0 it
    // closes it again at the end of the test.
    Code(14, reinterpret_cast<LPARAM>("准备..."));
    CDlgWaitProgress* progress = BlockProgressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->GetParent(), &window);
    EXPECT_TRUE(progress->IsWindowVisible());
    struct Case {
        LPARAM value;
        const char* caption;
        double position;
    } cases[] = {{50, "单股计算...", 0.5}, {150, "板块统计...", 0.5}, {100, "板块统计...", 0.0}};
    for (const Case& c : cases) {
        Code(13, c.value);
        EXPECT_EQ(progress->GetStatusText(), c.caption) << c.value;
        EXPECT_FLOAT_EQ(progress->GetProgress(), static_cast<float>(c.position)) << c.value;
    }
    // The import percentage is capped, so 140 shows as 100%.
    Code(36, 140);
    EXPECT_EQ(progress->GetStatusText(), "导入中: 100%...");

    // Results: a group of two blocks; a done count past it ends the run.
    BlockTree() = {BlockTreeGroup{"行业", {{"银行", {}}, {"地产", {}}}, true}};
    FormulaTaskState().store(kTaskIdle);
    EXPECT_EQ(Code(11, 0), 1);
    FormulaTaskState().store(kTaskIdle);
    // One block of two is done: its values are added as one row and the run goes on.
    BlockStatisticsResult first{1, {1.5, 2.5}};
    EXPECT_EQ(Code(15, reinterpret_cast<LPARAM>(&first)), 0);
    ASSERT_EQ(BlockStatisticsValues().size(), 1u);
    EXPECT_EQ(BlockStatisticsValues()[0], (std::vector<double>{1.5, 2.5}));
    // Drops the earlier notifications, so that the comparison below sees only the end of the run.
    window.codes.clear();
    // Three is past the two blocks, so the window gets code 1 with 0 and no row is added to the
    // values.
    BlockStatisticsResult past{3, {}};
    Code(15, reinterpret_cast<LPARAM>(&past));
    EXPECT_EQ(window.codes, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 0}}));
    EXPECT_EQ(BlockStatisticsValues().size(), 1u);

    // Closed while its parent, the selection window, still exists.
    Code(14, 0);
    EXPECT_EQ(BlockProgressWindow(), nullptr);
    Code(12, 0);
    window.DestroyWindow();
}
