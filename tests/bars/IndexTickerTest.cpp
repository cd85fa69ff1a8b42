// The index tickers of the status bar: candidates, cell texts by market
// class, rotation and the painting of the cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bars/IndexStatusBar.h"
#include "bars/IndexTickerTable.h"
#include "app/Environment.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

// One market of one kind whose prices have three decimals.
void AddPricedMarket(uint16_t type, uint16_t kind, const std::vector<MarketCodeRecord>& codes) {
    // The kind starts at code 0 and spans the whole list; with exponent 3 a stored 2156480 means
    // 2156.480.
    MarketKindInfo info = MakeKind("指数", kind, 0, static_cast<int16_t>(codes.size()));
    info.m_nPriceExponent = 3;
    // A failed ASSERT leaves only this helper, so SetUp would carry on without the market.
    ASSERT_EQ(1, Apply(BuildSection(type, 20240105, {info}, codes), static_cast<int>(codes.size())));
}

IndexQuote Quote(int32_t last, float amount) {
    IndexQuote quote;
    quote.last = last;
    quote.amount = amount;
    return quote;
}

// The cells lie in one flat array, five to a ticker, so ticker 1 starts at index 5; they hold
// name, last price, change, percentage and turnover in that order.
std::vector<std::string> Texts(const IndexTickerTable& table, int ticker) {
    std::vector<std::string> out;
    for (int k = 0; k < 5; ++k) out.push_back(table.Cells()[static_cast<size_t>(5 * ticker + k)].text.str());
    return out;
}

// Every test starts with two Shanghai indices and one Shenzhen index. The last argument of
// MakeCode is the price that changes are measured from: 2156.48, 2000.00 and 2254.16.
class IndexTickerTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        // The table outlives a single fixture object, so one left over must go before this test
        // builds its own.
        DeleteIndexTickerTable();
        AddPricedMarket(0x1100, 0x1100,
                        {MakeCode(0x1100, "1A0001", "上证指数", 2156480), MakeCode(0x1100, "1A0002", "A股指数", 2000000)});
        AddPricedMarket(0x1200, 0x1200, {MakeCode(0x1200, "2A01", "深证成指", 2254160)});
        table = &CreateIndexTickerTable();
        std::vector<StockInfo*> list;
        table->CollectStocks(list);
        collected = list.size();
    }
    void TearDown() override {
        DeleteIndexTickerTable();
        MarketTest::TearDown();
    }
    IndexTickerTable* table = nullptr;
    size_t collected = 0;
};

}  // namespace

TEST_F(IndexTickerTest, MajorIndicesBecomeTheFirstCandidates) {
    // Shanghai, Shenzhen, the missing 1B0007, Shenzhen again.
    EXPECT_EQ(3u, collected);
    EXPECT_EQ(CString("1A0001"), table->Candidate(0, 0).stock.m_code.GetCode());
    // Trim removes the padding of a code shorter than six characters.
    EXPECT_EQ(CString("2A01"), table->Candidate(1, 0).stock.m_code.GetCode().Trim());
    EXPECT_TRUE(table->Candidate(2, 0).stock.m_code.GetCode().Trim().IsEmpty());
    table->ResetTickerCells(0);
    EXPECT_EQ((std::vector<std::string>{" 上证指数", "     —", "    —", "   —%", "    —"}), Texts(*table, 0));
}

TEST_F(IndexTickerTest, QuotesBecomeMarkedCellTexts) {
    const StockCode sh = Code(0x1100, "1A0001"), sz = Code(0x1200, "2A01");
    // 2148290 less 2156480 is -8190, shown as -8.19, and -8190 / 2156480 rounds to -0.38%. The
    // turnover is the amount divided by 1e6 with 亿 (1e8) behind it, so the amount counts in
    // hundreds: 1.5629732e9 becomes 1562.97亿.
    const IndexQuote fall = Quote(2148290, 1.5629732e9f);
    ASSERT_TRUE(table->UpdateTickerQuote(&sh, &fall));
    EXPECT_EQ((std::vector<std::string>{" 沪", "-2148.29 ", "-8.19", "-0.38%", " 1562.97亿"}), Texts(*table, 0));
    EXPECT_TRUE(table->Cells()[2].arrow);
    const IndexQuote rise = Quote(2261600, 1.6509720e9f);
    ASSERT_TRUE(table->UpdateTickerQuote(&sz, &rise));
    EXPECT_EQ((std::vector<std::string>{" 深", "+2261.60 ", "+7.44", "+0.33%", " 1650.97亿"}), Texts(*table, 1));
    // Unchanged, and no last value at all: no change and the empty text.
    const IndexQuote flat = Quote(2254160, 0);
    ASSERT_TRUE(table->UpdateTickerQuote(&sz, &flat));
    EXPECT_EQ("=2254.16 ", Texts(*table, 1)[1]);
    EXPECT_EQ("=0.00", Texts(*table, 1)[2]);
    // Both texts are compared from their second character on, so the leading mark of the cell
    // plays no part.
    EXPECT_EQ(GetEmptyValueText().Mid(1).str(), Texts(*table, 1)[3].substr(1));
    // Without a quote the stored one is used again.
    ASSERT_TRUE(table->UpdateTickerQuote(&sh, nullptr));
    EXPECT_EQ("-2148.29 ", Texts(*table, 0)[1]);
    // Codes that are no candidate, unknown or of market 0 change nothing.
    const StockCode unknown = Code(0x1100, "1A0009"), none = Code(0, "1A0001");
    EXPECT_FALSE(table->UpdateTickerQuote(&unknown, &rise));
    EXPECT_FALSE(table->UpdateTickerQuote(&none, &rise));
    EXPECT_FALSE(table->UpdateTickerQuote(nullptr, &rise));
}

TEST_F(IndexTickerTest, ForeignExchangeDecimalsFollowTheValueAndOtherClassesShowNoTurnover) {
    AddPricedMarket(0x8100, 0x8100, {MakeCode(0x8100, "USDCNY", "美元", 7000)});
    const StockCode fxCode = Code(0x8100, "USDCNY");
    const StockInfo* fx = FindStock(&fxCode, false);
    ASSERT_NE(nullptr, fx);
    table->SetCandidate(0, 0, fx);
    const StockCode code = fx->m_code;
    // Five digits are shown whatever the market's three decimals: 12345600 stands for 12345.6 and
    // rounds to 12346, while 7200 gains a fourth decimal as 7.2000. Each value lies above the base
    // of 7000, hence the plus signs.
    const struct {
        int32_t last;
        const char* text;
    } cases[] = {{12345600, "+12346 "}, {1234500, "+1234.5 "}, {123400, "+123.40 "}, {12300, "+12.300 "},
                 {7200, "+7.2000 "}};
    for (const auto& c : cases) {
        const IndexQuote quote = Quote(c.last, 5e4f);
        ASSERT_TRUE(table->UpdateTickerQuote(&code, &quote));
        EXPECT_EQ(c.text, Texts(*table, 0)[1]);
        EXPECT_EQ(" ", Texts(*table, 0)[4]);
        EXPECT_EQ(" 美元", Texts(*table, 0)[0]);
    }
}

TEST_F(IndexTickerTest, RotationShowsTheNextCandidateOfEveryTicker) {
    const StockCode aCode = Code(0x1100, "1A0002");
    const StockInfo* shares = FindStock(&aCode, false);
    ASSERT_NE(nullptr, shares);
    table->SetCandidate(0, 1, shares);
    table->ResetTickerCells(0);
    const IndexQuote quote = Quote(2010000, 0);
    // A quote for the candidate that is not on show is accepted as well. Its price appears after
    // Rotate, as +2010.00 because 2010000 is above the base of 2000000.
    ASSERT_TRUE(table->UpdateTickerQuote(&aCode, &quote));
    const StockCode sh = Code(0x1100, "1A0001");
    const IndexQuote fall = Quote(2148290, 0);
    ASSERT_TRUE(table->UpdateTickerQuote(&sh, &fall));
    EXPECT_EQ("-2148.29 ", Texts(*table, 0)[1]);
    table->Rotate();
    EXPECT_EQ(1, table->Current());
    EXPECT_EQ("+2010.00 ", Texts(*table, 0)[1]);  // ticker 1 has no second candidate: unchanged
    EXPECT_EQ("     —", Texts(*table, 1)[1]);
    // With the call above this makes six rotations, which return to 0 for a cycle of two, three or
    // six.
    for (int i = 0; i < 5; ++i) table->Rotate();
    EXPECT_EQ(0, table->Current());
}

TEST_F(IndexTickerTest, PaintingDrawsTwoTickersWithoutMarkersOrPercentCells) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    const StockCode sh = Code(0x1100, "1A0001"), sz = Code(0x1200, "2A01");
    const IndexQuote fall = Quote(2148290, 1e9f), rise = Quote(2261600, 1e9f);
    table->UpdateTickerQuote(&sh, &fall);
    table->UpdateTickerQuote(&sz, &rise);
    CIndexStatusBar bar;  // no window: painting needs none
    CRecordingDC dc(800, 20);
    EXPECT_TRUE(bar.PaintTickerCells(&dc, CRect(0, 0, 800, 20), false));
    std::vector<DcRecord> texts = dc.CallsOf("DrawText");
    // Two tickers draw four cells each, so index 2 is the first ticker's change and index 6 the
    // second's. The leading mark is dropped, and the change gets a triangle instead: green for a
    // fall, red for a rise.
    ASSERT_EQ(8u, texts.size());
    EXPECT_EQ(CString("沪"), texts[0].text);
    EXPECT_EQ(CString("2148.29 "), texts[1].text);
    EXPECT_EQ(CString("▼8.19"), texts[2].text);
    EXPECT_EQ(RGB(0, 128, 0), texts[2].textColor);
    EXPECT_EQ(CString("▲7.44"), texts[6].text);
    EXPECT_EQ(RGB(255, 0, 0), texts[6].textColor);
    EXPECT_EQ(3, texts[0].args[0]);
    EXPECT_GT(bar.TickerEnd(1), bar.TickerEnd(0));
    // With the third ticker hidden, the later end positions equal that of the last ticker drawn.
    EXPECT_EQ(bar.TickerEnd(1), bar.TickerEnd(3));
    // Painting for the scrolling ticker stores nothing; a third ticker adds
    // its four cells.
    const int end = bar.TickerEnd(3);
    table->m_showThird = true;
    // The eight earlier calls would otherwise be counted too, giving 20 instead of 12.
    dc.ClearRecords();
    EXPECT_FALSE(bar.PaintTickerCells(&dc, CRect(100, 0, 900, 20), true));
    EXPECT_EQ(12u, dc.CallsOf("DrawText").size());
    EXPECT_EQ(end, bar.TickerEnd(3));
}
