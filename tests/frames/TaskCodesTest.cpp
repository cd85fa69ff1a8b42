// The frame's batch-task codes and the stock-range expansion.
#include "frames/TaskCodes.h"

#include <gtest/gtest.h>

#include "app/LargeSettings.h"
#include "frames/FrameDataSinkBase.h"
#include "frames/RangeExpansion.h"
#include "frames/standin/TaskProgressWindow.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"
#include "tasks/ExchangeTable.h"
#include "tasks/IntelligentSelectTask.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEngineState.h"
#include "tasks/TaskRecords.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

class TaskCodesTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        SetTaskThreadStarter([this](std::function<void()>) {
            ++started;
            return true;
        });
        standin::CloseTaskProgressWindow();
    }
    void TearDown() override {
        SetTaskThreadStarter(nullptr);
        FormulaTaskState().store(kTaskIdle);
        IntelligentTaskState().store(kTaskIdle);
        SetIntelligentTaskList(nullptr);
        SetIntelligentNotifyWindow(nullptr);
        SetTaskDescriptor(nullptr);
        SetTaskNotifyWindow(nullptr);
        RangeStockList().clear();
        standin::CloseTaskProgressWindow();
        MarketTest::TearDown();
    }
    LRESULT Code(WPARAM code, LPARAM parameter) {
        bool handled = false;
        const LRESULT result = HandleTaskCode(frame, code, parameter, handled);
        EXPECT_TRUE(handled) << code;
        return result;
    }
    // Shanghai 600000 and 000001, Shenzhen 000001 and 000002.
    void AddExchanges() {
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
    descriptor.m_pRangeEntries = std::make_shared<std::vector<RangeEntry>>();
    EXPECT_EQ(Code(29864, reinterpret_cast<LPARAM>(&descriptor)), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "股票范围里没有股票列表，不能选股！");
    descriptor.m_wOptions = CLargeSettings::kOptionQuietEmptyRange;
    EXPECT_EQ(Code(29865, reinterpret_cast<LPARAM>(&descriptor)), 0);
    EXPECT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(standin::CurrentTaskProgressWindow(), nullptr);
}

TEST_F(TaskCodesTest, AStartedTaskOpensTheProgressWindowExceptFor29864) {
    AddExchanges();
    CFrameDataSinkBase sink;
    CLargeSettings descriptor;
    descriptor.m_wKind = CLargeSettings::kTaskSelect;
    descriptor.m_pRangeEntries = std::make_shared<std::vector<RangeEntry>>(1, RangeEntry{"", 0x1101});
    EXPECT_EQ(Code(29864, reinterpret_cast<LPARAM>(&descriptor)), 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(standin::CurrentTaskProgressWindow(), nullptr);
    FormulaTaskState().store(kTaskIdle);
    EXPECT_EQ(Code(29866, reinterpret_cast<LPARAM>(&descriptor)), 1);
    ASSERT_NE(standin::CurrentTaskProgressWindow(), nullptr);
    EXPECT_EQ(standin::CurrentTaskProgressWindow()->caption, "进行中...");
    EXPECT_EQ(standin::CurrentTaskProgressWindow()->state, 6);
    FormulaTaskState().store(kTaskIdle);
    EXPECT_EQ(Code(16, reinterpret_cast<LPARAM>(&descriptor)), 1);
    EXPECT_EQ(standin::CurrentTaskProgressWindow()->state, 3);
    // A start the engine refuses (it is busy) closes the window: result of 18.
    FormulaTaskState().store(kTaskStopRequested);
    EXPECT_EQ(Code(16, reinterpret_cast<LPARAM>(&descriptor)), 1);
    EXPECT_EQ(standin::CurrentTaskProgressWindow(), nullptr);
    EXPECT_EQ(started, 3);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(TaskCodesTest, ProgressAndCancelNeedTheProgressWindow) {
    RelayRecord progress;
    RelayRecordInit(progress);
    SetProgressTotal(progress, 10);
    SetProgressIndex(progress, 3);
    EXPECT_EQ(Code(17, reinterpret_cast<LPARAM>(&progress)), 0);
    EXPECT_EQ(Code(72, 0), 0);
    standin::OpenTaskProgressWindow();
    EXPECT_EQ(Code(17, reinterpret_cast<LPARAM>(&progress)), 1);
    EXPECT_EQ(standin::CurrentTaskProgressWindow()->caption, "进行中: 3 / 10");
    EXPECT_DOUBLE_EQ(standin::CurrentTaskProgressWindow()->position, 0.3);
    EXPECT_EQ(Code(72, 0), 1);
    EXPECT_TRUE(standin::CurrentTaskProgressWindow()->cancelled);
    EXPECT_EQ(Code(18, 0), 1);
    EXPECT_EQ(standin::CurrentTaskProgressWindow(), nullptr);
    bool handled = true;
    HandleTaskCode(frame, 0x10001, 0, handled);
    EXPECT_FALSE(handled);
}

TEST_F(TaskCodesTest, ARangeExpandsToEachCodeOnceInCodeOrder) {
    AddExchanges();
    CFrameDataSinkBase sink;
    const std::vector<RangeEntry> entries = {{"", 0x1201}, {"", 0x1101}, {"浦发", RangeEntry::kStock}, {"", -1}};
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
    IntelligentTaskList tasks{&a, &b};
    EXPECT_EQ(Code(25, reinterpret_cast<LPARAM>(&tasks)), 1);
    EXPECT_EQ(started, 1);
    // A second start while the first has not ended starts nothing.
    EXPECT_EQ(Code(25, reinterpret_cast<LPARAM>(&tasks)), 0);
    EXPECT_EQ(started, 1);
    IntelligentTaskState().store(kTaskRunning);
    EXPECT_EQ(Code(26, 0), 0);
    EXPECT_EQ(IntelligentTaskState().load(), kTaskStopRequested);
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);

    EXPECT_EQ(Code(66, 0), kExchBadRequest);
    ExchCheckRecord record;
    record.m_nPeriod = 12;
    EXPECT_EQ(Code(66, reinterpret_cast<LPARAM>(&record)), kExchBadRequest);
}
