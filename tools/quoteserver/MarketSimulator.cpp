#include "tools/quoteserver/MarketSimulator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/PacketRecords.h"
#include "data/BarDates.h"
#include "data/BarRecord.h"
#include "data/CKeyedRecordFile.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/PartDayBars.h"
#include "data/PriceRules.h"
#include "data/SnapshotFiles.h"
#include "data/TradingSessions.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "tools/quoteserver/FolderStore.h"

namespace quoteserver {

namespace {

constexpr int kTick = 10;            // 0.01 yuan in price units of 1/1000
constexpr int kWalkBoundPercent = 10;  // the walk's bound for codes without a daily limit
constexpr int kTickSize = 24;
constexpr int kTickArea = kFenTickArea / kTickSize;  // the newest ticks the data block keeps
constexpr int kMaxTicks = 20000;     // a day's ticks kept per stock
constexpr int kOrderTickSize = 96;   // a share's order tick: trade and five levels a side
// A large order is one of 400 to 1500 lots; at most this many wait to be
// taken.
constexpr int kLargeLotsLow = 400, kLargeLotsHigh = 1500;
// A stock's day follows its stored habits: today's volume is its five days'
// average lots times a factor of its own (60 % to 160 %, so that the 量比 of
// the stocks spread around 1), large orders taking about a seventh of it.
constexpr int kDayFactorLowPercent = 60, kDayFactorHighPercent = 160;
constexpr double kLargeShare = 0.15;
constexpr double kLargeLotsMean = (kLargeLotsLow + kLargeLotsHigh) / 2.0;
// Lots of a stock without stored days; at most one trade in 60 seconds.
constexpr int64_t kDefaultDayLots = 10000;
constexpr int kMaxTradeGap = 60;
constexpr size_t kMaxLargeTrades = 4096;

template <typename T>
void Put(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

struct Session {
    int open = 0, close = 0;  // seconds of the day
};

}  // namespace

struct MarketSimulator::Stock {
    StockCode code{};
    bool index = false;
    int32_t date = 0;
    std::vector<Session> sessions;
    int32_t prevClose = 0, limitUp = 0, limitDown = 0;
    int32_t storedOpen = 0;
    std::array<uint8_t, 112> storedBody{};  // fields the walk does not move keep these
    std::array<uint8_t, 24> storedCommon{};  // the head after the code, the same
    bool opened = false;
    bool traded = false;  // in the current step
    int32_t open = 0, high = 0, low = 0, last = 0;
    int32_t unit = 100;  // volume per lot traded: shares, or one contract for futures
    // The stock's pace: a trade about every tradeGap seconds of mean size
    // meanLots (lots), and one trade in largeOdds of a stock of the stock
    // markets a large order.
    int tradeGap = 2;
    double meanLots = 1;
    int largeOdds = 0;
    int64_t volume = 0;  // shares (contracts)
    double amount = 0;   // yuan
    int32_t lastVolume = 0;         // shares, as every volume the quote carries
    int64_t outer = 0, inner = 0;  // shares
    int minute = 0, second = 0;  // trading minute (1-based) and its second
    std::vector<int32_t> minutePrice;   // index 0: the open
    std::vector<uint32_t> minuteVolume;  // running volume in shares
    std::vector<std::array<uint8_t, kTickSize>> ticks;
    // A share's order ticks of the day (the 96-byte records of the bid and
    // ask level table), one a trade.
    std::vector<std::array<uint8_t, kOrderTickSize>> orderTicks;
    bool dirty = false;  // trend, ticks, order ticks and bar not yet filed

    // The trading minute of a second of the day (1-based), 0 outside.
    int MinuteOf(int second) const {
        int before = 0;
        for (const Session& s : sessions) {
            if (second >= s.open && second < s.close) return before + (second - s.open) / 60 + 1;
            before += (s.close - s.open) / 60;
        }
        return 0;
    }
};

namespace {

// The moved fields after the price (open, high, low, last) in the record
// layout of the stock's class; every other field keeps the stored record.
// Stocks: volume, amount and five levels a side around the price (an
// index: its amount in hundreds). Hong Kong: volume, turnover, the best
// bid and ask and five queued volumes a side; the head's spreads and
// price/earnings ratio stay. Futures and foreign markets: volume in
// contracts, one level a side; open interest, settlement, lot and the
// head's closed positions stay. Foreign exchange: bid and ask only.
// A share's five (price, volume) pairs a side around the last price: the
// best ask at the price, the best bid a tick below, within the day's limits.
void WriteShareLevels(const MarketSimulator::Stock& s, uint8_t* bids, uint8_t* asks) {
    for (int k = 0; k < 5; ++k) {
        Put<int32_t>(bids + 8 * k, std::max(s.limitDown, s.last - kTick * (k + 1)));
        Put<int32_t>(bids + 4 + 8 * k, 100 * (10 * (k + 3) + static_cast<int>(s.volume / 100 % 17)));
        Put<int32_t>(asks + 8 * k, std::min(s.limitUp, s.last + kTick * k));
        Put<int32_t>(asks + 4 + 8 * k, 100 * (10 * (k + 2) + static_cast<int>(s.volume / 100 % 13)));
    }
}

void WriteMovedFields(const MarketSimulator::Stock& s, uint8_t* common, uint8_t* body) {
    const uint32_t shares = static_cast<uint32_t>(std::min<int64_t>(s.volume, 0xFFFFFFFF));
    const int32_t bid = std::max(s.limitDown, s.last - kTick);
    switch (s.code.m_wMarket & 0xF000) {
    case 0x2000:
        std::memcpy(common + 8, s.storedCommon.data() + 8, 16);
        Put<uint32_t>(body + 16, shares);
        Put<float>(body + 20, static_cast<float>(s.amount));
        Put<int32_t>(body + 24, bid);
        Put<int32_t>(body + 28, s.last);
        for (int k = 0; k < 5; ++k) {
            Put<int32_t>(body + 36 + 4 * k, 500 * (4 * (5 - k) + static_cast<int>(s.volume / 100 % 7)));
            Put<int32_t>(body + 56 + 4 * k, 500 * (3 * (k + 1) + static_cast<int>(s.volume / 100 % 5)));
        }
        return;
    case 0x4000:
    case 0x5000:
        std::memcpy(common + 20, s.storedCommon.data() + 20, 4);
        Put<int32_t>(body + 16, static_cast<int32_t>(std::min<int64_t>(s.volume, 0x7FFFFFFF)));
        Put<int32_t>(body + 24, bid);
        Put<int32_t>(body + 28, 3 + static_cast<int32_t>(s.volume % 17));
        Put<int32_t>(body + 32, s.last);
        Put<int32_t>(body + 36, 2 + static_cast<int32_t>(s.volume % 13));
        return;
    case 0x8000:
        Put<int32_t>(body + 16, bid);
        Put<int32_t>(body + 20, std::min(s.limitUp, s.last + kTick));
        return;
    default: break;
    }
    Put<uint32_t>(body + 16, shares);
    Put<float>(body + 20, static_cast<float>(s.index ? s.amount / 100.0 : s.amount));
    if (s.index) {
        Put<int16_t>(body + 42, LeadingChange(s.last, s.prevClose));
        Put<int32_t>(body + 76, 100);
        return;
    }
    WriteShareLevels(s, body + 24, body + 64);
    Put<int32_t>(body + 104, 100);
}

}  // namespace

MarketSimulator::MarketSimulator(const SimulatorOptions& options)
    : m_state(options.seed ^ 0x9E3779B97F4A7C15ull),
      m_largeState(options.seed ^ 0xD1B54A32D192ED03ull),
      m_paceState(options.seed ^ 0x94D049BB133111EBull),
      m_second(std::clamp(options.startSecond, 0, 86399)),
      m_nextTradingDay(options.nextTradingDay) {}

uint32_t OpenedDayStamp(int32_t date) { return static_cast<uint32_t>(date) | 0x80000000u; }

int32_t NextTradingDay(int32_t date) {
    if (date <= 0 || WeekdayOf(static_cast<uint32_t>(date)) == 0) return 0;
    int64_t day = CalendarDayNumber(date / 10000, date / 100 % 100, date % 100);
    uint32_t next = 0;
    do {
        next = DateOfDayNumber(++day);
    } while (WeekdayOf(next) == 1 || WeekdayOf(next) == 7 || IsExchangeHoliday(static_cast<int32_t>(next)));
    return static_cast<int32_t>(next);
}

// Each market's date becomes its next trading day and each stock's previous
// close its stored last price, once: the stored day stays as it was filed.
void MarketSimulator::OpenNextTradingDay() {
    if (m_dayMoved) return;
    m_dayMoved = true;
    MarketWriteLock lock;
    ForEachMarket([&](MarketType type, MarketInfo& market) {
        if (type == kMarketBlockIndex || type == kMarketFormerNames || market.Head().m_lDate <= 0) return;
        // A table stamped as a day this server opened (a terminal keeps the
        // tables it was sent): that day was trading when the server stopped,
        // and a restart resumes it.
        if (market.Head().m_dwCrc == OpenedDayStamp(market.Head().m_lDate)) {
            m_resumedMarkets.insert(type);
            return;
        }
        const int32_t stored = market.Head().m_lDate;
        const int32_t next = NextTradingDay(stored);
        if (next <= 0) return;
        market.Head().m_lDate = next;
        // A new day's code table is a new table: the stamp a terminal compares
        // changes with it (the folder's own tables carry their plain date).
        market.Head().m_dwCrc = OpenedDayStamp(next);
        for (int i = 0; i < market.GetStockCount(); ++i) {
            StockInfo* info = market.GetStock(i);
            if (!info || info->m_code.m_wMarket == 0) continue;
            if (const int32_t close = StoredDayClose(info->m_code, stored); close > 0) info->m_lPrevClose = close;
        }
    });
}

// The stock's close on the stored day: its quote slot's last price, unless a
// terminal that traded the next day here left that day's quotes in the
// slots (its tables not yet kept); then the day file's bar of the stored
// day. 0 when neither tells.
int32_t MarketSimulator::StoredDayClose(const StockCode& code, int32_t storedDate) {
    uint8_t slot[kFenSlotSize];
    if (!CVqDisk::ReadFenRecord(&code, slot)) return 0;
    if (QuoteDay(slot + kSlotCommonOffset) <= storedDate) return LoadUnaligned<int32_t>(slot + kSlotBodyOffset + 12);
    const std::optional<std::vector<BarRecord>> bars = ReadStoredBars(code, kDataDayBars, 1);
    if (!bars) return 0;
    const auto day = static_cast<uint32_t>(storedDate);
    const auto bar = std::find_if(bars->rbegin(), bars->rend(), [day](const BarRecord& b) { return b.m_dwDate <= day; });
    return bar != bars->rend() && bar->m_dwDate == day ? bar->m_nClose : 0;
}

MarketSimulator::~MarketSimulator() = default;

namespace {
// splitmix64: the same numbers on every machine.
uint64_t NextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// The stock's quote slot as it stands at the second: the common record
// (24 bytes) and the body (112 bytes).
void QuoteRecord(const MarketSimulator::Stock& s, int second, uint8_t* common, uint8_t* body) {
    std::memcpy(body, s.storedBody.data(), s.storedBody.size());
    Put<int16_t>(common, static_cast<int16_t>(s.minute));
    Put<int16_t>(common + 2, static_cast<int16_t>(s.second));
    Put<int32_t>(common + 4, s.lastVolume);
    Put<int32_t>(common + 8, static_cast<int32_t>(std::min<int64_t>(s.outer, 0x7FFFFFFF)));
    Put<int32_t>(common + 12, static_cast<int32_t>(std::min<int64_t>(s.inner, 0x7FFFFFFF)));
    const int64_t days = CalendarDayNumber(s.date / 10000, s.date / 100 % 100, s.date % 100);
    Put<int32_t>(common + 20, static_cast<int32_t>(days * 86400 + second - 8 * 3600));
    Put<int32_t>(body, s.open);
    Put<int32_t>(body + 4, s.high);
    Put<int32_t>(body + 8, s.low);
    Put<int32_t>(body + 12, s.last);
    WriteMovedFields(s, common, body);
}

int Range(uint64_t& state, int low, int high) {
    return low + static_cast<int>(NextRandom(state) % static_cast<uint64_t>(high - low + 1));
}

int TradingSeconds(const std::vector<Session>& sessions) {
    int seconds = 0;
    for (const Session& session : sessions) seconds += session.close - session.open;
    return seconds;
}

void SetTradingPace(MarketSimulator::Stock& s, int64_t dayLots, int factorPercent, bool takesLargeOrders) {
    const double target = static_cast<double>(std::max<int64_t>(dayLots, 1)) * factorPercent / 100.0;
    const double seconds = std::max(TradingSeconds(s.sessions), 60);
    const double plain = takesLargeOrders ? target * (1.0 - kLargeShare) : target;
    // Trades of two lots on average at the least: a small stock trades less
    // often rather than in fractions of a lot.
    s.tradeGap = std::clamp(static_cast<int>(std::ceil(seconds * 2.0 / plain)), 2, kMaxTradeGap);
    const double trades = seconds / s.tradeGap;
    s.meanLots = std::max(1.0, plain / trades);
    s.largeOdds = takesLargeOrders ? std::max(2, static_cast<int>(trades * kLargeLotsMean / (target * kLargeShare))) : 0;
}

// The walk stays within the stock's daily limits; indexes, bonds and other
// codes without one within 10 % on the cent.
void SetDayLimits(MarketSimulator::Stock& s, const StockInfo& info) {
    DailyLimitPrices limits = StockLimitPrices(info, s.prevClose);
    if (limits.up <= 0) limits = LimitPricesOf(s.prevClose, kWalkBoundPercent, kTick);
    s.limitUp = static_cast<int32_t>(limits.up);
    s.limitDown = static_cast<int32_t>(limits.down);
}

}  // namespace

int MarketSimulator::Load() {
    m_stocks.clear();
    m_byCode.clear();
    if (m_nextTradingDay) OpenNextTradingDay();
    MarketReadLock lock;
    std::vector<const MarketInfo*> markets;
    ForEachMarket([&](MarketType type, MarketInfo& market) {
        if (type == kMarketBlockIndex || type == kMarketFormerNames || market.Head().m_lDate <= 0) return;
        markets.push_back(&market);
    });
    std::sort(markets.begin(), markets.end(),
              [](const MarketInfo* a, const MarketInfo* b) { return a->GetType() < b->GetType(); });
    for (const MarketInfo* market : markets) {
        for (int i = 0; i < market->GetStockCount(); ++i) {
            const StockInfo* info = market->GetStock(i);
            if (!info || info->m_code.m_wMarket == 0 || RealtimeBodySize(info->m_code) <= 0) continue;
            auto stock = std::make_unique<Stock>();
            stock->code = info->m_code;
            stock->index = (info->m_code.m_wMarket & 0x000F) == 0;
            const WORD marketClass = info->m_code.m_wMarket & 0xF000;
            if (marketClass == 0x4000 || marketClass == 0x5000) stock->unit = 1;
            stock->date = market->Head().m_lDate;
            int count = 0;
            const int16_t(*table)[2] = GetSessionTable(info->m_code.m_wMarket, &count);
            for (int s = 0; table && s < count; ++s)
                if (table[s][0] >= 0 && table[s][1] > table[s][0]) stock->sessions.push_back({table[s][0] * 60, table[s][1] * 60});
            uint8_t slot[kFenSlotSize];
            const bool stored = CVqDisk::ReadFenRecord(&stock->code, slot) != 0;
            const int32_t storedLast = stored ? LoadUnaligned<int32_t>(slot + kSlotBodyOffset + 12) : 0;
            // A new day opens at the previous close, and so does a resumed one
            // (replayed from its start, it is the day it was); the stored day
            // again at its open.
            const bool sameDay = !m_dayMoved;
            stock->storedOpen = stored && sameDay ? LoadUnaligned<int32_t>(slot + kSlotBodyOffset) : 0;
            if (stored) std::memcpy(stock->storedBody.data(), slot + kSlotBodyOffset, stock->storedBody.size());
            if (stored) std::memcpy(stock->storedCommon.data(), slot + kSlotCommonOffset, stock->storedCommon.size());
            stock->prevClose = info->m_lPrevClose > 0 ? info->m_lPrevClose : storedLast;
            if (stock->prevClose <= 0 || stock->sessions.empty()) continue;
            SetDayLimits(*stock, *info);
            stock->last = storedLast > 0 ? storedLast : stock->prevClose;
            // The day's lots: the five days' average. (Not the stored quote's
            // volume: a simulator that ran before has moved it, and the same
            // seed gives the same market.)
            const int64_t dayLots = info->m_lAvgVolume5 > 0 ? info->m_lAvgVolume5 : kDefaultDayLots;
            SetTradingPace(*stock, dayLots, Range(m_paceState, kDayFactorLowPercent, kDayFactorHighPercent),
                           !stock->index && marketClass == 0x1000);
            std::string key(reinterpret_cast<const char*>(&stock->code), sizeof stock->code);
            m_byCode[key] = stock.get();
            m_stocks.push_back(std::move(stock));
        }
    }
    return static_cast<int>(m_stocks.size());
}

void MarketSimulator::ResumeAt(int startSecond, int second) {
    m_second = std::clamp(startSecond, 0, 86399);
    AdvanceTo(second);
    m_largeTrades.clear();
}

MarketSimulator::Stock* MarketSimulator::Find(const StockCode& code) const {
    const auto it = m_byCode.find(std::string(reinterpret_cast<const char*>(&code), sizeof code));
    return it == m_byCode.end() ? nullptr : it->second;
}

std::vector<LargeTrade> MarketSimulator::TakeLargeTrades() {
    std::vector<LargeTrade> taken;
    taken.swap(m_largeTrades);
    return taken;
}

int32_t MarketSimulator::LastPrice(const StockCode& code) const {
    const Stock* s = Find(code);
    return s ? s->last : 0;
}

int32_t MarketSimulator::PriceMinutesBefore(const StockCode& code, int minutes) const {
    const Stock* s = Find(code);
    if (!s || !s->opened || s->minutePrice.empty() || minutes < 0) return 0;
    const size_t now = std::min(static_cast<size_t>(std::max(s->minute, 0)), s->minutePrice.size() - 1);
    return s->minutePrice[now > static_cast<size_t>(minutes) ? now - static_cast<size_t>(minutes) : 0];
}

int MarketSimulator::MinutesTraded(const StockCode& code) const {
    const Stock* s = Find(code);
    return s && s->opened ? std::max(s->minute, 0) : 0;
}

bool MarketSimulator::Today(const StockCode& code, LiveDay& day) const {
    const Stock* s = Find(code);
    if (!s) return false;
    day = LiveDay{};
    day.date = s->date;
    day.prevClose = s->prevClose;
    day.index = s->index;
    if (!s->opened) {
        // Before the open the slot still holds the stored quote.
        std::memcpy(day.body.data(), s->storedBody.data(), day.body.size());
        return true;
    }
    uint8_t common[24] = {};
    QuoteRecord(*s, m_second, common, day.body.data());
    day.prices = s->minutePrice;
    day.volumes = s->minuteVolume;
    return true;
}

std::vector<StockCode> MarketSimulator::AdvanceTo(int second) {
    second = std::min(second, 86399);
    std::vector<char> changed(m_stocks.size(), 0);
    for (; m_second < second;) {
        ++m_second;
        for (size_t i = 0; i < m_stocks.size(); ++i) {
            Stock& s = *m_stocks[i];
            const int minute = s.MinuteOf(m_second);
            if (minute == 0) continue;
            if (!s.opened) {
                // The day opens again from the stored open.
                s.opened = true;
                s.open = s.storedOpen > 0 ? std::clamp(s.storedOpen, s.limitDown, s.limitUp) : s.prevClose;
                s.high = s.low = s.last = s.open;
                s.volume = 0;
                s.amount = 0;
                s.outer = s.inner = 0;
                s.minutePrice.assign(1, s.open);
                s.minuteVolume.assign(1, 0);
                s.ticks.clear();
                s.orderTicks.clear();
                changed[i] = 1;
            }
            s.minute = minute;
            s.second = m_second % 60;
            while (static_cast<int>(s.minutePrice.size()) <= minute) {
                s.minutePrice.push_back(s.last);
                s.minuteVolume.push_back(static_cast<uint32_t>(std::min<int64_t>(s.volume, 0xFFFFFFFF)));
            }
            Step(static_cast<int>(i));
            changed[i] = changed[i] || s.traded;
        }
    }
    std::vector<StockCode> codes;
    for (size_t i = 0; i < m_stocks.size(); ++i) {
        if (!changed[i]) continue;
        Stock& s = *m_stocks[i];
        codes.push_back(s.code);
        // The quote slot: common record and body, as a quote answer files them.
        uint8_t common[24] = {}, body[112] = {};
        QuoteRecord(s, m_second, common, body);
        const int size = std::min(RealtimeBodySize(s.code), 112);
        CVqDisk::WriteFenSlotPart(&s.code, body, 24, size);
        CVqDisk::WriteFenSlotPart(&s.code, common, 0, 24);
    }
    return codes;
}

void MarketSimulator::Step(int i) {
    Stock& s = *m_stocks[static_cast<size_t>(i)];
    s.traded = Range(m_state, 0, s.tradeGap - 1) == 0;
    if (!s.traded) return;
    const int32_t before = s.last;
    if (s.index) {
        const int32_t step = std::max(1, s.last / 5000);
        s.last = std::max(1, s.last + Range(m_state, -1, 1) * step);
    } else {
        s.last = std::clamp(s.last + Range(m_state, -1, 1) * kTick, s.limitDown, s.limitUp);
    }
    // 1 to 2 x mean - 1 lots, the mean on average.
    const double span = 2.0 * (s.meanLots - 1.0);
    int32_t lots = 1 + static_cast<int32_t>(span * Range(m_state, 0, 32767) / 32767.0 + 0.5);
    // Stocks of the stock markets now and then take a large order.
    const bool large = s.largeOdds > 0 && Range(m_largeState, 1, s.largeOdds) == 1;
    if (large) {
        lots = Range(m_largeState, kLargeLotsLow, kLargeLotsHigh);
        if (m_largeTrades.size() < kMaxLargeTrades)
            m_largeTrades.push_back(LargeTrade{s.code, static_cast<int16_t>(s.minute - 1), s.last,
                                               static_cast<uint32_t>(lots) * static_cast<uint32_t>(s.unit)});
    }
    s.lastVolume = lots * s.unit;
    s.volume += int64_t{lots} * s.unit;
    s.amount += static_cast<double>(lots) * s.unit * s.last / 1000.0;
    (s.last >= before ? s.outer : s.inner) += int64_t{lots} * s.unit;
    s.high = std::max(s.high, s.last);
    s.low = std::min(s.low, s.last);
    s.minutePrice[static_cast<size_t>(s.minute)] = s.last;
    s.minuteVolume[static_cast<size_t>(s.minute)] = static_cast<uint32_t>(std::min<int64_t>(s.volume, 0xFFFFFFFF));
    if (static_cast<int>(s.ticks.size()) < kMaxTicks) {
        std::array<uint8_t, kTickSize> tick{};
        Put<int16_t>(tick.data(), static_cast<int16_t>(s.minute));
        tick[2] = s.last >= before ? 1 : 0;
        tick[3] = static_cast<uint8_t>(s.second);
        Put<int32_t>(tick.data() + 4, s.last);
        Put<uint32_t>(tick.data() + 8, static_cast<uint32_t>(std::min<int64_t>(s.volume, 0xFFFFFFFF)));
        Put<int32_t>(tick.data() + 12, s.last - kTick);
        Put<int32_t>(tick.data() + 16, s.last);
        s.ticks.push_back(tick);
    }
    if (!s.index && (s.code.m_wMarket & 0xF000) == 0x1000 && static_cast<int>(s.orderTicks.size()) < kMaxTicks) {
        // The order tick as the quote's levels stand after the trade.
        std::array<uint8_t, kOrderTickSize> order{};
        Put<int16_t>(order.data(), static_cast<int16_t>(s.minute));
        Put<int16_t>(order.data() + 2, int16_t{100});
        Put<uint32_t>(order.data() + 4, static_cast<uint32_t>(std::min<int64_t>(s.volume, 0xFFFFFFFF)));
        Put<int32_t>(order.data() + 8, s.last);
        Put<int32_t>(order.data() + 12, s.prevClose);
        WriteShareLevels(s, order.data() + 16, order.data() + 56);
        s.orderTicks.push_back(order);
    }
    s.dirty = true;
}

void MarketSimulator::Flush(const StockCode& code) {
    Stock* found = Find(code);
    if (!found || !found->dirty) return;
    Stock& s = *found;
    s.dirty = false;

    // The data block: the newest ticks, then one 36-byte record a minute.
    const int minutes = static_cast<int>(s.minutePrice.size());
    std::vector<uint8_t> block(static_cast<size_t>(kFenTickArea + kFenMinuteRecord * minutes), 0);
    const int tickCount = std::min<int>(static_cast<int>(s.ticks.size()), kTickArea);
    for (int t = 0; t < tickCount; ++t)
        std::memcpy(block.data() + t * kTickSize, s.ticks[s.ticks.size() - static_cast<size_t>(tickCount - t)].data(),
                    kTickSize);
    for (int m = 0; m < minutes; ++m) {
        uint8_t* record = block.data() + kFenTickArea + m * kFenMinuteRecord;
        Put<int32_t>(record, s.minutePrice[static_cast<size_t>(m)]);
        Put<uint32_t>(record + 4, s.minuteVolume[static_cast<size_t>(m)]);
        const int32_t average =
            s.volume > 0 ? static_cast<int32_t>(s.amount * 1000.0 / static_cast<double>(s.volume)) : s.open;
        Put<int32_t>(record + 20, average);
        if (s.index) {
            // The index minute answers' leading change and members, as the
            // pushed body carries them.
            Put<int16_t>(record + 24, LeadingChange(s.minutePrice[static_cast<size_t>(m)], s.prevClose));
            std::memcpy(record + 26, s.storedBody.data() + 44, 4);
        }
    }
    const int capacity = std::max(static_cast<int>(block.size()), kFenTickArea + kFenMinuteRecord * 241);
    // The store writes the minutes of a block longer than the tick area and
    // the tick area of a block of that length: two writes.
    CVqDisk::WriteFenBlock(&s.code, block.data(), static_cast<int>(block.size()), capacity);
    CVqDisk::WriteFenBlock(&s.code, block.data(), kFenTickArea, capacity);

    // The day's ticks.
    if (!s.ticks.empty()) {
        std::string answer(20, '\0');
        Put<uint16_t>(reinterpret_cast<uint8_t*>(answer.data()), 0x0601);
        std::memcpy(answer.data() + 8, &s.code, sizeof s.code);
        const size_t count = std::min<size_t>(s.ticks.size(), 0x7FFF);
        Put<int16_t>(reinterpret_cast<uint8_t*>(answer.data()) + 16, static_cast<int16_t>(count));
        for (size_t t = 0; t < count; ++t) answer.append(reinterpret_cast<const char*>(s.ticks[t].data()), kTickSize);
        static CVqDisk filer;
        filer.StoreAnswer(reinterpret_cast<const uint8_t*>(answer.data()), static_cast<int>(answer.size()));
    }

    // The day's order ticks replace the stored ones of the date (the store
    // keeps a longer list of today against an answer).
    if (!s.orderTicks.empty()) {
        CKeyedRecordFile file(BuildDataFilePath(&s.code, kDataBso, 0, "", nullptr), kKeyedBso);
        std::vector<uint8_t> records;
        records.reserve(s.orderTicks.size() * kOrderTickSize);
        for (const auto& order : s.orderTicks) records.insert(records.end(), order.begin(), order.end());
        if (file.Load()) file.Write(records.data(), static_cast<int>(s.orderTicks.size()), nullptr, s.date);
    }

    // The day bar of the market's date: the last bar of the day file.
    std::optional<std::vector<BarRecord>> stored = ReadStoredBars(s.code, kDataDayBars, 1);
    if (!stored) return;
    std::vector<BarRecord>& bars = *stored;
    if (bars.empty() || bars.back().m_dwDate != static_cast<uint32_t>(s.date)) bars.push_back(BarRecord{});
    BarRecord& day = bars.back();
    day.m_dwDate = static_cast<uint32_t>(s.date);
    day.m_nOpen = s.open;
    day.m_nHigh = s.high;
    day.m_nLow = s.low;
    day.m_nClose = s.last;
    day.m_dwVolume = static_cast<uint32_t>(std::min<int64_t>(s.volume / s.unit, 0xFFFFFFFF));
    day.m_nAmount = static_cast<int32_t>(std::min(s.amount / 1000.0, 2147483647.0));
    day.m_dwExtraHandle = 0;
    BarRequestHead request{};
    request.m_nPeriod = 1;
    request.m_nKind = kDataDayBars;
    request.m_code = s.code;
    CVqDisk::SaveBarsAfterHours(&request, bars.data(), static_cast<int>(bars.size()));
}

int16_t LeadingChange(int32_t price, int32_t prevClose) {
    if (prevClose <= 0) return 0;
    return static_cast<int16_t>(std::clamp<int64_t>(int64_t{price - prevClose} * 10000 / prevClose, -32000, 32000));
}

int ParseClock(const std::string& text) {
    // H:MM, HH:MM or HH:MM:SS, digits only.
    int parts[3] = {0, 0, 0}, count = 0, digits = 0;
    for (const char c : text) {
        if (c == ':') {
            if (digits == 0 || ++count > 2) return -1;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 2) {
            parts[count] = parts[count] * 10 + (c - '0');
            ++digits;
        } else {
            return -1;
        }
    }
    if (count < 1 || digits != 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return -1;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

}  // namespace quoteserver
