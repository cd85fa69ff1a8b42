// Title buttons of the K-line page on a page view: a press goes from the
// button bar to the page view, which toggles the right-hand panel through
// its frame or deletes the button's figure after asking.
#include <gtest/gtest.h>

#include <vector>

#include "app/DirectoryTable.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/ObjButtonBar.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/MarketRegistry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "tests/chart/ButtonFolder.h"
#include "tests/data/MarketFixtures.h"
#include "tests/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using pagetest::PageFixture;

// A page frame that keeps the commands it is sent.
class CommandFrame : public CVqChildFrame {
public:
    std::vector<UINT> commands;
    // Notes the command and still passes the message on, so the frame behaves as it would without
    // the recording.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// A data owner without neighbouring stocks: stepping finds nothing and refresh requests do
// nothing.
struct NoStocks : IHostDataOwner {
    void FillSteppingList(const CStockParam&, std::vector<StockInfo*>&) override {}
    StockInfo* GetNextStock(const StockInfo*) override { return nullptr; }
    StockInfo* GetPrevStock(const StockInfo*) override { return nullptr; }
    void RefreshPage(int, int) override {}
};

class PageTitleButtonsTest : public PageFixture {
protected:
    // Each step feeds a later one. The folder is set before the button bitmaps are written, the
    // market holds 600000 before the page asks for it, and the K-line page is installed before
    // ShowPage has to create it.
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("titlebuttons");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        charttest::WriteChartButtonBitmaps();
        ClearMarkets();
        marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        InstallKLinePage();
        commandFrame = new CommandFrame;
        ASSERT_TRUE(commandFrame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                         CRect(0, 0, 700, 500), main));
        page = NewPage(commandFrame, CRect(0, 0, 640, 480));
        page->SetDataOwner(&owner);
        CStockParam request;
        request.Zero();
        request.m_lId = 105;
        request.m_code = marketfixtures::Code(0x1101, "600000");
        ASSERT_EQ(page->ShowPage(request, TRUE, FALSE, 0, FALSE), 1);
        // The cast yields null if ShowPage built another sort of page, and the assertion stops the
        // test there.
        cut = dynamic_cast<CCutTechAnalysis*>(page->GetCurrentCut());
        ASSERT_NE(cut, nullptr);
        RenderWindowToImage(page);  // a paint lays the buttons out
    }
    // The empty creator withdraws the installed K-line page so that later tests do not get it. The
    // page lets go of owner before its window is destroyed, since owner is merely a member of this
    // fixture.
    void TearDown() override {
        RegisterCutCreator(CutKind::KLine, {});
        page->SetDataOwner(nullptr);
        page->DestroyWindow();
        ClearMarkets();
        PageFixture::TearDown();
    }
    static CPoint Centre(const CObjButton* button) { return button->rect.CenterPoint(); }

    std::string home;
    NoStocks owner;
    CommandFrame* commandFrame = nullptr;
    CViewCutPage* page = nullptr;
    CCutTechAnalysis* cut = nullptr;
};

TEST_F(PageTitleButtonsTest, TheRightPanelButtonAsksTheFrame) {
    const CObjButton* toggle = cut->m_buttonBar.FindButton(kButtonRightPanel);
    ASSERT_NE(toggle, nullptr);
    ASSERT_FALSE(toggle->rect.IsRectEmpty());
    EXPECT_EQ(toggle->rect.right, cut->FindFigure(kMainKLineKey)->GetBoundsRect().right -
                                      cut->FindFigure(kMainKLineKey)->GetPainter()->GetMargins().right)
        << "at the main figure's top right, left of the price axis";
    const CPoint at = Centre(toggle);
    EXPECT_EQ(cut->OnLButtonDown(0, at.x, at.y, 0), 1);
    // Comparing the whole vector also shows that neither the set-up nor the press sent any other
    // command.
    EXPECT_EQ(commandFrame->commands, std::vector<UINT>{29974});
}

TEST_F(PageTitleButtonsTest, TheDeleteButtonRemovesItsFigureAfterAsking) {
    CDrawTechKLine* volume = cut->FindFigure(kVolumeFigureId);
    ASSERT_NE(volume, nullptr);
    const CObjButton* remove = volume->GetTitleButtons()->FindButton(kButtonDeleteFigure);
    ASSERT_NE(remove, nullptr);
    ASSERT_FALSE(remove->rect.IsRectEmpty());
    // The button carries the id of its figure, which tells the page view what to delete.
    EXPECT_EQ(remove->owner, static_cast<int>(kVolumeFigureId));
    // Copied by value, because the second press below deletes the figure. After that neither
    // volume nor remove may be used.
    const CPoint at = Centre(remove);

    MessageBoxRecorder boxes;
    boxes.QueueResult(IDNO);
    EXPECT_EQ(cut->OnLButtonDown(0, at.x, at.y, 0), 1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_STREQ(boxes.calls[0].text.GetString(), "您真的确定删除？");
    EXPECT_STREQ(boxes.calls[0].caption.GetString(), "提示：");
    // Three groups is the full page; a Yes takes it to two.
    EXPECT_EQ(cut->m_groups.size(), 3u) << "No keeps the figure";

    boxes.QueueResult(IDYES);
    EXPECT_EQ(cut->OnLButtonDown(0, at.x, at.y, 0), 1);
    EXPECT_EQ(cut->FindFigure(kVolumeFigureId), nullptr);
    EXPECT_EQ(cut->m_groups.size(), 2u);
    // Deleting is settled within the page, unlike the right panel button, which goes through the
    // frame.
    EXPECT_TRUE(commandFrame->commands.empty());
}

TEST_F(PageTitleButtonsTest, TheMaximiseButtonShowsTheGroupAloneAndRestoresIt) {
    // Paints first, because each press changes the layout and with it the button rectangles.
    // Figure and button are looked up afresh for the same reason: pointers from before a press may
    // be stale.
    auto press = [&](DWORD figureId) {
        RenderWindowToImage(page);
        const CObjButton* button = cut->FindFigure(figureId)->GetTitleButtons()->FindButton(kButtonMaximizeFigure);
        ASSERT_NE(button, nullptr);
        const CPoint at = Centre(button);
        EXPECT_EQ(cut->OnLButtonDown(0, at.x, at.y, 0), 1);
    };
    press(kMacdFigureId);
    // The main group stays beside the maximised one, so three groups become two.
    EXPECT_EQ(cut->m_groups.size(), 2u);
    EXPECT_TRUE(cut->IsMaximized());
    // The maximised figure is now the first sub figure, and the same button on it restores the
    // others.
    press(cut->FirstSubFigure()->GetId());
    EXPECT_EQ(cut->m_groups.size(), 3u);
    EXPECT_FALSE(cut->IsMaximized());
}

TEST_F(PageTitleButtonsTest, FiguresOfTheMainGroupShowNoTitleButtons) {
    CDrawTechKLine* kline = cut->FindFigure(kMainKLineKey);
    ASSERT_NE(kline->GetTitleButtons(), nullptr);
    // The main figure does have a title bar object, but an empty one. Code that looks for a button
    // there must expect to find none.
    EXPECT_EQ(kline->GetTitleButtons()->GetButtonCount(), 0);
    EXPECT_EQ(cut->FindFigure(kMacdFigureId)->GetTitleButtons()->GetButtonCount(), 3);
}

}  // namespace
