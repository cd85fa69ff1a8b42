// 预警系统 over the off-screen main window on a demo folder: conditions
// become the intelligent selection's task list, the program's alarm codes
// ask the window for each hit's flags, and a real watch lists exactly the
// stocks a plain loop over the bar files finds.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/LargeSettings.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/CompileDataHandlers.h"
#include "tasks/IntelligentSelectTask.h"
#include "tasks/alarms/AlarmFrameCodes.h"
#include "tasks/alarms/AlarmTextCodes.h"
#include "tests/shell/SelectionFixture.h"

namespace {

using namespace script;
using namespace selection;

enum : int {
    kFormula = 3800,
    kStocks,
    kOnce,
    kSound,
    kLog,
    kAdd,
    kRemove,
    kConditions,
    kInterval,
    kStart,
    kStop,
    kState,
    kHits,
};
constexpr const char* kTitle = "预警系统";

// What the window asks of the frame with codes 25 and 26, answered as a
// started and stopped watch without running one.
struct Recorded {
    std::vector<IntelligentTask> started;  // copies of the tasks handed over
    std::vector<const IntelligentTask*> handed;
    std::vector<LPARAM> stops;
};
Recorded& Record() {
    static Recorded recorded;
    return recorded;
}
bool RecordWatch(CPageHostFrame*, WPARAM code, LPARAM parameter, LRESULT* result) {
    if (code == 25) {
        const auto* list = reinterpret_cast<const IntelligentTaskList*>(parameter);
        for (const IntelligentTask* task : *list) {
            Record().started.push_back(*task);
            Record().handed.push_back(task);
        }
        *result = 1;
        return true;
    }
    if (code == 26) {
        Record().stops.push_back(parameter);
        *result = 0;
        return true;
    }
    return false;
}

class ConditionAlarmTest : public SelectionWindowTest {
protected:
    void SetUp() override {
        SelectionWindowTest::SetUp();
        InstallAlarmFrameCodes();  // as the program's start does
        AlarmSoundPlayer() = [this](const CString& path) { sounds.push_back(path.str()); };
        AlarmTextLog() = CString();
        AlarmSoundPlaying() = false;
    }
    void TearDown() override {
        RemoveCompileDataHandler(&RecordWatch);
        Record() = Recorded{};
        StopIntelligentTask();
        WaitForIdleWatch();
        SetIntelligentWaiter(nullptr);
        AlarmSoundPlayer() = [](const CString&) {};
        SelectionWindowTest::TearDown();
    }
    // 公式 → 预警系统: the window is modeless and stays.
    HWND OpenWindow() {
        main->SendMessage(WM_COMMAND, 29869, 0);
        ProcessPendingEvents();
        return ::FindWindow(nullptr, kTitle);
    }
    static void AddCondition(HWND window, const char* stocks, bool once) {
        ASSERT_TRUE(Choose(window, kFormula, "均线金叉"));
        SetText(window, kStocks, stocks);
        Check(window, kOnce, once);
        Click(window, kAdd);
    }
    LRESULT FrameAlarm(const IntelligentHit* hit) {
        return main->SendMessage(g_uMsgCompileData, 27, reinterpret_cast<LPARAM>(hit));
    }
    static IntelligentHit HitOf(const IntelligentTask* task, int index, const char* code) {
        IntelligentHit hit;
        hit.m_nStamp = 12311450;
        hit.m_code.m_wMarket = 0x1101;
        hit.m_code.SetCodeText(code);
        hit.m_strText = "短期均线上穿长期均线";
        hit.m_nTaskIndex = index;
        hit.m_pTask = const_cast<IntelligentTask*>(task);
        return hit;
    }
    void WaitForIdleWatch() {
        const std::time_t until = std::time(nullptr) + 20;
        while (IntelligentTaskState().load() != kTaskIdle && std::time(nullptr) < until)
            ProcessPendingEvents();
    }
    std::vector<std::string> sounds;
};

TEST_F(ConditionAlarmTest, ConditionsBecomeOneTaskEachAndHitsAreAnsweredWithTheirFlags) {
    AddCompileDataHandler(&RecordWatch);
    HWND window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(::IsWindowVisible(window));
    AddCondition(window, "600000, 600001", false);
    AddCondition(window, "600002", true);
    // An unknown code and an empty list are refused, naming the code.
    AddCondition(window, "600000,999999", false);
    AddCondition(window, " ", false);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_NE(boxes.calls[0].text.str().find("999999"), std::string::npos);
    EXPECT_EQ(Rows(window, kConditions, 3), (std::vector<std::vector<std::string>>{
                                                {"均线金叉", "600000,600001", "否"}, {"均线金叉", "600002", "是"}}));
    SetText(window, kInterval, "0");
    Click(window, kStart);
    EXPECT_TRUE(Record().started.empty());
    SetText(window, kInterval, "15");
    Click(window, kStart);
    EXPECT_EQ(Text(window, kState), "状态：预警中");
    EXPECT_FALSE(Enabled(window, kStart));

    // One task per condition: its stocks, the condition as its single
    // item, an end date after today's bar.
    ASSERT_EQ(Record().started.size(), 2u);
    const IntelligentTask& first = Record().started[0];
    ASSERT_EQ(first.m_stocks.size(), 2u);
    EXPECT_EQ(first.m_stocks[0]->GetCode(), "600000");
    EXPECT_EQ(first.m_stocks[1]->GetCode(), "600001");
    EXPECT_EQ(first.m_nInterval, 15);
    ASSERT_NE(first.m_pDescriptor, nullptr);
    ASSERT_TRUE(first.m_pDescriptor->m_pItem);
    EXPECT_EQ(first.m_pDescriptor->m_pItem->m_strName, "均线金叉");
    EXPECT_EQ(first.m_pDescriptor->m_pItem->m_extra.m_bFlag, 8);
    const std::vector<int> dates = DayBars(*first.m_stocks[0]).dates;
    ASSERT_FALSE(dates.empty());
    EXPECT_GT(first.m_pDescriptor->m_lEndDate, dates.back());
    EXPECT_EQ(Record().started[1].m_stocks.size(), 1u);

    // Through the frame: the window lists the hit, 0x2 plays the alarm
    // sound once until code 29, 0x4 logs the text, and only 0x8 is the
    // frame's answer (0 drops the task: 报警一次).
    const IntelligentHit kept = HitOf(Record().handed[0], 0, "600000");
    const IntelligentHit once = HitOf(Record().handed[1], 1, "600002");
    EXPECT_EQ(::SendMessage(window, g_uMsgCompileData, 0, reinterpret_cast<LPARAM>(&kept)), 0x2 | 0x4 | 0x8);
    EXPECT_EQ(::SendMessage(window, g_uMsgCompileData, 0, reinterpret_cast<LPARAM>(&once)), 0x2 | 0x4);
    EXPECT_EQ(FrameAlarm(&kept), 0x8);
    EXPECT_EQ(FrameAlarm(&once), 0);
    EXPECT_EQ(FrameAlarm(nullptr), -1);
    EXPECT_EQ(sounds.size(), 1u);
    main->SendMessage(g_uMsgCompileData, 29, 0);
    EXPECT_EQ(FrameAlarm(&kept), 0x8);
    ASSERT_EQ(sounds.size(), 3u);  // played, stopped, played again
    EXPECT_NE(sounds[0].find("AlarmSound.wav"), std::string::npos);
    EXPECT_TRUE(sounds[1].empty());
    const std::string log = AlarmTextLog().str();
    EXPECT_NE(log.find("股票600002预警提示信息开始"), std::string::npos);
    EXPECT_NE(log.find("预警时间:12-31 14:50"), std::string::npos);
    EXPECT_NE(log.find("----------------------------"), std::string::npos);
    const auto rows = Rows(window, kHits, 4);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][1], "600000");
    EXPECT_EQ(rows[1][1], "600002");
    EXPECT_EQ(rows[0][3], "短期均线上穿长期均线");
    // A hit of no task of the watch is not listed.
    const IntelligentHit stray = HitOf(&first, 0, "600000");
    EXPECT_EQ(::SendMessage(window, g_uMsgCompileData, 0, reinterpret_cast<LPARAM>(&stray)), 0);
    EXPECT_EQ(Rows(window, kHits, 1).size(), 5u);

    // 关闭 hides, the menu brings back the same window; 停止 sends 26 with 0.
    Click(window, IDCANCEL);
    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_EQ(OpenWindow(), window);
    EXPECT_TRUE(::IsWindowVisible(window));
    Click(window, kStop);
    EXPECT_EQ(Record().stops, std::vector<LPARAM>{0});
    EXPECT_EQ(Text(window, kState), "状态：已停止");
    EXPECT_TRUE(Enabled(window, kStart));
}

// A real watch over the 上证A股 stocks: the hits are exactly the stocks whose
// short average crosses above the long one on the last bar.
TEST_F(ConditionAlarmTest, AWatchListsTheStocksAPlainLoopFinds) {
    const std::vector<std::string> expected = Loop(0x1101, [](const Bars& b) {
        return CrossesUp(Ma(b.close, 5), Ma(b.close, 10), b.dates, 0, 0);
    });
    CString codes;
    for (const StockInfo* stock : KindStocks(0x1101)) codes += stock->GetCode() + ",";
    // One pass, without the waits between stocks.
    SetIntelligentWaiter([](IntelligentWait kind, int, TaskStateWord&) {
        if (kind == IntelligentWait::kAfterPass) StopIntelligentTask();
    });
    HWND window = OpenWindow();
    ASSERT_NE(window, nullptr);
    AddCondition(window, codes.GetString(), false);
    Click(window, kStart);
    ASSERT_EQ(Text(window, kState), "状态：预警中");
    WaitForIdleWatch();
    ProcessPendingEvents();
    std::vector<std::string> listed;
    for (const auto& row : Rows(window, kHits, 2)) listed.push_back(row[1]);
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(expected.empty());
    // The watch ended by itself: a new start is taken.
    Click(window, kStop);
    Click(window, kStart);
    EXPECT_EQ(Text(window, kState), "状态：预警中");
    Click(window, kStop);
}

}  // namespace
