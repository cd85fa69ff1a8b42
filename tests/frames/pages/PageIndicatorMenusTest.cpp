// The indicator popups of a chart page's menu and the commands they send:
// moving-average groups, indicator chart templates, common indicators, and
// the intraday page's sub-figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/FavoriteStore.h"
#include "chart/pages/CutStockTrend.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibraryAccess.h"
#include "pages/PageContextMenus.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "chart/drawing/ExpressStylePage.h"
#include "controls/SettingsSheetOpener.h"
#include "pages/PageViewClasses.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/MarketRegistry.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/FormulaMapSlot.h"

namespace {

using pagetest::PageFixture;

// A page frame that keeps what it is sent with "Compile Drag Data".
class DragFrame : public CVqChildFrame {
public:
    // Each entry pairs the message's wParam with a name, in order of arrival. Tests compare the
    // whole vector, so a message too many fails them as well as a missing one.
    std::vector<std::pair<WPARAM, std::string>> drags;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A registered message gets its number at run time, the same for each caller that uses
        // this string, so it is looked up once and compared with an if.
        static const UINT dragData = RegisterWindowMessage("Compile Drag Data");
        if (message == dragData) {
            // The wParam decides how lParam is read: with 4098 it points to a CExpValue and the
            // name is that of its formula, with other codes it is the text itself. Choosing the
            // group MA2 records {4098, "MA2"}, choosing the default template {4104, "缺省"}. The
            // name is copied into the entry, so it does not depend on the sender's data after the
            // call.
            auto* value = wParam == 4098 ? reinterpret_cast<CExpValue*>(lParam) : nullptr;
            drags.emplace_back(wParam, value ? value->GetFormula()->GetName().GetString()
                                             : reinterpret_cast<const char*>(lParam));
            // The message stops here and the base frame never acts on it, so a test sees what was
            // sent without its effects on the charts.
            return 0;
        }
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// Adds to the base fixture a formula library, a second page frame that records drag messages, and
// a page in that frame with a fake chart object. Tests that need a real chart call ShowKLinePage,
// which puts a further page in the same frame.
class PageIndicatorMenusTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // The program folder is moved to a scratch directory before any menu is built, because
        // building the template menu writes to the favourites, and a test here counts their keys.
        home = testsupport::MakeScratchDir("pageindicatormenus");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        InstallFormulaLibraryHooks();
        library = new CExpressionMap;
        testsupport::UseFormulaMap1(library);
        // The base fixture has already made a plain frame. This one is activated after it and
        // becomes the active page frame, and the page is created in it so that its drag messages
        // are recorded.
        dragFrame = new DragFrame;
        ASSERT_TRUE(dragFrame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                      CRect(0, 0, 600, 400), main));
        main->MDIActivate(dragFrame);
        page = NewPage(dragFrame);
        // The page owns the fake through AddObject; m_pCurrentCut only points to it. A test may
        // therefore point it at another object or at null without freeing anything.
        page->m_pCurrentCut = pagetest::AddFake(page, CRect(0, 0, 300, 200));
    }
    void TearDown() override {
        page->m_pCurrentCut = nullptr;
        // Order matters: the map slot and the shared name map are let go before the library is
        // destroyed, or both would still point to freed values. The windows go last, in the base
        // TearDown.
        testsupport::ReleaseFormulaMap1();
        GetSharedNameMap()->RemoveAll();  // its values are the library's
        DestroyMap(library, TRUE);
        PageFixture::TearDown();
    }
    // The library owns the value (and its formula).
    CExpValue* AddIndicator(const char* name, const char* describe = "") {
        // Ownership passes along a chain: the value takes the formula, the library takes the
        // value. The returned pointer is for use only and must not be deleted by the test.
        auto* formula = new CExpression;
        formula->SetName(name);
        formula->m_byType = CExpression::kIndicator;
        formula->m_strDescribe = describe;
        auto* value = new CExpValue;
        value->SetValuePtr(formula);
        // The library key is the name with "1" in front, so "MA2" is stored under "1MA2". The
        // shared name map in the columns test uses the bare name instead.
        library->AddFormulaValue((std::string("1") + name).c_str(), value);
        return value;
    }
    // The popup of a menu with one placeholder item, as the resources give it.
    static void Popup(CMenu& menu, UINT placeholder, const char* text) {
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, placeholder, text);
    }
    // Reads by position, so an index in the result is the item's place in the menu, whatever its
    // command id.
    static std::vector<std::pair<UINT, std::string>> Items(CMenu& menu) {
        std::vector<std::pair<UINT, std::string>> items;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            items.emplace_back(menu.GetMenuItemID(i), text.GetString());
        }
        return items;
    }
    // A K-line page of 600000 in the drag frame (the test ends it).
    CViewCutPage* ShowKLinePage() {
        ClearMarkets();
        marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        // The K-line creator has to be registered before ShowPage asks for the chart. The
        // registration outlasts the page, which is why tests put an empty creator back when they
        // finish.
        InstallKLinePage();
        CViewCutPage* chart = NewPage(dragFrame, CRect(0, 0, 500, 300));
        CStockParam request;
        // Zeroed first, because only the page id and the code are filled in afterwards.
        request.Zero();
        request.m_lId = 105;
        request.m_code = marketfixtures::Code(0x1101, "600000");
        // ASSERT macros need a function returning void, so a failure is only noted here and the
        // page is returned all the same. Callers that use the chart object check it for null
        // themselves.
        EXPECT_EQ(chart->ShowPage(request, TRUE, FALSE, 0, FALSE), 1);
        return chart;
    }
    std::string home;
    CExpressionMap* library = nullptr;
    DragFrame* dragFrame = nullptr;
    CViewCutPage* page = nullptr;
};

TEST_F(PageIndicatorMenusTest, MovingAverageGroupsListTheDefinedOnesAndApplyThem) {
    CMenu none;
    Popup(none, 29233, "MA");
    // The builder replaces the placeholder: with no group defined, item 29233 gives way to the
    // single entry 29244.
    page->BuildMaGroupMenu(&none);
    EXPECT_EQ(Items(none), (std::vector<std::pair<UINT, std::string>>{{29244, "无均线"}}));
    none.DestroyMenu();

    AddIndicator("MA");
    AddIndicator("MA2");
    CMenu groups;
    Popup(groups, 29233, "MA");
    page->BuildMaGroupMenu(&groups);
    // The command id is 29233 plus the number in the group's name: MA gives 29233, MA2 gives 29235
    // and MA3 would give 29236. The ids have gaps when groups are missing, so they do not follow
    // the menu position.
    EXPECT_EQ(Items(groups), (std::vector<std::pair<UINT, std::string>>{{29233, "均线组"}, {29235, "均线组2"}}));
    groups.DestroyMenu();

    // A page with no stock has no K-line to take a group: nothing is sent.
    page->SendMessage(WM_COMMAND, 29235, 0);
    EXPECT_TRUE(dragFrame->drags.empty());
    // On a K-line, choosing one hands the group's formula to the frame; a
    // group that is not (or no longer) defined sends nothing.
    CViewCutPage* chart = ShowKLinePage();
    chart->SendMessage(WM_COMMAND, 29235, 0);
    // 29236 stands for MA3, which this test never adds, so only the MA2 message may arrive.
    chart->SendMessage(WM_COMMAND, 29236, 0);
    EXPECT_EQ(dragFrame->drags, (std::vector<std::pair<WPARAM, std::string>>{{4098, "MA2"}}));
}

TEST_F(PageIndicatorMenusTest, ChartTemplatesGainTheDefaultAndCommonIndicatorsBreakIntoColumns) {
    CMenu templates;
    Popup(templates, 28857, "指标组合");
    BuildIndicatorChartMenu(&templates);
    // A favourites section without "缺省" gains it.
    std::vector<CString> keys;
    LoadFavoriteKeys(keys);
    // Fatal on a wrong count, as the next line reads the first key.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(std::string(keys[0].GetString()), "缺省");
    const auto items = Items(templates);
    ASSERT_EQ(items.size(), 3u);
    // Template ids start one above the placeholder's 28857, and the first template stands at
    // position 2.
    EXPECT_EQ(items[2], (std::pair<UINT, std::string>{28858, "缺省"}));
    templates.DestroyMenu();
    // The menu is already destroyed, so the command has to find its template from the id alone.
    // Unlike the average groups, this is sent from a page without a stock too.
    page->SendMessage(WM_COMMAND, 28858, 0);
    EXPECT_EQ(dragFrame->drags, (std::vector<std::pair<WPARAM, std::string>>{{4104, "缺省"}}));

    // Thirty indicators: columns of 14, 15 and 1.
    CExpressionMap* shared = GetSharedNameMap();
    for (int i = 0; i < 30; ++i) {
        const std::string name = "I" + std::to_string(i);
        // The same value is entered in two maps, but the library alone owns it; TearDown empties
        // the shared one without freeing the values.
        shared->SetAtOrdered(name.c_str(), AddIndicator(name.c_str(), "说明"));
    }
    CMenu common;
    Popup(common, 28826, "设置常用指标...");
    BuildCommonIndicatorMenu(&common);
    // Two leading entries and thirty indicators.
    ASSERT_EQ(common.GetMenuItemCount(), 32);
    std::vector<int> breaks;
    // Subtracting 2 turns the menu position into the indicator's index. Breaks at 14 and 29 give
    // columns of indicators 0 to 13, 14 to 28, and 29 alone.
    for (int i = 2; i < 32; ++i)
        if (common.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_MENUBARBREAK) breaks.push_back(i - 2);
    EXPECT_EQ(breaks, (std::vector<int>{14, 29}));
    EXPECT_EQ(Items(common)[2], (std::pair<UINT, std::string>{28827, "I0 说明"}));
    common.DestroyMenu();
}

TEST_F(PageIndicatorMenusTest, TheDefaultTemplateBringsBackTheDefaultPanels) {
    CViewCutPage* chart = ShowKLinePage();
    auto* kline = dynamic_cast<CCutTechAnalysis*>(chart->GetCurrentCut());
    ASSERT_NE(kline, nullptr);
    // The template is applied through the frame, not the chart, so the frame is first told that
    // this chart is its current page.
    dragFrame->m_hCurrentPage = chart->GetSafeHwnd();
    // Gives one name per panel, taken from the indicator of the panel's first figure. A panel
    // without such a figure or indicator gives an empty string instead of being skipped, so the
    // comparison also catches stray panels.
    auto panels = [&] {
        std::vector<std::string> names;
        for (IFigureGroup* g : kline->m_groups) {
            auto* group = dynamic_cast<CDragObjManager*>(g);
            auto* figure = group ? dynamic_cast<CDrawTechKLine*>(group->First()) : nullptr;
            names.push_back(figure && figure->GetTechIndicator() ? figure->GetTechIndicator()->GetName().GetString()
                                                                 : "");
        }
        return names;
    };
    // Two panels are removed first, and their absence asserted, so that finding all three later
    // proves the template restored them.
    kline->DeleteFigure(kMacdFigureId, 0);
    kline->DeleteFigure(kVolumeFigureId, 0);
    ASSERT_EQ(panels(), std::vector<std::string>{"KLINE"});
    CMenu templates;  // the menu writes the default template when it is missing
    Popup(templates, 28857, "指标组合");
    BuildIndicatorChartMenu(&templates);
    templates.DestroyMenu();
    EXPECT_EQ(dragFrame->ShowChartTemplate("缺省"), 1);
    EXPECT_EQ(panels(), (std::vector<std::string>{"KLINE", "VOL", "MACD"}));
    RegisterCutCreator(CutKind::KLine, {});
    chart->DestroyWindow();
    ClearMarkets();
}

TEST_F(PageIndicatorMenusTest, IntradaySubFiguresKeepTheirModeOnTheTickChart) {
    // Keeps the text of message boxes in calls, which the test can then count and read.
    MessageBoxRecorder boxes;
    auto trend = std::make_unique<CCutStockTrend>();
    auto* cut = static_cast<CCutStockTrend*>(page->AddObject(std::move(trend)));
    cut->SetHost(page);
    page->m_pCurrentCut = cut;
    cut->m_dwState |= trendstate::kTick;
    const LONG flags = page->GetPageRequest().m_lKind;
    // On the tick chart the command is refused: one box appears and the request's flags stay as
    // they were.
    page->SendMessage(WM_COMMAND, 28404, 0);  // 量比指标
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(std::string(boxes.calls[0].text.GetString()), "分笔成交图不能切换,请在分时走势下切换。");
    EXPECT_EQ(page->GetPageRequest().m_lKind, flags);
    cut->m_dwState &= ~trendstate::kTick;
    page->SendMessage(WM_COMMAND, 28404, 0);
    EXPECT_EQ(boxes.calls.size(), 1u);
    // The low byte of m_lKind carries the chosen sub-figure as a character, so it is compared with
    // '2' (50) and not with the number 2. The box count staying at 1 shows that this time nothing
    // was refused.
    EXPECT_EQ(page->GetPageRequest().m_lKind & 0xFF, '2');
}

TEST_F(PageIndicatorMenusTest, PanelTabCommandsGoToThePartnerPage) {
    // Without a partner the page keeps the command.
    EXPECT_FALSE(page->ForwardCommandToPartner(40001));
    auto* partner = NewPage<pagetest::CommandPage>(dragFrame);
    page->SetPartnerView(partner);
    page->SendMessage(WM_COMMAND, 40001, 0);
    // A command sent to the frame reaches the page only as the frame's active view, so this must
    // come before the send.
    dragFrame->SetActiveView(page);
    dragFrame->SendMessage(WM_COMMAND, 40002, 0);  // routed from the frame's menu
    EXPECT_EQ((std::vector<UINT>{40001, 40002}), partner->commands);

    // The cost distribution: drawn over the K-line, the page only switches
    // the display on; else the partner shows it. Both switch it on.
    CEnvironment* env = GetEnvironment();
    // The option mask belongs to the shared environment, so it is saved here and put back at the
    // end for the tests that follow.
    const ULONGLONG options = env->GetOptionMask();
    // 0x600000 covers two bits: 0x200000, drawing over the K-line, and 0x400000, the display
    // itself. Both are cleared before each half of the check, so the display bit found set
    // afterwards comes from the command just sent.
    env->ClearOptionMask(0x600000, 0);
    env->SetOptionMask(0x200000, 0);
    page->SendMessage(WM_COMMAND, 40008, 0);
    EXPECT_EQ(2u, partner->commands.size());
    EXPECT_TRUE(env->TestOptionMask(0x400000, 0));
    env->ClearOptionMask(0x600000, 0);
    page->SendMessage(WM_COMMAND, 40008, 0);
    EXPECT_EQ(40008u, partner->commands.back());
    EXPECT_TRUE(env->TestOptionMask(0x400000, 0));
    env->ReplaceOptionMask(options);
}

TEST_F(PageIndicatorMenusTest, SettingCommonIndicatorsOpensTheSettingsSheetOnItsPage) {
    std::vector<std::pair<CWnd*, int>> sheets;
    SettingsSheetOpener() = [&](CWnd* owner, UINT start) {
        sheets.emplace_back(owner, static_cast<int>(start));
        return static_cast<INT_PTR>(IDOK);
    };
    page->SendMessage(WM_COMMAND, 28826, 0);
    SettingsSheetOpener() = nullptr;
    // 定义常用指标's page.
    EXPECT_EQ(sheets, (std::vector<std::pair<CWnd*, int>>{{dragFrame, 30849}}));
}

TEST_F(PageIndicatorMenusTest, KLineCommandStatesFollowTheMainChartAndItsIndicators) {
    CViewCutPage* chart = ShowKLinePage();
    auto* kline = dynamic_cast<CCutTechAnalysis*>(chart->GetCurrentCut());
    ASSERT_NE(kline, nullptr);
    // A new CCmdUI for each query, so the state returned comes from this update alone and nothing
    // is left over from an earlier one.
    auto update = [&](UINT id) {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(chart, TRUE);
        return ui;
    };
    chart->SendMessage(WM_COMMAND, 28725, 0);  // 收盘价线
    EXPECT_EQ(update(28725).m_nCheck, 1);
    EXPECT_EQ(update(28724).m_nCheck, 0);
    chart->SendMessage(WM_COMMAND, 28724, 0);
    EXPECT_EQ(update(28724).m_nCheck, 1);
    EXPECT_EQ(update(28725).m_nCheck, 0);
    // "显隐指标" names what it will do, and follows the indicators.
    const CCmdUI shown = update(28751);
    ASSERT_TRUE(shown.m_bEnabled) << "the main group's moving averages can be hidden";
    EXPECT_EQ(std::string(shown.m_strText.GetString()), "隐藏指标");
    // The command toggles: once the indicators are hidden, the same item offers to show them.
    chart->SendMessage(WM_COMMAND, 28751, 0);
    EXPECT_EQ(std::string(update(28751).m_strText.GetString()), "显示指标");
    EXPECT_FALSE(update(28750).m_bEnabled) << "no indication to remove";
    // The group the K-line draws carries the radio mark.
    AddIndicator("MA");
    AddIndicator("MA3");
    CMenu groups;
    Popup(groups, 29233, "MA");
    chart->BuildMaGroupMenu(&groups);
    ASSERT_EQ(groups.GetMenuItemCount(), 2);
    // The K-line draws MA, so 29233 is marked and 29236, the entry for MA3, is not.
    EXPECT_TRUE(groups.GetMenuState(29233, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(groups.GetMenuState(29236, MF_BYCOMMAND) & MF_CHECKED);
    groups.DestroyMenu();
    RegisterCutCreator(CutKind::KLine, {});
    chart->DestroyWindow();
    ClearMarkets();
}

TEST_F(PageIndicatorMenusTest, TheCostDistributionIsComputedAgainAtTheKLinesCurrentBar) {
    CViewCutPage* chart = ShowKLinePage();
    auto* kline = dynamic_cast<CCutTechAnalysis*>(chart->GetCurrentCut());
    ASSERT_NE(kline, nullptr);
    ASSERT_NE(kline->m_pMainBuffer, nullptr);
    auto* partner = NewPage<pagetest::CommandPage>(dragFrame);
    chart->SetPartnerView(partner);
    CEnvironment* env = GetEnvironment();
    const ULONGLONG options = env->GetOptionMask();
    env->ClearOptionMask(0x600000, 0);
    chart->SendMessage(WM_COMMAND, 40008, 0);
    EXPECT_EQ(kline->m_nMoveCostBar, -1) << "no bars: nothing to compute";
    const int bars = kline->m_pMainBuffer->m_nBarCount;
    // Only the count is changed, no bars are loaded. It is put back before the chart is destroyed.
    kline->m_pMainBuffer->m_nBarCount = 30;
    struct Case {
        int cursor;
        int computedAt;
    };
    // A cursor on a bar is used as it is: 12 gives 12. With no cursor (-1), or one past the end
    // (45 of 30 bars), the last bar, 29, is taken.
    for (const Case c : {Case{12, 12}, Case{-1, 29}, Case{45, 29}}) {
        // Back to -1 each round; otherwise the third case would pass on the 29 left by the second.
        kline->m_nMoveCostBar = -1;
        kline->m_nCursorBar = c.cursor;
        env->ClearOptionMask(0x600000, 0);
        chart->SendMessage(WM_COMMAND, 40008, 0);
        EXPECT_EQ(kline->m_nMoveCostBar, c.computedAt) << c.cursor;
        EXPECT_TRUE(env->TestOptionMask(0x400000, 0));
    }
    // Drawn over the K-line: only switched on and redrawn.
    kline->m_nMoveCostBar = -1;
    env->SetOptionMask(0x200000, 0);
    chart->SendMessage(WM_COMMAND, 40008, 0);
    EXPECT_EQ(kline->m_nMoveCostBar, -1);
    env->ReplaceOptionMask(options);
    // Four commands: the one sent with no bars and the three cases. The last, drawn over the
    // K-line, is not passed on.
    EXPECT_EQ(partner->commands, (std::vector<UINT>{40008, 40008, 40008, 40008}));
    kline->m_pMainBuffer->m_nBarCount = bars;
    RegisterCutCreator(CutKind::KLine, {});
    chart->DestroyWindow();
    ClearMarkets();
}

TEST_F(PageIndicatorMenusTest, ChartCommandStatesFollowTheContentKind) {
    struct Case {
        int contentKind;
        BOOL enabled;
    };
    // The fake object from SetUp is still current here, so the content kind alone decides: 3 and 7
    // enable the command, 1 and 8 disable it.
    for (const Case c : {Case{1, FALSE}, Case{3, TRUE}, Case{7, TRUE}, Case{8, FALSE}}) {
        page->m_nContentKind = c.contentKind;
        CCmdUI ui;
        ui.m_nID = 28716;  // 阶段统计
        EXPECT_TRUE(ui.DoUpdate(page, TRUE));
        EXPECT_EQ(c.enabled, ui.m_bEnabled) << c.contentKind;
    }
    // Without a current object nothing changes, and no handler disables it.
    page->m_pCurrentCut = nullptr;
    page->m_nContentKind = 1;
    CCmdUI ui;
    ui.m_nID = 28716;
    // TRUE asks for an item without a handler to be disabled. That it stays enabled, under kind 1
    // which disabled it above, shows that a handler was found and left the state alone.
    ui.DoUpdate(page, TRUE);
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_FALSE(ui.m_bEnableChanged);
}

// A chart object that keeps the commands it is given; for the line-style
// command it names its indicator when it has one.
struct CommandCut : CVqDrawObj {
    std::vector<std::pair<UINT, LPARAM>> commands;
    CTechAnalysisObj* indicator = nullptr;
    int OnCommand(UINT command, LPARAM parameter) override {
        commands.emplace_back(command, parameter);
        // For 28707 the parameter is the address of a pointer to fill in. Returning 0 refuses, and
        // no dialog follows; 1 means the indicator was written there.
        if (command != 28707 || !indicator || !parameter) return 0;
        *reinterpret_cast<CTechAnalysisObj**>(parameter) = indicator;
        return 1;
    }
};

TEST_F(PageIndicatorMenusTest, TechPageCommandsReachTheDefaultPagesChartObjectOnly) {
    // A null parent places this page in the base fixture's plain frame, apart from the page it is
    // compared with.
    auto* quote = NewPage<CViewQuote>(nullptr, CRect(0, 0, 400, 300));
    auto* cut = static_cast<CommandCut*>(quote->AddObject(std::make_unique<CommandCut>()));
    quote->m_pCurrentCut = cut;
    auto* other = static_cast<CommandCut*>(page->AddObject(std::make_unique<CommandCut>()));
    page->m_pCurrentCut = other;
    std::vector<const CExpressStylePage*> shown;
    std::vector<std::pair<CTechAnalysisObj*, CWnd*>> filled;
    // Answers the dialog in place of a user. The two fields are copied during the call, and the
    // previous answer is restored at the end because this one refers to locals of the test.
    const auto previous = ExpressStyleAnswer::Set([&](CExpressStylePage& dialog) -> INT_PTR {
        shown.push_back(&dialog);
        filled.emplace_back(dialog.m_pIndicator, dialog.m_pChartWnd);
        return IDOK;
    });

    for (UINT id : {28705u, 28706u, 28707u, 28692u, 28712u}) page->SendMessage(WM_COMMAND, id, 0);
    EXPECT_TRUE(other->commands.empty()) << "not the default page";

    for (UINT id : {28705u, 28706u, 28692u, 28700u, 28712u}) quote->SendMessage(WM_COMMAND, id, 0);
    // Of the five commands only 28705 and 28706 are handed to the object, each with parameter 0.
    EXPECT_EQ(cut->commands, (std::vector<std::pair<UINT, LPARAM>>{{28705, 0}, {28706, 0}}));

    cut->commands.clear();
    quote->SendMessage(WM_COMMAND, 28707, 0);
    ASSERT_EQ(cut->commands.size(), 1u);
    EXPECT_EQ(cut->commands[0].first, 28707u);
    EXPECT_NE(cut->commands[0].second, 0) << "the object fills the dialog";
    EXPECT_TRUE(shown.empty()) << "an object without an indicator refuses";

    int marker = 0;
    // Only the address matters: it has to be non-null and recognisable when it comes back in the
    // dialog. It must not be used as an indicator, as there is just an int behind it.
    cut->indicator = reinterpret_cast<CTechAnalysisObj*>(&marker);
    quote->SendMessage(WM_COMMAND, 28707, 0);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].first, cut->indicator);
    EXPECT_EQ(filled[0].second, quote);

    quote->m_pCurrentCut = nullptr;
    quote->SendMessage(WM_COMMAND, 28707, 0);
    EXPECT_EQ(filled.size(), 1u) << "no chart object, no dialog";
    ExpressStyleAnswer::Set(previous);
    page->m_pCurrentCut = nullptr;
    quote->DestroyWindow();
}

}  // namespace
