// The research-report query dialog over a loopback report server: what it
// asks, the page it opens, its stop and close while a run goes, and the
// announcement of an unseen run.
#include <gtest/gtest.h>

#include <string>
#include <thread>  // std::chrono
#include <vector>

#include "app/InfoServiceTable.h"
#include "app/MainProfile.h"
#include "frames/FrameSubCodes.h"
#include "app/InfoPromptEntry.h"
#include "info/reports/PimStockYjbg.h"
#include "platform/FileSystem.h"
#include "platform/ForeignPage.h"
#include "platform/GuiTask.h"
#include "platform/Profile.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/MainFrameFixture.h"
#include "tools/demodata/DemoReportStyle.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

// A header line and three rows, with CRLF line ends. The announcement test relies on the row count
// of three.
const char* const kAnswer = "WJ,BT,CC,ZZ\r\n1,甲,源,者\r\n2,乙,源,者\r\n3,丙,源,者\r\n";

// Runs window events and GUI tasks on the test's own thread until the condition holds or the time
// is up. The condition is tested before the deadline in each round, so it is looked at even when
// the events took too long, and false means a timeout. The steady clock keeps the limit
// independent of changes to the system time.
bool Pump(const std::function<bool()>& done, int ms = 8000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        ProcessPendingEvents(5);
        guitask::ServePendingGuiTasks();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
}

// A pop-up that keeps what it is asked to show.
class RecordingPrompt : public IInfoPrompt {
public:
    CWnd* PromptWindow() override { return nullptr; }
    // Text and label are kept as one string with a bar between them, so a test can cut at the bar
    // and compare the text alone.
    BOOL ShowLabelPrompt(const char* text, const char* label, CWnd*) override {
        shown.push_back(std::string(text) + "|" + label);
        return TRUE;
    }
    void ShowAlert(const StockInfo&, const BYTE*, const char*) override {}
    // The finder installed in SetUp is a lambda without captures, so it reaches the current prompt
    // through this static pointer.
    static inline RecordingPrompt* instance = nullptr;
    std::vector<std::string> shown;
};

// Each test scripts the loopback server's answer, opens a dialog with Open, and lets Pump carry
// the run to its end. Settings travel through the profile file, opened pages show up as messages
// at the child frame, and announcements land in the prompt.
class StockYjbgTest : public mainframetest::MainFrameFixture {
protected:
    // The order matters: the Setting folder and the profile path must exist before Set writes into
    // the profile, and the server must be running before its address can be stored there.
    void SetUp() override {
        MainFrameFixture::SetUp();
        child = NewChild();
        profile = home + "Setting/CorvelStar.ini";
        files::CreateFolderTree(home + "Setting");
        SetMainProfilePath(profile.c_str());
        ASSERT_EQ(demodata::WriteDemoReportStyle(home), 6);
        ASSERT_NE(server.Start(), 0);
        Set("ServerUrl", server.Url("").c_str());
        for (int i = 0; i < 8; ++i) {
            StockInfo stock;
            stock.m_code.m_wMarket = 0x1101;
            // The eight codes are 600000, 000001, 600002 and so on to 600007, so the second one
            // differs from the plain series. The temporary string lives until the end of the
            // statement, which covers the call that reads it.
            stock.m_code.SetCodeText(i == 1 ? "000001" : ("60000" + std::to_string(i)).c_str());
            stocks.push_back(stock);
        }
        RecordingPrompt::instance = &prompt;
        previousFinder = SetInfoPromptFinder([](bool) -> IInfoPrompt* { return RecordingPrompt::instance; });
    }
    // The dialogs are closed first, while the server, the stocks and the prompt finder they may be
    // using are still in place. The shared tables and the profile path are set back only after
    // that.
    void TearDown() override {
        EXPECT_TRUE(CloseStockYjbgDialogs(5000));
        SetInfoPromptFinder(previousFinder);
        GetInfoServiceTable().Reset();
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    // A null value removes the key, which is how a test takes a setting away.
    void Set(const char* key, const char* value) { WritePrivateProfileString("SETURL", key, value, profile.c_str()); }
    // The result points into the stocks member, so that vector must not grow while a list is in
    // use, and n may not exceed its eight entries.
    std::vector<const StockInfo*> First(size_t n) {
        std::vector<const StockInfo*> list;
        for (size_t i = 0; i < n; ++i) list.push_back(&stocks[i]);
        return list;
    }
    // Handing over the stock list starts the query, so the kind and the visibility are settled
    // before it. An unseen dialog takes another road at the end of its run than a shown one.
    CPimStockYjbg* Open(int kind, size_t count, bool show = true) {
        CPimStockYjbg* dialog = GetStockYjbgDialog(nullptr, true);
        dialog->SetKind(kind);
        if (show) dialog->ShowWindow(SW_SHOW);
        dialog->SetStockList(First(count));
        return dialog;
    }
    // A page counts as opened when the child frame gets its message. The window check gives 0 once
    // the frame has been destroyed.
    int OpenedPages() const { return child && child->GetSafeHwnd() ? child->Count(g_uMsgCompileDragData) : 0; }

    mainframetest::RecordingChild* child = nullptr;
    std::string profile;
    httpserver::LoopbackHttpServer server;
    std::vector<StockInfo> stocks;
    RecordingPrompt prompt;
    InfoPromptFinder previousFinder = nullptr;
};

// Follows one query from end to end: the request sent, the page file written, the message to the
// frame and the dialog closing by itself.
TEST_F(StockYjbgTest, ASearchPostsTheCodesAndOpensItsPageThenCloses) {
    Set("SearchTopCount", "20");
    server.Script("/YCPJ/YJBGByCodes.aspx", httpserver::Ok(kAnswer));
    CPimStockYjbg* dialog = Open(kYjbgSearch, 2);
    EXPECT_EQ(dialog->ButtonText(), "停止");
    // The list of dialogs is asked first. Once it is empty the pointer is no longer followed, and
    // a dialog still listed counts as done when its window is gone.
    ASSERT_TRUE(Pump([&] { return StockYjbgDialogs().empty() || !dialog->GetSafeHwnd(); })) << dialog->StatusText();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The request carries the codes without a comma at the end, although Codes() returns them with
    // one.
    EXPECT_EQ(requests[0].target, "/YCPJ/YJBGByCodes.aspx?codes=600000,000001&topcount=20");
    EXPECT_EQ(OpenedPages(), 1);
    const std::string page = testsupport::ReadFileBytes(home + "Setting/SearChHtml.html");
    EXPECT_TRUE(foreignpage::IsMarked(page)) << "the report server's cells make a foreign page";
    EXPECT_NE(page.find("<title>研报检索</title>"), std::string::npos);
    EXPECT_NE(page.find("class=\"lb6\""), std::string::npos);
}

// The frame answers -1 and opens nothing when no list comes with the message, and 1 when a search
// was started.
TEST_F(StockYjbgTest, APageFrameHandsItsStockListToANewSearch) {
    server.Script("/YCPJ/YJBGByCodes.aspx", httpserver::Status(500));
    ReportSearchOpenerHook() = &OpenReportSearch;
    const UINT id = g_uMsgGetNuvMain;
    // The qualified call goes straight to the base class's handler and past the override of the
    // recording child.
    EXPECT_EQ(child->CVqChildFrame::WindowProc(id, id + 111, 0), -1);
    EXPECT_TRUE(StockYjbgDialogs().empty());
    // The message carries only the address of this vector, so it has to live through the call.
    const std::vector<const StockInfo*> list = First(2);
    EXPECT_EQ(child->CVqChildFrame::WindowProc(id, id + 111, reinterpret_cast<LPARAM>(&list)), 1);
    // The hook is shared by the process and is cleared before the checks that could end the test
    // early.
    ReportSearchOpenerHook() = nullptr;
    ASSERT_FALSE(StockYjbgDialogs().empty());
    CPimStockYjbg* dialog = StockYjbgDialogs().front();
    EXPECT_EQ(dialog->Kind(), kYjbgSearch);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->Codes(), "600000,000001,");
}

TEST_F(StockYjbgTest, TheCodeLimitCutsTheListAndZeroSendsAll) {
    server.Script("/YCPJ/YJBGByCodes.aspx", httpserver::Status(500));
    Set("SearchCodeLimit", "5");
    CPimStockYjbg* limited = Open(kYjbgSearch, 8);
    EXPECT_EQ(limited->Codes(), "600000,000001,600002,600003,600004,");
    // The limit is changed between two dialogs, so the second shows that the setting is read
    // afresh. With 5 the eight stocks are cut to five; 0 means no limit.
    Set("SearchCodeLimit", "0");
    CPimStockYjbg* all = Open(kYjbgSearch, 8);
    EXPECT_EQ(all->Codes(), "600000,000001,600002,600003,600004,600005,600006,600007,");
    // The worker count covers both dialogs, so the wait also lets the run of the limited one
    // finish.
    ASSERT_TRUE(Pump([&] { return RunningStockYjbgWorkers() == 0 && all->RunState() == kYjbgIdle; }));
    EXPECT_EQ(all->StatusText(), "获取数据失败！");
    EXPECT_EQ(all->ButtonText(), "开始");
}

// Two ways to end without a request: no server address, which leaves the dialog idle with a status
// text, and no stocks, which closes it after a message.
TEST_F(StockYjbgTest, MissingSettingsOrStocksEndTheQuery) {
    Set("ServerUrl", nullptr);
    CPimStockYjbg* dialog = Open(kYjbgSearch, 2);
    ASSERT_TRUE(Pump([&] { return dialog->RunState() == kYjbgIdle && RunningStockYjbgWorkers() == 0; }));
    EXPECT_EQ(dialog->StatusText(), "获取URL失败！");
    EXPECT_EQ(dialog->ButtonText(), "开始");
    EXPECT_TRUE(server.Requests().empty());

    CPimStockYjbg* empty = GetStockYjbgDialog(nullptr, true);
    empty->ShowWindow(SW_SHOW);
    // The vector is not empty, but its one entry is null. Such entries do not count as stocks.
    std::vector<const StockInfo*> none{nullptr};
    empty->SetStockList(none);
    ASSERT_FALSE(boxes.calls.empty());
    EXPECT_EQ(boxes.calls.back().text, "没有要检索的股票信息！");
    EXPECT_EQ(empty->GetSafeHwnd(), nullptr) << "closed";
}

TEST_F(StockYjbgTest, StopAsksAndYesEndsTheRunWithoutAPage) {
    httpserver::HttpAnswer slow = httpserver::Ok(kAnswer);
    // The delay keeps the run going long enough for the stop button to be pressed during it.
    slow.delayMs = 400;
    server.Script("/YCPJ/YJBGByCodes.aspx", slow);
    CPimStockYjbg* dialog = Open(kYjbgSearch, 2);
    // Waiting for the download text makes sure that the worker is under way before the stop is
    // asked for.
    ASSERT_TRUE(Pump([&] { return dialog->StatusText() == "正在下载..."; }));
    boxes.QueueResult(IDNO);
    dialog->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(boxes.calls.back().text, "是否停止?");
    EXPECT_EQ(boxes.calls.back().caption, "提示");
    EXPECT_EQ(dialog->RunState(), kYjbgRunning) << "No keeps it going";
    boxes.QueueResult(IDYES);
    dialog->SendMessage(WM_COMMAND, IDOK);
    // The button changes back at once on Yes. The worker may still be waiting for its answer then,
    // so the next line waits for it separately.
    EXPECT_EQ(dialog->ButtonText(), "开始");
    ASSERT_TRUE(Pump([&] { return RunningStockYjbgWorkers() == 0; }));
    EXPECT_EQ(dialog->RunState(), kYjbgIdle);
    EXPECT_EQ(dialog->StatusText(), "正在下载...") << "the last progress text stays";
    EXPECT_EQ(OpenedPages(), 0);
    EXPECT_TRUE(dialog->GetSafeHwnd());
}

// The run ends without a page of its own; the page an earlier run left is
// opened before the dialog goes.
TEST_F(StockYjbgTest, ClosingDuringARunOpensTheEarlierPageThenCloses) {
    // This file stands for the result of an earlier query. It is what gets opened, since the
    // interrupted run writes no page of its own.
    testsupport::WriteFileBytes(home + "Setting/SearChHtml.html", "<html>earlier</html>");
    httpserver::HttpAnswer slow = httpserver::Ok(kAnswer);
    slow.delayMs = 300;
    server.Script("/YCPJ/YJBGByCodes.aspx", slow);
    CPimStockYjbg* dialog = Open(kYjbgSearch, 2);
    // Cancelling during a run only records the wish to close. The window goes when the worker has
    // ended, which the two checks below and the wait after them show.
    dialog->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(dialog->GetSafeHwnd()) << "open until the run ends";
    EXPECT_EQ(dialog->RunState(), kYjbgCloseRequested);
    ASSERT_TRUE(Pump([&] { return RunningStockYjbgWorkers() == 0; }));
    EXPECT_EQ(OpenedPages(), 1);
    EXPECT_TRUE(StockYjbgDialogs().empty() || !StockYjbgDialogs().front()->GetSafeHwnd());
}

TEST_F(StockYjbgTest, AnUnseenAnnouncementRunAnnouncesItsRowsUnlessTheFeatureIsDenied) {
    server.Script("/YCPJ/GSGGBycodes.aspx", httpserver::Ok(kAnswer));
    GetInfoServiceTable().SetEnabled(true);
    GetInfoServiceTable().SetItem("信息速递", 1);
    // The last argument keeps the dialog hidden, so the run ends in an announcement and not in a
    // page.
    Open(kYjbgAnnouncements, 2, false);
    ASSERT_TRUE(Pump([&] { return RunningStockYjbgWorkers() == 0 && !prompt.shown.empty(); }));
    ASSERT_EQ(prompt.shown.size(), 1u);
    // The number in the text is the count of data rows in the answer, three, without the header
    // line.
    EXPECT_EQ(prompt.shown[0].substr(0, prompt.shown[0].find('|')), "获取信息速递3条,点击打开信息速递！");
    EXPECT_EQ(OpenedPages(), 0);

    // Resetting the table takes the feature away. The second run still goes to its end, but the
    // number of announcements stays at one.
    GetInfoServiceTable().Reset();
    CPimStockYjbg* denied = Open(kYjbgAnnouncements, 2, false);
    ASSERT_TRUE(Pump([&] { return RunningStockYjbgWorkers() == 0 && denied->RunState() == kYjbgIdle; }));
    EXPECT_EQ(prompt.shown.size(), 1u);
    EXPECT_FALSE(denied->IsWindowVisible());
    EXPECT_TRUE(denied->GetSafeHwnd());
}

TEST_F(StockYjbgTest, APageWithNoFrameToShowItResetsTheButton) {
    server.Script("/YCPJ/YJBGByCodes.aspx", httpserver::Ok(kAnswer));
    child->DestroyWindow();
    // Destroying the window is not enough for this case; the current child frame is cleared as
    // well, so the finished run finds no frame for its page.
    SetCurrentChildFrame(nullptr);
    CPimStockYjbg* dialog = Open(kYjbgSearch, 2);
    ASSERT_TRUE(Pump([&] { return RunningStockYjbgWorkers() == 0 && dialog->RunState() == kYjbgIdle; }));
    EXPECT_EQ(dialog->StatusText(), "获取..");
    EXPECT_EQ(dialog->ButtonText(), "开始");
    EXPECT_TRUE(dialog->GetSafeHwnd());
}

// Ten dialogs may be open together. The next request closes them and starts over with a new one at
// the front of the list.
TEST_F(StockYjbgTest, TheEleventhDialogClosesTheTenOpenOnes) {
    std::vector<CPimStockYjbg*> opened;
    for (int i = 0; i < 10; ++i) opened.push_back(GetStockYjbgDialog(nullptr, true));
    EXPECT_EQ(StockYjbgDialogs().front(), opened.back()) << "newest first";
    CPimStockYjbg* eleventh = GetStockYjbgDialog(nullptr, true);
    EXPECT_EQ(StockYjbgDialogs().front(), eleventh);
    // Closed dialogs may still be in the list without a window, so the loop checks window handles
    // and not the length of the list.
    for (CPimStockYjbg* dialog : StockYjbgDialogs())
        if (dialog != eleventh) {
            EXPECT_FALSE(dialog->GetSafeHwnd());
        }
    EXPECT_TRUE(eleventh->GetSafeHwnd());
}

}  // namespace
