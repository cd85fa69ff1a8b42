#include "frames/VqChildFrame.h"

#include <gtest/gtest.h>

#include "controls/DlgWaitProgress.h"
#include "dialogs/KeyboardWizard.h"

#include <iterator>

#include <cstring>
#include <filesystem>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/LoginValues.h"
#include "app/MainProfile.h"
#include "app/PageRecord.h"
#include "pages/PageRegistry.h"
#include "platform/Path.h"
#include "app/ui/MainWindowPublication.h"
#include "app/ui/PluginLibraries.h"
#include "platform/Registry.h"
#include "app/ui/ProgramGlobals.h"
#include "comm/CommChannel.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "controls/AgainMessageBox.h"
#include "frames/ServerSettingsWorker.h"
#include "tests/frames/FrameWindowsReset.h"
#include "platform/GuiTask.h"
#include "tests/comm/CommFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/TestSupport.h"

using namespace mainframetest;

namespace {

// Page frames made here are real CVqChildFrame objects, so their creation
// loads the formula plug-in: a missing one must fail the test, not end it.
struct ChildFrameTest : MainFrameFixture {
    void SetUp() override {
        MainFrameFixture::SetUp();
        CCompDll::SetMissingLibraryAction([] { ADD_FAILURE() << "the formula plug-in is missing beside the tests"; });
        // Frames publish their titles in the registry store: a scratch one.
        registry::SetStoreFolderForTesting(home + "registry");
    }
    void TearDown() override {
        MainFrameFixture::TearDown();
        registry::SetStoreFolderForTesting("");
        CCompDll::SetMissingLibraryAction(nullptr);
    }
    CVqChildFrame* NewFrame() {
        auto* frame = new CVqChildFrame;
        EXPECT_TRUE(frame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
        return frame;
    }
};

TEST_F(ChildFrameTest, CaptionStaysAndNoContextCreatesNothing) {
    CVqChildFrame* frame = NewFrame();
    frame->SetWindowText("原标题");
    // The frame drops WM_SETTEXT: the caption is set through the class library only.
    EXPECT_EQ(0, frame->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("新标题")));
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_NE("新标题", caption);
    EXPECT_EQ(TRUE, frame->SendMessage(WM_ERASEBKGND, 0, 0));
    EXPECT_EQ(1, frame->GetPageRecordFlag());  // no page record yet
    PageRecord record;
    record.m_bAutoScale = 0;
    frame->GetPageRecord(&record);
    EXPECT_EQ(0, frame->GetPageRecordFlag());
    if (!AfxGetApp()) {
        EXPECT_EQ(0, frame->SendMessage(g_uMsgAllMsgData, 0, 0));
    }
    EXPECT_TRUE(frame->OnCreateClient(nullptr, nullptr));
    EXPECT_EQ(nullptr, frame->m_pCreatedView);
    frame->DestroyWindow();
}

// Other programs find the main window with the title of the page frame
// that updated its title last.
TEST_F(ChildFrameTest, AnUpdatedTitleIsPublishedWithTheMainWindow) {
    CVqChildFrame* frame = NewFrame();
    frame->SetTitle("宏安华[600000]-分时走势");
    frame->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(registry::GetString(registry::Root::CurrentUser, kPublishedWindowFallbackKey, "Title"),
              CString("宏安华[600000]-分时走势"));
    EXPECT_EQ(registry::GetString(registry::Root::CurrentUser, kPublishedWindowFallbackKey, "Handle"),
              CString::Formatted("%u", HandleFromHwnd(main->GetSafeHwnd())));
    // An empty title leaves the published one.
    frame->SetTitle("");
    frame->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(registry::GetString(registry::Root::CurrentUser, kPublishedWindowFallbackKey, "Title"),
              CString("宏安华[600000]-分时走势"));
    frame->DestroyWindow();
}

TEST_F(ChildFrameTest, TheDataSinkAnswersForTheFrame) {
    CVqChildFrame* frame = NewFrame();
    // Any wParam that is no sub-code asks for the data sink; sub-code 1 too.
    const LRESULT sink = frame->SendMessage(g_uMsgGetNuvMain, 0, 0);
    ASSERT_NE(0, sink);
    EXPECT_EQ(sink, frame->SendMessage(g_uMsgGetNuvMain, g_uMsgGetNuvMain + 1, 0));
    auto* sinkPointer = reinterpret_cast<IFrameDataSink*>(sink);
    EXPECT_NE(static_cast<void*>(sinkPointer), static_cast<void*>(frame));
    EXPECT_EQ(frame, dynamic_cast<CVqChildFrame*>(sinkPointer));
    EXPECT_EQ(frame->GetSafeHwnd(), frame->GetFrameWindow());
    EXPECT_EQ(frame, frame->SetOpenFlags(0x5)->SetOpenFlags(0x2));
    frame->ClearOpenFlags(0x4);
    EXPECT_EQ(0x3u, frame->OpenFlags());
    // Sub-code 0 is the start-up work.
    const int reloads = KeyboardWizardReloadCount();
    EXPECT_EQ(1, frame->SendMessage(g_uMsgGetNuvMain, g_uMsgGetNuvMain, 0));
    EXPECT_EQ(reloads + 1, KeyboardWizardReloadCount());
    frame->DestroyWindow();
}

// The start-up work hands the user pages' hot keys to the keyboard wizard.
TEST_F(ChildFrameTest, StartUpAnnouncesTheUserPagesHotKeys) {
    const std::string self = path::ToNative(GetDirectory(DIR_SELF_DIR).view());
    std::filesystem::create_directories(self);
    testsupport::WriteFileBytes(path::ToNative((GetDirectory(DIR_SELF_DIR) + kPageRegistryFile).view()),
                                "[\xBC\xD7\xD2\xB3]\r\n\xD2\xB3\xC3\xE6ID=26043\r\n\xBF\xEC\xBC\xFC=JY\r\n");
    testsupport::WriteFileBytes(path::ToNative(GetPageFilePath("\xBC\xD7\xD2\xB3").view()), "page");
    ReleasePageRegistry();
    std::vector<std::string> announced;
    const PageHotKeySink previous = SetPageHotKeySink([&](const CString& key, const CString& name, bool remove) {
        if (!remove) announced.push_back(key.str() + "=" + name.str());
    });
    CVqChildFrame* frame = NewFrame();
    announced.clear();  // the program's first frame ran the start-up work already
    EXPECT_EQ(1, frame->SendMessage(g_uMsgGetNuvMain, g_uMsgGetNuvMain, 0));
    SetPageHotKeySink(previous);
    ReleasePageRegistry();
    EXPECT_EQ(std::vector<std::string>{"JY=\xBC\xD7\xD2\xB3"}, announced);
    frame->DestroyWindow();
}

TEST_F(ChildFrameTest, DestructionDeletesTheProgramWideWindowsOnce) {
    CVqChildFrame* first = NewFrame();
    auto* alarms = new CWnd;
    ASSERT_TRUE(alarms->CreateEx(0, nullptr, "alarms", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    AlarmListWindowSlot() = alarms;
    first->DestroyWindow();  // the splitter was never created
    EXPECT_EQ(nullptr, AlarmListWindowSlot());
    EXPECT_EQ(nullptr, StockCalculatorSlot());
    // A second frame closing finds nothing left to delete.
    NewFrame()->DestroyWindow();
}

// The settings worker hands its job to the frame window; the frame finishes
// the login with its wait-dialog line.
TEST_F(ChildFrameTest, TheSettingsJobComesBackThroughTheWindow) {
    guitask::SetGuiThread();
    ResetDirectoryCachesForTesting();
    const std::string folder = testsupport::MakeScratchDir("childframe");
    SetProgramFolder(folder.c_str());
    SetMainProfilePath((GetDirectory(DIR_SETTING) + "CorvelStar.ini").GetString());
    frametest::ResetFrameWindows();
    GetLoginValues().Reset();
    commtest::FakePluginScope fake;
    commtest::SteppedTimers timers;
    CCommManager* manager = GetCommManager();
    manager->CreateChannels(0x40009999, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, 0);
    CCommChannel* quotes = nullptr;
    manager->GetConnection(1, &quotes)->m_hHandle = 0x11;
    std::strcpy(quotes->m_pConnection->Settings().m_szName, "主站");

    CVqChildFrame* frame = NewFrame();
    ASSERT_NE(nullptr, OpenLoginWaitDialog(nullptr));
    std::string answer(24, '\0');
    const WORD type = 258, flags = 1;
    const std::string text = "[首页超文本]\r\n首页超文本=http://h/\r\n";
    std::memcpy(answer.data(), &type, 2);
    std::memcpy(answer.data() + 8, &type, 2);
    std::memcpy(answer.data() + 10, &flags, 2);
    const int32_t textLength = static_cast<int32_t>(text.size());
    std::memcpy(answer.data() + 20, &textLength, 4);
    answer += text + std::string(1, '\0');
    RelayRecord record;
    RelayRecordInit(record);
    record.m_hConnection = 0x11;
    record.m_dwValue = 258;
    record.m_dwTotal = static_cast<DWORD>(answer.size());
    record.m_pData = reinterpret_cast<const BYTE*>(answer.data());
    EXPECT_EQ(0, frame->OnLoginAnswer(&record, nullptr));
    ASSERT_TRUE(WaitForServerSettingsWorkers(std::chrono::seconds(5)));
    EXPECT_EQ("http://h/", GetLoginValues().HomePageText());
    ASSERT_NE(nullptr, LoginWaitDialog());
    EXPECT_EQ(CString("主站:连接成功\r\n"), LoginWaitDialog()->GetDetailText());
    frame->DestroyWindow();
    DestroyCommManager();
    frametest::ResetFrameWindows();
    GetLoginValues().Reset();
    SetMainProfilePath("CorvelStar.ini");
    ResetDirectoryCachesForTesting();
}

}  // namespace

namespace {

// 全屏显示 (29996): switching on asks the full-screen box and gives the main
// window the borderless style; switching off gives the framed style back
// without a box.
TEST_F(ChildFrameTest, FullScreenAsksOnceOnTheWayInAndSetsEachStyle) {
    CVqChildFrame* frame = NewFrame();
    CEnvironment* env = GetEnvironment();
    const ULONGLONG saved = env->GetOptionMask();
    env->ClearOptionMask(0x100, 0);
    int asked = 0;
    CAgainBoxDialog::SetShownHook([&asked](CAgainBoxDialog& box) {
        ++asked;
        box.SendMessage(WM_COMMAND, IDOK);
    });
    const DWORD expected[] = {0x80880000, 0x00CF0000, 0x80880000};
    for (size_t i = 0; i < std::size(expected); ++i) {
        frame->SendMessage(WM_COMMAND, 29996, 0);
        // Shown maximized afterwards: the visibility and size bits are the
        // window manager's.
        const DWORD style = static_cast<DWORD>(::GetWindowLong(main->GetSafeHwnd(), GWL_STYLE));
        EXPECT_EQ(expected[i], style & ~static_cast<DWORD>(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE)) << i;
        EXPECT_EQ(i != 1, env->TestOptionMask(0x100, 0)) << i;
    }
    EXPECT_EQ(2, asked);  // on, off without a box, on
    CAgainBoxDialog::SetShownHook(nullptr);
    env->ReplaceOptionMask(saved);
}

}  // namespace
