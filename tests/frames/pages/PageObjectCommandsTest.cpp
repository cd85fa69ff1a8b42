// The page services of the chart objects: K-line pan mode with its notice,
// and the page title by content kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/InfoRequests.h"
#include "app/MainFrameAccess.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/FigureMenus.h"
#include "chart/regions/CutTechAnalysis.h"
#include "platform/ui/Menu.h"
#include "tests/support/PopupTexts.h"
#include "chart/pages/HistoryDayRequest.h"
#include "frames/HisMainWnd.h"
#include "frames/MainFrame.h"
#include "controls/PageExport.h"
#include "chart/drawing/DlgDrawLineList.h"
#include "chart/figures/VqMinuteFigure.h"
#include "dialogs/data/DlgExRightsEditor.h"
#include "platform/ui/MessageBox.h"
#include "controls/AgainMessageBox.h"
#include "data/MarketRegistry.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using pagetest::Description;

// One message number serves several requests told apart by wParam: 0x8000 toggles the pan state
// and needs no data, while 0x4000000 and 3 carry the address of a record in lParam.
constexpr UINT kPanMessage = WM_USER + 101;

// A chart object that keeps the pan reports it is given.
struct PanObject : pagetest::FakeObject {
    std::vector<int> reports;
    std::vector<UINT> commands;
    int OnCommand(UINT id, LPARAM) override {
        commands.push_back(id);
        return 1;
    }
    int OnMessage(WPARAM code, LPARAM data) override {
        // Code -1 brings a pointer to a single byte, read here while the sender's data is still
        // there. WPARAM is unsigned, so -1 has to be cast before the comparison. The call still
        // goes on to FakeObject, which fills the messages list that the record test reads.
        if (code == static_cast<WPARAM>(-1)) reports.push_back(*reinterpret_cast<const BYTE*>(data));
        return FakeObject::OnMessage(code, data);
    }
};

// A main window that keeps the pop-up notes it is sent.
class NoteMain : public CMDIFrameWnd {
public:
    std::vector<MainFrameNote> notes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // RegisterWindowMessage gives the same number for the same string throughout a Windows
        // session, so one lookup kept in a static is enough.
        static const UINT mainQuery = RegisterWindowMessage("NUV_GET_NUVMAIN");
        if (message == mainQuery && wParam == mainQuery + 500) {
            // The note is copied because lParam points at the sender's data, which need not exist
            // once this call returns. Both the registered number and wParam at that number plus
            // 500 must match; other traffic goes to the base window.
            notes.push_back(*reinterpret_cast<const MainFrameNote*>(lParam));
            return 1;
        }
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class PageObjectCommandsTest : public pagetest::PageFixture {
protected:
    // The tip test casts main to NoteMain without a check, so this override has to keep returning
    // that type.
    CMDIFrameWnd* MakeMain() override { return new NoteMain; }
    void SetUp() override {
        PageFixture::SetUp();
        // The tests append file names to home with no separator, so their files land inside the
        // scratch folder only if the returned path ends with one.
        home = testsupport::MakeScratchDir("pageobjectcommands");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        page = NewPage();
        auto object = std::make_unique<PanObject>();
        object->m_rect = CRect(0, 0, 300, 200);
        // The page takes ownership through the moved pointer and cut merely borrows it. The
        // downcast holds because the object was created as a PanObject just above.
        cut = static_cast<PanObject*>(page->AddObject(std::move(object)));
        page->m_pCurrentCut = cut;
        SetMainFrameWnd(main);
    }
    void TearDown() override {
        // The main window pointer and the box hook are global. The hook refers to locals of a test
        // body that has already ended, so both are taken out before the fixture destroys the
        // windows.
        SetMainFrameWnd(nullptr);
        CAgainBoxDialog::SetShownHook(nullptr);
        page->m_pCurrentCut = nullptr;
        ClearMarkets();
        PageFixture::TearDown();
    }
    std::string home;
    CViewCutPage* page = nullptr;
    PanObject* cut = nullptr;
};

TEST_F(PageObjectCommandsTest, PanModeTogglesAndItsNoticeCanBeSilenced) {
    std::vector<std::string> notices;
    bool tick = false;
    // Runs while the notice is open and plays the user: it keeps the text, sets the check box if
    // asked, then presses OK. The tick must come before OK, since that ends the box. tick is
    // captured by reference, so changing it later changes the answer to the next notice.
    CAgainBoxDialog::SetShownHook([&](CAgainBoxDialog& box) {
        CString text;
        box.GetDlgItem(kAgainTextId)->GetWindowText(text);
        notices.emplace_back(text.GetString());
        if (tick) box.CheckDlgButton(kAgainCheckId, BST_CHECKED);
        box.SendMessage(WM_COMMAND, IDOK);
    });
    page->SendMessage(kPanMessage, 0x8000, 0);
    EXPECT_TRUE(cut->TestState(0x8000));
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ("将切换到K线平移状态。\n可用Esc键返回到非平移状态!", notices[0]);
    page->SendMessage(kPanMessage, 0x8000, 0);
    EXPECT_FALSE(cut->TestState(0x8000));
    EXPECT_EQ(1u, notices.size());  // leaving says nothing
    // Entering the pan state reports 5 and leaving it reports 6, so one round trip gives 5 then 6.
    EXPECT_EQ((std::vector<int>{5, 6}), cut->reports);

    // Ticked once, the notice stays away; the state still toggles.
    tick = true;
    page->SendMessage(kPanMessage, 0x8000, 0);
    page->SendMessage(kPanMessage, 0x8000, 0);
    page->SendMessage(kPanMessage, 0x8000, 0);
    // The three sends enter, leave and enter again. The first shows the second notice, which gets
    // ticked; the third would have shown another, so a count of 2 proves the tick was remembered,
    // while the reports grow from two to five.
    EXPECT_EQ(2u, notices.size());
    EXPECT_TRUE(cut->TestState(0x8000));
    EXPECT_EQ((std::vector<int>{5, 6, 5, 6, 5}), cut->reports);

    // Without a chart object nothing happens.
    page->m_pCurrentCut = nullptr;
    EXPECT_EQ(0, page->SendMessage(kPanMessage, 0x8000, 0));
}

TEST_F(PageObjectCommandsTest, ObjectRecordsGoToTheCurrentObject) {
    int record[4] = {1, 0, 0, 0};
    page->SendMessage(kPanMessage, 0x4000000, reinterpret_cast<LPARAM>(record));
    ASSERT_FALSE(cut->messages.empty());
    EXPECT_EQ(0x4000000u, cut->messages.back().first);
    // A record that belongs to its page reaches that page's object.
    record[0] = 12;
    // 9 is the answer of FakeObject::OnMessage, so getting it back shows that the page relays the
    // object's own result to the sender.
    EXPECT_EQ(9, page->SendMessage(kPanMessage, 3, reinterpret_cast<LPARAM>(record)));
    EXPECT_EQ(3u, cut->messages.back().first);
}

TEST_F(PageObjectCommandsTest, TitleNamesTheStockAndWhatThePageShows) {
    ClearMarkets();
    marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
    // With no current object, the stock in the title has to come from the page request set on the
    // next line.
    page->m_pCurrentCut = nullptr;
    page->SetPageRequest(Description(105, 6, 0x1101, "600000"));
    // The market name is looked up instead of written out, so the expected titles follow whatever
    // name the market table gives.
    const std::string market = GetInfoMarketName(0x1101).GetString();
    struct Case {
        int contentKind;
        std::string suffix;
    };
    // Kinds 1, 4 and 20 put the market name into the title; 5, 6 and 15 use a fixed text. Kind 4,
    // for example, gives the stock name, a dash, 600000, a space, the market name and 日线, with one
    // space at either end.
    const Case cases[] = {
        {1, market + "报价表"}, {4, market + "日线"}, {5, "大盘日线"}, {6, "大盘分时走势"}, {15, "星空图"}, {20, market},
    };
    for (const Case& c : cases) {
        page->m_nContentKind = c.contentKind;
        EXPECT_EQ(" 浦发银行-600000 " + c.suffix + " ", std::string(page->GetPageTitle().GetString())) << c.contentKind;
    }
}

TEST_F(PageObjectCommandsTest, TipsBecomeTheMainWindowsNoteForASecond) {
    TipWindowInfo tip;
    tip.m_strTitle = "盘后信息地雷";
    tip.m_ptPosition = CPoint(40, 30);
    EXPECT_EQ(0, page->OnPageCommand(30010, &tip));  // no text, no note
    tip.m_strText = "分红";
    page->OnPageCommand(30010, &tip);
    const auto& notes = static_cast<NoteMain*>(main)->notes;
    // A count of one after two commands also proves that the first tip, which had no text, sent
    // nothing.
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ(1000u, notes[0].behaviour);
    EXPECT_EQ(CString("盘后信息地雷"), notes[0].title);
    EXPECT_EQ(CString("分红"), notes[0].text);
    // The expected spot is built in the order logical, device, screen. A logical unit square at
    // the tip's point becomes one pixel wide, and inflating it by one on both sides gives 1 + 2 =
    // 3, the width checked below.
    CRect spot = page->LogicalToDevice(CRect(40, 30, 41, 31));
    spot.InflateRect(1, 1);
    page->ClientToScreen(&spot);
    EXPECT_EQ(spot, CRect(notes[0].rect));
    EXPECT_EQ(3, spot.Width());
}

// A chart object that keeps what it was asked to export.
struct ExportObject : PanObject {
    std::vector<std::pair<std::string, int>> exports;
    int ExportText(const char* path, int kind, CWnd*) override {
        // Nothing is written to disk here, so a file that appears or changes during the test came
        // from the page itself and not from this object.
        exports.emplace_back(path, kind);
        return 0;
    }
};

TEST_F(PageObjectCommandsTest, ExportAsksFirstAndWritesNothingUnlessConfirmed) {
    auto object = std::make_unique<ExportObject>();
    object->m_rect = CRect(0, 0, 300, 200);
    auto* exporter = static_cast<ExportObject*>(page->AddObject(std::move(object)));
    page->m_pCurrentCut = exporter;
    const std::string existing = home + "quotes.txt";
    testsupport::WriteFileBytes(existing, "old");
    ExportChoice answer{existing.c_str(), 0};
    bool cancelled = false;
    // Takes the place of the file chooser; returning false means the user cancelled. answer and
    // cancelled are captured by reference, so each step below just changes them. The earlier
    // prompt is put back at the end because this one refers to locals.
    const ExportPrompt previous = SetExportPrompt([&](ExportChoice& choice) {
        choice = answer;
        return !cancelled;
    });
    MessageBoxRecorder boxes;

    // The reply is queued first because the box is answered while the command is still running.
    boxes.QueueResult(IDNO);
    page->SendMessage(WM_COMMAND, 30040);  // the menu command
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ("文件：" + existing + "已存在，确定要覆盖吗？", std::string(boxes.calls[0].text.GetString()));
    EXPECT_EQ(CString("确认提示"), boxes.calls[0].caption);
    // 0x34 is MB_YESNO (0x04) plus MB_ICONWARNING (0x30). The mask drops the higher bits, such as
    // the choice of default button.
    EXPECT_EQ(0x34u, boxes.calls[0].type & 0xFF);
    EXPECT_TRUE(exporter->exports.empty());
    EXPECT_EQ("old", testsupport::ReadFileBytes(existing));

    const std::string fresh = home + "page.bmp";
    answer = {fresh.c_str(), 2};
    boxes.QueueResult(IDYES);
    page->ExportToFile(nullptr);
    // A path that does not exist yet gets a plain confirmation instead of the overwrite question.
    EXPECT_EQ("确定输出文件到：" + fresh + "吗？", std::string(boxes.calls[1].text.GetString()));
    EXPECT_TRUE(std::filesystem::exists(fresh));  // the page's picture

    answer = {existing.c_str(), 1};
    boxes.QueueResult(IDYES);
    page->ExportToFile(nullptr);
    // Kind 1 goes to the object's ExportText. The list holds this single entry, so the declined
    // export and the kind 2 picture never reached the object.
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{existing, 1}}), exporter->exports);

    cancelled = true;
    page->ExportToFile(nullptr);
    // Three boxes are the refusal, the picture and the text export; a cancelled chooser ends the
    // export before any question is asked.
    EXPECT_EQ(3u, boxes.calls.size());
    SetExportPrompt(previous);
}

}  // namespace

TEST_F(PageObjectCommandsTest, DialogCommandsOpenTheirWindowsForThePage) {
    // 28729: a data maintenance window whose handle the K-line page keeps;
    // without a place for the handle nothing opens.
    HWND made = nullptr;
    DataEditRequest request{&made, nullptr};
    EXPECT_EQ(0, page->OnPageCommand(28729, nullptr));
    EXPECT_EQ(1, page->OnPageCommand(28729, &request));
    ASSERT_TRUE(made && ::IsWindow(made));
    CString caption;
    CWnd::FromHandle(made)->GetWindowText(caption);
    EXPECT_EQ(CString("数据维护 （鼠标双击后面选中指定日期K线）"), caption);
    ::DestroyWindow(made);  // the window deletes itself
    EXPECT_FALSE(::IsWindow(made));

    // 30103: the drawn-line list, modal, for the figure that asked.
    CVqMinuteFigure figure;
    CVqMinuteFigure* listed = nullptr;
    // Answers in place of the modal loop, so the test does not wait for a user. It notes which
    // figure the dialog was opened for and returns IDOK as the result.
    const auto previous = DrawLineListAnswer::Set([&](CDlgDrawLineList& dialog) {
        listed = dialog.GetFigure();
        return static_cast<INT_PTR>(IDOK);
    });
    EXPECT_EQ(0, page->OnPageCommand(30103, &figure));
    EXPECT_EQ(&figure, listed);
    // A figure asks for its list as the view's figure command.
    listed = nullptr;
    page->OnFigureCommand(30103, reinterpret_cast<LPARAM>(&figure));
    // listed was set back to null before this second route, so the pointer from the direct command
    // cannot satisfy the check.
    EXPECT_EQ(&figure, listed);
    DrawLineListAnswer::Set(previous);

    // 40003 opens the history-day viewer only with its own record naming a
    // stock and a day.
    int32_t other[2] = {40001, 0};
    HistoryDayRequest stockless;
    stockless.day = 20240301;
    page->OnPageCommand(40003, other);
    page->OnPageCommand(40003, nullptr);
    EXPECT_EQ(0, page->OnPageCommand(40003, &stockless));
    // One check covers the three refusals above: a record that begins with 40001, a null pointer,
    // and a day without a stock.
    EXPECT_EQ(nullptr, GetHistoryMainWnd(false));

    // 30019: one modeless ex-rights window for the current stock, reused.
    page->OnPageCommand(30019, nullptr);
    CDlgExRightsEditor* window = CDlgExRightsEditor::Instance();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(page->GetCurrentStock(), window->GetStock());
    CString title;
    window->GetWindowText(title);
    EXPECT_EQ(CString("高级复权"), title);
    page->OnPageCommand(30019, nullptr);
    // The same pointer after a second command shows that the open window was reused and not
    // replaced.
    EXPECT_EQ(window, CDlgExRightsEditor::Instance());
    window->DestroyWindow();  // clears the program's slot
    EXPECT_EQ(nullptr, CDlgExRightsEditor::Instance());
}

TEST_F(PageObjectCommandsTest, FigureMenusOpenAtTheFiguresPointAndTheChoiceReachesTheObject) {
    // The page draws its popups itself: items are read by their ids.
    struct Shown {
        std::vector<UINT> ids;
        std::vector<UINT> checked;
    };
    std::vector<Shown> shown;
    UINT answer = 0;
    // Stands in for the popup loop: it notes the menu's items and returns the id the user would
    // have picked. 0 means that nothing was chosen.
    SetPopupTracker([&](const PopupRequest& request) {
        Shown s;
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) {
            s.ids.push_back(request.menu->GetMenuItemID(i));
            // The loop counts positions, so MF_BYPOSITION is required; without it the index would
            // be taken for a command id.
            if (request.menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
                s.checked.push_back(request.menu->GetMenuItemID(i));
        }
        shown.push_back(s);
        return answer;
    });
    auto has = [](const Shown& s, UINT id) { return std::find(s.ids.begin(), s.ids.end(), id) != s.ids.end(); };
    FigureMenuRequest request;
    request.m_point = POINT{40, 50};
    answer = 28721;  // 调整指标参数
    EXPECT_EQ(1, page->OnPageCommand(figmenu::kIndicator, &request));
    ASSERT_EQ(1u, shown.size());
    EXPECT_TRUE(has(shown[0], 28721) && has(shown[0], figmenu::kEditFormula));
    EXPECT_EQ(std::vector<UINT>{28721u}, cut->commands) << "the choice goes to the page's object";

    // A locked formula cannot be edited; the main chart marks its bar style.
    answer = 0;
    // The lock stays set in the shared request, so it applies to both the main chart menu and the
    // overlay menu below.
    request.m_nLocked = 1;
    CDrawTechKLine figure;
    figure.SetIndicator(CreateTechAnalysisObj("CLOSE", 0), nullptr);
    request.m_pFigure = &figure;
    EXPECT_EQ(1, page->OnPageCommand(figmenu::kMainChart, &request));
    ASSERT_EQ(2u, shown.size());
    EXPECT_FALSE(has(shown[1], figmenu::kEditFormula));
    EXPECT_EQ(std::vector<UINT>{28725u}, shown[1].checked) << "收盘价线";
    EXPECT_EQ(1, page->OnPageCommand(figmenu::kOverlay, &request));
    ASSERT_EQ(3u, shown.size());
    EXPECT_TRUE(has(shown[2], 28722)) << "删除叠加";
    // The tracker refers to shown and answer, which end with this test, so it is removed here.
    SetPopupTracker({});
}
