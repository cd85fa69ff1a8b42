// The data download window over a scratch data store: the server's answers
// (market list, whole files, bars to merge, the end) as the window receives
// them, what it refuses, and closing the last window with 全部完成主程序关闭.
#include "dialogs/DataDownloadDlg.h"

#include <gtest/gtest.h>

#include "comm/CommDll.h"
#include "controls/DlgPrompt.h"
#include "tests/comm/CommFixtures.h"
#include "data/DataPaths.h"
#include "frames/MainFrame.h"
#include "platform/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Records WM_CLOSE; stands in for the main window.
class MainStandIn : public CWnd {
public:
    // Counts the close request and keeps it from the base class, so the window survives and its
    // handle stays good until TearDown.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CLOSE) {
            ++closes;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int closes = 0;
};

class DataDownloadDlgTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Replaces what is done about a missing communication library with nothing, so the tests
        // run without one.
        CCommDll::SetMissingLibraryAction([](const char*) {});
        marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                           marketfixtures::MakeCode(0x1101, "600036", "招商银行")});
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        CDataDownload::RememberedMainWindow() = main.GetSafeHwnd();
    }
    void TearDown() override {
        // Tests may have closed some windows themselves, hence the check. The rest are closed
        // while the main window still exists.
        for (HWND window : opened)
            if (::IsWindow(window)) ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        CDataDownload::RememberedMainWindow() = nullptr;
        main.DestroyWindow();
        // Closing the last window with the program option on sets this to 0.
        CMainFrame::s_askBeforeExit = 1;
        StoreTest::TearDown();
    }
    CDataDownload* Open() {
        CDataDownload* dialog = StartDownloadDialogThread(new CDataDownload);
        EXPECT_NE(dialog, nullptr);
        // Keeps the handle, not the pointer, so TearDown can ask whether the window still exists
        // without touching the dialog object.
        if (dialog) opened.push_back(dialog->GetSafeHwnd());
        return dialog;
    }
    CString Status(CDataDownload* dialog) {
        CString text;
        dialog->GetDlgItemText(CDataDownload::IDC_STATUS, text);
        return text;
    }
    // Pumps until the window shows the end of the download.
    bool WaitForEnd(CDataDownload* dialog) {
        // Gives up after 200 rounds, so a download that does not finish fails the test instead of
        // hanging it.
        for (int i = 0; i < 200; ++i) {
            ProcessPendingEvents(10);
            if (Status(dialog) == "顺利完成") return true;
        }
        return false;
    }
    std::string FileOf(const StockCode& code) {
        std::string bytes;
        files::ReadAll(BuildDataFilePath(&code, kDataDayBars, kPathOrdinary, "", nullptr).view(), bytes);
        return bytes;
    }

    // The windows get its handle through RememberedMainWindow.
    MainStandIn main;
    MessageBoxRecorder boxes;
    std::vector<HWND> opened;
    const StockCode a = marketfixtures::Code(0x1101, "600000");
    const StockCode b = marketfixtures::Code(0x1101, "600036");
};

TEST_F(DataDownloadDlgTest, AnswersFillTheTreeAndTheLocalFiles) {
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Each market in the list becomes a child of the root item.
    dialog->OnDownloadAnswer(BuildDownloadMarketList(1, {{0x1100, "上海证券"}, {0x1200, "深圳证券"}}));
    CTreeCtrl* tree = dialog->Tree();
    ASSERT_NE(tree, nullptr);
    HTREEITEM root = tree->GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree->GetItemText(root), "所有品种");
    EXPECT_EQ(tree->GetItemText(tree->GetChildItem(root)), "上海证券");

    // A whole file replaces the local one; bars to merge replace their range.
    storefixtures::StoreTest::WriteBars(b, kDataDayBars, 1,
                                        storefixtures::BarBytes(storefixtures::BarsOn({20240101, 20240105, 20240110})));
    const std::string whole = storefixtures::BarBytes(storefixtures::BarsOn({20240102, 20240103}));
    // These bars span 20240104 to 20240105, so the local bar of 20240105 is replaced, 20240104 is
    // added, and 20240101 and 20240110 outside the range stay.
    const std::string merged = storefixtures::BarBytes(storefixtures::BarsOn({20240104, 20240105}));
    dialog->OnDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadWholeFile, kDataDayBars, &a, whole));
    dialog->OnDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadMergeBars, kDataDayBars, &b, merged));
    // Damaged answers write nothing: cut bars, a code that leaves its folder.
    std::string cut = BuildDownloadAnswerHead(1, kDownloadWholeFile, kDataDayBars, &a, whole);
    // One byte short, so the last bar is incomplete.
    cut.resize(cut.size() - 1);
    dialog->OnDownloadAnswer(cut);
    // As a file name this code would point to the parent folder.
    const StockCode escaping = marketfixtures::Code(0x1101, "..");
    dialog->OnDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadWholeFile, kDataDayBars, &escaping, whole));
    dialog->OnDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadEnd, 0, nullptr, {}));
    // The files are read after the window has reported the end, when the answers before it have
    // been dealt with.
    ASSERT_TRUE(WaitForEnd(dialog));
    EXPECT_EQ(FileOf(a), whole);
    std::vector<uint32_t> dates;
    const std::string bBytes = FileOf(b);
    for (size_t at = 0; at + sizeof(BarRecord) <= bBytes.size(); at += sizeof(BarRecord)) {
        BarRecord bar{};
        // Copied out because the bytes of a string need not be aligned for a BarRecord.
        std::memcpy(&bar, bBytes.data() + at, sizeof bar);
        dates.push_back(bar.m_dwDate);
    }
    EXPECT_EQ(dates, (std::vector<uint32_t>{20240101, 20240104, 20240105, 20240110}));
    // The whole file and the merged bars count; the two refused answers do not.
    EXPECT_EQ(dialog->LastRequest().received, 2);
    EXPECT_TRUE(RenderWindowToPng(dialog, (home + "data-download.png").c_str()));
}

TEST_F(DataDownloadDlgTest, StartNeedsAConnectionAndADateRangeThatFits) {
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    dialog->OnStartStop();
    // No server is configured here: the window says so and sends nothing.
    EXPECT_NE(Status(dialog).Find("没有连接服务器"), -1) << Status(dialog);
    // The request was given up before any files were counted for it.
    EXPECT_EQ(dialog->LastRequest().expected, 0);
}

TEST_F(DataDownloadDlgTest, ClosingTheLastWindowEndsTheProgramWhenAsked) {
    CDataDownload* first = Open();
    CDataDownload* second = Open();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(CDataDownload::OpenCount(), 2);
    second->CheckDlgButton(CDataDownload::IDC_CLOSE_PROGRAM, BST_CHECKED);
    // CheckDlgButton changes the mark without telling the dialog, so the click notification is
    // sent separately.
    second->SendMessage(WM_COMMAND, MAKEWPARAM(CDataDownload::IDC_CLOSE_PROGRAM, BN_CLICKED), 0);
    first->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // Runs the waiting messages first, so that a close request still in the queue would be
    // counted.
    ProcessPendingEvents();
    EXPECT_EQ(main.closes, 0) << "another window is still open";
    second->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ProcessPendingEvents();
    // The option was set in the second window, and the main window is asked to close once, when
    // the count of open windows reaches 0.
    EXPECT_EQ(main.closes, 1);
    EXPECT_EQ(CMainFrame::s_askBeforeExit, 0) << "no exit question";
    EXPECT_EQ(CDataDownload::OpenCount(), 0);
    // The flag is shared: switch it off again for the next windows.
    CDataDownload* third = Open();
    ASSERT_NE(third, nullptr);
    third->CheckDlgButton(CDataDownload::IDC_CLOSE_PROGRAM, BST_UNCHECKED);
    third->SendMessage(WM_COMMAND, MAKEWPARAM(CDataDownload::IDC_CLOSE_PROGRAM, BN_CLICKED), 0);
}

TEST_F(DataDownloadDlgTest, CommSettingsDropTheWindowsConnectionAndDoNotConnectAgain) {
    commtest::FakePluginScope fake;
    fake.plugin.isConnect = 1;
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Opening the window already connects, so the counts are taken afterwards and the settings
    // button is judged by the difference.
    const int connects = fake.plugin.connects;
    ASSERT_GE(connects, 1);
    const int disconnects = fake.plugin.disconnects;
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CDataDownload::IDC_SETTINGS, BN_CLICKED), 0);
    ProcessPendingEvents();
    EXPECT_GT(fake.plugin.disconnects, disconnects);
    EXPECT_EQ(fake.plugin.connects, connects);
    // Closed while the fake plug-in its connections use still lives.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // TearDown would be too late for this close: it runs after the test body, when fake has been
    // destroyed.
    ProcessPendingEvents();
}

TEST_F(DataDownloadDlgTest, AServersNoticeOpensAPromptBesideTheWindow) {
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    dialog->OnDownloadAnswer(BuildDownloadNotice(1, "   "));
    // The prompt is looked up by its title, so this also makes sure that none is open before the
    // real notice arrives.
    EXPECT_EQ(::FindWindow(nullptr, "信息提示"), nullptr) << "a blank notice shows nothing";
    dialog->OnDownloadAnswer(BuildDownloadNotice(1, "  今日维护  "));
    const HWND prompt = ::FindWindow(nullptr, "信息提示");
    ASSERT_NE(prompt, nullptr);
    CString text;
    if (CWnd* edit = CWnd::FromHandle(prompt)->GetDlgItem(CDlgPrompt::IDC_PROMPT_TEXT)) edit->GetWindowText(text);
    // The blanks around the notice are trimmed. If the edit were missing, text would stay empty
    // and fail here.
    EXPECT_EQ(text, "今日维护");
    EXPECT_TRUE(boxes.calls.empty()) << "no modal box stops the download";
    ::SendMessage(prompt, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // Lets the prompt finish closing before its handle is tested.
    ProcessPendingEvents();
    EXPECT_FALSE(::IsWindow(prompt));
}

}  // namespace
