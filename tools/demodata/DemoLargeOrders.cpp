/*
 * Makes up a day's list of trades per market by fixed arithmetic, so equal stock data gives equal
 * lists. Each market is handled alone: skip it if a list can be read, collect trades for every
 * third stock, sort by minute, then store.
 */
#include "tools/demodata/DemoLargeOrders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/ByteBuffer.h"
#include "data/CMssFile.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"

namespace demodata {
namespace {

constexpr int kTradingMinutes = 240;
constexpr int kPriceTick = 10;  // price units of a thousandth

struct LargeOrderMarket {
    uint16_t type;
    int firstCode;
};

constexpr LargeOrderMarket kMarkets[] = {{0x1101, 600000}, {0x1201, 1}};

// The trade sizes in lots, in turn: most inside the usual 400-800 class.
constexpr int32_t kLots[] = {420, 560, 650, 780, 1200, 480, 3000, 720, 450, 950};

#pragma pack(push, 1)
// Packed so that the records can be written as raw bytes; the assertion below ties the size to the
// file's record size.
struct LargeTrade {
    int32_t minute;
    StockCode code;
    int32_t price;
    int32_t lots;
    int32_t trades;
};
#pragma pack(pop)
static_assert(sizeof(LargeTrade) == CMssFile::kRecordSize);

}  // namespace

int WriteDemoLargeOrders(int stocksPerMarket) {
    int written = 0;
    for (const LargeOrderMarket& market : kMarkets) {
        ByteBuffer held;
        if (CMssFile().Read(held, market.type)) continue;
        std::vector<LargeTrade> trades;
        for (int i = 0; i < stocksPerMarket; i += 3) {
            StockCode code{};
            code.m_wMarket = market.type;
            char text[16];
            std::snprintf(text, sizeof text, "%06d", market.firstCode + i);
            code.SetCodeText(text);
            const StockInfo* stock = FindStock(&code, false);
            if (!stock || stock->m_lPrevClose <= 0) continue;
            for (int k = 0; k < 2; ++k) {
                // Runs on across the market's stocks and picks price, lots and trade count.
                const int n = static_cast<int>(trades.size());
                LargeTrade trade{};
                // Stays within 0 to 239: i = 6, k = 1 gives 346, so minute 106.
                trade.minute = (i * 37 + k * 113 + 11) % kTradingMinutes;
                trade.code = code;
                // Moves -3 to +3 ticks around the previous close, never below one tick: 10000
                // gives 9970 to 10030.
                trade.price = std::max(kPriceTick, stock->m_lPrevClose + ((n % 7) - 3) * kPriceTick);
                trade.lots = kLots[n % static_cast<int>(std::size(kLots))];
                trade.trades = 1 + n % 9;
                trades.push_back(trade);
            }
        }
        if (trades.empty()) continue;
        std::sort(trades.begin(), trades.end(), [](const LargeTrade& a, const LargeTrade& b) { return a.minute < b.minute; });
        // The count is 16-bit; a longer list would lose its latest minutes.
        const int16_t count = static_cast<int16_t>(std::min<size_t>(trades.size(), 32767));
        if (!CMssFile().Write(trades.data(), count)) return -1;
        written += count;
    }
    return written;
}

}  // namespace demodata
