// Builders of real-time records and answers, and a fixture with a small
// market (price unit 100, two decimals, trading date 20240105), a frame data
// sink and a page host, for the quote panel tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/RequestSerial.h"
#include "chart/panels/DrawRTable.h"
#include "frames/FrameDataSinkBase.h"
#include "platform/ByteReader.h"
#include "tests/chart/TestPageView.h"
#include "tests/data/MarketFixtures.h"

namespace quotepanels {

using namespace marketfixtures;

constexpr uint16_t kStockType = 0x1101;
constexpr uint16_t kEtfType = 0x1109;
constexpr int32_t kTradingDate = 20240105;

struct Quote {
    int32_t open = 1000, high = 1060, low = 990, price = 1050;
    uint32_t volume = 12340000;  // shares: 123400 lots
    float amount = 123456789.0f;
    int32_t buy[5][2] = {{1049, 300}, {1048, 200}, {1047, 100}, {0, 0}, {0, 0}};
    int32_t sell[5][2] = {{1050, 100}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    int16_t lot = 100;
    int32_t value = 0;
    uint16_t minutes = 120;
    int32_t current = 500, outer = 300000, inner = 200000;
};

// A real-time record: code, 24 bytes after it, the 112-byte stock body.
inline std::vector<BYTE> Record(const StockCode& code, const Quote& q) {
    std::vector<BYTE> r(32 + 112, 0);
    std::memcpy(r.data(), &code, 8);
    StoreUnaligned<uint16_t>(&r[8], q.minutes);
    StoreUnaligned<int32_t>(&r[12], q.current);
    StoreUnaligned<int32_t>(&r[16], q.outer);
    StoreUnaligned<int32_t>(&r[20], q.inner);
    BYTE* b = &r[32];
    StoreUnaligned<int32_t>(b + 0, q.open);
    StoreUnaligned<int32_t>(b + 4, q.high);
    StoreUnaligned<int32_t>(b + 8, q.low);
    StoreUnaligned<int32_t>(b + 12, q.price);
    StoreUnaligned<uint32_t>(b + 16, q.volume);
    StoreUnaligned<float>(b + 20, q.amount);
    for (int i = 0; i < 5; ++i) {
        StoreUnaligned<int32_t>(b + 24 + 8 * i, q.buy[i][0]);
        StoreUnaligned<int32_t>(b + 28 + 8 * i, q.buy[i][1]);
        StoreUnaligned<int32_t>(b + 64 + 8 * i, q.sell[i][0]);
        StoreUnaligned<int32_t>(b + 68 + 8 * i, q.sell[i][1]);
    }
    StoreUnaligned<int16_t>(b + 104, q.lot);
    StoreUnaligned<int32_t>(b + 106, q.value);
    return r;
}

inline std::vector<BYTE> Answer(uint16_t type, int serial, const StockCode& code, uint16_t count,
                         const std::vector<BYTE>& body) {
    std::vector<BYTE> a(20 + body.size(), 0);
    if (!body.empty()) std::memcpy(&a[20], body.data(), body.size());
    StoreUnaligned<uint16_t>(&a[0], type);
    a[2] = static_cast<BYTE>(serial);
    std::memcpy(&a[8], &code, 8);
    StoreUnaligned<uint16_t>(&a[16], count);
    return a;
}

inline CommNotify Notify(const std::vector<BYTE>& packet) {
    CommNotify n;
    n.m_state = 4;
    n.m_pData = packet.data();
    n.m_dwTotal = static_cast<DWORD>(packet.size());
    n.m_dwReceived = n.m_dwTotal;
    return n;
}

class QuotePanelTest : public MarketTest {
public:
    void SetUp() override {
        MarketTest::SetUp();
        MarketKindInfo kind = MakeKind("A股", kStockType, 0, 2);
        kind.m_nPriceUnit = 100;
        kind.m_nDecimals = 2;
        MarketKindInfo etf = MakeKind("ETF", kEtfType, 2, 1);
        etf.m_nPriceUnit = 100;
        etf.m_nDecimals = 2;
        const std::string section =
            BuildSection(0x1100, kTradingDate, {kind, etf},
                         {MakeCode(kStockType, "600000", "浦发银行"), MakeCode(kStockType, "600001", "邯郸钢铁"),
                          MakeCode(kEtfType, "510050", "50ETF")});
        ASSERT_EQ(1, Apply(section, 3));
        SetRequestSerialForTesting(5);
        stock.m_code = Code(kStockType, "600000");
        stock.m_lPrevClose = 1000;
        other = Code(kStockType, "600001");
    }
    static CString Cell(const CDrawRTable& t, int row) {
        CString text;
        t.GetCellTextAt(0, row, text);
        return text;
    }
    void Feed(CVqAnswerTarget& panel, const std::vector<BYTE>& packet) {
        const CommNotify n = Notify(packet);
        panel.OnData(&n, &host);
    }

    CFrameDataSinkBase sink;
    charttest::TestPageView host;
    StockInfo stock;
    StockCode other{};
};


}  // namespace quotepanels
