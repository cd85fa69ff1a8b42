// Live quotes on K-line pages of minutes, seconds and custom minute periods
// over a market with the sessions 9:30-11:30 and 13:00-15:00 on 2024-01-05.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/regions/CutTechAnalysis.h"
#include "chart/pages/KLineDates.h"
#include "IntradayPageFixture.h"

namespace {

std::vector<BYTE> Quote(int32_t last, uint32_t volume) {
    std::vector<BYTE> body(112, 0);
    for (int at : {0, 4, 8, 12}) std::memcpy(body.data() + at, &last, 4);
    std::memcpy(body.data() + 16, &volume, 4);
    return body;
}

// The tick record: its seconds within the minute.
std::vector<BYTE> Tick(uint16_t seconds) {
    std::vector<BYTE> common(24, 0);
    std::memcpy(common.data() + 2, &seconds, 2);
    return common;
}

class KLineLiveTest : public trendtest::TrendStocksFixture {
protected:
    CCutTechAnalysis& PageOn(int period, int kind = 0, int multiple = 0) {
        KLinePageArgs args;
        args.stock = a;
        args.host = &host;
        page = std::make_unique<CCutTechAnalysis>(args);
        page->m_nPeriodCode = period;
        page->m_nPeriodKind = kind;
        page->m_barRequest.m_wMultiple = static_cast<uint16_t>(multiple);
        page->m_pMainBuffer->m_dwLastTotalVolume = 1;
        return *page;
    }
    // The keys of the received bars after a quote at the minute offset.
    std::vector<uint32_t> After(int offset, uint16_t seconds = 0, uint32_t volume = 100) {
        CBarBuffer& buffer = *page->m_pMainBuffer;
        page->ApplyRealtimeRecord(buffer, Quote(10000, volume).data(), offset, &host, Tick(seconds).data());
        std::vector<uint32_t> keys;
        for (int i = 0; i < buffer.m_nSecondCount; ++i) keys.push_back(buffer.GetSecondBars()[i].m_dwDate);
        return keys;
    }
    std::unique_ptr<CCutTechAnalysis> page;
};

// The day bar takes the quote's open, high and low: a quote with any of
// them beyond the daily band (random bytes, thirty times the close) is
// dropped as one with such a last price is, and the bar keeps sane prices.
TEST_F(KLineLiveTest, ADayQuoteWithAnOpenHighOrLowNoTradeCanHaveIsDropped) {
    struct Case {
        const char* what;
        int offset;
        int32_t price;
        bool kept;
    } cases[] = {
        {"within the band", 4, 10500, true},
        {"a wild open", 0, 300000, false},
        {"a wild high", 4, 300000, false},
        {"a wild low", 8, 1, false},
        {"a negative high", 4, -2131711940, false},
    };
    for (const Case& c : cases) {
        PageOn(6);
        std::vector<BYTE> quote = Quote(10000, 100);
        std::memcpy(quote.data() + c.offset, &c.price, 4);
        CBarBuffer& buffer = *page->m_pMainBuffer;
        page->ApplyRealtimeRecord(buffer, quote.data(), 30, &host, Tick(0).data());
        ASSERT_EQ(buffer.m_nSecondCount, c.kept ? 1 : 0) << c.what;
        if (c.kept) {
            EXPECT_EQ(buffer.GetSecondBars()[0].m_nHigh, 10500) << c.what;
        }
    }
}

TEST_F(KLineLiveTest, FiveMinuteBarsEndAtTheirBoundary) {
    PageOn(2);
    const uint32_t at0940 = MakeMinuteDateKey(2024, 1, 5, 9, 40), at0945 = MakeMinuteDateKey(2024, 1, 5, 9, 45);
    EXPECT_EQ(After(7), (std::vector<uint32_t>{at0940}));
    EXPECT_EQ(After(10), (std::vector<uint32_t>{at0940, at0945}));
    EXPECT_EQ(After(11, 0, 200), (std::vector<uint32_t>{at0940, at0945}));
    EXPECT_EQ(page->m_pMainBuffer->GetSecondBars()[1].m_dwVolume, 100u / 100u) << "the volume since the last quote";
}

TEST_F(KLineLiveTest, TheTradingDayFollowsALastBarBeyondTheMarketsDate) {
    PageOn(2);
    const BarRecord monday{MakeMinuteDateKey(2024, 1, 8, 9, 35), 10000, 10000, 10000, 10000, 0, 0, 0, 0, 0};
    page->m_pMainBuffer->SetSecondBars(&monday, 1);
    page->m_pMainBuffer->m_nSecondCount = 1;
    EXPECT_EQ(After(7).back(), MakeMinuteDateKey(2024, 1, 8, 9, 40));
}

TEST_F(KLineLiveTest, SecondsBarsOfThirty) {
    PageOn(9, 2, 30);
    // 9:30:29 is in the bar ending 9:30:30, 9:30:30 starts the next.
    EXPECT_EQ(After(0, 29).size(), 1u);
    EXPECT_EQ(After(0, 29).size(), 1u);
    const auto keys = After(0, 30);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1], MakeSecondsDateKey(1, 5, 9, 30, 30));
}

TEST_F(KLineLiveTest, CustomMinuteBars) {
    PageOn(9, 1, 10);
    const uint32_t at0940 = MakeMinuteDateKey(2024, 1, 5, 9, 40);
    EXPECT_EQ(After(7), (std::vector<uint32_t>{at0940}));
    EXPECT_EQ(After(10), (std::vector<uint32_t>{at0940}));
    EXPECT_EQ(After(11), (std::vector<uint32_t>{at0940, MakeMinuteDateKey(2024, 1, 5, 9, 50)}));
    // Without a multiple the bar never ends.
    PageOn(9, 1, 0);
    After(7);
    EXPECT_EQ(After(40).size(), 1u);
}

}  // namespace
