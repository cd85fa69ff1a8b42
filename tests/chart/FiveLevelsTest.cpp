// The five-level panel: its rows, the figures it formats from a real-time
// record, the basket layout and which answers it takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "app/Environment.h"
#include "app/RequestSerial.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/panels/DrawRBuySellLevels.h"
#include "chart/panels/DrawRStockBSTen.h"
#include "chart/panels/HistoryPrevClose.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "tests/chart/TestPageView.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace marketfixtures;
using namespace quotepanels;

class FiveLevelsTest : public QuotePanelTest {
protected:
    std::unique_ptr<CDrawRBuySellLevels> Panel(int kind, StockInfo* s = nullptr) {
        auto panel = std::make_unique<CDrawRBuySellLevels>(&host, kind);
        panel->m_rect = CRect(0, 0, 200, 400);
        panel->BuildTable(&host);
        panel->SetStock(s ? s : &stock, 1, &host);
        return panel;
    }
};

TEST_F(FiveLevelsTest, StockRecordFillsEveryFigureBesideItsLabel) {
    auto panel = Panel(CDrawRBuySellLevels::kStock);
    ASSERT_EQ(panel->m_nRows, 18);
    Feed(*panel, Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, Quote{})));
    const int right = panel->m_nRows;
    struct Case {
        int row;
        const char* text;
    } cases[] = {
        {0, "+71.43%"},       {right, "+5"},        // 委比, 委差 (600 - 100 shares, per 100)
        {5, "+10.50"},        {6, "+10.49"},        // 卖①, 买①
        {11, "+10.50"},       {12, "+0.50"},        // 成交, 涨跌
        {13, "+5.00%"},       {14, " 12.34万"},     // 幅度, 总手
        {16, "+5"},           {17, " 3000"},        // 现手, 外盘
        {right + 5, "+1"},    {right + 6, "+3"},  // sell ① and buy ① volumes
        {right + 12, " 10.00"}, {right + 13, "+10.60"}, {right + 14, "-9.90"},
        {right + 16, " 1.23亿"}, {right + 17, " 2000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Cell(*panel, c.row), c.text) << "row " << c.row;
    EXPECT_EQ(Cell(*panel, 15), GetEmptyValueText());  // no finance record
}

TEST_F(FiveLevelsTest, FiguresWithoutTheirInputsShowTheEmptyValue) {
    auto panel = Panel(CDrawRBuySellLevels::kStock);
    Quote q;
    q.price = 0;
    q.volume = 123400;  // 1234 lots: whole
    for (auto& level : q.buy) level[1] = 0;
    for (auto& level : q.sell) level[1] = 0;
    Feed(*panel, Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, q)));
    const CString empty = GetEmptyValueText();
    EXPECT_EQ(Cell(*panel, 0), empty);
    EXPECT_EQ(Cell(*panel, 12), empty);
    EXPECT_EQ(Cell(*panel, 13), empty);
    EXPECT_EQ(Cell(*panel, 14), " 1234");
    EXPECT_EQ(Cell(*panel, panel->m_nRows + 15), empty);  // no average volume
}

// Both order-book panels read a level in lots the same way: an odd lot (50
// shares) reads 0, only an empty level shows the placeholder.
TEST_F(FiveLevelsTest, ALevelBelowOneLotReadsZeroOnBothOrderBookPanels) {
    Quote q;
    q.sell[0][1] = 50;  // sell 1
    q.buy[0][1] = 0;    // buy 1
    const std::vector<BYTE> answer = Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, q));
    auto five = Panel(CDrawRBuySellLevels::kStock);
    Feed(*five, answer);
    CDrawRStockBSTen ten(CRect(0, 0, 200, 400), 0);
    ten.SetHost(&host);
    ten.BuildTable(&host);
    ten.SetStock(&stock, 1, &host);
    Feed(ten, answer);
    CString tenSell, tenBuy;
    ten.GetCellTextAt(1, 9, tenSell);
    ten.GetCellTextAt(1, 10, tenBuy);
    const int right = five->m_nRows;
    EXPECT_EQ(Cell(*five, right + 5), "+0");
    EXPECT_EQ(tenSell, "+0");
    EXPECT_EQ(Cell(*five, right + 6), GetEmptyValueText());
    EXPECT_EQ(tenBuy, GetEmptyValueText());
}

// A press on a level price or on 成交 hands the host the click record (the
// stock record and the shown price); labels' other figures, volumes and
// empty prices hand nothing, and the press itself is never taken.
class ClickHost : public charttest::TestPageView {
public:
    int OnPageCommand(UINT code, void* parameter) override {
        if (code == kPriceClickCommand) clicks.push_back(*static_cast<const PriceClickRecord*>(parameter));
        return 1;
    }
    std::vector<PriceClickRecord> clicks;
};

TEST_F(FiveLevelsTest, APressOnAPriceHandsTheHostTheClickRecord) {
    ClickHost clickHost;
    CDrawRBuySellLevels panel(&clickHost, CDrawRBuySellLevels::kStock);
    panel.m_rect = CRect(0, 0, 200, 400);
    panel.BuildTable(&clickHost);
    panel.SetStock(&stock, 1, &clickHost);
    Quote q;
    q.buy[4][0] = 0;  // buy ⑤ without a price
    q.buy[4][1] = 0;
    Feed(panel, Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, q)));
    ASSERT_EQ(Cell(panel, 10), GetEmptyValueText());
    const int right = panel.m_nRows;
    struct Case {
        int row;
        float price;  // 0: nothing handed over
    } cases[] = {{5, 10.50f}, {6, 10.49f}, {11, 10.50f}, {0, 0}, {10, 0}, {12, 0}, {right + 5, 0}};
    for (const Case& c : cases) {
        clickHost.clicks.clear();
        CRect cell;
        ASSERT_TRUE(panel.GetCellRect(0, c.row, cell)) << c.row;
        EXPECT_EQ(panel.OnLButtonDown(MK_LBUTTON, cell.CenterPoint().x, cell.CenterPoint().y, 0), 0);
        if (c.price == 0) {
            EXPECT_TRUE(clickHost.clicks.empty()) << "row " << c.row;
            continue;
        }
        ASSERT_EQ(clickHost.clicks.size(), 1u) << "row " << c.row;
        const PriceClickRecord& click = clickHost.clicks[0];
        const auto* bytes = reinterpret_cast<const uint8_t*>(&click);
        EXPECT_EQ(bytes[0], 4);
        StockCode code;
        std::memcpy(&code, bytes + 5, sizeof code);
        EXPECT_EQ(std::memcmp(&code, &stock.m_code, sizeof code), 0);
        EXPECT_FLOAT_EQ(click.m_fPrice, c.price) << "row " << c.row;
    }
    auto etf = Panel(CDrawRBuySellLevels::kEtf);
    EXPECT_FALSE(etf->IsPriceCell(1)) << "the basket layout has no clickable price";
}

TEST_F(FiveLevelsTest, LayoutKindsChooseTheirRows) {
    auto bond = Panel(CDrawRBuySellLevels::kBond);
    EXPECT_EQ(bond->m_nRows, 17);
    EXPECT_EQ(bond->m_nDataRows, 34);
    for (int i = 0; i < bond->m_arrRowLayouts.GetSize(); ++i) {
        EXPECT_STRNE(bond->m_arrRowLayouts.GetAt(i)->caption, "现手");
        EXPECT_STRNE(bond->m_arrRowLayouts.GetAt(i)->caption, " 总额");
    }
    auto fund = Panel(CDrawRBuySellLevels::kFund);
    EXPECT_STREQ(fund->m_arrRowLayouts.GetAt(15)->caption, "净值");
    EXPECT_STREQ(fund->m_arrRowLayouts.GetAt(17)->caption, "累计净值");
    auto etf = Panel(CDrawRBuySellLevels::kEtf);
    EXPECT_EQ(etf->m_nRows, 21);
    EXPECT_STREQ(etf->m_arrRowLayouts.GetAt(0)->caption, "股票卖⑤");
    EXPECT_STREQ(etf->m_arrRowLayouts.GetAt(20)->caption, "成交");
    EXPECT_STREQ(etf->m_arrRowLayouts.GetAt(41)->caption, " IOPV");
    EXPECT_TRUE(etf->IsKindOf(RUNTIME_CLASS(CDrawRTable)));
    EXPECT_EQ(etf->GetName(), "[个股-右小图基本信息]");
}

// A 0x0307 basket answer: fund body and IOPV in thousandths.
std::vector<BYTE> Basket(const StockCode& code) {
    std::vector<BYTE> r(kEtfQuoteRecordSize, 0);
    StoreUnaligned<uint16_t>(&r[0], 0x0307);
    r[2] = 5;
    std::memcpy(&r[8], &code, 8);
    StoreUnaligned<int32_t>(&r[40 + 12], 3);           // fund price 3 -> 3000
    StoreUnaligned<int32_t>(&r[40 + 24], 2);           // fund buy ① 2 -> 2000
    StoreUnaligned<int32_t>(&r[40 + 28], 500);
    StoreUnaligned<int32_t>(&r[152], 2950);            // basket buy ①, unscaled
    StoreUnaligned<int32_t>(&r[264], 3);               // IOPV
    return r;
}

TEST_F(FiveLevelsTest, BasketAnswerFillsFortyTwoCellsOnlyForAFund) {
    StockInfo fund;
    fund.m_code = Code(kEtfType, "510050");
    fund.m_lPrevClose = 3;  // x 1000 like the basket's thousandths
    auto panel = Panel(CDrawRBuySellLevels::kEtf, &fund);
    Feed(*panel, Basket(fund.m_code));
    int filled = 0;
    for (int i = 0; i < panel->GetCellCount(); ++i) filled += panel->m_arrCellTexts[static_cast<size_t>(i)].IsEmpty() ? 0 : 1;
    EXPECT_EQ(filled, 42);
    EXPECT_EQ(Cell(*panel, 20), " 30.00");   // fund price
    EXPECT_EQ(Cell(*panel, 5), "-20.00");    // fund buy ①
    EXPECT_EQ(Cell(*panel, 14), "-29.50");   // basket buy ①
    EXPECT_EQ(Cell(*panel, 41), " 30.00");   // IOPV

    auto stockPanel = Panel(CDrawRBuySellLevels::kEtf);  // not a fund code
    Feed(*stockPanel, Basket(stock.m_code));
    for (const CString& text : stockPanel->m_arrCellTexts) EXPECT_TRUE(text.IsEmpty());
}

// The basket answer passes the quote rule and its thousandths are made
// whole without overflow: a fund body with its price above its high, or a
// price or IOPV whose whole value passes 32 bits, leaves the last good
// figures.
TEST_F(FiveLevelsTest, ABasketTheRuleOrThe32BitsRefuseLeavesTheLastGoodFigures) {
    StockInfo fund;
    fund.m_code = Code(kEtfType, "510050");
    fund.m_lPrevClose = 3;
    auto panel = Panel(CDrawRBuySellLevels::kEtf, &fund);
    Feed(*panel, Basket(fund.m_code));
    ASSERT_EQ(Cell(*panel, 20), " 30.00");
    const auto at = [](int offset, int32_t value) {
        return [=](std::vector<BYTE>& r) { StoreUnaligned<int32_t>(&r[static_cast<size_t>(offset)], value); };
    };
    const struct {
        const char* what;
        std::function<void(std::vector<BYTE>&)> spoil;
    } cases[] = {
        {"a price above the high", [](std::vector<BYTE>& r) {
             StoreUnaligned<int32_t>(&r[40 + 4], 4);   // high
             StoreUnaligned<int32_t>(&r[40 + 12], 5);  // price
         }},
        {"whole price passes 32 bits", at(40 + 12, 3000000)},
        {"whole level passes 32 bits", at(40 + 24, 2200000)},
        {"whole IOPV passes 32 bits", at(264, 2200000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> wild = Basket(fund.m_code);
        c.spoil(wild);
        Feed(*panel, wild);
        EXPECT_EQ(Cell(*panel, 20), " 30.00");
        EXPECT_EQ(Cell(*panel, 5), "-20.00");
        EXPECT_EQ(Cell(*panel, 41), " 30.00");
    }
}

TEST_F(FiveLevelsTest, PlainRecordOnTheBasketLayoutLeavesTheBasketEmpty) {
    StockInfo fund;
    fund.m_code = Code(kEtfType, "510050");
    fund.m_lPrevClose = 3000;
    auto panel = Panel(CDrawRBuySellLevels::kEtf, &fund);
    // A day around 30.00: its prices in order and an amount its volume fits.
    Quote q;
    q.open = 3000, q.high = 3060, q.low = 2990, q.price = 3050;
    q.amount = 375000000.0f;
    q.buy[0][0] = 3040, q.buy[1][0] = 3039, q.buy[2][0] = 3038;
    q.sell[0][0] = 3050;
    Feed(*panel, Answer(0x0201, 5, fund.m_code, 1, Record(fund.m_code, q)));
    EXPECT_EQ(Cell(*panel, 20), "+30.50");  // unscaled
    EXPECT_EQ(Cell(*panel, 5), "+30.40");
    EXPECT_EQ(Cell(*panel, 0), GetEmptyValueText());   // basket sell ⑤
    EXPECT_EQ(Cell(*panel, 41), GetEmptyValueText());  // IOPV
}

TEST_F(FiveLevelsTest, AnswersOfAnotherSerialOrStockChangeNothing) {
    auto panel = Panel(CDrawRBuySellLevels::kStock);
    Feed(*panel, Answer(0x0201, 6, stock.m_code, 1, Record(stock.m_code, Quote{})));
    Feed(*panel, Answer(0x0201, 5, other, 1, Record(other, Quote{})));
    // The ten-level mend applies here too: a record of another stock in
    // the panel's answer is not taken.
    Feed(*panel, Answer(0x0201, 5, stock.m_code, 1, Record(other, Quote{})));
    // A record count the packet cannot hold.
    auto truncated = Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, Quote{}));
    truncated.resize(truncated.size() - 1);
    Feed(*panel, truncated);
    for (const CString& text : panel->m_arrCellTexts) EXPECT_TRUE(text.IsEmpty());

    // A push always passes the serial test.
    std::vector<BYTE> push = Answer(0x0A01, 99, StockCode{}, 1, Record(stock.m_code, Quote{}));
    StoreUnaligned<int32_t>(&push[16], 1);
    Feed(*panel, push);
    EXPECT_EQ(Cell(*panel, 11), "+10.50");
}

// Every answer that carries the panel's quote: a sound record fills it, a
// wild one (prices out of order, far outside any day) is stepped over and
// the panel keeps its last good figures.
TEST_F(FiveLevelsTest, AWildRecordOnAnyQuoteAnswerLeavesTheLastGoodFigures) {
    const auto push = [&](const Quote& q) {
        std::vector<BYTE> a = Answer(0x0A01, 0, StockCode{}, 1, Record(stock.m_code, q));
        StoreUnaligned<int32_t>(&a[16], 1);
        return a;
    };
    const auto snapshot = [&](const Quote& q) { return Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, q)); };
    // The head's code and count, then the common record and the body.
    const auto trend = [&](WORD type) {
        return [this, type](const Quote& q) {
            const std::vector<BYTE> r = Record(stock.m_code, q);
            return Answer(type, 5, stock.m_code, 1, std::vector<BYTE>(r.begin() + 8, r.end()));
        };
    };
    // The record from offset 8 (its code is the head's), then the tick count.
    const auto ticks = [&](const Quote& q) {
        std::vector<BYTE> a(8, 0);
        StoreUnaligned<uint16_t>(&a[0], 0x0305);
        a[2] = 5;
        const std::vector<BYTE> r = Record(stock.m_code, q);
        a.insert(a.end(), r.begin(), r.end());
        a.resize(156, 0);
        return a;
    };
    const struct {
        const char* road;
        std::function<std::vector<BYTE>(const Quote&)> answer;
    } roads[] = {{"push", push}, {"snapshot", snapshot}, {"day trend", trend(0x0301)},
                 {"trend", trend(0x0E06)}, {"ticks", ticks}};
    Quote wild;
    wild.open = 1351685520, wild.high = 619187050, wild.low = 1003823350, wild.price = 1669104990;
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        auto panel = Panel(CDrawRBuySellLevels::kStock);
        const int right = panel->m_nRows;
        Feed(*panel, r.answer(Quote{}));
        ASSERT_EQ(Cell(*panel, 11), "+10.50") << "a sound record is taken";
        Feed(*panel, r.answer(wild));
        EXPECT_EQ(Cell(*panel, 11), "+10.50");
        EXPECT_EQ(Cell(*panel, right + 13), "+10.60") << "the high";
    }
}

TEST_F(FiveLevelsTest, DayTrendAnswerIsTakenForTheTradingDateOrInHistoryMode) {
    auto panel = Panel(CDrawRBuySellLevels::kStock);
    auto trend = [&](int32_t date, int32_t prevClose) {
        const std::vector<BYTE> record = Record(stock.m_code, Quote{});
        std::vector<BYTE> a = Answer(0x0304, 5, stock.m_code, 0, {});
        a.resize(138, 0);
        StoreUnaligned<int32_t>(&a[16], date);
        StoreUnaligned<int32_t>(&a[20], prevClose);
        std::memcpy(&a[24], &record[32], 112);
        StoreUnaligned<uint16_t>(&a[136], 120);
        return a;
    };
    SetHistoryPrevClose(0);
    Feed(*panel, trend(20240104, 1040));
    EXPECT_TRUE(Cell(*panel, 11).IsEmpty());
    EXPECT_EQ(GetHistoryPrevClose(), 0);
    Feed(*panel, trend(kTradingDate, 1040));
    EXPECT_EQ(Cell(*panel, 12), "+0.10");
    EXPECT_EQ(GetHistoryPrevClose(), 1040);
    panel->SetState(0x800000);
    Feed(*panel, trend(20240104, 1100));
    EXPECT_EQ(Cell(*panel, 12), "-0.50");
    EXPECT_EQ(GetHistoryPrevClose(), 1100);
}

}  // namespace

namespace {

TEST_F(FiveLevelsTest, PaintsLabelsAndColouredFiguresOffScreen) {
    auto panel = Panel(CDrawRBuySellLevels::kStock);
    Feed(*panel, Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, Quote{})));
    CRecordingDC dc(panel->m_rect.Width() + 10, panel->m_rect.Height() + 10);
    dc.FillSolidRect(0, 0, panel->m_rect.Width() + 10, panel->m_rect.Height() + 10, 0);
    panel->DrawContent(&dc, 0);
    const auto texts = dc.CallsOf("DrawText");
    auto find = [&](const char* text) -> const DcRecord* {
        for (const DcRecord& call : texts) {
            if (call.text == text) return &call;
        }
        return nullptr;
    };
    ASSERT_NE(find("成交"), nullptr);
    ASSERT_NE(find("委比"), nullptr);
    const DcRecord* price = find("10.50");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->textColor, *EnvColour(9));
    const DcRecord* ratio = find("71.43%");  // a signed row drops only a "+"
    ASSERT_NE(ratio, nullptr);
    // The figure's pixels are really there, right of the labels.
    const ImageData image = dc.GetImageData();
    int up = 0;
    for (int y = price->args[1]; y < price->args[3]; ++y) {
        for (int x = price->args[0]; x < price->args[2]; ++x) up += image.ColorAt(x, y) == *EnvColour(9) ? 1 : 0;
    }
    EXPECT_GT(up, 0);
    // CORVEL_TEST_OUTPUT names a folder that keeps the picture.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string folder = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("quote-panels");
    EXPECT_TRUE(SaveImageDataToPng(image, (folder + "five-levels-600000.png").c_str()));
}

}  // namespace

namespace {

// A host whose current page is an intraday page holding a history day.
class TrendHost : public charttest::TestPageView {
public:
    void Show(CVqDrawObj* cut) { m_pCurrentCut = cut; }
};

TEST_F(FiveLevelsTest, DayTrendOfAnotherDayThanTheShownHistoryDayIsRefused) {
    TrendHost trendHost;
    CCutStockTrend page;
    IntradayDayHead day;
    day.date = 20240103;
    page.SetHistoryTrendDay(&day);
    trendHost.Show(&page);
    CDrawRBuySellLevels panel(&trendHost, CDrawRBuySellLevels::kStock);
    panel.m_rect = CRect(0, 0, 200, 400);
    panel.BuildTable(&trendHost);
    panel.SetStock(&stock, 1, &trendHost);
    panel.SetState(0x800000);
    auto trend = [&](int32_t date) {
        std::vector<BYTE> a = Answer(0x0304, 5, stock.m_code, 0, {});
        a.resize(138, 0);
        StoreUnaligned<int32_t>(&a[16], date);
        StoreUnaligned<int32_t>(&a[20], 1000);
        const std::vector<BYTE> record = Record(stock.m_code, Quote{});
        std::memcpy(&a[24], &record[32], 112);
        return a;
    };
    auto feed = [&](const std::vector<BYTE>& packet) {
        const CommNotify n = Notify(packet);
        panel.OnData(&n, &trendHost);
    };
    feed(trend(20240104));
    EXPECT_TRUE(Cell(panel, 11).IsEmpty());
    feed(trend(20240103));
    EXPECT_EQ(Cell(panel, 11), "+10.50");
    trendHost.Show(nullptr);
}

}  // namespace
