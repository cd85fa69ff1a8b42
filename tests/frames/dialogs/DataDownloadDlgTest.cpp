// The data download window over a scratch data store: the server's answers
// (market list, whole files, bars to merge, the end) as the window receives
// them, what it refuses, and closing the last window with 全部完成主程序关闭.
#include "dialogs/DataDownloadDlg.h"

#include <gtest/gtest.h>

#include "comm/CommDll.h"
#include "controls/DlgPrompt.h"
#include "dialogs/data/DataDownPath.h"
#include "dialogs/data/UpdatePanHouData.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "platform/Profile.h"
#include "platform/ui/FolderChooser.h"
#include "tests/support/ScriptedModal.h"
#include "tests/comm/CommFixtures.h"
#include "data/DataPaths.h"
#include "frames/MainFrame.h"
#include "platform/FileSystem.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Records WM_CLOSE; stands in for the main window.
class FakeMainWindow : public CWnd {
public:
    // WM_CLOSE is counted and not passed on, since the default handling would destroy the window.
    // It therefore survives until TearDown and can count further closes.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CLOSE) {
            ++closes;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int closes = 0;
};

// Runs real download windows against a scratch store with one market kind and two stocks. No
// server is needed: tests build an answer as bytes and hand it to OnDownloadAnswer, or put a fake
// plug-in in place of the connection. Windows share static state, namely the remembered main
// window, the close-program flag, the exit question and the data settings, and TearDown puts back
// most of that for the next test.
class DataDownloadDlgTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Replaces the reaction to a missing communication library with one that does nothing, so
        // a test run without it goes on undisturbed.
        CCommDll::SetMissingLibraryAction([](const char*) {});
        // Prices in thousandths of a yuan.
        MarketKindInfo kind = marketfixtures::MakeKind("A股", 0x1101, 0, 2);
        // With 1000 units to the yuan, a price of 10.2 is stored as 10200; the bar editor test
        // depends on this.
        kind.m_nPriceUnit = 1000;
        // The date 20240105 given here is also the one the window later offers as the start of its
        // range.
        ASSERT_EQ(1, marketfixtures::Apply(marketfixtures::BuildSection(
                                               0x1100, 20240105, {kind},
                                               {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                                marketfixtures::MakeCode(0x1101, "600036", "招商银行")}),
                                           2));
        // A real window is needed, because the download window reaches the main window through its
        // handle.
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        CDataDownload::RememberedMainWindow() = main.GetSafeHwnd();
    }
    void TearDown() override {
        // Windows that a test closed itself are skipped by the IsWindow check. The rest are closed
        // while the main window still exists, as closing the last one may send it a message.
        for (HWND window : opened)
            if (::IsWindow(window)) ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        CDataDownload::RememberedMainWindow() = nullptr;
        main.DestroyWindow();
        // The closing test leaves this at 0, and it is static, so it would carry over into other
        // tests.
        CMainFrame::s_askBeforeExit = 1;
        GetDownloadDataSettings() = DownloadDataSettings{};
        StoreTest::TearDown();
    }
    // Remembers the handle, not the object, because a handle can still be asked about after its
    // window is gone. A failed start is reported and gives null, so callers assert on the result
    // before using it.
    CDataDownload* Open() {
        CDataDownload* dialog = StartDownloadDialogThread(new CDataDownload);
        EXPECT_NE(dialog, nullptr);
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
        // The number of rounds is bounded, so a download that never reaches its end fails the test
        // and does not hang it.
        for (int i = 0; i < 200; ++i) {
            ProcessPendingEvents(10);
            if (Status(dialog) == "顺利完成") return true;
        }
        return false;
    }
    // Returns the raw bytes of the ordinary day-bar file of a code, to be compared with what an
    // answer carried.
    std::string FileOf(const StockCode& code) {
        std::string bytes;
        files::ReadAll(BuildDataFilePath(&code, kDataDayBars, kPathOrdinary, "", nullptr).view(), bytes);
        return bytes;
    }

    FakeMainWindow main;
    MessageBoxRecorder boxes;
    std::vector<HWND> opened;
    const StockCode a = marketfixtures::Code(0x1101, "600000");
    const StockCode b = marketfixtures::Code(0x1101, "600036");
};

TEST_F(DataDownloadDlgTest, AnswersFillTheTreeAndTheLocalFiles) {
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The markets become children under one root entry; the first child checked below is the first
    // market of the answer.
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
    // The incoming range is 4 to 5 January. The local file holds the 1st, 5th and 10th, so the 5th
    // is replaced, the 4th is new, and the two days outside the range stay.
    const std::string merged = storefixtures::BarBytes(storefixtures::BarsOn({20240104, 20240105}));
    dialog->OnDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadWholeFile, kDataDayBars, &a, whole));
    dialog->OnDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadMergeBars, kDataDayBars, &b, merged));
    // Damaged answers write nothing: cut bars, a code that leaves its folder.
    std::string cut = BuildDownloadAnswerHead(1, kDownloadWholeFile, kDataDayBars, &a, whole);
    // One byte short, the data no longer divides into whole bar records.
    cut.resize(cut.size() - 1);
    dialog->OnDownloadAnswer(cut);
    // The code becomes part of a file path, and ".." would lead to the folder above.
    const StockCode escaping = marketfixtures::Code(0x1101, "..");
    dialog->OnDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadWholeFile, kDataDayBars, &escaping, whole));
    dialog->OnDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadEnd, 0, nullptr, {}));
    ASSERT_TRUE(WaitForEnd(dialog));
    // The cut answer for the same code came after the good one, so unchanged bytes show that it
    // was dropped as a whole.
    EXPECT_EQ(FileOf(a), whole);
    std::vector<uint32_t> dates;
    const std::string bBytes = FileOf(b);
    // Records are copied out with memcpy because bytes in a string need not be aligned for the
    // structure. The loop condition stops before an incomplete record.
    for (size_t at = 0; at + sizeof(BarRecord) <= bBytes.size(); at += sizeof(BarRecord)) {
        BarRecord bar{};
        std::memcpy(&bar, bBytes.data() + at, sizeof bar);
        dates.push_back(bar.m_dwDate);
    }
    EXPECT_EQ(dates, (std::vector<uint32_t>{20240101, 20240104, 20240105, 20240110}));
    // Counts the whole file and the merged bars; the market list and the two refused answers add
    // nothing.
    EXPECT_EQ(dialog->LastRequest().received, 2);
    EXPECT_TRUE(RenderWindowToPng(dialog, (home + "data-download.png").c_str()));
}

// A file the server names goes through the delivery gate into the
// real-time data folder: data lands as sent, a program is refused with its
// run-log line, and a folder of the trader's choice outside the program
// folder takes no named file.
TEST_F(DataDownloadDlgTest, NamedFilesPassTheDeliveryGateIntoTheRealTimeFolder) {
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const std::string text = "600000 10.50\r\n";
    dialog->OnDownloadAnswer(BuildDownloadNamedFile(1, "today.txt", text));
    // The literal is split after \x7f because E is a hex digit and would otherwise be read as part
    // of the escape. The explicit length of 8 keeps the final zero byte, which a plain C string
    // would lose.
    dialog->OnDownloadAnswer(BuildDownloadNamedFile(1, "tool", std::string("\x7f" "ELF\x02\x01\x01\0", 8)));
    dialog->OnDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadEnd, 0, nullptr, {}));
    ASSERT_TRUE(WaitForEnd(dialog));
    const CString folder = GetDirectory(DIR_MODIFIED_DATA) + "时时数据路径\\";
    std::string bytes;
    EXPECT_TRUE(files::ReadAll((folder + "today.txt").view(), bytes));
    EXPECT_EQ(bytes, text);
    EXPECT_FALSE(files::Exists((folder + "tool").view())) << "a program is no data";
    std::string log;
    files::ReadAll((GetDirectory(DIR_SETTING) + "runlog.dat").view(), log);
    // The log line names the answer in decimal and in hex; both are the same number.
    EXPECT_NE(log.find("delivery refused (answer 66563/0x10403)"), std::string::npos) << log;

    const std::string elsewhere = testsupport::MakeScratchDir("named-elsewhere");
    // Set before the second window opens. Name and text are the ones that were accepted above, so
    // the folder is the only difference that can explain the refusal.
    GetDownloadDataSettings().todayPath = CString(elsewhere.c_str());
    CDataDownload* other = Open();
    ASSERT_NE(other, nullptr);
    other->OnDownloadAnswer(BuildDownloadNamedFile(1, "today.txt", text));
    other->OnDownloadAnswer(BuildDownloadAnswerHead(1, kDownloadEnd, 0, nullptr, {}));
    ASSERT_TRUE(WaitForEnd(other));
    EXPECT_FALSE(files::Exists(elsewhere + "today.txt")) << "outside the program folder";
}

// The folder's tables end on 2024-01-05: the window offers what it lacks,
// from that day up to today.
TEST_F(DataDownloadDlgTest, TheDatesRunFromTheLastDayTheFolderHoldsToToday) {
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    auto* from = dynamic_cast<CDateTimeCtrl*>(dialog->GetDlgItem(CDataDownload::IDC_FROM));
    auto* to = dynamic_cast<CDateTimeCtrl*>(dialog->GetDlgItem(CDataDownload::IDC_TO));
    ASSERT_TRUE(from && to);
    CTime first, last;
    from->GetTime(first);
    to->GetTime(last);
    // Compared as day texts, which leaves the time of day in the controls out of it.
    EXPECT_EQ(first.Format("%Y%m%d"), "20240105");
    EXPECT_EQ(last.Format("%Y%m%d"), CTime::GetCurrentTime().Format("%Y%m%d"));
}

TEST_F(DataDownloadDlgTest, StartNeedsAConnectionAndADateRangeThatFits) {
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    dialog->OnStartStop();
    // No server is configured here: the window says so and sends nothing.
    EXPECT_NE(Status(dialog).Find("没有连接服务器"), -1) << Status(dialog);
    // An expected count of 0 shows that the handler stopped before it prepared a request.
    EXPECT_EQ(dialog->LastRequest().expected, 0);
}

TEST_F(DataDownloadDlgTest, ClosingTheLastWindowEndsTheProgramWhenAsked) {
    CDataDownload* first = Open();
    CDataDownload* second = Open();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(CDataDownload::OpenCount(), 2);
    second->CheckDlgButton(CDataDownload::IDC_CLOSE_PROGRAM, BST_CHECKED);
    // CheckDlgButton changes the tick without sending BN_CLICKED, so the handler has to be told
    // separately.
    second->SendMessage(WM_COMMAND, MAKEWPARAM(CDataDownload::IDC_CLOSE_PROGRAM, BN_CLICKED), 0);
    // The first window closes although the box was ticked in the second: the flag is in force, but
    // one window is still open and nothing is sent to the main window.
    first->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ProcessPendingEvents();
    EXPECT_EQ(main.closes, 0) << "another window is still open";
    second->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ProcessPendingEvents();
    // Now the count of open windows falls to 0 and the main window gets exactly one WM_CLOSE.
    EXPECT_EQ(main.closes, 1);
    EXPECT_EQ(CMainFrame::s_askBeforeExit, 0) << "no exit question";
    EXPECT_EQ(CDataDownload::OpenCount(), 0);
    // The flag is shared: switch it off again for the next windows.
    CDataDownload* third = Open();
    ASSERT_NE(third, nullptr);
    // This window stays open until TearDown. With the flag still on, closing it there would be
    // another last close and would ask the main window to end again.
    third->CheckDlgButton(CDataDownload::IDC_CLOSE_PROGRAM, BST_UNCHECKED);
    third->SendMessage(WM_COMMAND, MAKEWPARAM(CDataDownload::IDC_CLOSE_PROGRAM, BN_CLICKED), 0);
}

TEST_F(DataDownloadDlgTest, CommSettingsDropTheWindowsConnectionAndDoNotConnectAgain) {
    // Lives in the test body and is gone before TearDown runs, so the window that uses it is
    // closed at the end of the body and not left to TearDown.
    commtest::FakePluginScope fake;
    fake.plugin.isConnect = 1;
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The counts are taken after opening, which already connects at least once, so the comparisons
    // below cover the settings command alone.
    const int connects = fake.plugin.connects;
    ASSERT_GE(connects, 1);
    const int disconnects = fake.plugin.disconnects;
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CDataDownload::IDC_SETTINGS, BN_CLICKED), 0);
    ProcessPendingEvents();
    // Dropping the connection must show as further disconnects, while an unchanged connect count
    // rules out a silent reconnect.
    EXPECT_GT(fake.plugin.disconnects, disconnects);
    EXPECT_EQ(fake.plugin.connects, connects);
    // Closed while the fake plug-in its connections use still lives.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ProcessPendingEvents();
}

TEST_F(DataDownloadDlgTest, AServersNoticeOpensAPromptBesideTheWindow) {
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Spaces alone count as blank; the next notice shows that surrounding spaces are also taken
    // off a real text.
    dialog->OnDownloadAnswer(BuildDownloadNotice(1, "   "));
    EXPECT_EQ(::FindWindow(nullptr, "信息提示"), nullptr) << "a blank notice shows nothing";
    dialog->OnDownloadAnswer(BuildDownloadNotice(1, "  今日维护  "));
    // The prompt is found by its caption among the top-level windows, as the download window hands
    // out no pointer to it.
    const HWND prompt = ::FindWindow(nullptr, "信息提示");
    ASSERT_NE(prompt, nullptr);
    CString text;
    // If the prompt or its edit had another layout, the text would stay empty and the comparison
    // below would fail.
    if (CWnd* edit = CWnd::FromHandle(prompt)->GetDlgItem(CDlgPrompt::IDC_PROMPT_TEXT)) edit->GetWindowText(text);
    EXPECT_EQ(text, "今日维护");
    EXPECT_TRUE(boxes.calls.empty()) << "no modal box stops the download";
    ::SendMessage(prompt, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ProcessPendingEvents();
    EXPECT_FALSE(::IsWindow(prompt));
}

// Answers the folder browser in place of the user.
struct AnsweringChooser : IFolderChooserService {
    BOOL answer = FALSE;
    CString folder;
    // Installs this object as the service while it is being constructed and keeps the one before
    // it for the destructor. It is declared after the answer and the folder, so both are
    // initialised before the service can be called.
    IFolderChooserService* previous = SetFolderChooserService(this);
    ~AnsweringChooser() override { SetFolderChooserService(previous); }
    // Fills in the folder even when the answer is FALSE, so a caller has to go by the return value
    // and not by the text.
    BOOL ChooseFolder(HWND, const CString&, UINT, CString& chosen) override {
        chosen = folder;
        return answer;
    }
};

TEST_F(DataDownloadDlgTest, TheDataPathDialogsFolderButtonsAndSwitches) {
    AnsweringChooser chooser;
    testsupport::ScriptedModal<CDataDownPath> dialog(&main);
    dialog.m_strTodayPath = "/t/today/";
    dialog.m_strAfterHoursPath = "/t/after/";
    // Set to 1 on purpose: the box must still open unticked, which forwardShown records.
    dialog.m_nForward = 1;
    dialog.m_nTicks = 1;
    CString afterCancel, afterChoice;
    // The value -1 is neither ticked nor unticked, so it would show that the step never ran.
    int forwardShown = -1;
    // Runs while the modal dialog is open, inside DoModal. What it reads is kept in outer
    // variables and checked after the dialog has closed.
    dialog.step = [&](testsupport::ScriptedModal<CDataDownPath>& open) {
        forwardShown = open.IsDlgButtonChecked(CDataDownPath::IDC_FORWARD);
        // The chooser still answers FALSE here, as a user who cancels would; the second button
        // gets a real choice.
        open.SendMessage(WM_COMMAND, MAKEWPARAM(CDataDownPath::IDC_BROWSE_TODAY, BN_CLICKED), 0);
        open.GetDlgItemText(CDataDownPath::IDC_TODAY, afterCancel);
        chooser.answer = TRUE;
        chooser.folder = "/t/other";
        open.SendMessage(WM_COMMAND, MAKEWPARAM(CDataDownPath::IDC_BROWSE_AFTER_HOURS, BN_CLICKED), 0);
        open.GetDlgItemText(CDataDownPath::IDC_AFTER_HOURS, afterChoice);
        open.CheckDlgButton(CDataDownPath::IDC_FORWARD, BST_CHECKED);
        open.CheckDlgButton(CDataDownPath::IDC_LARGE_INTRADAY, BST_CHECKED);
        EXPECT_TRUE(RenderWindowToPng(&open, (home + "data-path.png").c_str()));
        open.SendMessage(WM_COMMAND, IDOK, 0);
    };
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(forwardShown, 0) << "forwarding is never shown ticked on opening";
    EXPECT_EQ(afterCancel, "/t/today/") << "a cancelled browser leaves the edit";
    // A chosen folder gets a trailing backslash, even where the rest of the path uses slashes.
    EXPECT_EQ(afterChoice, "/t/other\\");
    EXPECT_EQ(dialog.m_strTodayPath, "/t/today/");
    EXPECT_EQ(dialog.m_strAfterHoursPath, "/t/other\\");
    // This 1 comes from the tick made in the step, not from the value set before opening, since
    // the box opened unticked.
    EXPECT_EQ(dialog.m_nForward, 1);
    EXPECT_EQ(dialog.m_nTicks, 1);
    EXPECT_EQ(dialog.m_nLargeIntraday, 1);
    EXPECT_EQ(dialog.m_nNoTodayFill, 0);
}

TEST_F(DataDownloadDlgTest, DataPathStoresTheFoldersAndSwitchesForTheProgram) {
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // A value other than the default proves that the dialog is offered the settings in force.
    GetDownloadDataSettings().noTodayFill = 1;
    const CString rootBefore = GetAfterHoursRoot();
    const CString after = CString(home.c_str()) + "after";
    const CString today = CString(home.c_str()) + "today/";
    CString offeredAfter;
    int offeredFill = -1;
    // Answers in place of the dialog: it notes what the dialog was offered, then changes the
    // members as a user would and returns the button. The previous answer is kept to be put back
    // at the end.
    const auto previous = DataDownPathAnswer::Set([&](CDataDownPath& open) -> INT_PTR {
        offeredAfter = open.m_strAfterHoursPath;
        offeredFill = open.m_nNoTodayFill;
        open.m_strTodayPath = today;
        open.m_strAfterHoursPath = after;
        open.m_nNoTodayFill = 0;
        open.m_nForward = 1;
        open.m_nOtherLayout = 1;
        return IDOK;
    });
    EXPECT_EQ(IDOK, dialog->OnDataPath());
    EXPECT_EQ(offeredAfter, rootBefore);
    EXPECT_EQ(offeredFill, 1);
    // The folder was entered without a separator and gains one. The path for today, entered with a
    // slash, is stored unchanged below.
    EXPECT_EQ(GetAfterHoursRoot(), after + "\\") << "the after-hours folder ends with a backslash";
    EXPECT_TRUE(files::IsFolder((after + "\\").view()));
    // The root also has to be in the settings file, not just in memory, for the next start of the
    // program to find it.
    EXPECT_EQ(GetPrivateProfileCString("数据读取路径", "盘后数据", "", GetDirectory(DIR_SETTING) + "CompMan.INI"),
              after + "\\");
    const DownloadDataSettings& settings = GetDownloadDataSettings();
    EXPECT_EQ(settings.todayPath, today);
    EXPECT_EQ(settings.noTodayFill, 0);
    EXPECT_EQ(settings.forward, 1);
    EXPECT_EQ(settings.otherLayout, 1);
    // The forwarding window is not in the program: a notice, not nothing.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "“数据转发”窗口尚未提供。");

    // Cancelled: nothing changes.
    DataDownPathAnswer::Set([&](CDataDownPath& open) -> INT_PTR {
        open.m_strAfterHoursPath = "/elsewhere/";
        open.m_nTicks = 1;
        return IDCANCEL;
    });
    EXPECT_EQ(IDCANCEL, dialog->OnDataPath());
    EXPECT_EQ(GetAfterHoursRoot(), after + "\\");
    EXPECT_EQ(GetDownloadDataSettings().ticks, 0);
    EXPECT_EQ(boxes.calls.size(), 1u) << "a cancelled dialog tells nothing";
    DataDownPathAnswer::Set(previous);
}

TEST_F(DataDownloadDlgTest, EachBarEditorIsCaptionedByItsPeriodAndGoesWithItsWindow) {
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Each period number picks the caption of its editor: 125 gives 60 minutes, 127 the week, 129
    // the day. A number such as 130 that has no editor gives null.
    const struct {
        int period;
        const char* caption;
    } cases[] = {{121, "修改1分钟数据"}, {125, "修改60分钟数据"}, {126, "修改120分钟数据"},
                 {127, "修改周线"},      {129, "修改日线"}};
    std::vector<HWND> editors;
    for (const auto& c : cases) {
        CUpdatePanHouData* editor = dialog->OpenBarEditor(c.period);
        ASSERT_NE(editor, nullptr) << c.period;
        CString caption;
        editor->GetWindowText(caption);
        EXPECT_EQ(caption, c.caption);
        editors.push_back(editor->GetSafeHwnd());
    }
    EXPECT_EQ(dialog->OpenBarEditor(130), nullptr);
    EXPECT_EQ(dialog->BarEditors().size(), 5u) << "every choice opens its own editor";
    ::SendMessage(editors[0], WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ProcessPendingEvents();
    EXPECT_FALSE(::IsWindow(editors[0]));
    // An editor closed by itself leaves the list of its download window, so no stale pointer stays
    // there: five become four.
    EXPECT_EQ(dialog->BarEditors().size(), 4u);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ProcessPendingEvents();
    // The first editor was closed before; the other four went with their window.
    for (HWND editor : editors) EXPECT_FALSE(::IsWindow(editor));
}

TEST_F(DataDownloadDlgTest, TheBarEditorSendsTheTypedBarRoundedToThePriceUnit) {
    commtest::FakePluginScope fake;
    // Set before the window opens, so it finds a connection from the start.
    fake.plugin.isConnect = 1;
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    dialog->SetDlgItemText(CDataDownload::IDC_PASSWORD, "77");
    CUpdatePanHouData* editor = dialog->OpenBarEditor(129);
    ASSERT_NE(editor, nullptr);

    // No stock yet: 修改到服务器 asks nothing and sends nothing.
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(CUpdatePanHouData::IDC_SEND, BN_CLICKED), 0);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(fake.plugin.sent.empty());

    // The wizard's stock; an unknown one changes nothing.
    CStockLabel label;
    label.SetCode(&a);
    // SendMessage returns after the handler has run, so passing the address of a local label is in
    // order.
    editor->SendMessage(g_uMsgCompileDragData, 0, reinterpret_cast<LPARAM>(&label));
    // 999999 is not among the codes loaded in SetUp, so the stock chosen by the label has to stay.
    editor->ChooseStock(marketfixtures::Code(0x1101, "999999"));
    CString shown;
    editor->GetDlgItemText(CUpdatePanHouData::IDC_CODE, shown);
    EXPECT_EQ(shown, "600000-浦发银行");

    // High, low and volume are left empty on purpose; the packet must carry 0 for an empty field,
    // as checked for high and volume.
    editor->SetDlgItemText(CUpdatePanHouData::IDC_DATE, "20240105");
    editor->SetDlgItemText(CUpdatePanHouData::IDC_OPEN, "10.005");
    editor->SetDlgItemText(CUpdatePanHouData::IDC_CLOSE, "10.2");
    editor->SetDlgItemText(CUpdatePanHouData::IDC_AMOUNT, "123456");
    EXPECT_TRUE(RenderWindowToPng(editor, (home + "bar-editor.png").c_str()));
    // The answer is queued first because the question is asked and answered inside the SendMessage
    // below.
    boxes.QueueResult(IDNO);
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(CUpdatePanHouData::IDC_SEND, BN_CLICKED), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "您执行了修改服务器数据的操作，确认是否继续?");
    // MB_DEFBUTTON2 makes No the default, so pressing Enter by habit does not change data on the
    // server.
    EXPECT_EQ(boxes.calls[0].type & (MB_YESNO | MB_DEFBUTTON2), static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
    EXPECT_TRUE(fake.plugin.sent.empty()) << "No sends nothing";

    boxes.QueueResult(IDYES);
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(CUpdatePanHouData::IDC_SEND, BN_CLICKED), 0);
    ASSERT_EQ(fake.plugin.sent.size(), 1u);
    const std::string& packet = fake.plugin.sent[0];
    // 308 bytes stand before the bar and 17 after it, which is why the record is read at offset
    // 308.
    ASSERT_EQ(packet.size(), 308 + sizeof(BarRecord) + 17);
    // Reads 16 bits with the low byte first. The casts to uint8_t keep a byte above 127 from being
    // widened as a negative number.
    auto word = [&](size_t at) { return static_cast<uint16_t>(uint8_t(packet[at]) | uint8_t(packet[at + 1]) << 8); };
    EXPECT_EQ(word(0), 0x0403);
    // The same 16 that BarEditKindOf gives for period 129, the editor opened here.
    EXPECT_EQ(word(22), 16) << "day bars";
    EXPECT_EQ(word(40), 0);
    EXPECT_EQ(word(34), 77) << "the window's password";
    BarRecord bar{};
    std::memcpy(&bar, packet.data() + 308, sizeof bar);
    EXPECT_EQ(bar.m_dwDate, 20240105u);
    // 10.005 has no exact binary form and may lie just below its value, so times 1000 it can come
    // out under 10005; cutting off the fraction would lose a unit.
    EXPECT_EQ(bar.m_nOpen, 10005) << "rounded, not cut to 10004";
    EXPECT_EQ(bar.m_nClose, 10200);
    EXPECT_EQ(bar.m_nHigh, 0);
    EXPECT_EQ(bar.m_dwVolume, 0u);
    // The amount goes out in thousands: 123456 typed becomes 123.
    EXPECT_EQ(bar.m_nAmount, 123);

    // 清空数据 empties the date and the values.
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(CUpdatePanHouData::IDC_CLEAR, BN_CLICKED), 0);
    CString open;
    editor->GetDlgItemText(CUpdatePanHouData::IDC_OPEN, open);
    EXPECT_TRUE(open.IsEmpty());
    // Closed while the fake plug-in its connections use still lives.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ProcessPendingEvents();
}

TEST_F(DataDownloadDlgTest, BarEditsGoOutWithTheirPeriodsKindExceptTwoHours) {
    // Periods share a type and differ by the multiplier: the day (129) is type 16 with 0, the week
    // (127) the same type with 7. Period 126 has no kind, so the function returns false and both
    // values must read 0.
    const struct {
        int period;
        bool sent;
        uint16_t type, multiplier;
    } cases[] = {{121, true, 192, 0}, {122, true, 48, 0}, {123, true, 48, 3}, {124, true, 48, 6}, {125, true, 48, 12},
                 {126, false, 0, 0},  {127, true, 16, 7}, {128, true, 16, 30}, {129, true, 16, 0}};
    for (const auto& c : cases) {
        // Both start at 0 for every row, so a value from the row before cannot pass for a result.
        uint16_t type = 0, multiplier = 0;
        EXPECT_EQ(c.sent, CDataDownload::BarEditKindOf(c.period, type, multiplier)) << c.period;
        EXPECT_EQ(c.type, type) << c.period;
        EXPECT_EQ(c.multiplier, multiplier) << c.period;
    }
    commtest::FakePluginScope fake;
    CDataDownload* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // An all-zero bar will do, as both calls are refused before any bar goes out.
    const BarRecord bar{};
    // Without a connection the window says so and asks nothing.
    EXPECT_EQ(0, dialog->SendBarEdit(129, a, &bar, 1));
    EXPECT_EQ(Status(dialog), "没有连接服务器，请关闭重新打开!");
    // Now connected, so the refusal that follows comes from the two-hour period and not from the
    // connection.
    fake.plugin.isConnect = 1;
    EXPECT_EQ(0, dialog->SendBarEdit(126, a, &bar, 1));
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(fake.plugin.sent.empty());
    EXPECT_NE(Status(dialog).Find("120分钟数据"), -1) << Status(dialog);
    // Closed while the fake plug-in its connections use still lives.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ProcessPendingEvents();
}

}  // namespace
