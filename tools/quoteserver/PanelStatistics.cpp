/*
 * Builds the binary answers to the panels' requests for day statistics, price limits and broker
 * queues. A stock request is resolved to its table entry and stored day bars under the store lock;
 * the answer is then computed from these copies, laid into a zero-filled buffer and written field
 * by field at fixed offsets. Whatever has no data stays zero, while a request that cannot be
 * served gives an empty string. The broker queues are not stored anywhere: they are derived again
 * from the stock code and the seat table on each request, which is why the answer by stock and the
 * answer by seat agree.
 */
#include "tools/quoteserver/PanelStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/DirectoryTable.h"
#include "app/RequestHeader.h"
#include "data/DataPaths.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "platform/ByteReader.h"
#include "platform/Profile.h"
#include "tools/quoteserver/FolderStore.h"

namespace quoteserver {

namespace {

constexpr size_t kHeadSize = sizeof(RequestHeader);
// The fixed sizes must cover the last field written: 52 + 7 × 4 and 48 + 8 × 4 both end at 80, the
// limits at 32 + 4 = 36. The 68-byte answer fills up to 64 and leaves its last four bytes zero.
constexpr size_t kStatisticsSize = 80;
constexpr uint16_t kHongKongClass = 0x2000;
constexpr uint16_t kStockClass = 0x1000;
constexpr size_t kDayStatisticsSize = 68;
constexpr size_t kPriceLimitsSize = 36;
// Twenty returns need 21 closes.
constexpr int kVolatilityReturns = 20;
constexpr double kTradingDaysAYear = 250.0;
// Real-time record: 32-byte head, the Hong Kong body after it.
constexpr size_t kRecordHead = 32, kHkBodySize = 108;

// Writes as many bytes as T has, so the casts at the calls fix the field widths. Nothing checks
// the bounds: the buffer must already have its full size. Copying bytes also allows offsets that
// are not aligned for T.
template <typename T>
void Put(std::string& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Reads without a bounds check, so callers compare the size of the bytes first.
template <typename T>
T Get(const std::string& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// yyyymmdd one month (or one year) before, the day kept.
uint32_t MonthBefore(uint32_t date) {
    // 20240115 gives 20231215. 20240331 gives 20240231, which is no calendar day but serves as a
    // bound, since the dates are only compared as numbers: the first bar let in is then that of 1
    // March.
    uint32_t year = date / 10000, month = date / 100 % 100;
    if (month <= 1) {
        month = 12;
        --year;
    } else {
        --month;
    }
    return year * 10000 + month * 100 + date % 100;
}

// Averages the last count bars, or all of them when fewer are stored; 0 without bars. The sum is
// 64 bits wide so that adding many closes cannot overflow, and halves round up: closes 1001 and
// 1002 give 1002.
int32_t AverageClose(const std::vector<BarRecord>& days, size_t count) {
    const size_t n = std::min(count, days.size());
    if (n == 0) return 0;
    int64_t sum = 0;
    for (size_t i = days.size() - n; i < days.size(); ++i) sum += days[i].m_nClose;
    return static_cast<int32_t>(std::llround(static_cast<double>(sum) / static_cast<double>(n)));
}

// Bars without a positive high and low are passed over, as they would drag the low to zero. That
// also lets low == 0 mean that no bar has been taken yet; both results stay 0 when none qualifies.
void HighLowSince(const std::vector<BarRecord>& days, uint32_t from, int32_t& high, int32_t& low) {
    high = low = 0;
    for (const BarRecord& bar : days) {
        if (bar.m_dwDate < from || bar.m_nHigh <= 0 || bar.m_nLow <= 0) continue;
        high = std::max(high, bar.m_nHigh);
        low = low == 0 ? bar.m_nLow : std::min(low, bar.m_nLow);
    }
}

// Annualised volatility in thousandths of a percent, from the sample deviation of the daily log
// returns. A daily deviation of 0.02 times the root of 250 is 0.3162, returned as 31623.
int32_t Volatility(const std::vector<BarRecord>& days) {
    std::vector<double> returns;
    // Starts at 1 at the lowest because each return looks back at days[i - 1]; with 21 bars it
    // starts at 1 and takes 20 returns. Pairs with a close that is not positive are left out,
    // since their logarithm would be undefined.
    for (size_t i = days.size() > kVolatilityReturns ? days.size() - kVolatilityReturns : 1; i < days.size(); ++i)
        if (days[i - 1].m_nClose > 0 && days[i].m_nClose > 0)
            returns.push_back(std::log(static_cast<double>(days[i].m_nClose) / days[i - 1].m_nClose));
    // The deviation divides by the number of returns less one, so a single return is not enough.
    if (returns.size() < 2) return 0;
    double mean = 0;
    for (double r : returns) mean += r;
    mean /= static_cast<double>(returns.size());
    double squares = 0;
    for (double r : returns) squares += (r - mean) * (r - mean);
    const double deviation = std::sqrt(squares / static_cast<double>(returns.size() - 1));
    return static_cast<int32_t>(std::llround(deviation * std::sqrt(kTradingDaysAYear) * 100.0 * 1000.0));
}

// The stock the 28-byte request names, with its stored day bars; false for
// a short request or a code the tables do not hold.
bool ReadRequest(const std::string& request, RequestHeader& head, StockInfo& stock, std::vector<BarRecord>& days) {
    if (request.size() < kHeadSize + sizeof(StockCode)) return false;
    std::memcpy(&head, request.data(), kHeadSize);
    // The lock covers both the lookup and the reading of the bars. The stock is copied out, so the
    // callers work on their own data after the lock is released.
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    const StockInfo* found = FindStock(&head.m_code, false);
    if (!found) return false;
    stock = *found;
    // A stock without stored bars is still answered: its list is empty and its statistics come out
    // as the defaults.
    days = ReadStoredBars(stock.m_code, kDataDayBars, 1).value_or(std::vector<BarRecord>{});
    return true;
}

// The answer's head: type, index, operator, key and the stock's code
// echoed (the panels take only answers of their own stock).
std::string AnswerOf(const RequestHeader& head, size_t size) {
    std::string answer(size, '\0');
    std::memcpy(answer.data(), &head, 16);
    return answer;
}

bool IsHongKong(const StockCode& code) { return (code.m_wMarket & 0xF000) == kHongKongClass; }

}  // namespace

// Expects the bars oldest first: the averages take the end of the list, and the month and year
// count back from the last bar's date, not from today's.
DayStatistics ComputeDayStatistics(const std::vector<BarRecord>& days) {
    DayStatistics s;
    if (days.empty()) return s;
    s.average10 = AverageClose(days, 10);
    s.average20 = AverageClose(days, 20);
    s.average50 = AverageClose(days, 50);
    const uint32_t last = days.back().m_dwDate;
    HighLowSince(days, MonthBefore(last), s.monthHigh, s.monthLow);
    // Subtracting 10000 from yyyymmdd goes back one year: 20240115 becomes 20230115.
    HighLowSince(days, last - 10000, s.yearHigh, s.yearLow);
    s.volatility = Volatility(days);
    return s;
}

std::string AnswerPriceStatistics(const std::string& request) {
    RequestHeader head{};
    StockInfo stock;
    std::vector<BarRecord> days;
    if (!ReadRequest(request, head, stock, days)) return {};
    const DayStatistics s = ComputeDayStatistics(days);
    std::string answer = AnswerOf(head, kStatisticsSize);
    Put(answer, 20, stock.m_code);
    Put(answer, 28, static_cast<int32_t>(stock.m_lPrevClose));
    size_t at = 52;
    for (int32_t value : {s.average10, s.average20, s.average50, s.monthHigh, s.monthLow, s.yearHigh, s.yearLow}) {
        Put(answer, at, value);
        at += 4;
    }
    return answer;
}

std::string AnswerHkStatistics(const std::string& request, const std::string& quote, int32_t trades) {
    RequestHeader head{};
    StockInfo stock;
    std::vector<BarRecord> days;
    if (!ReadRequest(request, head, stock, days) || !IsHongKong(stock.m_code)) return {};
    const DayStatistics s = ComputeDayStatistics(days);
    std::string answer = AnswerOf(head, kStatisticsSize);
    Put(answer, 28, static_cast<int32_t>(stock.m_lPrevClose));
    // The day so far, from the stock's own real-time record.
    const size_t record = kHeadSize;
    // The size is tested first because the reads that follow do not check it. The record must also
    // carry the requested stock's code, otherwise another stock's day would be shown; without a
    // fitting record the day fields stay zero and the averages are still sent.
    if (quote.size() >= record + kRecordHead + kHkBodySize && Get<int16_t>(quote, 16) >= 1 &&
        std::memcmp(quote.data() + record, &stock.m_code, sizeof(StockCode)) == 0) {
        const size_t body = record + kRecordHead;
        const int32_t volume = Get<int32_t>(quote, body + 16);
        Put(answer, 16, static_cast<int32_t>(Get<uint16_t>(quote, record + 8)));
        Put(answer, 20, volume);
        Put(answer, 24, Get<float>(quote, body + 20));
        // A day with volume reports at least one trade, even when the caller counted none.
        Put(answer, 32, volume > 0 ? std::max(trades, 1) : 0);
        // A ratio of 12.34 stands in the record as 1234 and is sent as 12340.
        Put(answer, 36, Get<int32_t>(quote, record + 28) * 10);  // price/earnings × 100 in thousandths
    }
    size_t at = 48;
    for (int32_t value : {s.average10, s.average20, s.average50, s.monthHigh, s.monthLow, s.yearHigh, s.yearLow,
                          s.volatility}) {
        Put(answer, at, value);
        at += 4;
    }
    return answer;
}

std::string AnswerDayStatistics(const std::string& request, const std::string& quote, int32_t trades) {
    RequestHeader head{};
    StockInfo stock;
    std::vector<BarRecord> days;
    if (!ReadRequest(request, head, stock, days) || (stock.m_code.m_wMarket & 0xF000) != kStockClass) return {};
    const DayStatistics s = ComputeDayStatistics(days);
    std::string answer = AnswerOf(head, kDayStatisticsSize);
    const size_t record = kHeadSize;
    // Here 24 bytes of body suffice, as the last field read is the four bytes at 20.
    if (quote.size() >= record + kRecordHead + 24 && Get<int16_t>(quote, 16) >= 1 &&
        std::memcmp(quote.data() + record, &stock.m_code, sizeof(StockCode)) == 0) {
        const size_t body = record + kRecordHead;
        Put(answer, 16, static_cast<int32_t>(Get<uint16_t>(quote, record + 8)));
        Put(answer, 20, Get<uint32_t>(quote, body + 16));
        Put(answer, 24, Get<float>(quote, body + 20));
        Put(answer, 28, Get<int32_t>(quote, body + 12));
        Put(answer, 32, trades);
    }
    size_t at = 36;
    for (int32_t value : {s.average10, s.average20, s.average50, s.monthHigh, s.monthLow, s.yearHigh, s.yearLow}) {
        Put(answer, at, value);
        at += 4;
    }
    return answer;
}

std::string AnswerPriceLimits(const std::string& request) {
    RequestHeader head{};
    StockInfo stock;
    std::vector<BarRecord> days;
    if (!ReadRequest(request, head, stock, days) || (stock.m_code.m_wMarket & 0xF000) != kStockClass ||
        (stock.m_code.m_wMarket & 0x000F) == 0 || stock.m_lPrevClose <= 0)
        return {};
    // The limits the market simulator keeps its prices within.
    const DailyLimitPrices limits = StockLimitPrices(stock, stock.m_lPrevClose);
    if (limits.up <= 0) return {};
    std::string answer = AnswerOf(head, kPriceLimitsSize);
    Put(answer, 28, static_cast<float>(limits.up));
    Put(answer, 32, static_cast<float>(limits.down));
    return answer;
}

namespace {

// The first seat of each broker of the folder's table (Setting/broker.ini).
std::vector<std::string> BrokerSeats() {
    const CString file = GetAppDirectory() + "Setting\\broker.ini";
    std::vector<std::string> seats;
    // The cap bounds the loop whatever number the table gives; a missing number reads as 0 and
    // yields no seats.
    const int brokers = std::min<int>(static_cast<int>(GetPrivateProfileInt("BROKER", "NUM", 0, file.GetString())), 200);
    for (int j = 0; j < brokers; ++j) {
        const int seat = static_cast<int>(GetPrivateProfileInt("DETAIL", ("CS" + std::to_string(j)).c_str(), 0, file.GetString()));
        // Missing entries read as 0 and are skipped. Seats are padded to four digits, 42 becoming
        // "0042", because they are compared and sent as four characters.
        if (seat > 0 && seat <= 9999) {
            char text[8];
            std::snprintf(text, sizeof text, "%04d", seat);
            seats.emplace_back(text);
        }
    }
    return seats;
}

// The level counts spreads away from the best price, 0 to 2. The queue answer sends it as it is,
// the seat answer adds one.
struct QueueEntry {
    std::string seat;
    int16_t side, level;
};

// Per side three brokers at the best price, two at one spread and two at
// two spreads, taken in turn from a place the code chooses, so that a stock
// keeps its queue.
std::vector<QueueEntry> QueueOf(const StockCode& code, const std::vector<std::string>& seats) {
    // Gives 14 entries, seven a side, or none without seats. With ten seats and a starting place
    // that falls on seat 8, side 0 takes seats 8, 9, 0, then 1, 2, then 3, 4, and side 1 goes on
    // from 5. A short table makes seats repeat, and changing the table's length or order moves the
    // queues of the stocks.
    std::vector<QueueEntry> entries;
    if (seats.empty()) return entries;
    size_t pick = 0;
    // The cast keeps the sum the same whether char is signed or not.
    for (const char c : std::string(code.m_szCode, sizeof code.m_szCode)) pick = pick * 31 + static_cast<unsigned char>(c);
    for (int16_t side : {int16_t{0}, int16_t{1}})
        for (const auto& [level, count] : {std::pair<int16_t, int>{0, 3}, {1, 2}, {2, 2}})
            for (int k = 0; k < count; ++k) entries.push_back({seats[pick++ % seats.size()], side, level});
    return entries;
}

}  // namespace

std::string AnswerBrokerQueue(const std::string& request) {
    RequestHeader head{};
    StockInfo stock;
    std::vector<BarRecord> days;
    if (!ReadRequest(request, head, stock, days) || !IsHongKong(stock.m_code)) return {};
    const std::vector<QueueEntry> entries = QueueOf(stock.m_code, BrokerSeats());
    if (entries.empty()) return {};

    constexpr size_t kRecordHeadSize = 20, kEntrySize = 8;
    std::string answer = AnswerOf(head, kHeadSize + kRecordHeadSize + kEntrySize * entries.size());
    // One stock record follows the head; its entry count stands 16 bytes into it and the entries
    // start after 20.
    Put(answer, 16, int32_t{1});
    Put(answer, kHeadSize, stock.m_code);
    Put(answer, kHeadSize + 16, static_cast<int32_t>(entries.size()));
    size_t at = kHeadSize + kRecordHeadSize;
    for (const QueueEntry& e : entries) {
        std::memcpy(answer.data() + at, e.seat.data(), std::min<size_t>(e.seat.size(), 4));
        Put(answer, at + 4, e.side);
        Put(answer, at + 6, e.level);
        at += kEntrySize;
    }
    return answer;
}

std::string AnswerBrokerSeats(const std::string& request) {
    if (request.size() < kHeadSize) return {};
    RequestHeader head{};
    std::memcpy(&head, request.data(), kHeadSize);
    // Only the seats the request carries are answered.
    const size_t count = std::min<size_t>(head.m_nCount > 0 ? static_cast<size_t>(head.m_nCount) : 0,
                                          (request.size() - kHeadSize) / 4);
    const std::vector<std::string> seats = BrokerSeats();

    // Where each seat stands in the Hong Kong stocks' queues: per stock and
    // side, the best level it queues at (1 at the best price) and how often
    // it queues on that side.
    struct Standing {
        StockCode code;
        // Level runs from 1 to 3 here. A queue has seven entries a side, so the orders of one
        // stock fit a byte easily.
        uint8_t side, level, orders;
    };
    std::vector<std::pair<std::string, std::vector<Standing>>> blocks;
    // A seat asked for twice gets two blocks, both filled, so the blocks keep the order and number
    // of the request.
    for (size_t i = 0; i < count; ++i) blocks.push_back({request.substr(kHeadSize + 4 * i, 4), {}});
    {
        // Held for the whole walk, since the stock pointers lead into the market tables.
        std::lock_guard<std::recursive_mutex> guard(StoreLock());
        ForEachMarket([&](MarketType, MarketInfo& market) {
            for (int k = 0; k < market.GetStockCount(); ++k) {
                const StockInfo* stock = market.GetStock(k);
                if (!stock || !IsHongKong(stock->m_code)) continue;
                for (const QueueEntry& e : QueueOf(stock->m_code, seats))
                    for (auto& [seat, standings] : blocks) {
                        if (seat != e.seat) continue;
                        const auto side = static_cast<uint8_t>(e.side ? 1 : 0);
                        auto same = std::find_if(standings.begin(), standings.end(), [&](const Standing& s) {
                            return s.side == side && std::memcmp(&s.code, &stock->m_code, sizeof s.code) == 0;
                        });
                        // The first entry of a stock and side opens a standing, later ones are
                        // merged into it: a seat at levels 0 and 2 of one side ends as level 1
                        // with two orders.
                        if (same == standings.end()) {
                            standings.push_back({stock->m_code, side, static_cast<uint8_t>(e.level + 1), 1});
                        } else {
                            same->level = std::min<uint8_t>(same->level, static_cast<uint8_t>(e.level + 1));
                            ++same->orders;
                        }
                    }
            }
        });
    }

    constexpr size_t kEntrySize = 12;
    size_t size = kHeadSize;
    // Must match the writing loop below: 8 bytes for seat and count, then 12 for each standing, of
    // which the last stays zero.
    for (const auto& block : blocks) size += 8 + kEntrySize * block.second.size();
    std::string answer = AnswerOf(head, size);
    Put(answer, 16, static_cast<int32_t>(blocks.size()));
    size_t at = kHeadSize;
    for (const auto& [seat, standings] : blocks) {
        std::memcpy(answer.data() + at, seat.data(), 4);
        Put(answer, at + 4, static_cast<int32_t>(standings.size()));
        at += 8;
        for (const Standing& s : standings) {
            Put(answer, at, s.code);
            answer[at + 8] = static_cast<char>(s.side);
            answer[at + 9] = static_cast<char>(s.level);
            answer[at + 10] = static_cast<char>(s.orders);
            at += kEntrySize;
        }
    }
    return answer;
}

}  // namespace quoteserver
