// 新版预警系统 over the off-screen main window on a demo folder: the task
// window writes the monitor's task files, starts and stops the monitor,
// and the monitor's hits reach the hit window and the alarm pane.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "app/ui/AlertPaneRecord.h"
#include "app/ui/PluginLibraries.h"
#include "data/MonitorTaskFiles.h"
#include "dialogs/MainFrameExit.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "platform/Profile.h"
#include "tasks/FormulaMonitor.h"
#include "tasks/monitor/MonitorFrameCodes.h"
#include "tests/shell/SelectionFixture.h"

namespace {

using namespace script;
using namespace selection;

enum : int { kTasks = 3600, kNew, kEdit, kDelete, kEnable, kStart, kStop, kState, kAutoStart };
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
constexpr const char* kTitle = "新版预警系统";
constexpr const char* kSelectionTitle = "选股监控";
constexpr const char* kEditor = "预警任务";

// What reaches the alarm pane's callback.
std::vector<std::string>& PaneLines() {
    static std::vector<std::string> lines;
    return lines;
}
int TakePaneLine(int, AlertPaneRecord* record) {
    const auto* task = handles::ResolveAs<CString>(record->text1);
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
        for (int kind : {kIndicatorMonitor, kSelectionMonitor})
            if (CFormulaMonitor* monitor = GetFormulaMonitor(kind, 1)) monitor->StopAll();
        PaneLines().clear();
        SelectionWindowTest::TearDown();
    }
    std::string TaskFile(const char* name) const {
        return std::string(GetDirectory(DIR_INDICATE_CONDITION).GetString()) + name + ".Indicate";
    }
    // Fills the editor: name, the condition 均线金叉, stocks and the two
    // settings the hits read.
    static void FillTask(HWND editor, const char* name, bool alarmList, bool popUp) {
        SetText(editor, kName, name);
        ASSERT_TRUE(Choose(editor, kFormula, "均线金叉"));
        SetText(editor, kStocks, "600000, 600001");
        Check(editor, kAlarmList, alarmList);
        Check(editor, kPopUp, popUp);
    }
    // Writes the task through the window of the kind: 新建, the editor, 确定.
    void SaveTask(const char* name, bool alarmList, bool popUp, UINT command = 29903) {
        const char* title = command == 29903 ? kTitle : kSelectionTitle;
        WindowScript script;
        script.Then(title, [](HWND dialog) { Press(dialog, kNew); });
        script.Then(kEditor, [&](HWND editor) {
            FillTask(editor, name, alarmList, popUp);
            Click(editor, IDOK);
        });
        script.Then(title, [](HWND dialog) { Click(dialog, IDCANCEL); });
        Open(script, command);
    }
    // Turns 程序启动时自动运行 of the kind's window on or off; the box as the
    // window showed it when opened.
    bool SetAutoStart(UINT command, bool on) {
        bool shown = false;
        WindowScript script;
        script.Then(command == 29903 ? kTitle : kSelectionTitle, [&](HWND dialog) {
            shown = ::SendMessage(::GetDlgItem(dialog, kAutoStart), BM_GETCHECK, 0, 0) == BST_CHECKED;
            Check(dialog, kAutoStart, on);
            Click(dialog, kAutoStart);
            Click(dialog, IDCANCEL);
        });
        Open(script, command);
        return shown;
    }
    int AutoStartValue(const char* key) const {
        return GetPrivateProfileInt("选项", key, -1, GetAdvanceFileCfgPath().GetString());
    }
    // A hit of the stock for the task as the program hands it on (2464).
    void* Hit(const char* code, const char* task, bool resolvable = true) {
        MonitorHitExpress hit{};
        hit.stock.m_code.m_wMarket = 0x1101;
        std::memcpy(hit.stock.m_code.m_szCode, code, 6);
        std::memcpy(hit.stock.m_szName, "N", 1);
        std::memcpy(hit.task, task, std::min<size_t>(std::strlen(task), sizeof hit.task));
        hit.kind = kIndicatorMonitor;
        hit.date = 20241231;
        hit.price = 10.5f;
        static AlertPaneCallback callback{&TakePaneLine};
        const uint32_t hitHandle = handles::Register(&hit);
        const uint32_t callbackHandle = resolvable ? handles::Register(&callback) : 0x7FFFFFF0u;
        ExpressRequest request;
        request.Init(kExpressIndicatorAlarm);
        request.input = hitHandle;
        std::memcpy(request.data + 20, &callbackHandle, sizeof callbackHandle);
        void* answer = g_pCompDll->OpenExpress(0, &request);
        handles::Release(hitHandle);
        if (resolvable) handles::Release(callbackHandle);
        return answer;
    }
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
    ASSERT_EQ(body.m_stockSet.GetStockCount(), 2);
    EXPECT_EQ((*body.m_stockSet.GetStocks())[0].m_code.GetCode(), "600000");
    EXPECT_EQ((*body.m_stockSet.GetStocks())[1].m_code.GetCode(), "600001");
    const MonitorTaskSettings settings = MonitorTaskSettings::Of(body);
    EXPECT_EQ(settings.addToAlarmList, 1);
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
    ASSERT_TRUE(files::CreateFolderTree(GetDirectory(DIR_INDICATE_CONDITION).view()));
    ASSERT_TRUE(atomicfile::WriteFile(TaskFile("坏"), std::string(100, 'x')));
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
            Click(editor, IDOK);
        }
        Click(editor, IDCANCEL);
    });
    script.Then(kTitle, [](HWND dialog) { Click(dialog, IDCANCEL); });
    Open(script, 29903);
    EXPECT_EQ(listed, (std::vector<std::vector<std::string>>{{"坏", "无法读取"}}));
    EXPECT_EQ(boxes.calls.size(), refused.size());
    std::vector<CString> names;
    ListMonitorTaskNames(names, ".Indicate");
    EXPECT_EQ(names, std::vector<CString>{"坏"});
    std::string bytes;
    ASSERT_TRUE(files::ReadAll(TaskFile("坏"), bytes));
    EXPECT_EQ(bytes, std::string(100, 'x'));
}

TEST_F(MonitorWindowsTest, AHitJoinsTheHitWindowAndThePaneAsItsTaskSays) {
    SaveTask("金叉预警", true, false);
    SaveTask("静默", false, true);
    CWnd* focusBefore = CWnd::GetFocus();
    EXPECT_EQ(Hit("600000", "金叉预警"), reinterpret_cast<void*>(1));
    EXPECT_EQ(PaneLines(), std::vector<std::string>{"600000/金叉预警"});
    EXPECT_EQ(HitLines(), 1);
    HWND window = ::FindWindow(nullptr, "预警结果");
    ASSERT_NE(window, nullptr);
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
    EXPECT_EQ(PaneLines().size(), 2u);
    EXPECT_EQ(Hit("600000", "金叉预警", false), reinterpret_cast<void*>(1));
    EXPECT_EQ(PaneLines().size(), 2u);
    EXPECT_EQ(HitLines(), 4);
}

// The start-up's automatic start: the monitor runs, no window opens.
TEST_F(MonitorWindowsTest, TheAutomaticStartRunsTheMonitorWithoutAWindow) {
    SaveTask("金叉预警", true, false);
    ASSERT_TRUE(SendCompCommand(main, kCompStartAlarms));
    ProcessPendingEvents();
    CFormulaMonitor* monitor = GetFormulaMonitor(kIndicatorMonitor, 1);
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->HasTasks());
    EXPECT_EQ(::FindWindow(nullptr, kTitle), nullptr);
}

// 选股监控 (0x9B0) keeps its own task files apart from the alarms', and
// 程序启动时自动运行 is the option the program's start reads: with it on the
// start runs the kind's monitor without a window, with it off nothing.
TEST_F(MonitorWindowsTest, TheSelectionMonitorKeepsItsOwnTasksAndItsAutomaticStart) {
    SaveTask("金叉选股", true, false, 29904);
    MonitorTaskHeader header;
    CLargeSettings body;
    ASSERT_EQ(1, LoadMonitorTask("金叉选股", ".SelectStock", &header, &body));
    ASSERT_TRUE(body.m_pItem);
    EXPECT_EQ(body.m_pItem->m_strName, "均线金叉");
    std::vector<CString> names;
    ListMonitorTaskNames(names, ".Indicate");
    EXPECT_TRUE(names.empty());

    // Off: the start runs nothing.
    EXPECT_FALSE(SetAutoStart(29904, false));
    EXPECT_EQ(AutoStartValue("自动启动选股"), 0);
    RunAutoStarts(main);
    ProcessPendingEvents();
    const CFormulaMonitor* idle = GetFormulaMonitor(kSelectionMonitor, 1);
    EXPECT_TRUE(!idle || !idle->HasTasks());

    // On, and shown as set when the window opens again: the start runs the
    // selection monitor, not the alarms', and opens no window.
    EXPECT_FALSE(SetAutoStart(29904, true));
    EXPECT_TRUE(SetAutoStart(29904, true));
    EXPECT_EQ(AutoStartValue("自动启动选股"), 1);
    EXPECT_EQ(AutoStartValue("自动启动预警"), -1);
    RunAutoStarts(main);
    ProcessPendingEvents();
    CFormulaMonitor* monitor = GetFormulaMonitor(kSelectionMonitor, 1);
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->HasTasks());
    const CFormulaMonitor* alarms = GetFormulaMonitor(kIndicatorMonitor, 1);
    EXPECT_TRUE(!alarms || !alarms->HasTasks());
    EXPECT_EQ(::FindWindow(nullptr, kSelectionTitle), nullptr);
}

}  // namespace
