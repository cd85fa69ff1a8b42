// A chart host, a frame data sink and markets with trading sessions
// 09:30-11:30 and 13:00-15:00 (241 slots), for the intraday page's tests;
// builders of its answers and pushes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "app/RequestSerial.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/pages/CutStockTrend.h"
#include "data/MarketRegistry.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/MessageBox.h"
#include "tests/chart/TestPageView.h"
#include "tests/data/MarketFixtures.h"

namespace trendtest {

using Records = std::vector<std::pair<int32_t, uint32_t>>;  // price, cumulative volume

inline void Put32(std::vector<BYTE>& b, int offset, int32_t v) { std::memcpy(b.data() + offset, &v, 4); }
inline void Put16(std::vector<BYTE>& b, int offset, int16_t v) { std::memcpy(b.data() + offset, &v, 2); }

// The 20-byte answer head: type, current serial, key, code, 16-bit count.
inline std::vector<BYTE> Head(WORD type, DWORD key, const StockCode& code, int size, int16_t count) {
    std::vector<BYTE> b(static_cast<size_t>(size), 0);
    std::memcpy(b.data(), &type, 2);
    b[2] = static_cast<BYTE>(NextRequestSerial(0));
    std::memcpy(b.data() + 4, &key, 4);
    std::memcpy(b.data() + 8, &code, 8);
    Put16(b, 16, count);
    return b;
}

// A trend of the day (0x0E06, 0x0301, 0x0302): body previous close, high
// and low, records at 156 (or extra bytes before them).
inline std::vector<BYTE> TrendAnswer(WORD type, DWORD key, const StockCode& code, const Records& records,
                                     int32_t prevClose, int extraBytes = 0, int16_t declared = -1) {
    const int n = static_cast<int>(records.size());
    std::vector<BYTE> b = Head(type, key, code, 156 + extraBytes + 8 * n, declared < 0 ? static_cast<int16_t>(n) : declared);
    Put32(b, 44, prevClose);
    for (int i = 0; i < n; ++i) {
        Put32(b, 156 + extraBytes + 8 * i, records[i].first);
        Put32(b, 156 + extraBytes + 8 * i + 4, static_cast<int32_t>(records[i].second));
    }
    return b;
}

// A day's trend (0x0304): date, previous close, 20-byte records at 140
// (price, cumulative volume).
inline std::vector<BYTE> DayAnswer(const StockCode& code, DWORD key, int date, int prevClose, const Records& records) {
    const int n = static_cast<int>(records.size());
    std::vector<BYTE> b = Head(0x0304, key, code, 140 + 20 * n, 0);
    Put32(b, 16, date);
    Put32(b, 20, prevClose);
    Put16(b, 136, static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i) {
        Put32(b, 140 + 20 * i, records[i].first);
        Put32(b, 140 + 20 * i + 4, static_cast<int32_t>(records[i].second));
    }
    return b;
}

// A real-time push 0x0A01 with one record: minute index, last price,
// cumulative volume, optional holdings; the body sized for the market.
inline std::vector<BYTE> RealTimePush(const StockCode& code, int minute, int32_t last, uint32_t total,
                                      int32_t holdings = 0) {
    const int body = RealtimeBodySize(code);
    std::vector<BYTE> b(static_cast<size_t>(20 + 32 + body), 0);
    const WORD type = 0x0A01;
    std::memcpy(b.data(), &type, 2);
    Put32(b, 16, 1);
    std::memcpy(b.data() + 20, &code, 8);
    Put16(b, 28, static_cast<int16_t>(minute));
    Put32(b, 52 + 12, last);
    Put32(b, 52 + 16, static_cast<int32_t>(total));
    if (body >= 24) Put32(b, 52 + 20, holdings);
    return b;
}

inline CommNotify Notify(const std::vector<BYTE>& b) {
    CommNotify n;
    n.m_state = 4;
    n.m_pData = b.data();
    n.m_dwTotal = n.m_dwReceived = static_cast<DWORD>(b.size());
    return n;
}

// The page the intraday figures read: a fixed scale state, 30-minute grid.
struct TrendOwnerPage : CVqDrawObj, ITrendPage {
    double value = 0.0;
    BYTE mode = 0;
    double* TrendScaleValue() override { return &value; }
    BYTE* TrendScaleMode() override { return &mode; }
    DWORD TrendPageState() const override { return 0; }
    const StockInfo* TrendStock() const override { return nullptr; }
    int TrendPriceUnit() const override { return 1000; }
    int TrendGridStep() const override { return 30; }
    CString TrendSlotText(int, int) override { return CString(); }
    int DrawTrendTitle(CChartPainter*) override { return 0; }
};

class TrendFixture : public marketfixtures::MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        sink = std::make_unique<CFrameDataSinkBase>();
        DiscardPendingRequests();
        CDrawTStockTrend::ResetSavedScaleMode();
        CDrawTOverlayTrend::ClearSelection();
    }
    void TearDown() override {
        DiscardPendingRequests();
        sink.reset();
        MarketTest::TearDown();
    }
    // A market of one kind with the two sessions (240 trading minutes unless given).
    MarketInfo* AddTradingMarket(uint16_t type, const std::vector<MarketCodeRecord>& codes, int minutes = 240) {
        MarketKindInfo kind = marketfixtures::MakeKind("K", static_cast<uint16_t>(type | 1), 0,
                                                       static_cast<int16_t>(codes.size()));
        kind.m_sessions[0][0] = 570;
        kind.m_sessions[0][1] = 690;
        kind.m_sessions[1][0] = 780;
        kind.m_sessions[1][1] = 900;
        kind.m_nTradingMinutes = static_cast<int16_t>(minutes);
        kind.m_nCloseIndex = static_cast<int16_t>(minutes);
        kind.m_nPriceUnit = 1000;
        kind.m_nDecimals = 2;
        const std::string s = marketfixtures::BuildSection(type, 20240105, {kind}, codes);
        MarketInfo* market = nullptr;
        EXPECT_EQ(1, marketfixtures::Apply(s, static_cast<int>(codes.size()), &market));
        return market;
    }
    // The stock of a market added before, with its previous close and five-day volume.
    StockInfo* Stock(uint16_t type, const char* code, int32_t prevClose, int32_t avgVolume5 = 0) {
        const StockCode c = marketfixtures::Code(type, code);
        StockInfo* stock = FindStock(&c, false);
        EXPECT_NE(stock, nullptr);
        if (stock) {
            stock->m_lPrevClose = prevClose;
            stock->m_lAvgVolume5 = avgVolume5;
        }
        return stock;
    }
    // One market per class used by the tests.
    void AddMarkets(int futuresMinutes = 240) {
        AddTradingMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "A"), marketfixtures::MakeCode(0x1101, "600001", "B"),
                                  marketfixtures::MakeCode(0x1101, "600002", "C"), marketfixtures::MakeCode(0x1101, "600003", "D"),
                                  marketfixtures::MakeCode(0x1101, "600004", "E")});
        AddTradingMarket(0x4100, {marketfixtures::MakeCode(0x4101, "IF01", "F")}, futuresMinutes);
        AddTradingMarket(0x8100, {marketfixtures::MakeCode(0x8101, "EURUSD", "X")});
        AddTradingMarket(0x2100, {marketfixtures::MakeCode(0x2101, "00700", "H")});
    }
    std::unique_ptr<CCutStockTrend> Page(const StockInfo* stock, DWORD kind = trendstate::kPage) {
        auto page = std::make_unique<CCutStockTrend>(CRect(), &host, stock, kind);
        page->OnInitialUpdate(&host, 1);
        page->Resize(CRect(0, 0, 600, 400), &host, 0);
        return page;
    }
    void Deliver(CCutStockTrend& page, const std::vector<BYTE>& answer) {
        const CommNotify n = Notify(answer);
        page.OnData(&n, &host);
    }

    charttest::TestPageView host;
    std::unique_ptr<CFrameDataSinkBase> sink;
    MessageBoxRecorder boxes;
};

// The markets of every class with 600000 (previous close 10.000, five-day
// volume 24000), 600001 (5.000) and the futures IF01 (3.000).
class TrendStocksFixture : public TrendFixture {
protected:
    void SetUp() override {
        TrendFixture::SetUp();
        AddMarkets();
        a = Stock(0x1101, "600000", 10000, 24000);
        b = Stock(0x1101, "600001", 5000);
        futures = Stock(0x4101, "IF01", 3000);
    }
    StockInfo* a = nullptr;
    StockInfo* b = nullptr;
    StockInfo* futures = nullptr;
};

}  // namespace trendtest
