// The Gann page: the start price of its figure, the switch between square
// and hexagon that keeps each figure, the scale keys and its requests.
#include "IndexPageFixture.h"

#include "chart/pages/CutGannAnalysis.h"

using namespace indextest;

namespace {

class GannPage : public IndexPageFixture {
protected:
    // The page gets no kind as an argument, only the host, so the request has to be filled in
    // before the page is made and initialised.
    std::unique_ptr<CCutGannAnalysis> MakePage(int subKind, const StockInfo* stock) {
        tipHost.GetPageRequest().m_lId = 116;
        tipHost.GetPageRequest().m_lKind = subKind;
        auto page = std::make_unique<CCutGannAnalysis>(CRect(), &tipHost, stock);
        page->OnInitialUpdate(&tipHost, 1);
        return page;
    }
};

}  // namespace

// Prices are stored as whole numbers and divided by the price unit: 12340 / 1000 = 12.34. The
// title is searched for the same number, so text and figure cannot drift apart.
TEST_F(GannPage, TheStartPriceIsThePreviousCloseInPriceUnits) {
    index->m_lPrevClose = 12340;
    auto page = MakePage(CCutGannAnalysis::kSquareKind, index);
    ASSERT_NE(page->CurrentFigure(), nullptr);
    EXPECT_FLOAT_EQ(page->CurrentFigure()->GetStartPrice(), 12.34f);
    EXPECT_EQ(page->CurrentFigure()->GetPriceDecimals(), 2);
    EXPECT_NE(page->CurrentFigure()->GetTitleText().Find("12.34"), -1);

    sink.reset();  // without a data sink: 1000 and 2 decimals
    index->m_lPrevClose = 5000;
    page->ChangeStock(index);
    EXPECT_FLOAT_EQ(page->CurrentFigure()->GetStartPrice(), 5.0f);
    EXPECT_EQ(page->CurrentFigure()->GetPriceDecimals(), 2);
}

TEST_F(GannPage, SwitchingBackReusesTheFirstSquareWithItsScaleAndPosition) {
    auto page = MakePage(CCutGannAnalysis::kSquareKind, index);
    CDrawGannBase* square = page->CurrentFigure();
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->GetContextMenuId(0, 0, 0), 26091);
    // Page Down (0x22) takes the scale from its initial 10 to 11 and Right (0x27) moves the offset
    // by 2. Both differ from the defaults, so a newly made square could not pass the checks at the
    // end.
    page->OnPageKey(0x22, 0, 0);
    page->OnPageKey(0x27, 0, 0);
    tipHost.GetPageRequest().m_lKind = CCutGannAnalysis::kHexagonKind;
    page->ChangeStock(index);
    ASSERT_NE(page->CurrentFigure(), square);
    EXPECT_EQ(page->CurrentFigure()->GetContextMenuId(0, 0, 0), 26090);
    EXPECT_STREQ(page->GetName().GetString(), "[江恩六角]");
    tipHost.GetPageRequest().m_lKind = CCutGannAnalysis::kSquareKind;
    page->ChangeStock(index);
    EXPECT_EQ(page->CurrentFigure(), square);
    EXPECT_EQ(square->GetZoom(), 11);
    EXPECT_EQ(square->GetOffset(), CPoint(2, 0));
    EXPECT_EQ(page->GetFigures().size(), 2u) << "each figure is made once";
}

TEST_F(GannPage, TheScaleStaysBetweenFiveAndTwentyAndEndAndHomeReset) {
    auto page = MakePage(CCutGannAnalysis::kSquareKind, index);
    CDrawGannBase* figure = page->CurrentFigure();
    // Five presses of Page Up lead from 10 to the lower limit 5; the sixth changes nothing but
    // must still return 1.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(page->OnPageKey(0x21, 0, 0), 1);
    EXPECT_EQ(figure->GetZoom(), 5);
    // Fifteen presses of Page Down lead from 5 to 20, and the other five must leave it there.
    for (int i = 0; i < 20; ++i) page->OnPageKey(0x22, 0, 0);
    EXPECT_EQ(figure->GetZoom(), 20);
    // Down adds 2 to y and Left takes 2 from x. End then resets only the scale, Home the position.
    page->OnPageKey(0x28, 0, 0);
    page->OnPageKey(0x25, 0, 0);
    page->OnPageKey(0x23, 0, 0);
    EXPECT_EQ(figure->GetZoom(), 10);
    EXPECT_EQ(figure->GetOffset(), CPoint(-2, 2)) << "End keeps the position";
    page->OnPageKey(0x24, 0, 0);
    EXPECT_EQ(figure->GetOffset(), CPoint(0, 0));

    auto none = MakePage(0, index);
    EXPECT_EQ(none->CurrentFigure(), nullptr);
    EXPECT_EQ(none->OnPageKey(0x21, 0, 0), 0) << "no figure, nothing handled";
}

TEST_F(GannPage, ItSendsNoRequestOfItsOwnAndListsItsStock) {
    auto page = MakePage(CCutGannAnalysis::kSquareKind, index);
    RequestStockList codes;
    RequestPacketList packets;
    // No packet is built, yet the page's stock must still appear in the code list.
    EXPECT_TRUE(page->BuildRequests(1, codes, packets).empty());
    EXPECT_TRUE(packets.empty());
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]->m_code.GetCode(), CString("1A0001"));
}
