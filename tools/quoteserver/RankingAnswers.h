// The server-side rankings of the loopback quote server, ranked from the
// stocks' current quotes in its data store:
//
// - 0x0205 (the comprehensive ranking of 综合排名): for every ranking of
//   the request's mask (at 24) and its market (at 20; 0x13xx is one kind
//   of both stock exchanges), that many entries (rows per ranking at 22):
//   the mask at 16, the entries per ranking at 18, N at 22 and from 24 the
//   rankings in ascending kind bit, each exactly that many 16-byte entries
//   (a ranking with fewer stocks ends in empty entries, market type 0).
// - 0x020D (a sort report page: one ranking of one market, market at 20,
//   kind at 22, N at 24, first row at 26, rows at 28) and 0x020E (a block
//   ranking page: the block index's code text at 20, kind at 52, N at 54,
//   first row at 56, rows at 58; the block is the index's block, named
//   after the index, or a block file named by the text): the paged answer,
//   the kind at 16, the entries sent at 18, the whole ranking's rows at
//   20, N at 22, the first row at 24 and the entries from 28.
//
// An entry is the stock's code, its last price (0 before its first trade)
// and the ranking's value: 今日涨跌幅 in thousandths of a percent, the
// N-minute rise, 委比 and 震幅 in hundredths of a percent, 量比 in
// hundredths, 总金额 in hundreds of yuan. Indexes are not ranked. Stocks
// without a value (no trade yet) come last; equal values keep code order.
// Every answer echoes the request's type, serial and key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/StockCode.h"

namespace quoteserver {

constexpr uint16_t kComprehensiveRankingType = 0x0205;
constexpr uint16_t kMarketRankingType = 0x020D;
constexpr uint16_t kBlockRankingType = 0x020E;
constexpr int kDefaultFastMinutes = 5;

// What a ranking needs beyond a stock's quote: its price the given number
// of trading minutes before its last minute and the minutes it has traded
// (0 when unknown). A moving market answers from its own minutes; without
// one the stored minute trend answers.
struct MinuteSource {
    std::function<int32_t(const StockCode&, int minutes)> priceBefore;
    std::function<int(const StockCode&)> minutesTraded;
};
MinuteSource StoredMinutes();

struct RankedEntry {
    StockCode code{};
    int32_t price = 0;
    int32_t value = 0;
};

// The stocks ranked for one kind bit (fast rankings over minutes; 0 for
// the default): best first, stocks without a value last.
std::vector<RankedEntry> RankStocks(const std::vector<StockCode>& stocks, uint16_t kind, int minutes,
                                    const MinuteSource& source);
// The stocks (no indexes) of a market type: one kind (0x1101), an exchange
// (0x1100), a class (0x1000) or one kind of both exchanges (0x13xx).
std::vector<StockCode> MarketStocks(uint16_t market);

// The answers; empty for a request that is too short, of another type or
// asks for no known ranking.
std::string AnswerComprehensiveRanking(const std::string& request, const MinuteSource& source);
std::string AnswerMarketRanking(const std::string& request, const MinuteSource& source);
std::string AnswerBlockRanking(const std::string& request, const MinuteSource& source);

}  // namespace quoteserver
