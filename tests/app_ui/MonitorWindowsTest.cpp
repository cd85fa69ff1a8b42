// 新版预警系统 over the off-screen main window on a demo folder: the task
// window writes the monitor's task files, starts and stops the monitor,
// and the monitor's hits reach the hit window and the alarm pane.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ui/AlertPaneRecord.h"
#include "app/ui/PluginLibraries.h"
#include "data/MonitorTaskFiles.h"
#include "frames/MainFrameExit.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "tasks/FormulaMonitor.h"
#include "tasks/monitor/MonitorFrameCodes.h"
#include "tests/app_ui/SelectionFixture.h"

namespace {

using namespace script;
using namespace selection;

// Control ids of the task window. They count up by one from 3600, so kState is 3607; a name
// inserted in the middle shifts the ones after it.
enum : int { kTasks = 3600, kNew, kEdit, kDelete, kEnable, kStart, kStop, kState, kAutoStart };
// Control ids of the task editor, counting up from 3650, so kStocks is 3656 and kPopUp is 3661.
enum : int {
    kName = 3650,
    kFormula,
    kLine,
    kKind,
    kOther,
    kPeriod,
    kStocks,
    kSound,
    kSoundFile,
    kAlarmList,
    kKeep,
    kPopUp,
};
// The script steps name the window they are meant for by its title, so these texts have to match
// the titles exactly.
constexpr const char* kTitle = "新版预警系统";
constexpr const char* kEditor = "预警任务";

// What reaches the alarm pane's callback.
std::vector<std::string>& PaneLines() {
    // The callback is a plain function without a context argument, so its lines are collected in
    // one static list. The list outlives a test and is cleared in TearDown.
    static std::vector<std::string> lines;
    return lines;
}
int TakePaneLine(int, AlertPaneRecord* record) {
    // text1 holds a handle to a CString, not the text itself; a handle that does not resolve
    // leaves the task part of the line empty.
    const auto* task = handles::ResolveAs<CString>(record->text1);
    // The code is taken as exactly six characters, so no terminating zero is needed. A hit gives,
    // for example, "600000/金叉预警".
    PaneLines().push_back(std::string(record->stock.m_code.m_szCode, 6) + "/" + (task ? task->GetString() : ""));
    return 1;
}

class MonitorWindowsTest : public SelectionWindowTest {
protected:
    demodata::DemoOptions Options() const override {
        demodata::DemoOptions options;
        options.stocksPerMarket = 4;
        options.dayCount = 30;
        options.minuteDays = 1;
        return options;
    }
    void SetUp() override {
        SelectionWindowTest::SetUp();
        InstallMonitorFrameCodes();  // as the program's start does
    }
    void TearDown() override {
        // The monitor is stopped before the base class takes down the window and its folder, so
        // that no task is left running on them.
        if (CFormulaMonitor* monitor = GetFormulaMonitor(kIndicatorMonitor, 1)) monitor->StopAll();
        PaneLines().clear();
        SelectionWindowTest::TearDown();
    }
    // The name is appended directly, so the directory text has to end in a separator already.
    std::string TaskFile(const char* name) const {
        return std::string(GetDirectory(DIR_INDICATE_CONDITION).GetString()) + name + ".Indicate";
    }
    // Fills the editor: name, the condition 均线金叉, stocks and the two
    // settings the hits read.
    static void FillTask(HWND editor, const char* name, bool alarmList, bool popUp) {
        // Kinds of setting not filled in here, such as kKeep and kPeriod, stay as the editor shows
        // them, and the test that reads a task back relies on those defaults.
        SetText(editor, kName, name);
        ASSERT_TRUE(Choose(editor, kFormula, "均线金叉"));
        SetText(editor, kStocks, "600000, 600001");
        Check(editor, kAlarmList, alarmList);
        Check(editor, kPopUp, popUp);
    }
    // Writes the task through the window: 新建, the editor, 确定.
    void SaveTask(const char* name, bool alarmList, bool popUp) {
        // Three windows in turn: the task window opens the editor, the editor is filled and
        // confirmed, and the task window is closed again. The editor step captures the parameters
        // by reference, which holds because the script runs inside Open, before this method
        // returns.
        WindowScript script;
        script.Then(kTitle, [](HWND dialog) { Press(dialog, kNew); });
        script.Then(kEditor, [&](HWND editor) {
            FillTask(editor, name, alarmList, popUp);
            Click(editor, IDOK);
        });
        script.Then(kTitle, [](HWND dialog) { Click(dialog, IDCANCEL); });
        Open(script, 29903);
    }
    // A hit of the stock for the task as the program hands it on (2464).
    void* Hit(const char* code, const char* task, bool resolvable = true) {
        // Zeroed first, so a task name shorter than its field ends in a zero. A longer one is cut
        // to the field size and then has no terminator.
        MonitorHitExpress hit{};
        hit.stock.m_code.m_wMarket = 0x1101;
        std::memcpy(hit.stock.m_code.m_szCode, code, 6);
        std::memcpy(hit.stock.m_szName, "N", 1);
        std::memcpy(hit.task, task, std::min<size_t>(std::strlen(task), sizeof hit.task));
        hit.kind = kIndicatorMonitor;
        hit.date = 20241231;
        hit.price = 10.5f;
        // The callback object is static and stays valid between calls, while its handle is
        // registered and released for each hit.
        static AlertPaneCallback callback{&TakePaneLine};
        const uint32_t hitHandle = handles::Register(&hit);
        // With resolvable false the request carries a number that was not registered here, which
        // exercises the path where the callback cannot be found.
        const uint32_t callbackHandle = resolvable ? handles::Register(&callback) : 0x7FFFFFF0u;
        ExpressRequest request;
        request.Init(kExpressIndicatorAlarm);
        request.input = hitHandle;
        // The request refers to the hit through the handle in input, and to the callback through
        // the handle copied into data from element 20 on.
        std::memcpy(request.data + 20, &callbackHandle, sizeof callbackHandle);
        void* answer = g_pCompDll->OpenExpress(0, &request);
        // The handle refers to a local variable, so it must be gone before the method returns.
        handles::Release(hitHandle);
        if (resolvable) handles::Release(callbackHandle);
        return answer;
    }
    // Counts the rows of the hit window; before the first hit the window may not exist, which
    // counts as 0.
    static int HitLines() {
        HWND window = ::FindWindow(nullptr, "预警结果");
        return window ? static_cast<int>(Rows(window, 3700, 1).size()) : 0;
    }
};

TEST_F(MonitorWindowsTest, ATaskIsWrittenReadBackAndTheMonitorStartsAndStops) {
    SaveTask("金叉预警", true, false);
    MonitorTaskHeader header;
    CLargeSettings body;
    ASSERT_EQ(1, LoadMonitorTask("金叉预警", ".Indicate", &header, &body));
    ASSERT_TRUE(body.m_pItem);
    EXPECT_EQ(body.m_pItem->m_strName, "均线金叉");
    EXPECT_EQ(body.m_pItem->m_lValue & 0xFF, 2);
    EXPECT_EQ(body.m_pItem->m_extra.m_bFlag, 8);
    // The editor text "600000, 600001" is split at the comma and the blank is dropped, leaving two
    // codes in the order typed.
    ASSERT_EQ(body.m_stockSet.GetStockCount(), 2);
    EXPECT_EQ((*body.m_stockSet.GetStocks())[0].m_code.GetCode(), "600000");
    EXPECT_EQ((*body.m_stockSet.GetStocks())[1].m_code.GetCode(), "600001");
    const MonitorTaskSettings settings = MonitorTaskSettings::Of(body);
    EXPECT_EQ(settings.addToAlarmList, 1);
    // FillTask sets only the alarm list and pop-up boxes, so this value and the 65 bars below are
    // what the window saves by default.
    EXPECT_EQ(settings.keepMonitoring, 1);
    EXPECT_EQ(settings.passOn, 0);
    EXPECT_EQ(settings.barsToRequest, 65);
    EXPECT_EQ(header.m_lValues[0] & kScheduleEnabled, static_cast<LONG>(kScheduleEnabled));

    std::vector<std::vector<std::string>> listed;
    CString running, stopped;
    WindowScript script;
    script.Then(kTitle, [&](HWND dialog) {
        listed = Rows(dialog, kTasks, 2);
        Click(dialog, kStart);
        // The state is read right after the click: starting shows at once, whereas stopping takes
        // time and is waited for in the next step.
        running = Text(dialog, kState);
        Click(dialog, kStop);
    });
    // The workers leave a while after the stop; the window follows.
    script.When(kTitle, [](HWND dialog) { return Text(dialog, kState) == "状态：已停止"; }, [&](HWND dialog) {
        stopped = Text(dialog, kState);
        Click(dialog, IDCANCEL);
    });
    Open(script, 29903);
    EXPECT_EQ(listed, (std::vector<std::vector<std::string>>{{"金叉预警", "启用"}}));
    EXPECT_EQ(running, "状态：运行中");
    EXPECT_EQ(stopped, "状态：已停止");
}

// Task names become file names; a damaged task file is listed as such and
// left as it is.
TEST_F(MonitorWindowsTest, RefusedNamesWriteNothingAndADamagedFileStaysAsItIs) {
    // No task has been saved in this test, so the folder for the task files has to be made first.
    ASSERT_TRUE(files::CreateFolderTree(GetDirectory(DIR_INDICATE_CONDITION).view()));
    ASSERT_TRUE(atomicfile::WriteFile(TaskFile("坏"), std::string(100, 'x')));
    // One name for each reason: empty, a path separator, the parent folder, a colon, and 32
    // characters, which is already too long.
    const std::vector<std::string> refused = {"", "a/b", "..", "x:y", std::string(32, 'n')};
    std::vector<std::vector<std::string>> listed;
    WindowScript script;
    script.Then(kTitle, [&](HWND dialog) {
        listed = Rows(dialog, kTasks, 2);
        Press(dialog, kNew);
    });
    script.Then(kEditor, [&](HWND editor) {
        for (const std::string& name : refused) {
            FillTask(editor, name.c_str(), true, false);
            // A refused name keeps the editor open, so the loop can refill the same window; only
            // the cancel after it closes the editor.
            Click(editor, IDOK);
        }
        Click(editor, IDCANCEL);
    });
    script.Then(kTitle, [](HWND dialog) { Click(dialog, IDCANCEL); });
    Open(script, 29903);
    EXPECT_EQ(listed, (std::vector<std::vector<std::string>>{{"坏", "无法读取"}}));
    // Each refusal shows one message box, five in all here.
    EXPECT_EQ(boxes.calls.size(), refused.size());
    std::vector<CString> names;
    ListMonitorTaskNames(names, ".Indicate");
    // The folder is listed again from disk, so a file written for a refused name would turn up
    // beside the damaged one.
    EXPECT_EQ(names, std::vector<CString>{"坏"});
    std::string bytes;
    ASSERT_TRUE(files::ReadAll(TaskFile("坏"), bytes));
    EXPECT_EQ(bytes, std::string(100, 'x'));
}

TEST_F(MonitorWindowsTest, AHitJoinsTheHitWindowAndThePaneAsItsTaskSays) {
    SaveTask("金叉预警", true, false);
    SaveTask("静默", false, true);
    // Kept to show later that the hit window can appear without taking the focus.
    CWnd* focusBefore = CWnd::GetFocus();
    EXPECT_EQ(Hit("600000", "金叉预警"), reinterpret_cast<void*>(1));
    EXPECT_EQ(PaneLines(), std::vector<std::string>{"600000/金叉预警"});
    EXPECT_EQ(HitLines(), 1);
    HWND window = ::FindWindow(nullptr, "预警结果");
    ASSERT_NE(window, nullptr);
    // The window is created to hold the row but stays hidden, as 金叉预警 was saved without the pop-up
    // setting.
    EXPECT_FALSE(::IsWindowVisible(window));
    // Without 加入预警列表 no pane line; with 弹出结果窗口 the window shows and
    // the focus stays where it was.
    EXPECT_EQ(Hit("600001", "静默"), reinterpret_cast<void*>(1));
    EXPECT_EQ(PaneLines().size(), 1u);
    EXPECT_EQ(HitLines(), 2);
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(CWnd::GetFocus(), focusBefore);
    // A name that fills its 32 bytes, and a callback that does not resolve.
    EXPECT_EQ(Hit("600000", "一二三四五六七八九十一二三四五六七"), reinterpret_cast<void*>(1));
    // No task was saved under this name, yet the hit still reaches the pane, taking it from one
    // line to two.
    EXPECT_EQ(PaneLines().size(), 2u);
    EXPECT_EQ(Hit("600000", "金叉预警", false), reinterpret_cast<void*>(1));
    EXPECT_EQ(PaneLines().size(), 2u);
    // The unresolved callback costs only the pane line: all four hits are in the window, but just
    // two are in the pane.
    EXPECT_EQ(HitLines(), 4);
}

// The start-up's automatic start: the monitor runs, no window opens.
TEST_F(MonitorWindowsTest, TheAutomaticStartRunsTheMonitorWithoutAWindow) {
    SaveTask("金叉预警", true, false);
    ASSERT_TRUE(SendCompCommand(main, kCompStartAlarms));
    // Lets whatever the command has posted run before the monitor and the windows are looked at.
    ProcessPendingEvents();
    CFormulaMonitor* monitor = GetFormulaMonitor(kIndicatorMonitor, 1);
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->HasTasks());
    EXPECT_EQ(::FindWindow(nullptr, kTitle), nullptr);
}

}  // namespace
