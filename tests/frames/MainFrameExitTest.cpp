// The main frame's hot keys (quick hide and stay-on-top), its automatic
// starts a minute after start-up and the clean-up of its closing.
#include "controls/CountdownMessageBox.h"
#include "controls/DataTip.h"
#include "dialogs/MainFrameExit.h"
#include "frames/CompanionBrowser.h"
#include "dialogs/DownloadSchedule.h"
#include "frames/MenuBarCaption.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/Environment.h"
#include "app/FileCleanup.h"
#include "app/ui/PluginRecords.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/PendingBlocks.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

std::vector<uint32_t> g_compCodes;
// Whether the connections had stopped reading when the closing command
// (one of the exit steps) reached the formula plug-in.
bool g_readingStoppedAtClosing = false;

void* RecordingOpenExpress(int, ExpressParam* param) {
    if (const auto* request = param ? handles::ResolveAs<ExpressRequest>(param->request) : nullptr) {
        g_compCodes.push_back(request->operation);
        if (request->operation == kCompMainClosing) g_readingStoppedAtClosing = PendingBlocks::ProducersStopped();
    }
    return nullptr;
}

struct MainFrameExitTest : MainFrameFixture {
    std::vector<std::tuple<int, UINT, UINT>> registered;
    HotKeyService previous;
    NuvOpenExpressFn savedEntry = nullptr;
    void SetUp() override {
        MainFrameFixture::SetUp();
        previous = SetHotKeyService({[this](HWND, int id, UINT mods, UINT vk) {
                                         registered.emplace_back(id, mods, vk);
                                         return TRUE;
                                     },
                                     [](HWND, int) { return TRUE; }});
        savedEntry = g_pCompDll->m_pNuvOpenExpress;
        g_pCompDll->m_pNuvOpenExpress = RecordingOpenExpress;
        g_compCodes.clear();
        g_readingStoppedAtClosing = false;
    }
    void TearDown() override {
        if (g_pCompDll) g_pCompDll->m_pNuvOpenExpress = savedEntry;  // closing deletes the wrapper
        SetHotKeyService(previous);
        MainFrameFixture::TearDown();
    }
};

TEST_F(MainFrameExitTest, QuickHideValuesGiveTheirModifiers) {
    struct Case {
        DWORD value;
        UINT modifiers;
    };
    for (const Case& c : std::vector<Case>{{122, MOD_CONTROL},
                                           {131194, MOD_CONTROL},
                                           {0x4007A, MOD_ALT},
                                           {0x1007A, MOD_SHIFT},
                                           {0x7007A, MOD_SHIFT | MOD_CONTROL | MOD_ALT},
                                           {0x78, 0}}) {
        UINT modifiers = 99, vk = 0;
        QuickHideKeyOf(c.value, modifiers, vk);
        EXPECT_EQ(c.modifiers, modifiers) << c.value;
        EXPECT_EQ(c.value & 0xFFFF, vk);
    }
    registered.clear();
    RegisterMainHotKeys(main);
    const UINT all = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
    using Key = std::tuple<int, UINT, UINT>;
    EXPECT_EQ((std::vector<Key>{{99999, all, VK_F9}, {99997, all, VK_F10}, {99996, all, VK_HOME},
                                {99998, MOD_CONTROL, VK_F11}}),
              registered);
    // Without a service nothing is registered (no key grab here).
    SetHotKeyService({});
    EXPECT_FALSE(RegisterHotKey(main->GetSafeHwnd(), 1, MOD_CONTROL, VK_F11));
}

TEST_F(MainFrameExitTest, QuickHideTwiceHidesThenShowsWithoutStayingOnTop) {
    // The notice comes first while "快速隐藏时候显示提示" is 1; it is answered at once here.
    GetEnvironment()->InitColorsAndFonts();  // the option items with their defaults
    std::vector<CString> notices;
    CAgainBoxDialog::SetShownHook([&](CAgainBoxDialog& box) {
        CString text;
        box.GetDlgItemText(kAgainTextId, text);
        notices.push_back(text);
        box.SendMessage(WM_COMMAND, IDOK);
    });
    ASSERT_TRUE(main->IsWindowVisible());
    main->SendMessage(WM_HOTKEY, kHotKeyQuickHide, 0);
    EXPECT_FALSE(main->IsWindowVisible());
    EXPECT_EQ(notices, std::vector<CString>{"系统快速隐藏，您可以按下相同的快捷键还原窗口\n等待时间: 5 秒"});
    // Any other value hides without a word.
    EnvOptionItem* option = GetEnvironment()->FindOptionByKey(26213);
    ASSERT_NE(option, nullptr);
    option->value = "2";
    main->SendMessage(WM_HOTKEY, kHotKeyQuickHide, 0);  // shows
    main->SendMessage(WM_HOTKEY, kHotKeyQuickHide, 0);  // hides
    option->value = "1";
    CAgainBoxDialog::SetShownHook(nullptr);
    EXPECT_FALSE(main->IsWindowVisible());
    EXPECT_EQ(notices.size(), 1u);
    main->SendMessage(WM_HOTKEY, kHotKeyQuickHide, 0);
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_FALSE(main->GetExStyle() & WS_EX_TOPMOST);
    // 99999 toggles stay-on-top; 99996 and 99997 do nothing.
    main->SendMessage(WM_HOTKEY, kHotKeyTopmost, 0);
    EXPECT_TRUE(main->GetExStyle() & WS_EX_TOPMOST);
    main->SendMessage(WM_HOTKEY, kHotKeySpare1, 0);
    EXPECT_TRUE(main->IsWindowVisible());
    main->SendMessage(WM_HOTKEY, kHotKeyTopmost, 0);
    EXPECT_FALSE(main->GetExStyle() & WS_EX_TOPMOST);
}

TEST_F(MainFrameExitTest, AutomaticStartsFollowTheSettings) {
    main->SendMessage(WM_TIMER, 102, 0);
    EXPECT_TRUE(g_compCodes.empty());
    testsupport::WriteFileBytes(home + "Setting/AdvanceFile.cfg", "[选项]\r\n自动启动预警=1\r\n");
    main->SendMessage(WM_TIMER, 102, 0);
    EXPECT_EQ(std::vector<uint32_t>{2448}, g_compCodes);
    testsupport::WriteFileBytes(home + "Setting/AdvanceFile.cfg", "[选项]\r\n自动启动预警=1\r\n自动启动选股=1\r\n");
    g_compCodes.clear();
    main->SendMessage(WM_TIMER, 102, 0);
    EXPECT_EQ((std::vector<uint32_t>{2448, 2480}), g_compCodes);
}

TEST_F(MainFrameExitTest, ClosingTellsThePluginDeletesTemporaryFilesAndKeepsTheBarState) {
    const std::string temp = path::ToNative(GetDirectory(46).GetString());
    testsupport::WriteFileBytes(temp + "a.tmp", "x");
    testsupport::WriteFileBytes(temp + "B.TMP", "x");
    testsupport::WriteFileBytes(temp + "keep.txt", "x");
    testsupport::WriteFileBytes(home + "run.klg", "x");
    const std::string state = home + "Setting/Corvel.UIstate";
    testsupport::WriteFileBytes(state, "old");
    RunClosingCleanUp(main, CString(path::FromNative(state).c_str()), {main->GetMenuBar(), nullptr});
    EXPECT_EQ(std::vector<uint32_t>{2512}, g_compCodes);
    EXPECT_FALSE(std::filesystem::exists(temp + "a.tmp"));
    EXPECT_FALSE(std::filesystem::exists(temp + "B.TMP"));
    EXPECT_TRUE(std::filesystem::exists(temp + "keep.txt"));
    EXPECT_FALSE(std::filesystem::exists(home + "run.klg"));
    // Version, count, then per bar id, shown, docked side, order.
    const std::string bytes = testsupport::ReadFileBytes(state);
    ASSERT_EQ(4u + 2 + 2 * 11, bytes.size());
    EXPECT_EQ(2, bytes[4]);
    // The same state again writes nothing: the file keeps its time.
    std::filesystem::last_write_time(state, std::filesystem::file_time_type{});
    EXPECT_TRUE(WriteBarState(CString(path::FromNative(state).c_str()), {main->GetMenuBar(), nullptr}));
    EXPECT_EQ(std::filesystem::last_write_time(state), std::filesystem::file_time_type{});
    // A state file in a missing folder is not written, and the old one stays.
    EXPECT_FALSE(WriteBarState(CString(path::FromNative(home + "none/Corvel.UIstate").c_str()), std::vector<CWnd*>{}));
}

// A full disk: the bar state cannot be written. The step says so and the
// exit goes on (the archive's exception ended the program in the middle of
// the exit), and the old file stays as it was.
TEST_F(MainFrameExitTest, AFullDiskLeavesTheOldBarStateAndTheExitGoesOn) {
    const std::string state = home + "Setting/Corvel.UIstate";
    testsupport::WriteFileBytes(state, "old");
    rlimit saved{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 8;  // any write beyond 8 bytes fails as on a full disk
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &tiny));
    BOOL written = TRUE;
    EXPECT_NO_THROW(written = WriteBarState(CString(path::FromNative(state).c_str()),
                                            std::vector<CWnd*>{main->GetMenuBar(), nullptr, nullptr}));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ("old", testsupport::ReadFileBytes(state));
}

TEST_F(MainFrameExitTest, ANoToTheExitQuestionRunsNoneOfTheClosingSteps) {
    GetEnvironment()->InitColorsAndFonts();  // the option items with their defaults
    boxes.QueueResult(IDNO);
    main->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(main->GetSafeHwnd()));
    EXPECT_TRUE(g_compCodes.empty());
    EXPECT_FALSE(PendingBlocks::ProducersStopped()) << "the connections read on in the window that stays";
    EnvOptionItem* option = GetEnvironment()->FindOptionByKey(26211);
    ASSERT_NE(option, nullptr);
    option->value = "0";
    const size_t asked = boxes.calls.size();
    const HWND closing = main->GetSafeHwnd();
    // The single data tip goes with the exit steps.
    const HWND tip = GetDataTipWindow(main)->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(tip));
    main->SendMessage(WM_CLOSE);
    option->value = "1";
    EXPECT_FALSE(::IsWindow(closing));
    EXPECT_FALSE(::IsWindow(tip));
    // The fixture's tear-down closes a main window of its own.
    main = new SpyMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = main;
    EXPECT_EQ(asked, boxes.calls.size());
    EXPECT_EQ(std::vector<uint32_t>{2512}, g_compCodes);
    EXPECT_TRUE(g_readingStoppedAtClosing) << "the connections stop reading before the exit steps";
}

}  // namespace

namespace {

// The companion browser's window: it counts the show requests it gets and
// answers them with answer.
class FakeBrowser : public CWnd {
public:
    int requests = 0;
    BOOL answer = TRUE;
    BOOL OnCopyData(CWnd*, COPYDATASTRUCT* data) override {
        if (data && data->dwData == 1) ++requests;
        return answer;
    }
};

}  // namespace

TEST_F(MainFrameExitTest, TheStartTimerChecksTheDownloadScheduleOnce) {
    std::vector<int> modes;
    DownloadScheduleCheck previousCheck = SetDownloadScheduleCheck([&](int mode) {
        modes.push_back(mode);
        return 0;
    });
    main->SendMessage(WM_TIMER, 101, 0);
    SetDownloadScheduleCheck(previousCheck);
    EXPECT_EQ(modes, std::vector<int>{-1});
    EXPECT_TRUE(g_compCodes.empty()) << "the automatic starts come a minute later";
}

TEST_F(MainFrameExitTest, TheBarIconBringsUpTheCompanionBrowserAndTheTerminalHidesBehindIt) {
    const UINT click = MAKELONG(WM_LBUTTONDOWN, 1);
    // No browser: its start fails here, and the timer finds no window.
    EXPECT_EQ(1, OnMenuBarMouse(nullptr, 0, 5, 5, 0, click));
    main->SendMessage(WM_TIMER, kCompanionBrowserTimer, 0);
    EXPECT_TRUE(main->IsWindowVisible());
    FakeBrowser browser;
    ASSERT_TRUE(browser.CreateEx(0, nullptr, kCompanionBrowserTitle, WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    main->SendMessage(WM_TIMER, kCompanionBrowserTimer, 0);
    EXPECT_TRUE(main->IsWindowVisible()) << "the browser's window is not visible yet";
    browser.ShowWindow(SW_SHOW);
    main->SendMessage(WM_TIMER, kCompanionBrowserTimer, 0);
    EXPECT_FALSE(main->IsWindowVisible());
    // A running browser is asked to show itself; its yes hides the terminal.
    main->ShowWindow(SW_SHOW);
    browser.answer = FALSE;
    EXPECT_EQ(1, OnMenuBarMouse(nullptr, 0, 5, 5, 0, click));
    EXPECT_TRUE(main->IsWindowVisible());
    browser.answer = TRUE;
    OnMenuBarMouse(nullptr, 0, 5, 5, 0, click);
    EXPECT_FALSE(main->IsWindowVisible());
    EXPECT_EQ(browser.requests, 2);
    // Closing tells it too.
    GetEnvironment()->InitColorsAndFonts();
    EnvOptionItem* option = GetEnvironment()->FindOptionByKey(26211);
    ASSERT_NE(option, nullptr);
    option->value = "0";
    main->SendMessage(WM_CLOSE);
    option->value = "1";
    EXPECT_EQ(browser.requests, 3);
    main = new SpyMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = main;
    browser.DestroyWindow();
}
