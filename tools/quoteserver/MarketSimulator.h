// A moving market over the data store the quote server answers from. Every
// stock and index of the loaded markets is stepped once per simulated second
// while its kind's trading sessions run: the last price by a bounded random
// walk on the price tick inside the day's price limits (indexes by their own
// walk), cumulative volume and amount, five bid and ask levels around the
// price, one tick per trade and the current minute. Outside the sessions the
// market stands still.
//
// The first step inside a session opens the day again from the stored open:
// the day's high, low, volume, minutes and ticks start over. With
// nextTradingDay the day is the one after the stored day instead, opening at
// the stored close. Everything is
// written through the store's own answer filing (CVqDisk::StoreAnswer), so
// the answers that the store gives afterwards carry the moved values. The
// quote slots are written at every step; a stock's minute trend, ticks and
// day bar only when Flush asks for them.
//
// Volumes follow each stock's stored habits: a day's lots are its five
// days' average (else 10,000 lots) times a factor of its own between
// 0.6 and 1.6, spread evenly over the trading seconds, so that its 量比 and
// turnover stay of the order of its stored days. A small stock trades less
// often, not in fractions of a lot.
//
// Now and then a stock of the stock markets trades a large order (400 to
// 1500 lots, about 15 % of its day, drawn from a random sequence of its own,
// so the other trades stay as they were); TakeLargeTrades hands these over
// once each.
//
// Deterministic: the same seed and the same sequence of simulated seconds
// give the same market. Callers hold quoteserver::StoreLock().
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/StockCode.h"
#include "data/ExchangeHolidays.h"

namespace quoteserver {

// A large single trade of a stock: its trading minute (0 the first), price
// and size in shares.
struct LargeTrade {
    StockCode code{};
    int16_t minute = 0;
    int32_t price = 0;
    uint32_t shares = 0;
};

// A stock's day as it runs: the market's date, the previous close, the
// quote body as the pushes carry it, and the open with every traded
// minute's last price and running volume (shares; none before the open).
struct LiveDay {
    int32_t date = 0;
    int32_t prevClose = 0;
    bool index = false;
    std::array<uint8_t, 112> body{};
    std::vector<int32_t> prices;
    std::vector<uint32_t> volumes;
};

struct SimulatorOptions {
    uint64_t seed = 1;
    int startSecond = 9 * 3600 + 30 * 60;  // the simulated clock at start, seconds of the day
    // The market trades the next trading day after the folder's last stored
    // day (Load moves the markets' dates and previous closes on), so a live
    // day is appended and no stored day changes; a day the server opened
    // itself (its table stamped so, kept by a terminal) is traded again from
    // the previous close instead (ResumeAt replays it to where it stood).
    // Off: the stored day is traded again.
    bool nextTradingDay = false;
};

class MarketSimulator {
public:
    explicit MarketSimulator(const SimulatorOptions& options);
    ~MarketSimulator();
    MarketSimulator(const MarketSimulator&) = delete;
    MarketSimulator& operator=(const MarketSimulator&) = delete;

    // Takes the stocks of the loaded markets with their stored quotes; the
    // number taken.
    int Load();
    // Steps every simulated second after the current one up to second (of
    // the day, at most the day's end); the codes whose quote changed, each
    // once, in table order.
    std::vector<StockCode> AdvanceTo(int second);
    int Second() const { return m_second; }
    // Whether Load found a day this server opened (its table stamped so).
    bool ResumesADay() const { return !m_resumedMarkets.empty(); }
    // Replays the day from startSecond to second, before the first
    // AdvanceTo: with the seed it ran with, the market stands as it stood
    // at that second. The replay's large trades are not handed over.
    void ResumeAt(int startSecond, int second);
    // Files the stock's minute trend, ticks and day bar into the store when
    // they changed since the last flush; nothing for an unknown code.
    void Flush(const StockCode& code);
    // The large trades since the last call, oldest first.
    std::vector<LargeTrade> TakeLargeTrades();
    // The stock's last price, 0 for an unknown code (for tests).
    int32_t LastPrice(const StockCode& code) const;
    // The stock's price the given number of trading minutes before its
    // current minute (the day's open when it has traded fewer); 0 for an
    // unknown code or before the day opened.
    int32_t PriceMinutesBefore(const StockCode& code, int minutes) const;
    // The trading minutes the stock's day has run; 0 before it opened.
    int MinutesTraded(const StockCode& code) const;
    // The stock's day so far; false for an unknown code.
    bool Today(const StockCode& code, LiveDay& day) const;

    struct Stock;

private:
    void Step(int second);
    Stock* Find(const StockCode& code) const;
    void OpenNextTradingDay();
    static int32_t StoredDayClose(const StockCode& code, int32_t storedDate);

    uint64_t m_state;
    uint64_t m_largeState;  // whether a trade is a large one, and its size
    uint64_t m_paceState;   // each stock's volume today against its average
    std::vector<LargeTrade> m_largeTrades;
    int m_second;
    bool m_nextTradingDay;
    bool m_dayMoved = false;
    std::set<uint16_t> m_resumedMarkets;  // markets whose stored day is one this server opened
    std::vector<std::unique_ptr<Stock>> m_stocks;
    std::map<std::string, Stock*> m_byCode;  // the 8 code bytes
};

// The weekday after a yyyymmdd date (Saturdays, Sundays and the exchanges'
// holidays skipped); 0 for a date that is not one.
int32_t NextTradingDay(int32_t date);
// The code-table stamp of a day the server opened: the date with the top
// bit set (a folder's own tables carry the plain date).
uint32_t OpenedDayStamp(int32_t date);

// An index's leading change at a price: its change from the previous close
// in 1/10000 of it (the moving market has no members' average, so the
// index's own change stands in); 0 without a previous close.
int16_t LeadingChange(int32_t price, int32_t prevClose);

// "HH:MM" or "HH:MM:SS" as seconds of the day; -1 when it is not a time.
int ParseClock(const std::string& text);

}  // namespace quoteserver
