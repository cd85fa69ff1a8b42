// The alert panes and the quick alarm list.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/ChildFrame.h"
#include "chart/panels/DrawRAlarmPane.h"
#include "data/MonitorTaskFiles.h"
#include "frames/VqChildFrame.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "tasks/FormulaMonitor.h"
#include "tasks/monitor/ShortIndicateDlg.h"
#include "tasks/monitor/WndAlarmList.h"
#include "tasks/monitor/WndPieChart.h"
#include "tests/support/PopupTexts.h"
#include "tests/support/TestSupport.h"

namespace {

// An alert record whose texts live as long as the builder.
struct Alert {
    // The record carries handles to these strings rather than their text, so an Alert has to stay
    // alive while a pane reads its record. A copied Alert would hold the same three handles and
    // release them a second time.
    CString condition, hidden, price;
    AlertPaneRecord record{};

    Alert(const char* code, const char* text, const char* priceText, int colour = 0, int update = 0) {
        record.update = update;
        record.stock.m_code.m_wMarket = 0x1101;
        std::memcpy(record.stock.m_code.m_szCode, code, 6);
        std::snprintf(record.stock.m_szName, sizeof record.stock.m_szName, " 名%s ", code);
        condition = text;
        price = priceText;
        record.text1 = handles::Register(&condition);
        record.text2 = handles::Register(&hidden);
        record.text3 = handles::Register(&price);
        record.colour = colour;
        std::memcpy(record.spare, "ABCD", 4);
    }
    ~Alert() {
        handles::Release(record.text1);
        handles::Release(record.text2);
        handles::Release(record.text3);
    }
};

// A page frame that keeps the stock labels it is sent.
class LabelFrame : public CVqChildFrame {
public:
    // Goes straight to CMDIChildWnd and skips the creation work of CVqChildFrame, so a test can
    // create the frame without it.
    int OnCreate(LPCREATESTRUCT lpcs) override { return CMDIChildWnd::OnCreate(lpcs); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCompileDragData && lParam) {
            const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
            labels.push_back({wParam, label->m_code.GetCode().str(), std::string(label->m_szLabel, 4)});
            return 0;
        }
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
    struct Label {
        WPARAM code;
        std::string stock, text;
    };
    std::vector<Label> labels;
};

// Answers the save dialog at once with the path a test has set, so no window waits for input. The
// colour and font dialogs count as cancelled.
class SavePathService : public ICommonDialogService {
public:
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL, OPENFILENAME& ofn) override {
        std::snprintf(ofn.lpstrFile, ofn.nMaxFile, "%s", path.c_str());
        return TRUE;
    }
    std::string path;
};

// Gives a test its own program folder and a host frame for its panes. The panes are locals of the
// test body, so they are gone before TearDown destroys the host.
class AlertPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        folder = testsupport::MakeScratchDir("alertpanes");
        SetProgramFolder(folder.c_str());
        parent = new CMDIFrameWnd;  // deletes itself when destroyed
        ASSERT_TRUE(parent->Create(nullptr, "host", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 300}));
    }
    void TearDown() override {
        // A tracker set by a test captures that test's locals by reference, and they are gone by
        // now, so it is dropped before any window work.
        SetPopupTracker(nullptr);
        parent->DestroyWindow();
    }
    std::unique_ptr<CWndAlarmList> Pane(int panelId) {
        auto pane = std::make_unique<CWndAlarmList>(panelId);
        EXPECT_TRUE(pane->CreatePane(parent, CRect(0, 0, 300, 200), static_cast<UINT>(panelId)));
        return pane;
    }
    // Adds rows with codes 000000, 000001 and so on. These are new lines and not price updates, so
    // a second Fill adds code 000000 again instead of changing the first row. The Alert ends with
    // each pass, which means the pane can use the text handles only during AddOrUpdate.
    static void Fill(CWndAlarmList& pane, int rows) {
        for (int i = 0; i < rows; ++i) {
            char code[7];
            std::snprintf(code, sizeof code, "%06d", i);
            Alert alert(code, "cond", "1.00");
            pane.AddOrUpdate(alert.record);
        }
    }
    // Sends the notification the list control itself would send to its parent pane. With a draw
    // structure the header is filled in there, and the pane's answer, such as clrText, can be read
    // back from it; without one a zeroed local is used.
    static LRESULT Notify(CWndAlarmList& pane, UINT code, NMLVCUSTOMDRAW* draw = nullptr) {
        NMLVCUSTOMDRAW local{};
        NMLVCUSTOMDRAW& d = draw ? *draw : local;
        d.nmcd.hdr.hwndFrom = pane.List().GetSafeHwnd();
        d.nmcd.hdr.idFrom = CWndAlarmList::kListId;
        d.nmcd.hdr.code = code;
        return pane.SendMessage(WM_NOTIFY, CWndAlarmList::kListId, reinterpret_cast<LPARAM>(&d));
    }

    std::string folder;
    CMDIFrameWnd* parent = nullptr;
};

}  // namespace

// Both indicator panes get the dispatched alert and the server pane gets none, because a dispatch
// goes to the set of panes of its kind. The column widths differ by kind as well: 110 and 85
// against 125 and 60.
TEST_F(AlertPaneTest, ColumnsAndDispatchByPanelKind) {
    auto indicator = Pane(kIndicatorAlertPanel);
    auto indicator2 = Pane(kIndicatorAlertPanel);
    auto server = Pane(kServerAlertPanel);
    EXPECT_EQ(110, indicator->List().GetColumnWidth(1));
    EXPECT_EQ(85, indicator->List().GetColumnWidth(2));
    EXPECT_EQ(125, server->List().GetColumnWidth(1));
    EXPECT_EQ(60, server->List().GetColumnWidth(2));
    Alert alert("600000", "上穿", "10.50", 1);
    EXPECT_EQ(0, CWndAlarmList::DispatchIndicatorAlert(7, &alert.record));
    EXPECT_EQ(1, indicator->List().GetItemCount());
    EXPECT_EQ(1, indicator2->List().GetItemCount());
    EXPECT_EQ(0, server->List().GetItemCount());
    EXPECT_EQ("名600000", indicator->List().GetItemText(0, 0));
    EXPECT_EQ("上穿", indicator->List().GetItemText(0, 1));
    EXPECT_EQ("10.50", indicator->List().GetItemText(0, 2));
    indicator2.reset();  // a destroyed pane leaves its set
    EXPECT_EQ(1u, CWndAlarmList::Panes(kIndicatorAlertPanel).size());
    CWndAlarmList::DispatchSelectionAlert(0, &alert.record);  // no pane of that kind: dropped
    EXPECT_EQ(1, indicator->List().GetItemCount());
}

// Whether the list follows a new line depends on where the selection mark stands. With 200 rows
// and the mark on 199, the new row 200 takes the mark and is scrolled into view; with the mark on
// 3, both mark and scroll position stay put.
TEST_F(AlertPaneTest, NewLinesFollowOnlyFromNearTheBottom) {
    auto pane = Pane(kIndicatorAlertPanel);
    Fill(*pane, 200);
    pane->List().SetSelectionMark(199);
    Fill(*pane, 1);
    EXPECT_EQ(200, pane->List().GetSelectionMark());
    EXPECT_GT(pane->List().GetTopIndex(), 100);

    pane->List().SetSelectionMark(3);
    pane->List().EnsureVisible(0, FALSE);
    Fill(*pane, 1);
    EXPECT_EQ(3, pane->List().GetSelectionMark());
    EXPECT_EQ(0, pane->List().GetTopIndex());
    EXPECT_EQ(202, pane->List().GetItemCount());
}

// The count is checked before the line is added: at 1000 rows the next one still goes in and makes
// 1001, and the one after finds more than 1000, empties the list and stays alone. Items() has to
// shrink along with the control.
TEST_F(AlertPaneTest, MoreThanAThousandLinesEmptyTheListFirst) {
    auto pane = Pane(kIndicatorAlertPanel);
    Fill(*pane, 1000);
    Fill(*pane, 1);
    EXPECT_EQ(1001, pane->List().GetItemCount());
    Fill(*pane, 1);
    EXPECT_EQ(1, pane->List().GetItemCount());
    EXPECT_EQ(1u, pane->Items().size());
}

TEST_F(AlertPaneTest, UpdatesChangeThePriceOfTheLatestLineOfTheStock) {
    auto pane = Pane(kIndicatorAlertPanel);
    Alert a("600000", "a", "1.00"), b("600001", "b", "2.00"), c("600000", "c", "3.00");
    // Rows 0 and 2 both hold 600000. The update goes to the latest, so row 2 gets 9.99 while row 0
    // keeps 1.00, and the update's own condition text "x" is ignored.
    for (Alert* alert : {&a, &b, &c}) pane->AddOrUpdate(alert->record);
    Alert update("600000", "x", "9.99", 0, 1);
    pane->AddOrUpdate(update.record);
    EXPECT_EQ("1.00", pane->List().GetItemText(0, 2));
    EXPECT_EQ("9.99", pane->List().GetItemText(2, 2));
    EXPECT_EQ("c", pane->List().GetItemText(2, 1));
    Alert stranger("600009", "x", "7.77", 0, 1);
    pane->AddOrUpdate(stranger.record);
    EXPECT_EQ(3, pane->List().GetItemCount());
    for (int row = 0; row < 3; ++row) EXPECT_NE("7.77", pane->List().GetItemText(row, 2));
}

TEST_F(AlertPaneTest, RowColoursAndDoubleClick) {
    auto pane = Pane(kIndicatorAlertPanel);
    Alert red("600000", "a", "1.00", 1), plain("600001", "b", "2.00", 0);
    pane->AddOrUpdate(red.record);
    pane->AddOrUpdate(plain.record);
    NMLVCUSTOMDRAW draw{};
    // The pane must answer this stage with CDRF_NOTIFYITEMDRAW, or the list control would not ask
    // for the colours of single rows.
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    EXPECT_EQ(CDRF_NOTIFYITEMDRAW, Notify(*pane, NM_CUSTOMDRAW, &draw));
    for (auto [row, colour] : {std::pair{0, RGB(255, 0, 0)}, std::pair{1, RGB(84, 252, 252)}}) {
        draw = NMLVCUSTOMDRAW{};
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        Notify(*pane, NM_CUSTOMDRAW, &draw);
        EXPECT_EQ(colour, draw.clrText) << row;
    }

    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400}));
    auto* frame = new LabelFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE, RECT{0, 0, 500, 300}, main));
    SetCurrentChildFrame(frame);
    // The clicked row is taken from the selection mark, as the notification itself is otherwise
    // zeroed: mark 1 means 600001. One double-click sends two labels, 0x1000 with the stock and
    // 0x1017 with the record's spare bytes.
    pane->List().SetSelectionMark(1);
    Notify(*pane, NM_DBLCLK);
    ASSERT_EQ(2u, frame->labels.size());
    EXPECT_EQ(WPARAM{0x1000}, frame->labels[0].code);
    EXPECT_EQ("600001", frame->labels[0].stock);
    EXPECT_EQ(WPARAM{0x1017}, frame->labels[1].code);
    EXPECT_EQ("ABCD", frame->labels[1].text);
    EXPECT_EQ(0, Notify(*pane, NM_RCLICK));
    // Cleared before the window goes, because the current frame is a process-wide pointer and the
    // frame ends with its parent.
    SetCurrentChildFrame(nullptr);
    main->DestroyWindow();
}

TEST_F(AlertPaneTest, ExportAppendsTxtAndReportsThePath) {
    auto pane = Pane(kIndicatorAlertPanel);
    SavePathService service;
    ICommonDialogService* previous = SetCommonDialogService(&service);
    MessageBoxRecorder boxes;
    pane->RunMenuCommand(CWndAlarmList::kExportCommand);  // no items: nothing asked
    EXPECT_TRUE(boxes.calls.empty());
    Alert a("600000", "上穿", "10.50"), b("600001", "下穿", "9.00");
    pane->AddOrUpdate(a.record);
    pane->AddOrUpdate(b.record);
    // The name already ends in .txt and still becomes x.txt.txt: the extension is appended
    // whatever the name ends in.
    service.path = folder + "x.txt";
    pane->RunMenuCommand(CWndAlarmList::kExportCommand);
    // Put back before the first ASSERT, since a failing ASSERT leaves the test at once and the
    // global would then point to a dead local service.
    SetCommonDialogService(previous);
    std::string bytes;
    ASSERT_TRUE(files::ReadAll(folder + "x.txt.txt", bytes));
    EXPECT_EQ("600000\t名600000\t上穿\t10.50\r\n600001\t名600001\t下穿\t9.00\r\n", bytes);
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(CString(("成功导出到：" + folder + "x.txt.txt").c_str()), boxes.calls[0].text);
    pane->RunMenuCommand(CWndAlarmList::kClearCommand);
    EXPECT_EQ(0, pane->List().GetItemCount());
}

TEST_F(AlertPaneTest, ServerPaneFilterMenuTogglesKinds) {
    auto pane = Pane(kServerAlertPanel);
    CDrawRAlarmPane filter(40038);
    filter.m_nKindMask = 0x3;
    // The pane takes the filter when wParam repeats the message id; the 5 sent here is ignored.
    pane->SendMessage(g_uMsgCommData, 5, reinterpret_cast<LPARAM>(&filter));
    EXPECT_EQ(nullptr, pane->Filter());
    pane->SendMessage(g_uMsgCommData, g_uMsgCommData, reinterpret_cast<LPARAM>(&filter));
    ASSERT_EQ(&filter, pane->Filter());
    Alert a("600000", "a", "1.00");
    pane->AddOrUpdate(a.record);

    std::vector<CString> texts;
    std::vector<UINT> checked;
    SetPopupTracker([&](const PopupRequest& request) {
        texts = testsupport::PopupTexts(request);
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i)
            checked.push_back(request.menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED);
        // Kind commands are negative numbers, so -3 picks kind 3 and toggles bit 3 of the mask:
        // 0x3 becomes 0xB. A change of the filter also empties the list.
        return static_cast<UINT>(-3);
    });
    pane->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pane->GetSafeHwnd()), MAKELPARAM(10, 10));
    ASSERT_EQ(15u, texts.size());  // "__", the separator, 13 kinds
    EXPECT_EQ("__", texts[0]);
    EXPECT_EQ("大幅放量", texts[2]);
    EXPECT_EQ("火箭发射", texts[14]);
    // Menu entries 2, 3 and 4 are kinds 0, 1 and 2, because "__" and the separator come first;
    // mask 0x3 ticks the first two.
    EXPECT_TRUE(checked[2] && checked[3] && !checked[4]);
    EXPECT_EQ(0x3 | 0x8, filter.m_nKindMask);
    EXPECT_EQ(0, pane->List().GetItemCount());
    // The first kind has a command of its own (-0 would be no choice).
    pane->RunMenuCommand(CWndAlarmList::KindCommand(0));
    EXPECT_EQ(0x2 | 0x8, filter.m_nKindMask);

    // Other panes show no filter entries.
    auto indicator = Pane(kIndicatorAlertPanel);
    indicator->SendMessage(g_uMsgCommData, g_uMsgCommData, reinterpret_cast<LPARAM>(&filter));
    indicator->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(indicator->GetSafeHwnd()), MAKELPARAM(10, 10));
    EXPECT_EQ(1u, texts.size());
}

TEST_F(AlertPaneTest, PieChartPaneShowsNothingOfItsOwn) {
    CWndPieChart pie;
    ASSERT_TRUE(pie.CreatePane(parent, CRect(0, 0, 100, 80), CWndPieChart::kPanelId));
    EXPECT_EQ(TRUE, pie.SendMessage(WM_ERASEBKGND, 0, 0));
    EXPECT_EQ(0, pie.SendMessage(g_uMsgCommData, g_uMsgCommData, 0));
    EXPECT_EQ(nullptr, pie.GetWindow(GW_CHILD));
    // Its area takes the right panels' background, never the window's white.
    CRecordingDC dc(100, 80);
    // Starts white, so that a call painting nothing would show up as white at the sampled point.
    dc.FillSolidRect(CRect(0, 0, 100, 80), RGB(255, 255, 255));
    pie.DrawHostBackground(&dc, CRect(0, 0, 100, 80));
    const CLineAttr* background = GetEnvironment()->FindColorItem(4);
    EXPECT_EQ(background ? background->color : RGB(0, 0, 0), dc.GetImageData().ColorAt(50, 40));
}

// ---- the quick alarm list ----

namespace {

// Adds the process-wide indicator monitor to the pane fixture. The condition folder is created
// before any task is saved, and the monitor starts with an empty notify target until a test sets
// one.
class QuickAlarmListTest : public AlertPaneTest {
protected:
    void SetUp() override {
        AlertPaneTest::SetUp();
        files::CreateFolderTree(GetDirectory(DIR_INDICATE_CONDITION).str());
        monitor = GetIndicatorMonitor(0);
        monitor->SetNotifyTarget(TaskNotifyTarget{});
    }
    void TearDown() override {
        // Stopped and deleted: the process-wide monitor was made here with no
        // notify target, and the next test that asks for it makes its own.
        ResetFormulaMonitorsForTesting();
        AlertPaneTest::TearDown();
    }
    // Stores a one-item task under the given name; the item's value is the type that the list
    // later shows as text. An ASSERT failing in here ends this helper and not the calling test.
    void SaveTask(const char* name, int type) {
        CLargeSettings d;
        d.m_pObject = std::make_unique<CTaskNameString>();
        d.m_pItem = std::make_unique<CGroupItem>();
        d.m_pItem->m_strName = "X";
        d.m_pItem->m_lValue = type;
        d.m_pGroups = std::make_unique<CGroupList>();
        d.m_wKind = CLargeSettings::kSingleItem;
        MonitorSchedule schedule;
        ASSERT_EQ(1, LoadOrSaveMonitorTask(kMonitorTaskStore, name, &schedule, &d, nullptr, ".Indicate"));
    }
    static StockInfo Stock(const char* code, const char* name) {
        StockInfo stock;
        stock.m_code.m_wMarket = 0x1101;
        std::memcpy(stock.m_code.m_szCode, code, 6);
        std::snprintf(stock.m_szName, sizeof stock.m_szName, "%s", name);
        return stock;
    }
    CFormulaMonitor* monitor = nullptr;
};

}  // namespace

TEST_F(QuickAlarmListTest, RowsShowNameTypeStockAndPeriod) {
    SaveTask("均线", 1);
    SaveTask("放量", 2);
    SaveTask("空", 18);
    const StockInfo pufa = Stock("600000", "浦发银行");
    // Period 9 takes its length from the pair: 30 with unit 192 shows as 30 minutes. With the day
    // period 6 the pair is zero.
    const SHORT custom[2] = {30, 192}, day[2] = {0, 0};
    ASSERT_EQ(1, monitor->AddTask("均线", {&pufa}, 9, custom, 0));
    ASSERT_EQ(2, monitor->AddTask("放量", {&pufa}, 6, day, 0));
    ASSERT_EQ(3, monitor->AddTask("空", {}, 6, day, 0));
    CShortIndicateDlg dlg(parent);
    ASSERT_TRUE(dlg.Create(CShortIndicateDlg::IDD, parent));
    CListCtrl& list = dlg.List();
    ASSERT_EQ(3, list.GetItemCount());
    const char* expected[3][4] = {
        {"均线", "技术指标", "浦发银行", "30分钟"}, {"放量", "条件选股", "浦发银行", "日线"}, {"空", "当日行情", "", ""}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(CString(expected[row][column]), list.GetItemText(row, column)) << row << "," << column;
    EXPECT_EQ("5秒", CShortIndicateDlg::PeriodText(9, 5, 224));
    EXPECT_EQ("", CShortIndicateDlg::PeriodText(9, 5, 48));
    EXPECT_EQ("", CShortIndicateDlg::TypeText(3));

    // Row 1 is 放量; deleting it must remove the monitor's task too, which moves 空 from index 2 to
    // 1.
    list.SetSelectionMark(1);
    dlg.OnDelete();
    EXPECT_EQ(2, list.GetItemCount());
    ASSERT_EQ(2u, monitor->GetQuickAlarms().size());
    EXPECT_EQ(CString("空"), monitor->GetQuickAlarms()[1]->name);
    dlg.DestroyWindow();
}

TEST_F(QuickAlarmListTest, DeletingKeepsTheMonitorRunningOrStoppedAsItWas) {
    CShortIndicateDlg dlg(parent);
    ASSERT_TRUE(dlg.Create(CShortIndicateDlg::IDD, parent));
    EXPECT_EQ(0, dlg.List().GetItemCount());
    dlg.OnDeleteAll();  // stopped: stays stopped
    EXPECT_FALSE(monitor->HasTasks());
    std::atomic<int> starts{0};
    TaskNotifyTarget target;
    // Counts the monitor's reset notices, one for each start. The counter is atomic because a
    // notice can arrive on a worker thread.
    target.send = [&starts](WPARAM code, LPARAM) { return code == kMonitorReset ? LRESULT{++starts} : LRESULT{0}; };
    monitor->SetNotifyTarget(target);
    // Waits until n starts were seen or ten seconds have passed, and returns the count so that a
    // timeout shows as a wrong number instead of a hang.
    auto waitStarts = [&starts](int n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (starts.load() < n && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        return starts.load();
    };
    ASSERT_TRUE(monitor->Start());
    ASSERT_EQ(1, waitStarts(1));
    dlg.OnDeleteAll();  // running, no rows: stopped and started again
    EXPECT_TRUE(monitor->HasTasks());
    EXPECT_EQ(2, waitStarts(2));
    dlg.OnDelete();  // no selection: nothing
    EXPECT_TRUE(monitor->HasTasks());
    // The target's lambda refers to the local counter, so the workers must have ended and the
    // target be cleared before the test returns.
    monitor->StopAll();
    monitor->WaitForWorkers(5000);
    monitor->SetNotifyTarget(TaskNotifyTarget{});
    dlg.DestroyWindow();
}
