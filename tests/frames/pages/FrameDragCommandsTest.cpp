// The wizard's selections the page frame turns into commands: wizard
// numbers to pages, period entries to period commands (the multi period
// written to the profile), a market's quote list and a block for the quote
// report; and the pages the menu opens for the stock in front.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/StockLabel.h"
#include "pages/PageTemplates.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/VqMultiDocTemplate.h"
#include "chart/framework/GridFigure.h"
#include "chart/framework/VqDrawObj.h"
#include "chart/regions/CutTechAnalysis.h"
#include "pages/SplitSelection.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "frames/VqChildFrame.h"
#include "pages/ViewReport.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "data/MarketRegistry.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestInput.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// A page frame that keeps the commands it is sent.
class CommandFrame : public CVqChildFrame {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// The quote report's page: keeps the list it was asked to show.
class ListPage : public CViewCutPage {
    DECLARE_DYNCREATE(ListPage)
};
IMPLEMENT_DYNCREATE(ListPage, CViewCutPage)

class FrameDragCommandsTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("framedrags");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        CVqDocManager::ClearPageTemplates();
        auto* manager = new CVqDocManager;
        app.m_pDocManager = manager;
        auto* report = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                               RUNTIME_CLASS(ListPage));
        manager->AddDocTemplate(report);
        CVqDocManager::SetPageTemplate(26201, report);
        auto* compare = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                                RUNTIME_CLASS(ListPage));
        manager->AddDocTemplate(compare);
        CVqDocManager::SetPageTemplate(29899, compare);
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        main = nullptr;
        CVqDocManager::ClearPageTemplates();
        PageFixture::TearDown();
    }
    CommandFrame* FrameInFront() {
        auto* f = new CommandFrame;
        EXPECT_TRUE(f->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400),
                              main));
        main->MDIActivate(f);
        return f;
    }
    static LRESULT Drag(CWnd* target, WPARAM code, const char* text, WORD market = 0) {
        CStockLabel label;
        label.SetText(text);
        label.m_code.m_wMarket = market;
        return target->SendMessage(g_uMsgCompileDragData, code, reinterpret_cast<LPARAM>(&label));
    }
    // The page of the active frame (the report page once it opened).
    CViewCutPage* ActivePage() {
        auto* active = dynamic_cast<CVqChildFrame*>(main->MDIGetActive());
        return active ? active->GetActiveCutPage() : nullptr;
    }
    // Shanghai with its index 000001 alone (kind 0x1100).
    static bool ApplyShanghaiIndex() {
        using marketfixtures::MakeCode;
        using marketfixtures::MakeKind;
        return marketfixtures::Apply(marketfixtures::BuildSection(0x1100, 20240105, {MakeKind("指数", 0x1100, 0, 1)},
                                                                  {MakeCode(0x1100, "000001", "上证指数")}),
                                     1) == 1;
    }
    static int ProfileInt(const char* key) {
        return static_cast<int>(GetPrivateProfileInt("多日线天数", key, -1, GetMainProfilePath()));
    }
    std::string home;
    MessageBoxRecorder boxes;  // a box would wait for a click
};

TEST_F(FrameDragCommandsTest, WizardTextsMapToThePagesTheyAskFor) {
    struct Case {
        WPARAM code;
        const char* text;
        int command;
    } cases[] = {
        {4103, "", 26201},  {4096, "0", 30121},    {4096, "9", 26201},    {4096, "7", 26201},
        {4096, "09", 29797}, {4096, "01", 26023},  {4096, "05", -5},      {4096, "06", 26236},
        {4096, "10", 28491}, {4096, "61", 26201},  {4096, "73", 28691},   {4096, "83", 29856},
        {4096, "8001", 29856}, {4096, "0801", -1}, {4096, "88", -1},      {4096, "600000", -1},
        {4096, "123", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVqChildFrame::MapWizardTextToCommand(c.code, c.text), c.command) << c.text;
}

TEST_F(FrameDragCommandsTest, PeriodEntriesRunTheirPeriodCommand) {
    CommandFrame* active = FrameInFront();
    struct Case {
        const char* entry;
        std::vector<UINT> commands;
    } cases[] = {
        {",M60", {30012, 29848}}, {".D7", {30012, 29850}}, {",D1", {30012, 29849}},
        {",M0", {30012, 30038}},  {",MM", {30013}},        {"D7", {}},
    };
    for (const Case& c : cases) {
        active->commands.clear();
        EXPECT_EQ(Drag(frame, 4116, c.entry), 0);
        EXPECT_EQ(active->commands, c.commands) << c.entry;
    }
    // A period no menu item has is the multi period, written first.
    active->commands.clear();
    Drag(frame, 4116, ",M61");
    EXPECT_EQ(active->commands, (std::vector<UINT>{30012, 29852}));
    EXPECT_EQ(ProfileInt("多周期类型"), 1);
    EXPECT_EQ(ProfileInt("多分钟"), 61);
    Drag(frame, 4116, ",S20");
    EXPECT_EQ(ProfileInt("多周期类型"), 2);
    EXPECT_EQ(ProfileInt("多秒钟"), 20);
    EXPECT_EQ(ProfileInt("多分钟"), 61);
}

// A period given as a period record (length, data kind) runs as the period
// entry it stands for; an unknown kind leaves the text, which names none.
TEST_F(FrameDragCommandsTest, PeriodRecordsRunAsTheirPeriodEntry) {
    CommandFrame* active = FrameInFront();
    struct Case {
        int16_t length, kind;
        std::vector<UINT> commands;
    } cases[] = {
        {7, 0x0010, {30012, 29850}}, {12, 0x0030, {30012, 29848}}, {1, -1, {30013}}, {5, 0x0777, {}},
    };
    for (const Case& c : cases) {
        active->commands.clear();
        CStockLabel label;
        std::memcpy(label.m_szLabel, &c.length, 2);
        std::memcpy(label.m_szLabel + 2, &c.kind, 2);
        EXPECT_EQ(frame->SendMessage(g_uMsgCompileDragData, 4119, reinterpret_cast<LPARAM>(&label)), 0);
        EXPECT_EQ(active->commands, c.commands) << c.length << "," << c.kind;
    }
}

TEST_F(FrameDragCommandsTest, TheDrawingToolsNumberOpensThemInsteadOfAPage) {
    CommandFrame* active = FrameInFront();
    Drag(active, 4096, "09");
    EXPECT_EQ(active->commands, (std::vector<UINT>{29797}));
}

TEST_F(FrameDragCommandsTest, MarketListsAndBlocksOpenInTheQuoteReport) {
    Drag(frame, 4122, "", 0x8100);
    CViewCutPage* report = ActivePage();
    ASSERT_NE(report, nullptr);
    CStockParam shown = report->GetPageRequest();
    EXPECT_EQ(shown.m_lId, 130);
    EXPECT_EQ(shown.m_lKind, 0x8100);
    EXPECT_EQ(shown.m_code.m_wMarket, 0x8100);
    EXPECT_EQ(std::string(shown.GetName32().GetString()), "8000");

    EXPECT_EQ(Drag(frame, 4103, "系统股票池"), 1);
    shown = ActivePage()->GetPageRequest();
    EXPECT_EQ(shown.m_lId, 130);
    EXPECT_EQ(shown.m_lKind, 0x8200) << "not a block of the block files";
    EXPECT_EQ(std::string(shown.GetName32().GetString()), "系统股票池");
    EXPECT_EQ(Drag(frame, 4103, "自选板块"), 1);
    EXPECT_EQ(ActivePage()->GetPageRequest().m_lKind, 0x8300);
}

TEST_F(FrameDragCommandsTest, ListParametersBelongToTheReportOrTheMultiChartPage) {
    CStockParam param;
    param.Zero();
    EXPECT_EQ(GetPageCommandOfParam(nullptr), -1);
    EXPECT_EQ(GetPageCommandOfParam(&param), -1);
    param.m_lId = 130;
    EXPECT_EQ(GetPageCommandOfParam(&param), 26201);
    param.m_lId = 272;
    EXPECT_EQ(GetPageCommandOfParam(&param), 26201);
    reinterpret_cast<BYTE*>(&param)[4] = 'J';
    EXPECT_EQ(GetPageCommandOfParam(&param), 29856);
}

TEST_F(FrameDragCommandsTest, TwoStockComparisonShowsTheStockInFrontAsIndexOrStockChart) {
    ClearMarkets();
    // Shanghai with its index kind (0x1100) and its A shares (0x1101).
    using marketfixtures::MakeCode;
    using marketfixtures::MakeKind;
    ASSERT_EQ(1, marketfixtures::Apply(marketfixtures::BuildSection(
                                           0x1100, 20240105, {MakeKind("指数", 0x1100, 0, 1), MakeKind("A股", 0x1101, 1, 1)},
                                           {MakeCode(0x1100, "000001", "上证指数"), MakeCode(0x1101, "600000", "浦发银行")}),
                                       2));
    struct Case {
        WORD market;
        const char* code;
        LONG kind;
    } cases[] = {{0x1100, "000001", 36}, {0x1101, "600000", 105}};
    for (const Case& c : cases) {
        CViewCutPage* page = NewPage(frame);
        CStockParam d;
        d.Zero();
        d.m_lId = 105;
        d.m_code = marketfixtures::Code(c.market, c.code);
        page->SetPageRequest(d);
        frame->m_hCurrentPage = page->GetSafeHwnd();
        main->MDIActivate(frame);
        main->SendMessage(WM_COMMAND, 29899, 0);
        CViewCutPage* compare = ActivePage();
        ASSERT_NE(compare, nullptr) << c.code;
        ASSERT_NE(compare, page);
        const CStockParam shown = compare->GetPageRequest();
        EXPECT_EQ(shown.m_lId, c.kind) << c.code;
        EXPECT_EQ(std::string(shown.GetCodeText().GetString()), c.code);
        EXPECT_EQ(shown.m_lKind & 0x00FF00FF, 0x00030006) << c.code;
        page->DestroyWindow();
    }
    ClearMarkets();
}

// A page with a chart object (a page that shows a stock), whose active
// figure the test may name.
class ChartPage : public CViewCutPage, public ISplitSelectionTarget {
public:
    CVqDrawObj cut;
    CVqDrawObj* figure = nullptr;
    std::vector<std::pair<WPARAM, LPARAM>> keys;
    int splitAnswer = 0;
    ChartPage() { m_pMainCut = &cut; }
    ~ChartPage() override { m_pMainCut = nullptr; }
    CVqDrawObj* GetActiveFigure() override { return figure; }
    int OnSplitSelection(WPARAM, LPARAM) override { return splitAnswer; }
    // The record messages (0x465) it was sent: flags, the record's kind
    // (or the plain number), its window and the code of its stock.
    struct RecordMessage {
        WPARAM flags;
        LPARAM number;
        int32_t kind;
        HWND window;
        std::string code;
    };
    std::vector<RecordMessage> records;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == WM_KEYDOWN) keys.emplace_back(wParam, lParam);
        if (message == 0x465) {
            RecordMessage r{wParam, lParam, 0, nullptr, ""};
            if (wParam == 0x20000 && lParam) {
                const auto* command = reinterpret_cast<const IndicatorCommand*>(lParam);
                r.kind = command->m_nKind;
                r.window = command->m_hWnd;
                if (command->m_pStock) r.code.assign(command->m_pStock->m_code.m_szCode, 6);
            }
            records.push_back(r);
            *result = 0;
            return TRUE;
        }
        return CViewCutPage::OnWndMsg(message, wParam, lParam, result);
    }
};

// A grid figure of the block analysis with its refresh style bit.
struct RefreshingGrid : CVqDrawObj, IGridFigure {
    BOOL HasFlag100000() const override { return TRUE; }
};

CStockLabel Selection(const char* text, WORD market, const char* code = "600000") {
    CStockLabel label;
    label.SetText(text);
    label.m_code = marketfixtures::Code(market, code);
    return label;
}

TEST_F(FrameDragCommandsTest, ThePageInFrontDecidesWhetherASelectionNeedsAnotherPage) {
    // Without a record or a view, and the codes that never ask the page.
    CStockLabel stock = Selection("000001", 0x1100, "000001");
    const auto record = reinterpret_cast<LPARAM>(&stock);
    EXPECT_EQ(frame->NeedsOtherPage(4096, record), 1) << "no command view";
    EXPECT_EQ(frame->NeedsOtherPage(4096, 0), 1);
    for (WPARAM code : {4107, 4106, 4115, 4098, 4101, 4102, 4103}) EXPECT_EQ(frame->NeedsOtherPage(code, record), 1) << code;
    for (WPARAM code : {4110, 4111}) EXPECT_EQ(frame->NeedsOtherPage(code, record), 0) << code;
    CStockLabel tools = Selection("09", 0);
    EXPECT_EQ(frame->NeedsOtherPage(4096, reinterpret_cast<LPARAM>(&tools)), 29797);

    struct Case {
        const char* text;
        WORD market;
        int chart, report;  // the answers over a chart page and the quote report
    } cases[] = {
        {"600000", 0x1101, 0, 0},  // a share: the page in front shows it
        {"000001", 0x1100, 1, 0},  // an index needs the chart's index page, the board selects it
        {"61", 0x1101, 1, 0},      // a quick key's list belongs to the report
        {"8001", 0x1101, 0, 1},    // a ranking belongs to the multi-chart page
        {"", 0x1400, 1, 0},        // a block index opens its block
        {"IF", 0x5101, 0, 0},      // no stock of an exchange: the chart page takes it
        {"05", 0x1101, 0, 0},      // the stock in front
        {"06", 0x1101, 0, 0},      // the block manager
    };
    auto* chart = NewPage<ChartPage>();
    frame->m_hCurrentPage = chart->GetSafeHwnd();
    auto* report = NewPage<CViewReport>();
    for (const Case& c : cases) {
        CStockLabel label = Selection(c.text, c.market);
        frame->m_hCurrentPage = chart->GetSafeHwnd();
        EXPECT_EQ(frame->NeedsOtherPage(4096, reinterpret_cast<LPARAM>(&label)), c.chart) << c.text;
        frame->m_hCurrentPage = report->GetSafeHwnd();
        EXPECT_EQ(frame->NeedsOtherPage(4096, reinterpret_cast<LPARAM>(&label)), c.report) << c.text;
    }
    // An empty page cannot show the stock; a page whose host keeps its
    // selections (style 0x0E00) takes every one.
    auto* empty = NewPage<CViewCutPage>();
    frame->m_hCurrentPage = empty->GetSafeHwnd();
    EXPECT_EQ(frame->NeedsOtherPage(4096, record), 1);
    frame->m_hCurrentPage = chart->GetSafeHwnd();
    chart->SetHostFlag(0x0200, FALSE);
    EXPECT_EQ(frame->NeedsOtherPage(4096, record), 0);
}

TEST_F(FrameDragCommandsTest, AStockChosenWithoutTypedTextOpensInAPageOfItsOwn) {
    ClearMarkets();
    ASSERT_TRUE(ApplyShanghaiIndex());
    std::vector<std::string> opened;
    auto& open = GetAnalysisDialogOpeners().stockPage;
    open = [&](const StockInfo* s) -> CWnd* {
        opened.emplace_back(s->m_code.m_szCode, 6);
        return nullptr;
    };
    auto* chart = NewPage<ChartPage>();
    frame->m_hCurrentPage = chart->GetSafeHwnd();
    // Typed digits go with the stock to the page in front as its Enter.
    CStockLabel typed = Selection("000001", 0x1100, "000001");
    EXPECT_EQ(frame->SendMessage(g_uMsgCompileDragData, 4096, reinterpret_cast<LPARAM>(&typed)),
              reinterpret_cast<LRESULT>(frame->GetSafeHwnd()));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(chart->keys.size(), 1u);
    EXPECT_EQ(chart->keys[0], (std::pair<WPARAM, LPARAM>(VK_RETURN, 4096)));
    // An index chosen alone opens in the page its market uses, then goes to
    // the page in front of this frame (no other frame opened here).
    CStockLabel code = Selection("", 0x1100, "000001");
    frame->SendMessage(g_uMsgCompileDragData, 4096, reinterpret_cast<LPARAM>(&code));
    EXPECT_EQ(opened, (std::vector<std::string>{"000001"}));
    EXPECT_EQ(chart->keys.size(), 2u);
    open = nullptr;
    ClearMarkets();
}

// A page with nothing to show that hands its stock to another page closes
// (posted, so the sender may still use it), even when both pages carry one
// registered name; a page with a chart stays.
TEST_F(FrameDragCommandsTest, AnEmptyPageThatHandsItsStockToAnotherPageCloses) {
    ClearMarkets();
    ASSERT_TRUE(ApplyShanghaiIndex());
    CVqChildFrame* other = NewFrame();
    auto& open = GetAnalysisDialogOpeners().stockPage;
    open = [&](const StockInfo*) -> CWnd* { return other; };
    const auto posted = [](HWND window) {
        MSG msg;
        bool closing = false;
        while (::PeekMessage(&msg, window, 0, 0, PM_REMOVE)) closing |= msg.message == WM_CLOSE;
        return closing;
    };
    struct Case {
        bool content;
        bool closes;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        CVqChildFrame* empty = NewFrame();
        CViewCutPage* page = c.content ? NewPage<ChartPage>(empty) : NewPage<CViewCutPage>(empty);
        empty->m_hCurrentPage = page->GetSafeHwnd();
        CStockLabel code = Selection("", 0x1100, "000001");
        empty->SendMessage(g_uMsgCompileDragData, 4096, reinterpret_cast<LPARAM>(&code));
        const HWND window = empty->GetSafeHwnd();
        EXPECT_EQ(posted(window), c.closes) << c.content;
        if (c.closes) {
            empty->SendMessage(WM_CLOSE);
            EXPECT_FALSE(::IsWindow(window)) << "the last-page guard let it through";
        } else {
            empty->DestroyWindow();
        }
    }
    EXPECT_TRUE(::IsWindow(other->GetSafeHwnd()));
    open = nullptr;
    ClearMarkets();
}

TEST_F(FrameDragCommandsTest, TheSplitPageOpensAStockItsPaneHandsBack) {
    ClearMarkets();
    using marketfixtures::MakeCode;
    using marketfixtures::MakeKind;
    ASSERT_EQ(1, marketfixtures::Apply(marketfixtures::BuildSection(0x1100, 20240105, {MakeKind("基金", 0x1103, 0, 1)},
                                                                    {MakeCode(0x1103, "500001", "基金金泰")}),
                                       1));
    int opens = 0;
    auto& open = GetAnalysisDialogOpeners().stockPage;
    open = [&](const StockInfo*) -> CWnd* { return ++opens, frame; };
    auto* pane = NewPage<ChartPage>();
    frame->m_hCurrentPage = pane->GetSafeHwnd();
    CStockLabel fund = Selection("", 0x1103, "500001");
    const auto record = reinterpret_cast<LPARAM>(&fund);
    pane->splitAnswer = 4096;
    EXPECT_EQ(frame->RouteToSplitPage(4096, record), 0) << "not the split page";
    ::PageRecord split;
    split.m_nPageId = CVqChildFrame::kSplitPageId;
    frame->GetPageRecord(&split);
    EXPECT_EQ(frame->RouteToSplitPage(4096, record), 1);
    EXPECT_EQ(opens, 1);
    // Taken by the pane, or typed text: the frame goes on as on any page.
    pane->splitAnswer = 7;
    EXPECT_EQ(frame->RouteToSplitPage(4096, record), 0);
    pane->splitAnswer = 4096;
    CStockLabel typed = Selection("500001", 0x1103, "500001");
    EXPECT_EQ(frame->RouteToSplitPage(4096, reinterpret_cast<LPARAM>(&typed)), 0);
    EXPECT_EQ(opens, 1);
    // A formula's record is no label: the current selection stays the fund.
    std::vector<char> formula(sizeof(CStockLabel), 'X');
    EXPECT_EQ(frame->RouteToSplitPage(4098, reinterpret_cast<LPARAM>(formula.data())), 0);
    EXPECT_EQ(std::string(GetCurrentStockLabel().m_code.m_szCode, 6), "500001");
    open = nullptr;
    ClearMarkets();
}

TEST_F(FrameDragCommandsTest, DataTipsBrokerSeatsAndListParametersReachTheirWindows) {
    auto* chart = NewPage<ChartPage>();
    frame->m_hCurrentPage = chart->GetSafeHwnd();
    // The broker list: without its window -1, else the seat goes to it.
    CStockLabel seat = Selection("1234", 0);
    EXPECT_EQ(frame->SendMessage(g_uMsgCompileDragData, 4111, reinterpret_cast<LPARAM>(&seat)), -1);
    std::string shownSeat;
    GetAnalysisDialogOpeners().brokerList = [&](const char* s) { return shownSeat = s, 1; };
    EXPECT_EQ(frame->SendMessage(g_uMsgCompileDragData, 4111, reinterpret_cast<LPARAM>(&seat)), 1);
    EXPECT_EQ(shownSeat, "1234");
    GetAnalysisDialogOpeners().brokerList = nullptr;
    // A data tip without text shows nothing and answers 0.
    DragTipRecord tip;
    tip.title = "标题";
    EXPECT_EQ(frame->SendMessage(g_uMsgCompileDragData, 4110, reinterpret_cast<LPARAM>(&tip)), 0);
    // A list parameter (kind 130) is shown in the page in front.
    CStockLabel list = Selection("", 0x1101);
    list.m_param.Zero();
    list.m_param.m_lId = 130;
    list.m_param.m_lKind = 0x8100;
    EXPECT_EQ(frame->SendMessage(g_uMsgCompileDragData, 4115, reinterpret_cast<LPARAM>(&list)), 0);
    EXPECT_EQ(chart->GetPageRequest().m_lId, 130);
    EXPECT_EQ(chart->GetPageRequest().m_lKind, 0x8100);
    // A numbered stock that is no ordinary stock runs as a plain selection.
    CStockLabel future = Selection("61", 0x5101, "IF0001");
    EXPECT_EQ(frame->HandleDragCommand(4114, reinterpret_cast<LPARAM>(&future)), -1);
}

TEST_F(FrameDragCommandsTest, TechnicalAnalysisSwitchOpensTheChartPageUnlessItIsInFront) {
    auto* chartTemplate = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                                  RUNTIME_CLASS(ListPage));
    app.m_pDocManager->AddDocTemplate(chartTemplate);
    CVqDocManager::SetPageTemplate(-1, chartTemplate);
    auto* board = NewPage<ChartPage>();
    frame->m_hCurrentPage = board->GetSafeHwnd();
    EXPECT_EQ(frame->SendMessage(g_uMsgCompileDragData, 4109, 0), 0);
    auto* chart = dynamic_cast<CVqChildFrame*>(main->MDIGetActive());
    ASSERT_NE(chart, nullptr);
    EXPECT_NE(chart, frame) << "the chart page opened";
    EXPECT_NE(dynamic_cast<ListPage*>(chart->GetActiveCutPage()), nullptr);
}

TEST_F(FrameDragCommandsTest, TheBlockAnalysisRefreshIsCheckedOnARefreshingGrid) {
    auto* page = NewPage<ChartPage>();
    frame->m_hCurrentPage = page->GetSafeHwnd();
    RefreshingGrid grid;
    CVqDrawObj plain;
    struct Case {
        CVqDrawObj* figure;
        int check;
    } cases[] = {{nullptr, 0}, {&plain, 0}, {&grid, 1}};
    for (const Case& c : cases) {
        page->figure = c.figure;
        CCmdUI ui;
        ui.m_nID = 27332;
        ui.m_nCheck = -1;
        frame->OnUpdateBlockCommand(&ui);
        EXPECT_EQ(ui.m_nCheck, c.check);
    }
    page->figure = nullptr;
}

}  // namespace

namespace {

// Ctrl held while a stock is chosen: the page in front gets an overlay
// record (kind 13) naming itself and the stock, for its main figure.
TEST_F(FrameDragCommandsTest, CtrlLaysTheChosenStockOverTheChartInFront) {
    ClearMarkets();
    using marketfixtures::MakeCode;
    using marketfixtures::MakeKind;
    ASSERT_EQ(1, marketfixtures::Apply(marketfixtures::BuildSection(0x1101, 20240105, {MakeKind("A股", 0x1101, 0, 1)},
                                                                    {MakeCode(0x1101, "600000", "浦发银行")}),
                                       1));
    auto* chart = NewPage<ChartPage>();
    frame->m_hCurrentPage = chart->GetSafeHwnd();
    CStockLabel label = Selection("600000", 0x1101, "600000");
    SimulateKeyDown(chart, VK_CONTROL);
    frame->SendMessage(g_uMsgCompileDragData, 4096, reinterpret_cast<LPARAM>(&label));
    SimulateKeyUp(chart, VK_CONTROL);
    ASSERT_EQ(chart->records.size(), 1u);
    EXPECT_EQ(chart->records[0].flags, 0x20000u);
    EXPECT_EQ(chart->records[0].kind, 13);
    EXPECT_EQ(chart->records[0].window, chart->GetSafeHwnd());
    EXPECT_EQ(chart->records[0].code, "600000");
    for (const auto& key : chart->keys) EXPECT_NE(key.first, static_cast<WPARAM>(VK_RETURN)) << "laid over, not shown";
    ClearMarkets();
}

// 28782-28789 scroll the K-line in front by their number, only with a named
// stock other than the Shanghai index and an active figure.
TEST_F(FrameDragCommandsTest, TheChartScrollCommandsReachOnlyAKLineWithANamedStock) {
    ClearMarkets();
    using marketfixtures::MakeCode;
    using marketfixtures::MakeKind;
    ASSERT_EQ(1, marketfixtures::Apply(marketfixtures::BuildSection(
                                           0x1100, 20240105, {MakeKind("指数", 0x1100, 0, 1), MakeKind("A股", 0x1101, 1, 1)},
                                           {MakeCode(0x1100, "000001", "上证指数"), MakeCode(0x1101, "600000", "浦发银行")}),
                                       2));
    auto* chart = NewPage<ChartPage>();
    frame->m_hCurrentPage = chart->GetSafeHwnd();
    main->MDIActivate(frame);
    CVqDrawObj figure;
    struct Case {
        const char* name;
        const char* code;
        WORD market;
        int contentKind;
        CVqDrawObj* figure;
        bool scrolls;
    } cases[] = {
        {"a K-line of a stock", "600000", 0x1101, 4, &figure, true},
        {"the Shanghai index", "000001", 0x1100, 4, &figure, false},
        {"no active figure", "600000", 0x1101, 4, nullptr, false},
        {"an intraday page", "600000", 0x1101, 3, &figure, false},
    };
    for (const Case& c : cases) {
        CStockParam d;
        d.Zero();
        d.m_lId = 105;
        d.m_code = marketfixtures::Code(c.market, c.code);
        chart->SetPageRequest(d);
        chart->m_nContentKind = c.contentKind;
        chart->figure = c.figure;
        chart->records.clear();
        frame->SendMessage(WM_COMMAND, 28785, 0);
        if (c.scrolls) {
            ASSERT_EQ(chart->records.size(), 1u) << c.name;
            EXPECT_EQ(chart->records[0].flags, 0x4000000u);
            EXPECT_EQ(chart->records[0].number, 3);
        } else {
            EXPECT_TRUE(chart->records.empty()) << c.name;
        }
        CCmdUI ui;
        ui.m_nID = 28785;
        frame->OnUpdateCommandRanges(&ui);
        EXPECT_EQ(ui.m_bEnabled != FALSE, c.contentKind == 4) << c.name;
    }
    chart->figure = nullptr;
    ClearMarkets();
}

}  // namespace
