// "NUV_DOWNLOADDATA_MSG" in the page frame: status reports, jobs on their
// own thread, the question while a job runs, and an install end to end.
#include <gtest/gtest.h>

#include "app/ui/ProgramGlobals.h"
#include "controls/DlgPrompt.h"
#include "controls/DlgWaitProgress.h"
#include "controls/OpenPrompt.h"
#include "data/DataPaths.h"
#include "frames/DownloadDataMessages.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "tests/data/DayDataFiles.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

// Fixture for the download message. The job flag, the wait window, the notify window and the
// markets are reached through free functions and outlive a test, so both ends of a test put them
// back. The market holds three stocks of kind 0x1101, the same three that the install test packs
// into its file.
struct DownloadDataTest : MainFrameFixture {
    CVqChildFrame* frame = nullptr;
    void SetUp() override {
        MainFrameFixture::SetUp();
        ResetDataRootsForTesting();
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                           marketfixtures::MakeCode(0x1101, "600004", "白云机场"),
                                           marketfixtures::MakeCode(0x1101, "600009", "上海机场")});
        // Leftovers go before the frame is made: a busy flag still at 1 would turn the next job
        // into a question, and an open wait window would take reports meant to find none.
        CloseWaitDialog(DownloadWaitDialog());
        BackgroundJobActive() = 0;
        SetInstallNotifyWindow(nullptr);
        frame = NewChild<CVqChildFrame>();
    }
    void TearDown() override {
        // The job state and the open prompts are dealt with while the main window still exists;
        // the base fixture is torn down last.
        BackgroundJobActive() = 0;
        CloseWaitDialog(DownloadWaitDialog());
        CloseOpenPrompts();
        SetInstallNotifyWindow(nullptr);
        ClearMarkets();
        ResetDataRootsForTesting();
        MainFrameFixture::TearDown();
    }
    // Sends one status report (wParam 2) and returns the frame's answer. The record lives on this
    // stack, which is enough because SendMessage returns after the message has been handled.
    LRESULT Status(LONG state, LONG total = 0, LONG done = 0) {
        InstallProgress status;
        status.m_nKind = state;
        status.m_nTotal = total;
        status.m_nPosition = done;
        return frame->SendMessage(g_uMsgDownloadData, 2, reinterpret_cast<LPARAM>(&status));
    }
};

TEST_F(DownloadDataTest, StatusReportsDriveTheProgressWindow) {
    EXPECT_EQ(Status(4, 200, 50), 0);  // no window yet: ignored
    EXPECT_EQ(DownloadWaitDialog(), nullptr);
    // State 0 opens the window and raises the flag. The answer is the address of the flag itself,
    // not its value, so the sender can watch the same atomic that a Yes to the stop question sets
    // to 0.
    EXPECT_EQ(Status(0), reinterpret_cast<LRESULT>(&BackgroundJobActive()));
    EXPECT_EQ(BackgroundJobActive().load(), 1);
    ASSERT_NE(DownloadWaitDialog(), nullptr);
    EXPECT_EQ(DownloadWaitDialog()->m_nKind, kWaitBackgroundJob);
    EXPECT_EQ(DownloadWaitDialog()->GetStatusText(), CString("准备..."));
    Status(4, 200, 50);
    EXPECT_EQ(DownloadWaitDialog()->GetStatusText(), CString("进行中: 50 / 200"));
    // 50 of 200 done gives 50 / 200 = 0.25.
    EXPECT_FLOAT_EQ(DownloadWaitDialog()->GetProgress(), 0.25f);
    // State 1 has no counts to show, so the text loses its numbers while the window stays; state 2
    // then closes it.
    Status(1);
    EXPECT_EQ(DownloadWaitDialog()->GetStatusText(), CString("进行中..."));
    Status(2);
    EXPECT_EQ(DownloadWaitDialog(), nullptr);
    // A report without a record and a wParam of 6 both answer 0.
    EXPECT_EQ(frame->SendMessage(g_uMsgDownloadData, 2, 0), 0);
    EXPECT_EQ(frame->SendMessage(g_uMsgDownloadData, 6, 0), 0);
}

TEST_F(DownloadDataTest, AJobWhileOneRunsOnlyAsks) {
    for (int answer : {IDYES, IDNO}) {
        // Raised again on each pass, since the Yes of the first pass has lowered it.
        BackgroundJobActive() = 1;
        const int finished = GetFinishedDownloadJobs();
        // Queued before the message is sent, because the box opens and takes its answer inside
        // SendMessage.
        boxes.QueueResult(answer);
        InstallJobRecord job;
        job.m_dwFlags = kJobInstallPath;
        job.m_strPath = "/nowhere/a.dad";
        frame->SendMessage(g_uMsgDownloadData, 4, reinterpret_cast<LPARAM>(&job));
        ASSERT_FALSE(boxes.calls.empty());
        EXPECT_EQ(boxes.calls.back().text, "当前正在处理...，是否终止？");
        EXPECT_EQ(boxes.calls.back().caption, "提示：");
        // 0x124 is MB_YESNO (0x4) with MB_ICONQUESTION (0x20) and MB_DEFBUTTON2 (0x100), so Enter
        // alone means No and the running job goes on.
        EXPECT_EQ(boxes.calls.back().type, 0x124u);
        // Yes asks the running job to stop by taking the flag from 1 to 0, and No leaves it at 1.
        // With either answer the new job is dropped, so the finished count must not move.
        EXPECT_EQ(BackgroundJobActive().load(), answer == IDYES ? 0 : 1);
        EXPECT_EQ(GetFinishedDownloadJobs(), finished);
        EXPECT_EQ(job.m_pNotifyWnd, nullptr);  // nothing was started
    }
}

TEST_F(DownloadDataTest, ADadJobInstallsTheStocksAndShowsTheReport) {
    const std::string dad = home + "import/three.dad";
    files::CreateFolderTree(home + "import");
    std::vector<std::string> entries;
    for (const char* code : {"SH600000", "SH600004", "SH600009"})
        entries.push_back(daydata::DadEntry(code, {{20240102, 8.f, 8.5f, 7.9f, 8.1f, 100.f, 1000.f},
                                                   {20240103, 8.1f, 8.2f, 8.f, 8.15f, 100.f, 1000.f}}));
    testsupport::WriteFileBytes(dad, daydata::DadFile(entries));
    // Read before the job is sent: the thread may finish at once, and the wait below looks for a
    // count above this one, not for a fixed number.
    const int finished = GetFinishedDownloadJobs();
    {
        InstallJobRecord job;
        job.m_dwFlags = kJobInstallPath;
        job.m_strPath = dad.c_str();
        frame->SendMessage(g_uMsgDownloadData, 4, reinterpret_cast<LPARAM>(&job));
        EXPECT_EQ(job.m_dwFlags & kJobBusy, 0u);
    }  // the sender's record is gone: the thread has its own copy
    // The wait has to serve the GUI thread, as work handed over by the job would otherwise stay
    // undone; after 20 seconds the test gives up.
    ASSERT_TRUE(guitask::WaitServingGui([&] { return GetFinishedDownloadJobs() > finished; },
                                        std::chrono::milliseconds(20000)));
    for (const char* code : {"600000", "600004", "600009"}) {
        const StockCode c = marketfixtures::Code(0x1101, code);
        const int16_t period = 1;
        // Two days were packed for each stock and must come out as 80 bytes. A missing file counts
        // as 0 bytes and fails here with the code in the message.
        EXPECT_EQ(files::FileSize(BuildDataFilePath(&c, 0x10, 0, "", &period).view()).value_or(0), 80u) << code;
    }
    EXPECT_EQ(DownloadWaitDialog(), nullptr);
    EXPECT_EQ(BackgroundJobActive().load(), 0);
    CDlgPrompt* prompt = GetOpenPrompt(0);
    ASSERT_NE(prompt, nullptr);
    const std::string text = prompt->GetNotice().GetString();
    // A search with rfind from position 0 can match just at the start, so this means "begins
    // with".
    EXPECT_EQ(text.rfind("提示信息开始", 0), 0u);
    EXPECT_NE(text.find("600009-上海机场 数据成功安装!"), std::string::npos);
    EXPECT_NE(text.find("提示信息终止"), std::string::npos);
}

TEST_F(DownloadDataTest, SetupThatCannotStartLeavesTheProgramRunning) {
    const int ask = CMainFrame::s_askBeforeExit;
    // Set to a known 1, so that a change made while handling state 9 would show; the earlier value
    // is put back at the end.
    CMainFrame::s_askBeforeExit = 1;
    Status(9);
    EXPECT_EQ(CMainFrame::s_askBeforeExit, 1);
    std::string log;
    // The failed start leaves its trace in runlog.dat, which must name Setup.EXE.
    files::ReadAll((GetDirectory(4) + "runlog.dat").view(), log);
    EXPECT_NE(log.find("Setup.EXE"), std::string::npos);
    CMainFrame::s_askBeforeExit = ask;
}

}  // namespace
