// Title buttons of the K-line page on a page view: a press goes from the
// button bar to the page view, which toggles the right-hand panel through
// its frame or deletes the button's figure after asking.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ProfileHelpers.h"
#include "app/StockLabel.h"
#include "app/ui/HtmlPopups.h"
#include "app/PeriodTable.h"
#include "data/MonitorTaskFiles.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "platform/FileSystem.h"
#include "platform/ui/Menu.h"
#include "tasks/FormulaMonitor.h"
#include "tests/support/PopupTexts.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/ObjButtonBar.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/MarketRegistry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "tests/chart/ButtonFolder.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/FormulaMapSlot.h"

namespace {

using pagetest::PageFixture;

// Presses the title buttons of a K-line page in two ways: at a laid-out button's centre through
// the chart's OnLButtonDown, or by handing a hand-made CObjButton straight to the page's
// OnObjectNotify. The fixture puts the page in a frame that records commands and dragged labels,
// so a case can tell what the page did itself from what it asked of its frame. Message boxes,
// popup menus and the information popup are replaced by recorders that also give the trader's
// answers. A button has a usable rectangle only after a paint, so SetUp paints once and a case
// that changes the layout paints again.
constexpr UINT kAlarmResultsCommand = 29903;

// A page frame that keeps the commands and the dragged labels it is sent.
class CommandFrame : public CVqChildFrame {
public:
    std::vector<UINT> commands;
    std::vector<std::pair<WPARAM, std::string>> labels;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Registering the same string yields the same message number throughout the session, so
        // one lookup is enough, but the text must stay identical to the sender's.
        static const UINT dragData = RegisterWindowMessage("Compile Drag Data");
        if (message == WM_COMMAND) {
            // The command id is the low word of wParam. It is stored before the early return
            // below, so the alarm results command is recorded as well, while other commands still
            // reach the base frame.
            commands.push_back(LOWORD(wParam));
            // The alarm results are the formula plug-in's window, modal once
            // an earlier case of the process has loaded the plug-in: only
            // that the page asked for it counts here.
            if (LOWORD(wParam) == kAlarmResultsCommand) return 0;
        }
        if (message == dragData) {
            // The text is copied out while the message is being handled, so the record does not
            // depend on the sender's label afterwards.
            labels.emplace_back(wParam, reinterpret_cast<const CStockLabel*>(lParam)->GetText().GetString());
            return 0;
        }
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// A data owner with an empty list and no neighbours: the page has someone to ask, but never gets a
// stock to step to.
struct NoStocks : IHostDataOwner {
    void FillSteppingList(const CStockParam&, std::vector<StockInfo*>&) override {}
    StockInfo* GetNextStock(const StockInfo*) override { return nullptr; }
    StockInfo* GetPrevStock(const StockInfo*) override { return nullptr; }
    void RefreshPage(int, int) override {}
};

class PageTitleButtonsTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("titlebuttons");
        // The cached directories are dropped before the program folder moves to this case's
        // scratch folder; later calls to GetDirectory are meant to resolve below it, as the block
        // and alarm cases write files there.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        charttest::WriteChartButtonBitmaps();
        ClearMarkets();
        marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        InstallKLinePage();
        commandFrame = new CommandFrame;
        ASSERT_TRUE(commandFrame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                         CRect(0, 0, 700, 500), main));
        main->MDIActivate(commandFrame);
        // The page is a child of the recording frame, which is how its commands and labels end up
        // in the two vectors.
        page = NewPage(commandFrame, CRect(0, 0, 640, 480));
        page->SetDataOwner(&owner);
        CStockParam request;
        request.Zero();
        // The alarm case later changes this id to 130 to show that the quick alarm menu depends on
        // it.
        request.m_lId = 105;
        request.m_code = marketfixtures::Code(0x1101, "600000");
        ASSERT_EQ(page->ShowPage(request, TRUE, FALSE, 0, FALSE), 1);
        cut = dynamic_cast<CCutTechAnalysis*>(page->GetCurrentCut());
        ASSERT_NE(cut, nullptr);
        RenderWindowToImage(page);  // a paint lays the buttons out
    }
    // The order matters: the page lets go of the owner, a member of this fixture, and is destroyed
    // before the formula library, because its figures may still refer to formulas in it. The
    // library leaves the shared slot before it is destroyed, so the slot is not left pointing at a
    // dead map.
    void TearDown() override {
        // A monitor a test made (with its own notify target) goes with it.
        ResetFormulaMonitorsForTesting();
        // An empty creator replaces the one for K-line cuts, so none set up for this case stays
        // registered for the next.
        RegisterCutCreator(CutKind::KLine, {});
        page->SetDataOwner(nullptr);
        page->DestroyWindow();
        if (library) {
            testsupport::ReleaseFormulaMap1();
            DestroyMap(library, TRUE);
        }
        ClearMarkets();
        PageFixture::TearDown();
    }
    // Returns the point by value, so it can still be pressed after the button has been rebuilt or
    // removed.
    static CPoint Centre(const CObjButton* button) { return button->rect.CenterPoint(); }

    std::string home;
    NoStocks owner;
    CommandFrame* commandFrame = nullptr;
    CViewCutPage* page = nullptr;
    CCutTechAnalysis* cut = nullptr;
    CExpressionMap* library = nullptr;  // set by a test that needs formulas
};

TEST_F(PageTitleButtonsTest, TheRightPanelButtonAsksTheFrame) {
    const CObjButton* toggle = cut->m_buttonBar.FindButton(kButtonRightPanel);
    ASSERT_NE(toggle, nullptr);
    ASSERT_FALSE(toggle->rect.IsRectEmpty());
    EXPECT_EQ(toggle->rect.right, cut->FindFigure(kMainKLineKey)->GetBoundsRect().right -
                                      cut->FindFigure(kMainKLineKey)->GetPainter()->GetMargins().right)
        << "at the main figure's top right, left of the price axis";
    const CPoint at = Centre(toggle);
    // Starts with bit 0x80 off, so the check after the press can show that the failed request did
    // not turn it on.
    GetEnvironment()->ClearOptionMask(0x80 | 0x20000000, 0);
    MessageBoxRecorder boxes;
    EXPECT_EQ(cut->OnLButtonDown(0, at.x, at.y, 0), 1);
    EXPECT_EQ(commandFrame->commands, std::vector<UINT>{29974});
    // The frames have no right-hand bar yet: the trader is told so, and the
    // option that says the bar is shown stays as it was.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("“右边信息栏”窗口尚未提供。"));
    EXPECT_FALSE(GetEnvironment()->TestOptionMask(0x80, 0));
    // Since the option did not change, a second press takes the same path and brings a second box.
    EXPECT_EQ(cut->OnLButtonDown(0, at.x, at.y, 0), 1);
    EXPECT_EQ(boxes.calls.size(), 2u);
}

TEST_F(PageTitleButtonsTest, TheDeleteButtonRemovesItsFigureAfterAsking) {
    CDrawTechKLine* volume = cut->FindFigure(kVolumeFigureId);
    ASSERT_NE(volume, nullptr);
    const CObjButton* remove = volume->GetTitleButtons()->FindButton(kButtonDeleteFigure);
    ASSERT_NE(remove, nullptr);
    ASSERT_FALSE(remove->rect.IsRectEmpty());
    // The button carries its figure's id; that is how the page knows which figure a press means.
    EXPECT_EQ(remove->owner, static_cast<int>(kVolumeFigureId));
    const CPoint at = Centre(remove);

    MessageBoxRecorder boxes;
    // The answer is queued before the press because the box is asked for inside OnLButtonDown.
    boxes.QueueResult(IDNO);
    EXPECT_EQ(cut->OnLButtonDown(0, at.x, at.y, 0), 1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_STREQ(boxes.calls[0].text.GetString(), "您真的确定删除？");
    EXPECT_STREQ(boxes.calls[0].caption.GetString(), "提示：");
    EXPECT_EQ(cut->m_groups.size(), 3u) << "No keeps the figure";

    // After No nothing has moved, so the same point still hits the button. Yes then removes the
    // figure together with its group, taking the count from 3 to 2.
    boxes.QueueResult(IDYES);
    EXPECT_EQ(cut->OnLButtonDown(0, at.x, at.y, 0), 1);
    EXPECT_EQ(cut->FindFigure(kVolumeFigureId), nullptr);
    EXPECT_EQ(cut->m_groups.size(), 2u);
    EXPECT_TRUE(commandFrame->commands.empty());
}

TEST_F(PageTitleButtonsTest, TheMaximiseButtonShowsTheGroupAloneAndRestoresIt) {
    // Paints before each press, because maximising and restoring move the buttons, and looks the
    // button up afresh for the same reason. An ASSERT in here leaves only the lambda, not the
    // test.
    auto press = [&](DWORD figureId) {
        RenderWindowToImage(page);
        const CObjButton* button = cut->FindFigure(figureId)->GetTitleButtons()->FindButton(kButtonMaximizeFigure);
        ASSERT_NE(button, nullptr);
        const CPoint at = Centre(button);
        EXPECT_EQ(cut->OnLButtonDown(0, at.x, at.y, 0), 1);
    };
    press(kMacdFigureId);
    // Three groups become two: the main group stays and MACD is the one sub group still shown. The
    // second press brings the count back to three.
    EXPECT_EQ(cut->m_groups.size(), 2u);
    EXPECT_TRUE(cut->IsMaximized());
    // The figure is taken from the cut as it now stands, so the press lands on the sub figure that
    // is visible.
    press(cut->FirstSubFigure()->GetId());
    EXPECT_EQ(cut->m_groups.size(), 3u);
    EXPECT_FALSE(cut->IsMaximized());
}

TEST_F(PageTitleButtonsTest, FiguresOfTheMainGroupShowNoTitleButtons) {
    CDrawTechKLine* kline = cut->FindFigure(kMainKLineKey);
    // The main figure does have a button list; it is just empty, so callers may ask it for its
    // count without a null check.
    ASSERT_NE(kline->GetTitleButtons(), nullptr);
    EXPECT_EQ(kline->GetTitleButtons()->GetButtonCount(), 0);
    EXPECT_EQ(cut->FindFigure(kMacdFigureId)->GetTitleButtons()->GetButtonCount(), 3);
}

TEST_F(PageTitleButtonsTest, TheBlockButtonOpensTheStocksBlockFromTheSettings) {
    CObjButton button;
    button.key = 1;
    page->OnObjectNotify(kButtonPressedNotify, &button);
    EXPECT_TRUE(commandFrame->labels.empty()) << "no block file";
    const CString file = GetDirectory(DIR_SETTING) + "StockToBlock.ini";
    // The key is the stock code and the value the block name. The page shows 600000, so an entry
    // for 600001 must not open anything.
    WriteIniString("CodeToBlock", "600001", "券商", file.GetString());
    page->OnObjectNotify(kButtonPressedNotify, &button);
    EXPECT_TRUE(commandFrame->labels.empty()) << "another stock's block";
    // Written after two presses have already found nothing, so the third succeeds only if the page
    // looks at the file again each time.
    WriteIniString("CodeToBlock", "600000", "银行板块", file.GetString());
    page->OnObjectNotify(kButtonPressedNotify, &button);
    EXPECT_EQ(commandFrame->labels, (std::vector<std::pair<WPARAM, std::string>>{{4103, "银行板块"}}));
}

TEST_F(PageTitleButtonsTest, TheInformationButtonShowsItsNamedRecordMarked) {
    CNameMap& names = GetEnvironment()->m_nameMap;
    // The name map belongs to the shared environment, so it is emptied here and again at the end
    // to keep records from crossing between cases.
    names.RemoveAll();
    struct Shown {
        int flag;
        NamedPopupRecord record;
    };
    std::vector<Shown> shownPopups;
    const HtmlPopupOpeners saved = GetHtmlPopupOpeners();
    // The opener captures a local vector by reference, so the saved openers must be put back
    // before the case ends. It copies the record, which keeps its state at the moment of the call.
    GetHtmlPopupOpeners().popJinBi = [&](const NamedPopupRecord* record, int flag) {
        shownPopups.push_back({flag, *record});
        return TRUE;
    };
    // The text splits at the semicolons: 5 goes to m_nFirst, 30 to m_nValidDays and the rest to
    // m_szText, as checked below.
    ASSERT_TRUE(names.AddRecord("趋势系统", "5;30;趋势系统说明"));
    CObjButton button;
    button.key = 9;
    button.text1 = "其他系统";
    EXPECT_EQ(page->OnObjectNotify(kButtonPressedNotify, &button), 0) << "no such record";
    EXPECT_TRUE(shownPopups.empty());

    // The spaces around the name must not prevent the match with the record stored without them.
    button.text1 = " 趋势系统 ";
    EXPECT_EQ(page->OnObjectNotify(kButtonPressedNotify, &button), 1);
    EXPECT_EQ(names.Find("趋势系统")->m_nFlags, 2);
    ASSERT_EQ(shownPopups.size(), 1u);
    const Shown& shown = shownPopups[0];
    EXPECT_EQ(shown.flag, 1);
    EXPECT_STREQ(shown.record.m_szName, "趋势系统");
    EXPECT_EQ(shown.record.m_nFirst, 5);
    EXPECT_EQ(shown.record.m_nValidDays, 30);
    EXPECT_STREQ(shown.record.m_szText, "趋势系统说明");
    // The copy was made inside the opener, so the record already carried flag 2 when the popup was
    // asked for.
    EXPECT_EQ(shown.record.m_nFlags, 2);
    EXPECT_TRUE(commandFrame->commands.empty()) << "the frame is not asked";
    names.RemoveAll();
    GetHtmlPopupOpeners() = saved;
}

TEST_F(PageTitleButtonsTest, TheAddButtonOpensAPanelWithItsFiguresFormulaElseVolume) {
    // The library's volume formula stands in for a figure without one.
    library = new CExpressionMap;
    auto* volume = new CExpression;
    volume->SetName("VOL");
    volume->m_byType = CExpression::kIndicator;
    volume->SetTextAndCompile("VOLUME:VOL;");
    auto* value = new CExpValue;
    value->SetValuePtr(volume);
    // The map key is 1VOL while the formula's own name is VOL; the check further down compares the
    // name. Nothing here deletes the three objects: TearDown hands the map to DestroyMap.
    library->AddFormulaValue("1VOL", value);
    testsupport::UseFormulaMap1(library);

    CDrawTechKLine* macd = cut->FindFigure(kMacdFigureId);
    ASSERT_NE(macd, nullptr);
    ASSERT_NE(macd->GetTechIndicator(), nullptr);
    // May be null when the MACD figure has no formula. The new figure is then expected to carry
    // VOL, otherwise the same formula name as MACD.
    CExpression* own = macd->GetTechIndicator()->GetFormula();
    const CObjButton* add = macd->GetTitleButtons()->FindButton(kButtonAddFigure);
    ASSERT_NE(add, nullptr);
    const size_t groups = cut->m_groups.size();
    const CPoint at = Centre(add);
    EXPECT_EQ(cut->OnLButtonDown(0, at.x, at.y, 0), 1);
    ASSERT_EQ(cut->m_groups.size(), groups + 1);
    // The new panel is appended, so it is the last group and its figure is the first one in it.
    auto* made = dynamic_cast<CDrawTechKLine*>(cut->m_groups.back()->GetFigureAt(0));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, macd);
    ASSERT_NE(made->GetTechIndicator(), nullptr);
    ASSERT_NE(made->GetTechIndicator()->GetFormula(), nullptr);
    EXPECT_EQ(made->GetTechIndicator()->GetFormula()->GetName(), own ? own->GetName() : CString("VOL"));
    EXPECT_TRUE(commandFrame->commands.empty());

    // A button without a figure does nothing.
    CObjButton orphan;
    orphan.key = kButtonAddFigure;
    orphan.owner = 9999;
    page->OnObjectNotify(kButtonPressedNotify, &orphan);
    EXPECT_EQ(cut->m_groups.size(), groups + 1);
}

// An alarm task file of the indicator monitor.
void SaveAlarmTask(const char* name) {
    CLargeSettings d;
    d.m_pObject = std::make_unique<CTaskNameString>();
    d.m_pItem = std::make_unique<CGroupItem>();
    d.m_pItem->m_strName = "X";
    d.m_pItem->m_lValue = 1;
    d.m_pGroups = std::make_unique<CGroupList>();
    // The kind has to agree with what was filled in above: one item, with the group list left
    // empty.
    d.m_wKind = CLargeSettings::kSingleItem;
    MonitorSchedule schedule;
    ASSERT_EQ(1, LoadOrSaveMonitorTask(kMonitorTaskStore, name, &schedule, &d, nullptr, ".Indicate"));
}

TEST_F(PageTitleButtonsTest, TheQuickAlarmButtonListsTheAlarmFormulasAndWatchesTheStock) {
    CFormulaMonitor* monitor = GetIndicatorMonitor(0);
    monitor->SetNotifyTarget(TaskNotifyTarget{});
    struct Shown {
        std::vector<CString> texts;
        std::vector<bool> checked;
        CPoint at;
    };
    std::vector<Shown> shown;
    UINT answer = 0;
    // Stands in for the trader: it notes the menu as it was opened and returns the current answer
    // as the chosen command. The locals are captured by reference, so changing answer steers the
    // next press, and the tracker is removed before they go out of scope.
    SetPopupTracker([&](const PopupRequest& request) {
        Shown s{testsupport::PopupTexts(request), {}, request.pt};
        // States are read by position, so each flag lines up with the text at the same index, the
        // separator included.
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i)
            s.checked.push_back((request.menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0);
        shown.push_back(s);
        return answer;
    });
    CObjButton button;
    button.key = 8;
    button.rect = CRect(100, 10, 116, 26);
    page->OnObjectNotify(kButtonPressedNotify, &button);
    EXPECT_TRUE(shown.empty()) << "no alarm formulas, no menu";

    files::CreateFolderTree(GetDirectory(DIR_INDICATE_CONDITION).str());
    SaveAlarmTask("均线");
    SaveAlarmTask("放量");
    // Formula commands count from 1, so 2 picks texts[1], which is the name looked up in the
    // monitor below.
    answer = 2;  // the second formula
    page->OnObjectNotify(kButtonPressedNotify, &button);
    ASSERT_EQ(shown.size(), 1u);
    const std::vector<CString>& texts = shown[0].texts;
    ASSERT_EQ(texts.size(), 6u);
    // Either order is accepted, so the case does not rely on how the folder lists its files.
    EXPECT_TRUE((texts[0] == "均线" && texts[1] == "放量") || (texts[0] == "放量" && texts[1] == "均线"));
    EXPECT_EQ(std::vector<CString>(texts.begin() + 2, texts.end()),
              (std::vector<CString>{"", "清除所有快速预警", "查看所有快速预警", "预警结果"}));
    // The left and bottom of the button's rectangle (100, 10, 116, 26), turned into screen
    // coordinates as popup positions are.
    CPoint corner(100, 26);
    page->ClientToScreen(&corner);
    EXPECT_EQ(shown[0].at, corner) << "below the button's left edge";
    ASSERT_EQ(monitor->GetQuickAlarms().size(), 1u);
    const CString chosen = shown[0].texts[1];
    WORD multiple = 0, unit = 0;
    PeriodToCycle(6, &multiple, &unit);
    const SHORT day[2] = {static_cast<SHORT>(multiple), static_cast<SHORT>(unit)};
    MonitorTask* task = monitor->FindTask(chosen, 6, day, page->GetCurrentStock(), 0);
    ASSERT_NE(task, nullptr) << "the day bars of the stock";
    EXPECT_TRUE(task->Flags() & kScheduleQuickAlarm);

    // The watched formula is checked; choosing it again stops watching.
    page->OnObjectNotify(kButtonPressedNotify, &button);
    ASSERT_EQ(shown.size(), 2u);
    // The menu was noted before its answer took effect, so the formula is still checked here
    // although the alarm is gone after the press.
    EXPECT_EQ(shown[1].checked, (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_TRUE(monitor->GetQuickAlarms().empty());

    // Sets one alarm again, so that the clearing command that follows has something to remove.
    answer = 1;
    page->OnObjectNotify(kButtonPressedNotify, &button);
    EXPECT_EQ(monitor->GetQuickAlarms().size(), 1u);
    answer = 9999;  // clears every quick alarm
    page->OnObjectNotify(kButtonPressedNotify, &button);
    EXPECT_TRUE(monitor->GetQuickAlarms().empty());
    answer = 9997;  // the alarm results through the page frame
    page->OnObjectNotify(kButtonPressedNotify, &button);
    // The vector covers the whole case, so it also shows that choosing formulas and clearing
    // alarms sent the frame nothing.
    EXPECT_EQ(commandFrame->commands, std::vector<UINT>{kAlarmResultsCommand});

    // Other pages than the chart pages offer none.
    shown.clear();
    CStockParam quotes = page->GetPageRequest();
    quotes.m_lId = 130;
    page->SetPageRequest(quotes);
    page->OnObjectNotify(kButtonPressedNotify, &button);
    EXPECT_TRUE(shown.empty());
    SetPopupTracker(nullptr);
}

}  // namespace
