// Panes linked by the page registry: finding a pane by its number, block
// commands handed to linked panes, a stock shown in the panes linked to the
// frame's first page.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ui/PluginLibraries.h"
#include "frames/ChildFrame.h"
#include "comm/CommDll.h"
#include "chart/framework/VqView.h"
#include "data/StockInfo.h"
#include "dialogs/layout/DlgFieldGroup.h"
#include "pages/PageRegistry.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/ui/WinApp.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/data/MarketFixtures.h"

// A split-view pane that records the block-tab commands it gets.
class LinkPane : public CVqSplitViewBase {
    DECLARE_DYNCREATE(LinkPane)
public:
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> commands;
    std::vector<std::string> stocks;  // the codes shown, with the flags passed
    using CVqSplitViewBase::ShowStockRecord;
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override {
        stocks.push_back(std::string(stock ? stock->GetCode().GetString() : "-") + "/" + std::to_string(flags));
        return CVqSplitViewBase::ShowStockRecord(stock, flags);
    }
    int OnBlockTabCommand(UINT command, WPARAM wParam, LPARAM lParam) override {
        commands.emplace_back(command, wParam, lParam);
        return 1;
    }
};
IMPLEMENT_DYNCREATE(LinkPane, CVqSplitViewBase)

namespace {

class LinkedPanesTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        CCompDll::SetMissingLibraryAction(nullptr);
        CCommDll::SetMissingLibraryAction([](const char*) {});  // no box for the missing plug-in
        const std::string self = path::ToNative(GetDirectory(DIR_SELF_DIR).view());
        std::filesystem::create_directories(self);
        testsupport::WriteFileBytes(path::ToNative((GetDirectory(DIR_SELF_DIR) + kPageRegistryFile).view()),
                                    "[联动]\r\n页面ID=26043\r\n1=3,5\r\n");
        ReleasePageRegistry();
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
        app.m_pMainWnd = main;
        frame = new CVqChildFrame;
        ASSERT_TRUE(frame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                  CRect(0, 0, 900, 600), main));
        main->MDIActivate(frame);
        PageRecord record;
        record.m_strName = "联动";
        frame->GetPageRecord(&record);
        // Eight panes of the frame numbered 1 to 8.
        for (int i = 0; i < 8; ++i) {
            auto* pane = new LinkPane;
            ASSERT_TRUE(pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(i * 100, 0, i * 100 + 90, 90),
                                     frame, 100 + i));
            pane->SetUnitNumber(i + 1);
            panes.push_back(pane);
        }
    }
    void TearDown() override {
        guitask::ServePendingGuiTasks();
        // Not the application's main window any more when it goes, so that
        // no quit message is left for the next modal loop.
        app.m_pMainWnd = nullptr;
        if (::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        ReleasePageRegistry();
        EnvironmentFixture::TearDown();
    }
    LinkPane* Pane(int number) { return panes[number - 1]; }

    CWinApp app{"联动测试"};
    CMDIFrameWnd* main = nullptr;
    CVqChildFrame* frame = nullptr;
    std::vector<LinkPane*> panes;
};

TEST_F(LinkedPanesTest, PanesAreFoundByNumberUnlessHidden) {
    EXPECT_EQ(Pane(1)->FindPaneByNumber("5"), Pane(5));
    EXPECT_EQ(Pane(1)->FindSiblingPane(8), Pane(8));
    EXPECT_EQ(Pane(1)->FindSiblingPane(9), nullptr);
    Pane(8)->m_dwStyle |= 2048;
    EXPECT_EQ(Pane(1)->FindSiblingPane(8), nullptr);
    EXPECT_EQ(Pane(1)->FindPaneByNumber(nullptr), nullptr);
}

// 联动设置... offers the frame's other units with the linked ones marked,
// shows every unit's caption (this one highlighted) while the dialog is
// open, and writes the chosen numbers; a cancelled dialog writes nothing.
TEST_F(LinkedPanesTest, TheLinkageDialogOffersTheOtherUnitsAndWritesTheChosenOnes) {
    std::vector<std::pair<int, bool>> offered;
    bool marked = false;
    FieldGroupAnswer::Set([&](CDlgFieldGroup& dialog) {
        EXPECT_EQ(dialog.Mode(), CDlgFieldGroup::kLinkedPages);
        for (const LinkedPageEntry& page : dialog.m_pages) offered.emplace_back(page.number, page.linked);
        marked = Pane(1)->TestHostFlag(CVqSplitViewBase::kTooltipCaption) && !Pane(2)->TestHostFlag(CVqSplitViewBase::kTooltipCaption);
        for (LinkPane* pane : panes) marked = marked && pane->TestHostFlag(CVqSplitViewBase::kLinkageDialogOpen | 256);
        dialog.m_linkedNumbers = {6, 2};
        return INT_PTR{IDOK};
    });
    Pane(1)->OnSplitCommand(40509, 0, 0);
    EXPECT_EQ(offered, (std::vector<std::pair<int, bool>>{
                           {2, false}, {3, true}, {4, false}, {5, true}, {6, false}, {7, false}, {8, false}}));
    EXPECT_TRUE(marked);
    for (LinkPane* pane : panes)
        EXPECT_FALSE(pane->TestHostFlag(CVqSplitViewBase::kLinkageDialogOpen | 256 | CVqSplitViewBase::kTooltipCaption));
    std::vector<int> numbers;
    EXPECT_EQ(Pane(1)->CollectLinkedPanes(numbers, FALSE), 2);
    EXPECT_EQ(numbers, (std::vector<int>{6, 2}));

    FieldGroupAnswer::Set([](CDlgFieldGroup& dialog) {
        dialog.m_linkedNumbers = {7};
        return INT_PTR{IDCANCEL};
    });
    Pane(1)->OnSplitCommand(40509, 0, 0);
    FieldGroupAnswer::Set(nullptr);
    EXPECT_EQ(Pane(1)->CollectLinkedPanes(numbers, FALSE), 2);
}

TEST_F(LinkedPanesTest, BlockCommandsGoToTheLinkedPanes) {
    EXPECT_EQ(Pane(1)->BroadcastToLinkedPanes(26257, 7, 8), 2);
    for (int n = 1; n <= 8; ++n) {
        const bool linked = n == 3 || n == 5;
        ASSERT_EQ(Pane(n)->commands.size(), linked ? 1u : 0u) << n;
        if (linked) {
            EXPECT_EQ(Pane(n)->commands[0], std::make_tuple(26257u, WPARAM(7), LPARAM(8)));
        }
    }
    // Pane 2 has no links: nothing is handed on.
    EXPECT_EQ(Pane(2)->BroadcastToLinkedPanes(26257, 0, 0), 0);
}

TEST_F(LinkedPanesTest, StockGoesToThePanesLinkedToTheFramesFirstPage) {
    StockInfo stock;
    stock.m_code.m_wMarket = 0x1101;
    stock.m_code.SetCodeText("600036");
    std::memcpy(stock.m_szName, "招商", 4);
    for (LinkPane* pane : panes) {
        CStockParam star;
        star.Zero();
        star.m_lId = 114;
        pane->SetPageRequest(star);
    }
    StockInfo other = stock;
    other.m_code.SetCodeText("600000");
    std::vector<StockInfo*> list{&other, &stock};
    const CStockParam request = Pane(2)->GetPageRequest();
    Pane(2)->SetSteppingList(&request, &list, 0);
    frame->SetActiveView(Pane(1));
    EXPECT_EQ(Pane(1)->ShowStockInFramePanes(VK_RETURN, &stock, 0), 0);  // the first page itself
    EXPECT_EQ(Pane(2)->ShowStockInFramePanes(VK_RETURN, &stock, 0), 1);
    for (int n = 1; n <= 8; ++n) {
        const bool shown = n == 1 || n == 3 || n == 5;
        EXPECT_EQ(Pane(n)->GetPageRequest().m_lId, shown ? 96 : 114) << n;
        EXPECT_EQ(Pane(n)->GetPageRequest().m_code.GetCode(), shown ? "600036" : "") << n;
        // The panes shown the stock step through the page's stock list.
        EXPECT_EQ(Pane(n)->GetSteppingList().size(), shown || n == 2 ? 2u : 0u) << n;
    }
    EXPECT_EQ(GetCurrentStockCodeRecord()->m_code.GetCode(), "600036");
}

}  // namespace

namespace {

const StockInfo* Listed(WORD market, const char* code) {
    const MarketCodeRecord record = marketfixtures::MakeCode(market, code, "");
    return FindStock(&record.m_code, false);
}

}  // namespace

// A stock chosen in unit 1 goes to the units linked to it (3 and 5), none
// asking on its own, and every unit of the page then asks in one group; a
// unit showing an index takes an index only.
TEST_F(LinkedPanesTest, AStockChosenInAUnitMovesTheUnitsLinkedToIt) {
    ClearMarkets();
    marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600036", "招商银行")});
    marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1100, "1A0001", "上证指数")});
    const StockInfo* share = Listed(0x1101, "600036");
    const StockInfo* index = Listed(0x1100, "1A0001");
    ASSERT_TRUE(share && index);
    EXPECT_EQ(Pane(1)->ShowStockInLinkedUnits(share), 2);
    for (int n = 1; n <= 8; ++n) {
        const bool linked = n == 3 || n == 5;
        EXPECT_EQ(Pane(n)->stocks, linked ? std::vector<std::string>{"600036/0"} : std::vector<std::string>{}) << n;
        EXPECT_TRUE(Pane(n)->KillTimer(reinterpret_cast<UINT_PTR>(Pane(n)) + 1)) << "unit " << n << " asks soon";
    }
    // Unit 5 shows the index's chart: a share leaves it, an index reaches it.
    auto* chart = dynamic_cast<CViewCutPage*>(
        Pane(5)->CreateSubPageWithCaption(RUNTIME_CLASS(CViewCutPage), "大盘", TRUE, -1));
    ASSERT_NE(chart, nullptr);
    CStockParam description = chart->GetPageRequest();
    description.m_code = index->m_code;
    chart->SetPageRequest(description);
    for (LinkPane* pane : panes) pane->stocks.clear();
    EXPECT_EQ(Pane(1)->ShowStockInLinkedUnits(share), 1);
    EXPECT_EQ(Pane(5)->stocks, std::vector<std::string>{});
    EXPECT_EQ(Pane(1)->ShowStockInLinkedUnits(index), 2);
    EXPECT_EQ(Pane(5)->stocks, std::vector<std::string>{"1A0001/0"});
    // A unit linked to none moves no other unit.
    EXPECT_EQ(Pane(2)->ShowStockInLinkedUnits(share), 0);
    EXPECT_EQ(Pane(1)->ShowStockInLinkedUnits(nullptr), 0);
    ClearMarkets();
}
