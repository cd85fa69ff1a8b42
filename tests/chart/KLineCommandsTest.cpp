// The K-line page's commands (main-chart kinds, axes, inverse rates,
// deleting, the data-edit window) and the application of indicators.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/figures/ContextPoint.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/special/DrawHSplitBar.h"
#include "app/MainProfile.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"
#include "platform/ui/Dc.h"
#include "platform/ui/KeyStateOverride.h"
#include "KLinePageFixture.h"

namespace {

using Column = std::vector<std::vector<std::string>>;
using Row = std::vector<std::string>;

// Helpers for sending formulas to the page the way its host does and for reaching figures by panel
// and position. Panel 0 is the main chart; the sub-panels follow from top to bottom.
class KLineCommandsTest : public klinetest::KLinePageFixture {
protected:
    IndicatorCommand Record(CExpression* formula, int kind = 14) {
        IndicatorCommand r;
        r.m_nKind = kind;
        // The record must name the host's window: the page refuses one made for another window and
        // changes nothing.
        r.m_hWnd = host.GetWindow();
        r.m_pFormula = formula;
        return r;
    }
    int Apply(int code, CExpression* formula, int kind = 14) {
        IndicatorCommand r = Record(formula, kind);
        return page->ApplyIndicator(code, &r);
    }
    CDrawTechKLine* Figure(DWORD id) { return page->FindFigure(id); }
    // at() throws for a panel that does not exist, so a wrong panel number fails the test instead
    // of reading past the vector. Member() relies on the group being a CDragObjManager.
    CDragObjManager* Group(size_t k) { return dynamic_cast<CDragObjManager*>(page->m_groups.at(k)); }
    CDrawTechKLine* Member(size_t k, int i) { return dynamic_cast<CDrawTechKLine*>(Group(k)->GetMemberAt(i)); }
    static constexpr const char* kLineText = "M:MA(CLOSE,3);";
};

TEST_F(KLineCommandsTest, MainChartKindsSwitchTheMainFigureAndEveryOverlay) {
    MakePage(20);
    // The second KLINE figure shares the main buffer and gets state 0x40000 to make it an overlay.
    // It must then follow each change of the main figure's kind.
    CDrawTechKLine* overlay = page->CreateFigure("KLINE", page->m_pMainBuffer, 0, TRUE, TRUE, FALSE);
    overlay->SetState(0x40000);
    CDrawTechKLine* vol = Figure(kVolumeFigureId);
    const struct {
        // The command's number is also the style the indicator reports afterwards, so one column
        // serves as both input and expected result. KLINE comes last, so the hiding test below
        // starts from ordinary candles.
        UINT command;
        const char* name;
    } cases[] = {{28725, "CLOSE"}, {28726, "BAR"}, {28727, "TWR"}, {28728, "CNDEQV"}, {28731, "XO"}, {28724, "KLINE"}};
    for (const auto& c : cases) {
        EXPECT_EQ(page->OnCommand(c.command, 0), 1) << c.command;
        EXPECT_EQ(page->m_pMainFigure->GetTechIndicator()->GetStyle(), static_cast<int>(c.command)) << c.name;
        EXPECT_EQ(overlay->GetTechIndicator()->GetStyle(), static_cast<int>(c.command)) << c.name;
        EXPECT_TRUE(page->m_pMainFigure->GetTechIndicator()->IsKLineIndicator());
        EXPECT_EQ(vol->GetTechIndicator()->GetName(), "VOL") << "other figures keep theirs";
    }
    // 28730 hides and shows the main figure's bars.
    page->OnCommand(28730, 0);
    EXPECT_FALSE(page->m_pMainFigure->GetTechIndicator()->IsLinesEnabled());
    page->OnCommand(28730, 0);
    EXPECT_TRUE(page->m_pMainFigure->GetTechIndicator()->IsLinesEnabled());
}

TEST_F(KLineCommandsTest, AxisCommandsChangeTheMainGroupAndTheGroupUnderTheMenu) {
    MakePage(20);
    CDrawTechKLine* vol = Figure(kVolumeFigureId);
    auto painterOf = [](CDrawTechKLine* f) { return f->GetPainter(); };
    // The main group starts on axis type 4 and VOL without the plain-labels flag, so both effects
    // of 28732 show as changes and not as values that were already there.
    for (int i = 0; i < Group(0)->GetCount(); ++i) painterOf(Member(0, i))->SetAxisType(4);
    painterOf(vol)->ClearFlags(painterflag::kPlainLabels);
    // The menu was opened over VOL: only its group's absolute bit changes.
    SetFigureContextPoint(vol->GetBoundsRect().CenterPoint());
    EXPECT_EQ(page->OnCommand(28732, 0), 0);
    for (int i = 0; i < Group(0)->GetCount(); ++i) EXPECT_TRUE(painterOf(Member(0, i))->IsAxisType(0)) << i;
    // 28732 sets the flag for the group under the menu and 28733 clears it. VOL's own axis type
    // stays 0 through both.
    EXPECT_TRUE(painterOf(vol)->TestFlags(painterflag::kPlainLabels));
    page->OnCommand(28733, 0);
    EXPECT_FALSE(painterOf(vol)->TestFlags(painterflag::kPlainLabels));
    EXPECT_TRUE(painterOf(vol)->IsAxisType(0));

    const struct {
        UINT command;
        int kind;
    } kinds[] = {{28744, 4}, {28745, 8}, {28746, 5}, {28747, 7}};
    for (const auto& c : kinds) {
        // The flag is cleared before each command, because otherwise the one set in the previous
        // round would pass the check. The context point still lies over VOL, yet these four
        // commands act on the main group alone.
        painterOf(page->m_pMainFigure)->ClearFlags(painterflag::kPlainLabels);
        page->OnCommand(c.command, 0);
        EXPECT_TRUE(painterOf(page->m_pMainFigure)->IsAxisType(c.kind)) << c.command;
        EXPECT_TRUE(painterOf(page->m_pMainFigure)->TestFlags(painterflag::kPlainLabels)) << c.command;
        EXPECT_FALSE(painterOf(vol)->IsAxisType(c.kind)) << "only the main group";
    }
    // Without a figure under the menu the main group still resets.
    SetFigureContextPoint(CPoint(-5, -5));
    page->OnCommand(28732, 0);
    EXPECT_TRUE(painterOf(page->m_pMainFigure)->IsAxisType(0));
}

TEST_F(KLineCommandsTest, InverseRateInvertsPricesAndTogglesBack) {
    MakePage(5);
    // With a unit of 1000 a close of 2000 means 2.000, whose inverse 0.500 is stored as 500. The
    // same command then turns 500 back into 2000.
    page->m_nPriceUnit = 1000;
    // The reference stays in use over both commands, so the test sees the bar change in place in
    // the main buffer.
    BarRecord& bar = page->m_pMainBuffer->GetBars()[0];
    bar.m_nClose = 2000;
    page->OnCommand(28734, 0);
    EXPECT_EQ(page->m_bInverseRate, 1);
    EXPECT_EQ(bar.m_nClose, 500);
    page->OnCommand(28734, 0);
    EXPECT_EQ(page->m_bInverseRate, 0);
    EXPECT_EQ(bar.m_nClose, 2000);
}

TEST_F(KLineCommandsTest, DeletingIndicationsSparesTheMainFigure) {
    MakePage(20);
    // Trading-system and colour formulas join the main panel after its own figures. They are the
    // ones the delete command must remove there.
    Apply(4098, AddFormula("TS", kLineText, CExpression::kTradingSystem));
    Apply(4098, AddFormula("CK", kLineText, CExpression::kColourKLine));
    ASSERT_EQ(Names()[0], (Row{"KLINE", "MA", "净值", "TS", "CK"}));
    // The main figure holds the selected line: it stays.
    page->m_pMainFigure->GetPainterEx()->SetHitCode(0);
    EXPECT_EQ(page->OnCommand(28750, 0), 1);
    EXPECT_EQ(Names(), (Column{{"KLINE", "MA", "净值"}, {"VOL"}, {"MACD"}}));
    // A sub-figure with a selected line goes.
    page->m_pMainFigure->GetPainterEx()->SetHitCode(-1);
    Figure(kMacdFigureId)->GetPainterEx()->SetHitCode(1);
    page->OnCommand(28750, 0);
    EXPECT_EQ(Names(), (Column{{"KLINE", "MA", "净值"}, {"VOL"}}));
}

TEST_F(KLineCommandsTest, SmallCommands) {
    MakePage(2000);
    const Column before = Names();
    EXPECT_EQ(page->OnCommand(28826, 0), 0) << "setting up common indicators changes nothing";
    EXPECT_EQ(page->OnCommand(28827, 0), 0) << "no common indicators";
    EXPECT_EQ(Names(), before);

    // 28716 is not the page's own work: it is passed on, and the host records it once.
    EXPECT_EQ(page->OnCommand(28716, 0), 1);
    EXPECT_EQ(host.commands, std::vector<UINT>{28716});

    // Zoom keys: Up shows fewer bars, Down more.
    const int level = page->m_nZoomLevel;
    EXPECT_EQ(page->OnCommand(30042, 0), 1);
    EXPECT_EQ(page->m_nZoomLevel, level + 1);
    // Scroll code 2 undoes the zoom step of command 30042. A code the page does not know returns
    // 0.
    EXPECT_EQ(page->ScrollByCode(2), 1);
    EXPECT_EQ(page->m_nZoomLevel, level);
    EXPECT_EQ(page->ScrollByCode(7), 0);

    // The multi-period setting of period 9.
    const std::string ini = testsupport::MakeScratchDir("kline-multiperiod") + "CorvelStar.ini";
    // The profile path is shared by the whole process, so it is saved here and put back at the
    // end. The checks in between are EXPECT, which do not leave the test early and so cannot skip
    // that step.
    const CString saved = GetMainProfilePath();
    SetMainProfilePath(path::FromNative(ini).c_str());
    testsupport::WriteFileBytes(ini, "[多日线天数]\r\n多周期类型=1\r\n多分钟=7\r\n");
    // RegisterWindowMessage gives the same number for the same text throughout the session, so the
    // test can send the message without a shared constant. The page then reads the profile: type 1
    // with 7 minutes gives a multiple of 7 in unit 192.
    EXPECT_EQ(page->OnCommand(RegisterWindowMessage("NUV_PARENT_MSG"), 9), 1);
    EXPECT_EQ(page->m_nPeriodKind, 1);
    EXPECT_EQ(page->m_barRequest.m_wMultiple, 7);
    EXPECT_EQ(page->m_barRequest.m_wUnit, 192);
    SetMainProfilePath(saved);
}

TEST_F(KLineCommandsTest, LeftAndRightMoveTheCursorByAQuarterOfTheView) {
    MakePage(200);
    struct Case {
        int visible;
        int left, right;  // cursor bars after 28742 and 28743 from first bar 100
    } cases[] = {{3, 100, 103}, {40, 90, 150}};
    for (const Case& c : cases) {
        for (CDrawTechKLine* figure : {Figure(kMainKLineKey), Figure(kVolumeFigureId), Figure(kMacdFigureId)}) {
            figure->m_nFirstBar = 100;
            figure->m_nVisibleCount = c.visible;
        }
        EXPECT_EQ(page->OnCommand(28742, 0), 1);
        EXPECT_EQ(Figure(kMainKLineKey)->m_nCursorBar, c.left) << c.visible << " bars shown";
        // The left command has moved the view, so all three figures are put back before the right
        // command is tried from the same place.
        for (CDrawTechKLine* figure : {Figure(kMainKLineKey), Figure(kVolumeFigureId), Figure(kMacdFigureId)}) {
            figure->m_nFirstBar = 100;
            figure->m_nVisibleCount = c.visible;
        }
        EXPECT_EQ(page->OnCommand(28743, 0), 1);
        // The cursor is read from VOL this time and from the main figure above, as it has to
        // arrive in more than one figure.
        EXPECT_EQ(Figure(kVolumeFigureId)->m_nCursorBar, c.right) << c.visible << " bars shown";
    }
}

TEST_F(KLineCommandsTest, EveryIndicatorCommandCountsThePageAsUsed) {
    struct CountingSink : CFrameDataSinkBase {
        int uses = 0;
        void AddPageCounter(int n) override { uses += n; }
    } counting;  // the newest sink: the one the page reaches
    MakePage(30);
    CString names;
    // Query code 4118 changes no indicator but still counts as a use. The count is exactly 1, so
    // building the page has not added to it.
    EXPECT_GT(page->ApplyIndicator(4118, &names), 0);
    EXPECT_EQ(counting.uses, 1);
    // An unknown code with no record does nothing and returns 0, yet it is counted too: counting
    // does not wait for the command to succeed.
    EXPECT_EQ(page->ApplyIndicator(-1, nullptr), 0);
    EXPECT_EQ(counting.uses, 2);
}

TEST_F(KLineCommandsTest, DataEditWindowIsCreatedOnceAndAnewAfterClosing) {
    MakePage(20);
    // The page does not make the window itself: the command goes to the host, which creates it.
    // That is why host.commands shows how often a window was asked for.
    EXPECT_EQ(page->OnCommand(28729, 0), 1);
    ASSERT_TRUE(host.editWindow);
    const HWND first = host.editWindow->GetSafeHwnd();
    EXPECT_EQ(CCutTechAnalysis::GetDataEditWindow(), first);
    page->OnCommand(28729, 0);
    EXPECT_EQ(host.commands.size(), 1u) << "the second press focuses the existing window";
    EXPECT_EQ(::GetFocus(), first);
    host.editWindow.reset();  // the user closed it
    // The page must notice that the window is gone. Keeping the old handle would make the next
    // press try to focus a closed window instead of asking for a new one.
    EXPECT_EQ(CCutTechAnalysis::GetDataEditWindow(), nullptr);
    CCutTechAnalysis::NotifyDataEditWindow(0);  // nothing to send to
    page->OnCommand(28729, 0);
    EXPECT_EQ(host.commands.size(), 2u);
    EXPECT_EQ(CCutTechAnalysis::GetDataEditWindow(), host.editWindow->GetSafeHwnd());
    // The window's handle is reached through a static function, so it outlives this page. The
    // window is closed here, before the next test asks for it.
    host.editWindow.reset();
}

// ---- indicators ----

TEST_F(KLineCommandsTest, MainChartFormulaAppliedAgainIsTakenOff) {
    MakePage(20);
    CExpression* ck = AddFormula("CK", kLineText, CExpression::kColourKLine);
    Apply(4098, ck);
    EXPECT_EQ(Names()[0].back(), "CK");
    // Only code 4098 works as a switch. Codes 4101 and 4102 with the same formula leave it where
    // it is.
    for (int code : {4101, 4102}) {
        Apply(code, ck);
        EXPECT_EQ(Names()[0].back(), "CK") << code;
    }
    // On period code 1 choosing the formula again does not take it off; back on period code 6 the
    // same call does.
    page->m_nPeriodCode = 1;
    Apply(4098, ck);
    EXPECT_EQ(Names()[0].back(), "CK") << "not on the one-minute period";
    page->m_nPeriodCode = 6;
    Apply(4098, ck);
    EXPECT_EQ(Names()[0], (Row{"KLINE", "MA", "净值"}));
}

TEST_F(KLineCommandsTest, ColourKLineReplacesWithoutCtrlAndJoinsWithIt) {
    MakePage(20);
    CExpression* a = AddFormula("CKA", kLineText, CExpression::kColourKLine);
    CExpression* b = AddFormula("CKB", kLineText, CExpression::kColourKLine);
    CExpression* c = AddFormula("CKC", kLineText, CExpression::kColourKLine);
    // Without Ctrl at most one colour formula stays on the main panel, so CKB takes the place of
    // CKA.
    Apply(4098, a);
    Apply(4098, b);
    EXPECT_EQ(Names()[0], (Row{"KLINE", "MA", "净值", "CKB"}));
    {
        // The override counts as a held Ctrl until its scope ends, so the inner braces keep it to
        // this one call.
        CKeyStateOverride ctrl(VK_CONTROL, true);
        Apply(4098, c);
    }
    EXPECT_EQ(Names()[0], (Row{"KLINE", "MA", "净值", "CKB", "CKC"}));
}

TEST_F(KLineCommandsTest, OrdinaryIndicatorsFindTheirPanel) {
    MakePage(20);
    CExpression* kdj = AddFormula("KDJ", kLineText);
    // The selected figure lies in the main group: the last panel's first
    // figure takes the indicator.
    page->SelectFigure(Member(0, 1));
    Apply(4098, kdj);
    EXPECT_EQ(Names(), (Column{{"KLINE", "MA", "净值"}, {"VOL"}, {"KDJ"}}));
    // Kind 20 always opens a panel, whatever the code.
    CExpression* rsi = AddFormula("RSI", kLineText);
    // RSI gets a fourth panel, which becomes the selected one. The next step depends on this: OBV
    // is added beside RSI and not to VOL.
    Apply(4100, rsi, 20);
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_EQ(Names().back(), Row{"RSI"});
    EXPECT_TRUE(Figure(Member(3, 0)->GetId())->TestState(kFigureSelectedState)) << "the new panel is selected";
    // Code 4100 adds to the first sub-figure (the selected one).
    CExpression* obv = AddFormula("OBV", kLineText);
    Apply(4100, obv);
    EXPECT_EQ(Names().back(), (Row{"RSI", "OBV"}));
    // With Ctrl a new panel opens too.
    CExpression* dma = AddFormula("DMA", kLineText);
    // This override lasts to the end of the test, so anything added below it would also run with
    // Ctrl held.
    CKeyStateOverride ctrl(VK_CONTROL, true);
    Apply(4098, dma);
    EXPECT_EQ(Names().back(), Row{"DMA"});
}

// A formula replacing a panel's indicator is calculated over every bar of
// the page, not only over the last ones a real-time update recalculates.
TEST_F(KLineCommandsTest, AReplacingIndicatorIsCalculatedOverEveryBar) {
    MakePage(300);
    // The formula outputs the close itself, so each value can be compared with its own bar and no
    // averaging hides a bar that was left out.
    CExpression* close = AddFormula("CLOSEONLY", "C1:CLOSE;");
    page->SelectFigure(Figure(kVolumeFigureId));
    Apply(4098, close);
    ASSERT_EQ(Names()[1], Row{"CLOSEONLY"});
    COutputLine* line = Member(1, 0)->GetTechIndicator()->GetLine(0);
    ASSERT_NE(line, nullptr);
    ASSERT_GE(line->GetCount(), 300);
    const BarRecord* bars = page->m_pMainBuffer->GetBars();
    // The probes are spread from the first bar to the last. Had only the newest bars been
    // calculated, the early ones would not match.
    for (int bar : {0, 100, 179, 299})
        EXPECT_DOUBLE_EQ(line->GetValues()[bar].m_dValue, bars[bar].m_nClose) << "bar " << bar;
}

TEST_F(KLineCommandsTest, OwnPanelFormulaOnASingleGroupPage) {
    // The page is built by hand because it needs another sub-figure count than MakePage() gives.
    // The arguments hold only the address of stock, so the fixture's member is used and not a
    // local.
    stock = StockOf("600000");
    KLinePageArgs args;
    args.stock = &stock;
    args.host = &host;
    args.subFigures = 1;
    page = std::make_unique<CCutTechAnalysis>(args);
    // The page is initialised and laid out before bars are fed, so the formula below is applied to
    // a page that already has its size and data.
    page->OnInitialUpdate(&host, 1);
    page->SetRectOnHost(CRect(0, 0, 800, 600), &host);
    Feed(10);
    // The kOwnFigure mark makes the formula open a panel of its own, although there is no other
    // sub-panel it could go by.
    Apply(4098, AddFormula("OWN", kLineText, CExpression::kIndicator, CExpression::kOwnFigure));
    EXPECT_EQ(Names(), (Column{{"KLINE", "MA", "净值"}, {"OWN"}}));
}

TEST_F(KLineCommandsTest, TargetsThatTakeNothing) {
    MakePage(20);
    CExpression* kdj = AddFormula("KDJ", kLineText);
    const Column before = Names();
    // Replacing on a splitter bar, a figure drawing MIKE, the page's edges.
    ASSERT_FALSE(page->GetSplitBars().empty());
    // The code can be the id of the object the formula was dropped on. A splitter bar has an id
    // too, but it holds no indicator to replace.
    Apply(static_cast<int>(page->GetSplitBars().front()->GetId()), kdj, 12);
    CDrawTechKLine* mike = page->CreateFigure("MIKE", page->m_pMainBuffer, 0, TRUE, TRUE, FALSE);
    // The names are taken again with MIKE on the page, since the comparison must include it.
    // Deleting it afterwards brings back the names in before, which the later checks use.
    const Column withMike = Names();
    Apply(static_cast<int>(mike->GetId()), kdj, 11);
    EXPECT_EQ(Names(), withMike);
    page->DeleteFigure(mike->GetId(), 0);
    // For points near the top and bottom edge the page answers -100 and -200 instead of a figure's
    // id. Given back as a code, neither may change a panel.
    EXPECT_EQ(page->HighlightDropTargetAt(CPoint(300, 10), FALSE, nullptr), -100);
    EXPECT_EQ(page->HighlightDropTargetAt(CPoint(300, 590), FALSE, nullptr), -200);
    Apply(-100, kdj, 11);
    Apply(-200, kdj, 11);
    // A record for another window is refused.
    IndicatorCommand foreign = Record(kdj, 11);
    foreign.m_hWnd = nullptr;
    page->ApplyIndicator(static_cast<int>(kVolumeFigureId), &foreign);
    EXPECT_EQ(Names(), before);
    // The query codes.
    CString names;
    EXPECT_EQ(page->ApplyIndicator(4118, &names), 1);
    // The text lists the panels from top to bottom, with commas between the figures of a panel and
    // a semicolon after each panel, the last one included.
    EXPECT_EQ(names, CString("KLINE,MA,净值;VOL;MACD;"));
}

TEST_F(KLineCommandsTest, CodeOneAppliesToTheFigureUnderTheMouseButNotAtThePagesEdges) {
    MakePage(20);
    CExpression* kdj = AddFormula("KDJ", kLineText);
    const Column before = Names();
    // Code 1 carries no position: the page looks up the mouse itself. SetCursorPos takes screen
    // coordinates, so the point in the page is converted first.
    auto mouseAt = [&](CPoint client) {
        POINT screen = client;
        host.window.ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
    };
    // The top 20 and the bottom 24 pixels of the page take nothing.
    for (const CPoint& edge : {CPoint(300, 10), CPoint(300, 590)}) {
        mouseAt(edge);
        Apply(1, kdj);
        EXPECT_EQ(Names(), before) << edge.y;
    }
    // Over VOL the formula replaces its indicator.
    mouseAt(Figure(kVolumeFigureId)->GetBoundsRect().CenterPoint());
    Apply(1, kdj);
    EXPECT_EQ(Names(), (Column{{"KLINE", "MA", "净值"}, {"KDJ"}, {"MACD"}}));
}

TEST_F(KLineCommandsTest, FormulaDraggedOverADividerReportsItWithoutAFrame) {
    MakePage(20);
    CDrawHSplitBar* bar = page->GetSplitBars().front();
    const CPoint inside = bar->GetBoundsRect().CenterPoint();
    // Building the page may already have caused redraws, so the list is emptied to count only what
    // the drag does.
    host.redrawn.clear();
    // Over a divider the result is the divider's id and the host is asked for one redraw. Over VOL
    // the frame is drawn and no redraw is asked for.
    EXPECT_EQ(page->HighlightDropTargetAt(inside, TRUE, nullptr), static_cast<int>(bar->GetId()));
    EXPECT_EQ(host.redrawn.size(), 1u) << "the page is drawn again instead of a frame";
    const CPoint overVol = Figure(kVolumeFigureId)->GetBoundsRect().CenterPoint();
    host.redrawn.clear();
    EXPECT_EQ(page->HighlightDropTargetAt(overVol, TRUE, nullptr), static_cast<int>(kVolumeFigureId));
    EXPECT_TRUE(host.redrawn.empty()) << "framed";
}


TEST_F(KLineCommandsTest, ANewPanelIsDrawnWithRoomAboveTheDateAxis) {
    MakePage(20);
    CExpression* formula = AddFormula("NEWP", kLineText);
    // Kind 20 opens a new panel even though the code names VOL, so VOL keeps its place and the new
    // panel becomes number 3.
    Apply(static_cast<int>(kVolumeFigureId), formula, 20);  // the panel's "+" button
    ASSERT_EQ(page->m_groups.size(), 4u);
    CDrawTechKLine* made = Member(3, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTechIndicator()->GetName(), "NEWP");
    const std::vector<CVqDrawObj*>& drawn = host.GetObjectList();
    // Being a member of a panel is not enough: the host paints the objects in its own list, so a
    // figure missing there would stay invisible.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), made), drawn.end()) << "the host draws the new figure";
    // The new panel must get at least an eighth of the page's 600 px, that is 75, and as the last
    // panel it ends at the page's bottom.
    EXPECT_GE(Group(3)->GetBoundsRect().Height(), 600 / 8);
    EXPECT_EQ(Group(3)->GetBoundsRect().bottom, 600);
}

// A panel added with "+" and no cursor of its own titles the page's cursor
// bar; when the cursor moves, the title drawn for the old bar is wiped
// before the new one is drawn, as on every other panel (the two lay on top
// of each other).
TEST_F(KLineCommandsTest, AnAddedPanelWipesItsTitleWhenTheCursorMoves) {
    MakePage(20);
    page->OnCursorBarChanged(15, -1, &host);
    Apply(static_cast<int>(kVolumeFigureId), AddFormula("NEWP", kLineText), 20);  // the panel's "+" button
    CDrawTechKLine* made = Member(3, 0);
    ASSERT_NE(made, nullptr);
    // With no cursor bar of its own the figure falls back to the page's, so TitleBar() gives 15,
    // the bar set above.
    made->m_nCursorBar = -1;
    made->SetRectOnHost(Group(3)->GetBoundsRect(), nullptr);
    CRecordingDC dc(800, 600);
    made->DrawTitleValues(&dc, 0);
    EXPECT_EQ(made->TitleBar(), 15);
    // The first title has to be drawn before the cursor moves, or there would be nothing to wipe.
    // Its records are then dropped, so the search below sees only the calls made by the move.
    dc.ClearRecords();
    made->SetCursorBar(3, nullptr, &dc);
    EXPECT_EQ(made->TitleBar(), 3);
    const std::vector<DcRecord>& calls = dc.Calls();
    // Both searches stop at the first match in call order, so comparing the two iterators compares
    // the times of the first fill and the first text.
    const auto wipe = std::find_if(calls.begin(), calls.end(), [](const DcRecord& r) { return r.op == "FillSolidRect"; });
    const auto text = std::find_if(calls.begin(), calls.end(), [](const DcRecord& r) { return !r.text.IsEmpty(); });
    ASSERT_NE(wipe, calls.end()) << "the title of bar 15 stays under the new one";
    EXPECT_LT(wipe, text) << "wiped before the new title";
}

}  // namespace

// On the compact page (the arbitrage page: a normal page switched to mode
// 1) a main-chart formula chosen again is taken off and chosen once more is
// drawn over the same bars as the candles: same pitch, same first bar, and
// its values at the cursor.
TEST_F(KLineCommandsTest, AMainChartFormulaOnTheCompactPageFollowsTheCandles) {
    MakePage(40);
    page->m_nPageMode = 1;
    // Rebuilding the bars after the mode change must leave the 40 fed bars in the main buffer,
    // which the last check confirms.
    page->BuildBarsFromFormula();
    CExpression* ma = AddFormula("MAS", kLineText, CExpression::kIndicator, CExpression::kOverMainFigure);
    Apply(4098, ma);
    ASSERT_EQ(Names()[0].back(), "MAS");
    // The same call switches the formula on, off and on again. The figure checked below is thus
    // one made anew after a removal, not the first one.
    Apply(4098, ma);
    ASSERT_NE(Names()[0].back(), "MAS") << "chosen again, it is taken off";
    Apply(4098, ma);
    ASSERT_EQ(Names()[0].back(), "MAS");
    CDrawTechKLine* main = Figure(kMainKLineKey);
    // A new figure joins at the end of its panel, so the last member is the formula just applied.
    CDrawTechKLine* made = Member(0, Group(0)->GetCount() - 1);
    // Both figures turn bar numbers into x positions by themselves, so pitch, first bar and
    // visible count must all agree. If one differed, the line would drift away from the candles.
    EXPECT_FLOAT_EQ(made->m_fBarPitch, main->m_fBarPitch);
    EXPECT_EQ(made->m_nFirstBar, main->m_nFirstBar);
    EXPECT_EQ(made->m_nVisibleCount, main->m_nVisibleCount);
    EXPECT_EQ(made->GetBarCount(), main->GetBarCount());
    EXPECT_EQ(made->m_nCursorBar, main->m_nCursorBar) << "its title shows the values of the candles' bar";
    EXPECT_EQ(page->m_pMainBuffer->m_nBarCount, 40) << "the page's bars stay";
}
