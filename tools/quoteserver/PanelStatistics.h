// The longer-term statistics and the broker queues of the panels beside a
// chart, answered by the loopback quote server from its program folder:
//
// - 0x060A (price statistics, any stock): the 10-, 20- and 50-day average
//   closes, the month's and the 52 weeks' high and low of the stored day
//   bars, against the stock's previous close.
// - 0x0609 (Hong Kong statistics): the same prices with the historical
//   volatility (the last 20 daily returns, annualised), and the day so far
//   from the stock's real-time record: minutes traded, volume, turnover and
//   the price/earnings ratio.
// - 0x0606 (a stock's day statistics, the value tab beside a chart): the
//   day so far from the stock's real-time record (minutes traded, volume,
//   amount, last price) with the same averages and highs and lows.
// - 0x0207 (a share's price limits, the value tab's first rows): the daily
//   limits around the previous close (StockLimitPrices: 10 %, 5 % for ST,
//   20 % for the growth boards), as the market moves within them; codes
//   without a daily limit are not answered.
// - 0x0A05 (broker queue): for a Hong Kong stock, brokers of the folder's
//   broker table (Setting/broker.ini, their first seats) queuing at the best
//   price and one and two spreads from it on both sides, chosen by the code
//   so that a stock keeps its queue.
// - 0x0805 (broker seats, the broker window): for each seat the request
//   names, the Hong Kong stocks in whose queues above the seat stands, per
//   side with its best level (1 at the best price) and how often it queues.
//
// Each request but 0x0805 is the 28-byte stock request (head with the stock's code,
// one listed code); a request that names no stock the tables hold is not
// answered here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/BarRecord.h"

namespace quoteserver {

constexpr uint16_t kHkStatisticsType = 0x0609;
constexpr uint16_t kPriceStatisticsType = 0x060A;
constexpr uint16_t kBrokerQueueType = 0x0A05;
constexpr uint16_t kBrokerSeatsType = 0x0805;
constexpr uint16_t kDayStatisticsType = 0x0606;
constexpr uint16_t kPriceLimitsType = 0x0207;

struct DayStatistics {
    int32_t average10 = 0, average20 = 0, average50 = 0;
    int32_t monthHigh = 0, monthLow = 0;
    int32_t yearHigh = 0, yearLow = 0;
    int32_t volatility = 0;  // in thousandths of a percent point
};

// From day bars in date order (yyyymmdd): averages of the last closes (of
// fewer when fewer are stored), highs and lows of the bars within one month
// and one year of the last bar; all 0 without bars.
DayStatistics ComputeDayStatistics(const std::vector<BarRecord>& days);

// The 80-byte 0x060A answer, or empty.
std::string AnswerPriceStatistics(const std::string& request);
// The 80-byte 0x0609 answer; quote is the stock's 0x0201 answer (its first
// record is read when it is the stock's Hong Kong record), trades the day's
// trade count (its ticks). Empty for a stock outside the Hong Kong markets.
std::string AnswerHkStatistics(const std::string& request, const std::string& quote, int32_t trades);
// The 68-byte 0x0606 answer of a stock market's share (quote and trades as
// above), or empty.
std::string AnswerDayStatistics(const std::string& request, const std::string& quote, int32_t trades);
// The 36-byte 0x0207 answer of a share (limit up and down as floats of
// price units at 28 and 32), or empty.
std::string AnswerPriceLimits(const std::string& request);
// The 0x0A05 answer with the stock's one record, or empty (no Hong Kong
// stock, or no broker table).
std::string AnswerBrokerQueue(const std::string& request);
// The 0x0805 answer: the head (block count at 16), then per requested seat
// its code, an entry count and 12-byte entries (StockCode, side 0 sell or 1
// buy, level, count); seats the request claims but does not carry are not
// answered. Empty for a request shorter than its head.
std::string AnswerBrokerSeats(const std::string& request);

}  // namespace quoteserver
