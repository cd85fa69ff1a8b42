#include "tools/demodata/DemoDataMaker.h"
#include "tools/demodata/DemoShippedPages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/FavoriteStore.h"
#include "app/PacketRecords.h"
#include "data/BarConverter.h"
#include "data/BarDates.h"
#include "data/CFenFile.h"
#include "data/CVqDisk.h"
#include "data/CodeTableCache.h"
#include "data/CodeTableUpdate.h"
#include "data/DataPaths.h"
#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "data/HkStaticTable.h"
#include "data/InitialsTable.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/SnapshotFiles.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/NewTreeWriting.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "tools/demodata/DemoFormulas.h"
#include "tools/demodata/DemoHtmlPages.h"
#include "tools/demodata/DemoReportStyle.h"
#include "tools/demodata/DemoButtons.h"
#include "tools/demodata/DemoTitlePictures.h"
#include "tools/demodata/DemoInformation.h"
#include "tools/demodata/DemoLargeOrders.h"
#include "tools/demodata/DemoPages.h"
#include "tools/demodata/DemoServerEntry.h"

namespace demodata {
namespace {

// An own generator with integer arithmetic: the same seed gives the same
// numbers on every machine and library.
class DemoRandom {
public:
    explicit DemoRandom(uint64_t seed) : m_state(seed ^ 0x9E3779B97F4A7C15ull) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in [low, high].
    int64_t Range(int64_t low, int64_t high) {
        return low + static_cast<int64_t>(Next() % static_cast<uint64_t>(high - low + 1));
    }

private:
    uint64_t m_state;
};

// While a new demo folder is written: no sync for each file and no lookup
// of its new names in another case (the folders it makes hold only what it
// wrote); one sync of the file system when it is done, before the marker
// that says the folder is whole.
class NewFolderWriting {
public:
    explicit NewFolderWriting(std::string home) : m_home(std::move(home)) { m_scope.emplace(); }
    ~NewFolderWriting() { Finish(); }
    NewFolderWriting(const NewFolderWriting&) = delete;
    NewFolderWriting& operator=(const NewFolderWriting&) = delete;
    // False when the written files could not be flushed to disk.
    bool Finish() {
        if (!m_scope) return true;
        m_scope.reset();
        return atomicfile::SyncFileSystem(m_home);
    }

private:
    std::string m_home;
    std::optional<NewTreeWriting> m_scope;
};

constexpr int kPriceUnit = 1000;  // prices in thousandths of a yuan
constexpr int kTick = 10;         // 0.01 yuan
constexpr int kMinutesPerDay = 240;

int64_t DaysOf(int32_t date) { return CalendarDayNumber(date / 10000, date / 100 % 100, date % 100); }

// The weekdays ending on date, oldest first.
std::vector<int32_t> Weekdays(int32_t date, int count) {
    std::vector<int32_t> days;
    for (int64_t d = DaysOf(date); static_cast<int>(days.size()) < count; --d) {
        const int64_t weekday = (d + 4) % 7;  // 1970-01-01 was a Thursday; 0 Sunday
        if (weekday != 0 && weekday != 6) days.push_back(static_cast<int32_t>(DateOfDayNumber(d)));
    }
    std::reverse(days.begin(), days.end());
    return days;
}

// Clock minute (of the day) of trading minute m (1..240).
int ClockMinute(int m) { return m <= 120 ? 570 + m : 780 + (m - 120); }
// yymmddhhmm with the years counted from 1990: past 2011 it needs all 32
// unsigned bits, so it is formed in 64 bits.
uint32_t MinuteDate(int32_t date, int clock) {
    return static_cast<uint32_t>(int64_t{date / 10000 - 1990} * 100000000 + int64_t{date % 10000} * 10000 +
                                 clock / 60 * 100 + clock % 60);
}
int32_t RoundTick(int64_t price) { return static_cast<int32_t>(std::max<int64_t>(kTick, (price + kTick / 2) / kTick * kTick)); }

// An ex-rights event: bonus and rights shares per share, the rights price
// and the cash dividend per share (yuan).
struct ExRightsEvent {
    int32_t date = 0;
    float bonus = 0, rights = 0, rightsPrice = 0, dividend = 0;
};

// One point of an index's trading day as its minute answers carry it: the
// members' average change in basis points, the rising and falling members,
// the advance-decline line, and the members' volume (lots) of the minute
// traded on a rise and on a fall.
struct IndexMinute {
    int16_t lead = 0, rising = 0, falling = 0;
    int32_t adl = 0, buy = 0, sell = 0;
};

struct Stock {
    StockCode code{};
    std::string name;  // GBK
    bool index = false;
    std::vector<BarRecord> days;
    std::vector<std::vector<BarRecord>> minutes;  // the last days, 240 each
    int32_t avgVolume5 = 0;
    int32_t baseLots = 0;
    std::vector<ExRightsEvent> events;
    // Indexes: today's rising, falling and member counts.
    int16_t rising = 0, falling = 0, members = 0;
    // Indexes: today's points, the open first (241).
    std::vector<IndexMinute> breadthMinutes;
};

// The quote's volumes count shares (lots of 100); a futures contract's
// count contracts.
uint32_t VolumeUnit(const Stock& s) { return (s.code.m_wMarket & 0xF000) == 0x4000 ? 1 : 100; }

const char* const kSyllables[] = {"华", "东", "金", "信", "海", "长", "中", "新", "恒", "宏", "科", "通", "达", "光",
                                  "明", "瑞", "丰", "盛", "泰", "安", "隆", "远", "天", "成", "兴", "利", "源", "发"};

// String literals are GBK in this program: the names are GBK bytes.
std::string MakeName(DemoRandom& random) {
    const int length = static_cast<int>(random.Range(2, 4));
    std::string name;
    for (int i = 0; i < length; ++i) name += kSyllables[random.Range(0, std::size(kSyllables) - 1)];
    return name;
}

// A point the day's price line passes: reached at the close of a minute.
struct Turn {
    int minute;
    int64_t price;
};

// Turning points of a day: the high and the low in the order of the shorter
// path from the open to the close, and every leg (open to the first, first
// to second, second to the close) given at least 60 % of the minutes its
// share of the path's length asks for; the rest of the day is cut at two
// drawn points. So no leg is much steeper than the whole day's path, and
// the line moves a few ticks a minute as the live market's walk does,
// without a cliff. Draws two numbers.
std::vector<Turn> PacedTurns(DemoRandom& random, const BarRecord& day) {
    const uint64_t firstCut = random.Next(), secondCut = random.Next();
    const int64_t open = day.m_nOpen, high = day.m_nHigh, low = day.m_nLow, close = day.m_nClose;
    const int64_t highFirstPath = (high - open) + (close - low), lowFirstPath = (open - low) + (high - close);
    const bool highFirst = highFirstPath < lowFirstPath || (highFirstPath == lowFirstPath && firstCut % 2 == 0);
    const int64_t first = highFirst ? high : low, second = highFirst ? low : high;
    const int64_t legs[3] = {std::abs(first - open) + 1, std::abs(second - first) + 1, std::abs(close - second) + 1};
    const int64_t path = legs[0] + legs[1] + legs[2];
    int minutes[3];
    int given = 0;
    for (int i = 0; i < 3; ++i) {
        minutes[i] = std::max(1, static_cast<int>(int64_t{kMinutesPerDay} * 6 * legs[i] / (10 * path)));
        given += minutes[i];
    }
    const int rest = kMinutesPerDay - given;
    const int a = static_cast<int>(firstCut % static_cast<uint64_t>(rest + 1));
    const int b = static_cast<int>(secondCut % static_cast<uint64_t>(rest + 1));
    minutes[0] += std::min(a, b);
    minutes[1] += std::max(a, b) - std::min(a, b);
    minutes[2] += rest - std::max(a, b);
    // Leg 0 runs from the open to the close of minute minutes[0] - 1.
    const int firstAt = minutes[0] - 1, secondAt = firstAt + minutes[1];
    return {{firstAt, first}, {secondAt, second}, {kMinutesPerDay - 1, close}};
}

// One-minute bars of a day from open to close inside [low, high]: the price
// wanders from one turning point to the next (the high and the low each
// reached, at minutes that keep the legs gentle), each minute opening at
// the last one's close, and volume is heavier after the open and before
// the close; the day bar's volume and amount are spread exactly.
std::vector<BarRecord> MinuteBars(DemoRandom& random, int32_t date, const BarRecord& day) {
    std::vector<BarRecord> bars(kMinutesPerDay);
    // Turning points in time order: the high and the low, then the close.
    const std::vector<Turn> turns = PacedTurns(random, day);
    // A step's noise: about 0.05 % of the price, at least a tick.
    const int64_t noise = std::max<int64_t>(1, day.m_nClose * 5 / 10000 / kTick);
    // Volume weights: a U over the day with some scatter.
    std::vector<int64_t> weights(kMinutesPerDay);
    int64_t weightSum = 0;
    for (int m = 0; m < kMinutesPerDay; ++m) {
        const int fromOpen = std::max(0, 30 - m), toClose = std::max(0, m - (kMinutesPerDay - 31));
        weights[static_cast<size_t>(m)] = 100 + 6 * fromOpen + 4 * toClose + random.Range(0, 90);
        weightSum += weights[static_cast<size_t>(m)];
    }
    int64_t price = day.m_nOpen;
    size_t next = 0;
    int64_t volumeLeft = day.m_dwVolume, weightLeft = weightSum;
    int64_t amountLeft = day.m_nAmount;
    for (int m = 0; m < kMinutesPerDay; ++m) {
        BarRecord& b = bars[static_cast<size_t>(m)];
        b.m_dwDate = MinuteDate(date, ClockMinute(m + 1));
        b.m_nOpen = static_cast<int32_t>(price);
        while (next + 1 < turns.size() && turns[next].minute < m) ++next;
        const Turn& turn = turns[next];
        int64_t target = turn.price;
        if (m != turn.minute) {
            // Part of the way to the turning point, give or take the noise,
            // never past the day's high or low.
            // A price between ticks is rounded to the nearest one: trades
            // happen on the tick, and tables keyed by price would otherwise
            // list one shown price on several rows.
            target = price + (turn.price - price) / (turn.minute - m + 1) + random.Range(-noise, noise) * kTick;
            target = std::clamp<int64_t>((target + kTick / 2) / kTick * kTick, day.m_nLow, day.m_nHigh);
        }
        b.m_nClose = static_cast<int32_t>(target);
        b.m_nHigh = std::max(b.m_nOpen, b.m_nClose);
        b.m_nLow = std::min(b.m_nOpen, b.m_nClose);
        const int64_t weight = weights[static_cast<size_t>(m)];
        const int64_t volume = m == kMinutesPerDay - 1 ? volumeLeft : volumeLeft * weight / weightLeft;
        b.m_dwVolume = static_cast<uint32_t>(volume);
        volumeLeft -= volume;
        weightLeft -= weight;
        price = target;
    }
    // The amount follows volume times the minute's price, so that the
    // average price line runs with the price.
    int64_t valueLeft = 0;
    for (const BarRecord& b : bars) valueLeft += int64_t{b.m_dwVolume} * (b.m_nOpen + b.m_nClose);
    for (int m = 0; m < kMinutesPerDay; ++m) {
        BarRecord& b = bars[static_cast<size_t>(m)];
        const int64_t value = int64_t{b.m_dwVolume} * (b.m_nOpen + b.m_nClose);
        // In floating point: an index's amount times its value would pass 2^63.
        const int64_t amount = m == kMinutesPerDay - 1 || valueLeft <= 0
                                   ? amountLeft
                                   : std::llround(static_cast<double>(amountLeft) * static_cast<double>(value) /
                                                  static_cast<double>(valueLeft));
        b.m_nAmount = static_cast<int32_t>(amount);
        amountLeft -= amount;
        valueLeft -= value;
    }
    return bars;
}

std::vector<BarRecord> FiveMinuteBars(const std::vector<BarRecord>& minutes) {
    std::vector<BarRecord> bars;
    for (size_t i = 0; i + 5 <= minutes.size(); i += 5) {
        BarRecord b = minutes[i];
        for (size_t k = i + 1; k < i + 5; ++k) {
            b.m_nHigh = std::max(b.m_nHigh, minutes[k].m_nHigh);
            b.m_nLow = std::min(b.m_nLow, minutes[k].m_nLow);
            b.m_nClose = minutes[k].m_nClose;
            b.m_dwVolume += minutes[k].m_dwVolume;
            b.m_nAmount += minutes[k].m_nAmount;
            b.m_dwDate = minutes[k].m_dwDate;
        }
        bars.push_back(b);
    }
    return bars;
}

// A day bar after the previous close: a move within ±10 % (indexes are
// given theirs), volume in lots growing with the move, amount in thousands.
BarRecord DayBar(DemoRandom& random, int32_t date, int32_t prevClose, int32_t baseLots, int64_t moveBp) {
    BarRecord b{};
    b.m_dwDate = static_cast<uint32_t>(date);
    const DailyLimitPrices limits = LimitPricesOf(prevClose, 10, kTick);
    const int64_t close = std::clamp<int64_t>(prevClose + prevClose * moveBp / 10000, limits.down, limits.up);
    const int64_t open =
        std::clamp<int64_t>(prevClose + prevClose * random.Range(-150, 150) / 10000, limits.down, limits.up);
    b.m_nOpen = RoundTick(open);
    b.m_nClose = RoundTick(close);
    const int64_t top = std::max(b.m_nOpen, b.m_nClose), bottom = std::min(b.m_nOpen, b.m_nClose);
    b.m_nHigh = RoundTick(std::min<int64_t>(top + top * random.Range(0, 200) / 10000, limits.up));
    b.m_nLow = RoundTick(std::max<int64_t>(bottom - bottom * random.Range(0, 200) / 10000, limits.down));
    b.m_nHigh = std::max({b.m_nHigh, b.m_nOpen, b.m_nClose});
    b.m_nLow = std::min({b.m_nLow, b.m_nOpen, b.m_nClose});
    const int64_t absMove = moveBp < 0 ? -moveBp : moveBp;
    b.m_dwVolume = static_cast<uint32_t>(baseLots + baseLots * absMove / 400 + random.Range(0, baseLots / 4));
    b.m_nAmount = static_cast<int32_t>(int64_t{b.m_dwVolume} * 100 * (b.m_nOpen + b.m_nClose) / 2 / kPriceUnit / 1000);
    return b;
}

// The price the day after an ex-rights event opens from.
int32_t ExRightsReference(int32_t close, const ExRightsEvent& e) {
    const double reference = (close + double{e.rights} * e.rightsPrice * kPriceUnit - double{e.dividend} * kPriceUnit) /
                             (1.0 + e.bonus + e.rights);
    return RoundTick(static_cast<int64_t>(reference));
}

// A made-up event: 10 for 1 to 10 for 5 bonus shares or none, a dividend
// of 0.05 to 0.50 yuan, and now and then a rights issue at 60 % of the
// close.
ExRightsEvent MakeEvent(DemoRandom& random, int32_t date, int32_t close) {
    ExRightsEvent e;
    e.date = date;
    e.bonus = static_cast<float>(random.Range(0, 5)) / 10.0f;
    e.dividend = static_cast<float>(random.Range(5, 50)) / 100.0f;
    if (random.Range(0, 3) == 0) {
        e.rights = 0.1f;
        e.rightsPrice = static_cast<float>(close * 6 / 10 / kTick * kTick) / kPriceUnit;
    }
    return e;
}

// A day with minute bars trades its amount at the minutes' prices: each
// minute's volume at its close (the price its trend point carries), in
// thousands of yuan, and the day's amount their sum. So the average price
// line (prices times volumes over the volume) ends at the day's amount over
// its volume, the 均价 of the quote.
void AmountsFromMinutes(BarRecord& day, std::vector<BarRecord>& minutes) {
    double total = 0;
    int64_t booked = 0;
    for (BarRecord& minute : minutes) {
        total += static_cast<double>(minute.m_dwVolume) * 100.0 * minute.m_nClose / kPriceUnit / 1000.0;
        const int64_t reached = std::llround(total);
        minute.m_nAmount = static_cast<int32_t>(reached - booked);
        booked = reached;
    }
    day.m_nAmount = static_cast<int32_t>(booked);
}

// withEvent: one ex-rights event on a day of the older bars; its day's
// move starts from the reference price.
void MakeStockBars(DemoRandom& random, Stock& s, const std::vector<int32_t>& days, int minuteDays, bool withEvent) {
    int32_t close = static_cast<int32_t>(random.Range(500, 5000)) * kTick;
    s.baseLots = static_cast<int32_t>(random.Range(2000, 60000));
    const size_t n = days.size();
    const size_t eventDay = withEvent && n > 30 ? static_cast<size_t>(random.Range(20, static_cast<int64_t>(n) - 10)) : n;
    for (size_t i = 0; i < n; ++i) {
        if (i == eventDay) {
            s.events.push_back(MakeEvent(random, days[i], close));
            close = ExRightsReference(close, s.events.back());
        }
        BarRecord b = DayBar(random, days[i], close, s.baseLots, random.Range(-400, 420));
        if (i + static_cast<size_t>(minuteDays) >= n) {
            s.minutes.push_back(MinuteBars(random, days[i], b));
            if (VolumeUnit(s) == 100) AmountsFromMinutes(b, s.minutes.back());
        }
        s.days.push_back(b);
        close = b.m_nClose;
    }
}

// Today's breadth of an index point by point (the open, then every minute)
// from its members' minute bars.
std::vector<IndexMinute> MinuteBreadth(const std::vector<const Stock*>& members) {
    std::vector<IndexMinute> points(static_cast<size_t>(kMinutesPerDay) + 1);
    int32_t adl = 0;
    for (size_t p = 0; p < points.size(); ++p) {
        IndexMinute& point = points[p];
        int64_t changeSum = 0;
        int counted = 0, rising = 0, falling = 0;
        for (const Stock* m : members) {
            if (m->days.empty() || m->minutes.empty() || m->minutes.back().size() < points.size() - 1) continue;
            const std::vector<BarRecord>& minutes = m->minutes.back();
            const size_t n = m->days.size();
            const int32_t prevClose = n > 1 ? m->days[n - 2].m_nClose : m->days.back().m_nOpen;
            const int32_t price = p == 0 ? m->days.back().m_nOpen : minutes[p - 1].m_nClose;
            const int32_t before = p <= 1 ? prevClose : minutes[p - 2].m_nClose;
            if (prevClose <= 0) continue;
            ++counted;
            changeSum += (int64_t{price} - prevClose) * 10000 / prevClose;
            rising += price > prevClose ? 1 : 0;
            falling += price < prevClose ? 1 : 0;
            const int32_t lots = p == 0 ? 0 : static_cast<int32_t>(std::min<uint32_t>(minutes[p - 1].m_dwVolume, 0x7FFFFFF));
            (price >= before ? point.buy : point.sell) += lots;
        }
        adl += rising - falling;
        point.lead = static_cast<int16_t>(counted ? std::clamp<int64_t>(changeSum / counted, -32000, 32000) : 0);
        point.rising = static_cast<int16_t>(rising);
        point.falling = static_cast<int16_t>(falling);
        point.adl = adl;
    }
    return points;
}

// Indexes follow their members' changes weighted by the members' closes.
void MakeIndexBars(DemoRandom& random, Stock& index, const std::vector<const Stock*>& members,
                   const std::vector<int32_t>& days, int minuteDays) {
    int32_t close = 1000 * kPriceUnit;
    const size_t n = days.size();
    for (size_t i = 0; i < n; ++i) {
        int64_t weighted = 0, weights = 0, lots = 0;
        for (const Stock* m : members) {
            const BarRecord& b = m->days[i];
            const int64_t prev = i ? m->days[i - 1].m_nClose : b.m_nOpen;
            weighted += (int64_t{b.m_nClose} - prev) * 10000;
            weights += prev;
            lots += b.m_dwVolume;
        }
        const int64_t moveBp = weights ? weighted / weights : 0;
        BarRecord b = DayBar(random, days[i], close, 1, moveBp);
        b.m_dwVolume = static_cast<uint32_t>(std::min<int64_t>(lots, 0x7FFFFFFF));
        b.m_nAmount = static_cast<int32_t>(std::min<int64_t>(lots * 100 * (b.m_nClose / kPriceUnit) / 1000, 0x7FFFFFFF));
        if (i + static_cast<size_t>(minuteDays) >= n) index.minutes.push_back(MinuteBars(random, days[i], b));
        index.days.push_back(b);
        close = b.m_nClose;
    }
    // Today's breadth among the members.
    int rising = 0, falling = 0;
    for (const Stock* m : members) {
        if (n < 2) break;
        const int32_t today = m->days[n - 1].m_nClose, before = m->days[n - 2].m_nClose;
        rising += today > before ? 1 : 0;
        falling += today < before ? 1 : 0;
    }
    const int total = static_cast<int>(members.size());
    index.rising = static_cast<int16_t>(rising);
    index.falling = static_cast<int16_t>(falling);
    index.members = static_cast<int16_t>(total);
    index.breadthMinutes = MinuteBreadth(members);
}

MarketKindInfo Kind(const char* name, uint16_t type, int first, int count) {
    MarketKindInfo k{};
    std::strncpy(k.m_szName, name, sizeof k.m_szName - 1);
    k.m_wKindType = type;
    k.m_nFirstIndex = static_cast<int16_t>(first);
    k.m_nStockCount = static_cast<int16_t>(count);
    k.m_nPriceUnit = kPriceUnit;
    k.m_nCloseIndex = kMinutesPerDay;
    k.m_nTradingMinutes = kMinutesPerDay;
    for (auto& s : k.m_sessions) s[0] = s[1] = -1;
    k.m_sessions[0][0] = 570, k.m_sessions[0][1] = 690;
    k.m_sessions[1][0] = 780, k.m_sessions[1][1] = 900;
    k.m_nPriceExponent = -1;
    k.m_nDecimals = -1;
    return k;
}

template <typename T>
void Append(std::string& s, const T& v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The market's code-table section applied and saved by the store's code.
// A market without indexes has its share kind only; every kind shows its
// prices in priceUnit.
// Block indexes, when given, follow as the exchange's kind 14: a market's
// kinds are found by their slot (the kind nibble), so slot 14 holds them
// and the slots before it stay without a name.
MarketInfo* ApplyMarket(uint16_t type, const char* name, const char* indexKind, const char* shareKind, int32_t date,
                        const std::vector<Stock>& indexes, const std::vector<Stock>& stocks,
                        int priceUnit = kPriceUnit, const std::vector<Stock>& blockIndexes = {}) {
    std::string section;
    MarketSectionHead head{};
    const std::string gbkName = std::string(name);
    std::strncpy(head.m_szName, gbkName.c_str(), sizeof head.m_szName - 1);
    head.m_wMarketType = type;
    constexpr int kBlockIndexSlot = 14;
    head.m_nKindCount = static_cast<int16_t>(blockIndexes.empty() ? (indexes.empty() ? 1 : 2) : kBlockIndexSlot + 1);
    head.m_lDate = date;
    head.m_dwCrc = static_cast<uint32_t>(date);
    Append(section, head);
    MarketKindInfo indexInfo = Kind(indexKind, type, 0, static_cast<int>(indexes.size()));
    MarketKindInfo shareInfo = Kind(shareKind, static_cast<uint16_t>(type | 1), static_cast<int>(indexes.size()),
                                    static_cast<int>(stocks.size()));
    MarketKindInfo blockInfo = Kind("板块指数", static_cast<uint16_t>(type | 0xE),
                                    static_cast<int>(indexes.size() + stocks.size()),
                                    static_cast<int>(blockIndexes.size()));
    indexInfo.m_nPriceUnit = shareInfo.m_nPriceUnit = blockInfo.m_nPriceUnit = priceUnit;
    if (!indexes.empty()) Append(section, indexInfo);
    Append(section, shareInfo);
    if (!blockIndexes.empty()) {
        for (int slot = indexes.empty() ? 1 : 2; slot < kBlockIndexSlot; ++slot) {
            MarketKindInfo unused = Kind("", static_cast<uint16_t>(type | slot), blockInfo.m_nFirstIndex, 0);
            unused.m_nPriceUnit = priceUnit;
            Append(section, unused);
        }
        Append(section, blockInfo);
    }
    const int count = static_cast<int>(indexes.size() + stocks.size() + blockIndexes.size());
    Append(section, static_cast<int16_t>(count));
    Append(section, int16_t{0});
    for (const auto* list : {&indexes, &stocks, &blockIndexes}) {
        for (const Stock& s : *list) {
            MarketCodeRecord r{};
            std::memcpy(r.m_szName, s.name.data(), std::min(s.name.size(), sizeof r.m_szName));
            r.m_code = s.code;
            r.m_lFirst = s.days.size() >= 2 ? s.days[s.days.size() - 2].m_nClose : 0;
            r.m_lSecond = s.avgVolume5;
            Append(section, r);
        }
    }
    MarketInfo* market = nullptr;
    if (ApplyMarketCodeTable(section.data(), section.size(), count, &market, nullptr, true) != 1 || !market)
        return nullptr;
    MarketInfo::SaveCodeTable(market);
    return market;
}

void SaveBars(const Stock& s, int16_t kind, const std::vector<BarRecord>& bars, int16_t period = 1) {
    BarRequestHead request{};
    request.m_nPeriod = period;
    request.m_nKind = kind;
    request.m_code = s.code;
    CVqDisk::SaveBarsAfterHours(&request, bars.data(), static_cast<int>(bars.size()));
}

// Bars merged by the store's converter: weeks and months of the day bars,
// session slots of the five-minute bars.
std::vector<BarRecord> Converted(const Stock& s, int16_t kind, std::vector<BarRecord> bars, int16_t period) {
    BarRequestHead request{};
    request.m_nPeriod = period;
    request.m_nKind = kind;
    request.m_code = s.code;
    BarConverter converter;
    const BarArray* merged = converter.Convert(bars.data(), static_cast<int>(bars.size()), &request, 0, 0, 1);
    if (!merged || merged->m_nCount <= 0) return {};
    return std::vector<BarRecord>(merged->m_pBars, merged->m_pBars + merged->m_nCount);
}

// Months grouped by calendar quarter (months 3) or year (months 12): the
// first open, the last date and close, the extremes and the sums.
std::vector<BarRecord> CalendarGroups(const std::vector<BarRecord>& months, int monthsPerGroup) {
    std::vector<BarRecord> out;
    int lastKey = -1;
    for (const BarRecord& m : months) {
        const int year = static_cast<int>(m.m_dwDate / 10000), month = static_cast<int>(m.m_dwDate / 100 % 100);
        const int key = year * 12 + (month - 1) / monthsPerGroup;
        if (key != lastKey) {
            out.push_back(m);
            lastKey = key;
            continue;
        }
        BarRecord& g = out.back();
        g.m_dwDate = m.m_dwDate;
        g.m_nClose = m.m_nClose;
        g.m_nHigh = std::max(g.m_nHigh, m.m_nHigh);
        g.m_nLow = std::min(g.m_nLow, m.m_nLow);
        g.m_dwVolume += m.m_dwVolume;
        // Amounts add in 32 bits and wrap as the store's own converter adds
        // them (a year of a large stock passes 2^31 thousands).
        g.m_nAmount = static_cast<int32_t>(static_cast<uint32_t>(g.m_nAmount) + static_cast<uint32_t>(m.m_nAmount));
    }
    return out;
}

// Every bar file of the path rule: day, week, month, season and year; one
// and five minutes; 15, 30, 60 and 120 minutes.
void SaveAllPeriods(const Stock& s) {
    SaveBars(s, kDataDayBars, s.days);
    SaveBars(s, kDataDayBars, Converted(s, kDataDayBars, s.days, 7), 7);
    const std::vector<BarRecord> months = Converted(s, kDataDayBars, s.days, 30);
    SaveBars(s, kDataDayBars, months, 30);
    SaveBars(s, kDataDayBars, CalendarGroups(months, 3), 90);
    SaveBars(s, kDataDayBars, CalendarGroups(months, 12), 360);
    std::vector<BarRecord> ones, fives;
    for (const auto& day : s.minutes) {
        ones.insert(ones.end(), day.begin(), day.end());
        const auto f = FiveMinuteBars(day);
        fives.insert(fives.end(), f.begin(), f.end());
    }
    SaveBars(s, kDataMinuteBars, ones);
    SaveBars(s, kDataFiveMinuteBars, fives);
    for (const int16_t period : {3, 6, 12, 24})
        SaveBars(s, kDataFiveMinuteBars, Converted(s, kDataFiveMinuteBars, fives, period), period);
}

constexpr size_t kTickSize = 24;

// The price of today's tick m: the open, then each minute's close.
int32_t TickPrice(const Stock& s, int m) {
    return m == 0 ? s.days.back().m_nOpen : s.minutes.back()[static_cast<size_t>(m - 1)].m_nClose;
}

// The lots of today's trades at the offer (外盘): the minutes whose closing
// trade is not below the one before, as the ticks' bid and ask say. The
// rest of the day's volume traded at the bid (内盘).
uint32_t OuterLots(const Stock& s) {
    uint32_t outer = 0;
    for (int m = 1; m <= kMinutesPerDay; ++m)
        if (TickPrice(s, m) >= TickPrice(s, m - 1)) outer += s.minutes.back()[static_cast<size_t>(m - 1)].m_dwVolume;
    return outer;
}

// Today's ticks: the opening call at minute 0 (no volume yet), then one
// trade at every minute's close. A tick: i16 minute from the open, buyer flag, sequence, price, the
// day's running volume in shares (a Hong Kong trade's own volume), best bid
// and ask. A trade up from the last one met the ask, a trade down the bid:
// the price table splits the volumes by them as the quote's 外盘 and 内盘
// (OuterLots) do.
std::string TodayTicks(const Stock& s) {
    const BarRecord& day = s.days.back();
    const std::vector<BarRecord>& minutes = s.minutes.back();
    const bool ownVolume = (s.code.m_wMarket & 0xF000) == 0x2000;
    std::string ticks;
    uint32_t running = 0;
    int32_t previous = day.m_nOpen;
    for (int m = 0; m <= kMinutesPerDay; ++m) {
        const int32_t price = TickPrice(s, m);
        if (m > 0) running = (ownVolume ? 0 : running) + minutes[static_cast<size_t>(m - 1)].m_dwVolume * VolumeUnit(s);
        const bool atAsk = price >= previous;
        Append(ticks, static_cast<int16_t>(m));
        Append(ticks, static_cast<uint8_t>(atAsk ? 1 : 0));
        Append(ticks, uint8_t{0});
        Append(ticks, price);
        Append(ticks, running);
        Append(ticks, atAsk ? price - kTick : price);
        Append(ticks, atAsk ? price : price + kTick);
        Append(ticks, int32_t{0});
        previous = price;
    }
    return ticks;
}

// An answer of the type for the stock: the 20-byte head, then the bytes.
std::string MakeAnswer(uint16_t type, const Stock& s, const std::string& body) {
    std::string answer(20, '\0');
    std::memcpy(answer.data(), &type, 2);
    std::memcpy(answer.data() + 8, &s.code, sizeof s.code);
    return answer + body;
}

template <typename T>
void Put(std::string& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Lots of 100 as the shares the quote's volumes are counted in.
int32_t Shares(uint32_t lots) { return static_cast<int32_t>(std::min<int64_t>(int64_t{lots} * 100, 0x7FFFFFFF)); }

void Store(CVqDisk& store, const std::string& answer) {
    store.StoreAnswer(reinterpret_cast<const uint8_t*>(answer.data()), static_cast<int>(answer.size()));
}

// The five-level bid and ask volumes summed per minute (0x0303): a book a
// few minutes' volume deep, leaning to the side the minute's price moved.
std::string BookSums(const Stock& s) {
    const std::vector<BarRecord>& minutes = s.minutes.back();
    std::string sums = MakeAnswer(0x0303, s, "");
    Put(sums, 16, static_cast<int16_t>(kMinutesPerDay + 1));
    for (int m = 0; m <= kMinutesPerDay; ++m) {
        const BarRecord& bar = minutes[static_cast<size_t>(m > 0 ? m - 1 : 0)];
        const int64_t depth = static_cast<int64_t>(bar.m_dwVolume) * 300 + 20000;
        const int lean = bar.m_nClose > bar.m_nOpen ? 12 : bar.m_nClose < bar.m_nOpen ? -12 : 0;
        const int wobble = (m * 37) % 21 - 10;
        Append(sums, static_cast<int32_t>(depth * (100 + lean + wobble) / 100));
        Append(sums, static_cast<int32_t>(depth * (100 - lean - wobble) / 100));
    }
    return sums;
}

// Today's minute trend: minute 0 is the open, then every minute's close and
// the running volume in shares (as the quote's volume: pushed totals go on
// from it).
struct TrendPoint {
    int32_t price;
    uint32_t volume;
};
// Hong Kong and foreign-exchange trends carry each minute's own volume.
std::vector<TrendPoint> TodayTrend(const Stock& s) {
    const BarRecord& day = s.days.back();
    const std::vector<BarRecord>& minutes = s.minutes.back();
    const uint16_t cls = s.code.m_wMarket & 0xF000;
    const bool perMinute = cls == 0x2000 || cls == 0x8000;
    std::vector<TrendPoint> points{{day.m_nOpen, 0}};
    for (const BarRecord& minute : minutes)
        points.push_back({minute.m_nClose, (perMinute ? 0 : points.back().volume) + minute.m_dwVolume * VolumeUnit(s)});
    return points;
}

// Today's day trend (0x0304 of day 0) as the store files it: the date, the
// previous close, the quote body, then the open and every minute's close
// with the running volume, 20 bytes a minute. The small intraday charts of
// the right-hand strip ask for it.
void StoreDayTrend(CVqDisk& store, const Stock& s, int32_t date, const std::string& body) {
    const BarRecord& day = s.days.back();
    const int32_t prevClose = s.days.size() > 1 ? s.days[s.days.size() - 2].m_nClose : day.m_nOpen;
    std::string quote(116, '\0');
    Put(quote, 0, prevClose);
    std::memcpy(quote.data() + 4, body.data(), std::min<size_t>(body.size(), 112));
    std::string trend = MakeAnswer(0x0304, s, quote);
    Put(trend, 16, date);  // the date takes the count's place of other answers
    Append(trend, static_cast<int16_t>(kMinutesPerDay + 1));
    Append(trend, int16_t{0});
    const std::vector<TrendPoint> points = TodayTrend(s);
    for (size_t p = 0; p < points.size(); ++p) {
        Append(trend, points[p].price);
        Append(trend, points[p].volume);
        // An index's lead value: the members' average change at the point.
        Append(trend, p < s.breadthMinutes.size() ? static_cast<float>(s.breadthMinutes[p].lead) : 0.0f);
        trend.append(8, '\0');
    }
    Store(store, trend);
}

// An index's minute answers with their breadth (0x0702 leading change and
// rising/falling members, 0x0704 advance-decline line, 0x0705 rising/falling,
// 0x0706 buy and sell volumes), as the store files them: the quote body at
// 16, the count at 96, then per point price, running volume and the values.
void StoreIndexMinutes(CVqDisk& store, const Stock& s, const std::string& body) {
    const std::vector<TrendPoint> trend = TodayTrend(s);
    const size_t count = std::min(trend.size(), s.breadthMinutes.size());
    for (uint16_t type : {uint16_t{0x0702}, uint16_t{0x0704}, uint16_t{0x0705}, uint16_t{0x0706}}) {
        std::string answer = MakeAnswer(type, s, std::string(76, '\0'));
        std::memcpy(answer.data() + 16, body.data(), std::min<size_t>(body.size(), 80));
        Append(answer, static_cast<int16_t>(count));
        Append(answer, int16_t{0});
        for (size_t p = 0; p < count; ++p) {
            const IndexMinute& point = s.breadthMinutes[p];
            Append(answer, trend[p].price);
            Append(answer, trend[p].volume);
            if (type == 0x0704) {
                Append(answer, point.adl);
            } else if (type == 0x0706) {
                Append(answer, point.buy);
                Append(answer, point.sell);
            } else {
                Append(answer, point.lead);
                Append(answer, point.rising);
                Append(answer, point.falling);
                Append(answer, int16_t{0});
            }
        }
        Store(store, answer);
    }
}

// An index's day minute by minute (0x0605), as the index detail table asks
// for it: per trading minute the index value, the running volume (shares)
// and amount (hundreds of yuan, as the index's quote body) and its rising
// and falling members.
void StoreIndexMinuteDetail(CVqDisk& store, const Stock& s) {
    const std::vector<BarRecord>& minutes = s.minutes.back();
    const size_t count = std::min(minutes.size(), s.breadthMinutes.size());
    std::string answer = MakeAnswer(0x0605, s, "");
    Put(answer, 16, static_cast<int16_t>(count));
    uint32_t volume = 0;
    double amount = 0;
    for (size_t m = 0; m < count; ++m) {
        volume += minutes[m].m_dwVolume * 100;
        amount += static_cast<double>(minutes[m].m_nAmount) * 1000.0 / 100.0;
        const IndexMinute& breadth = s.breadthMinutes[m + 1 < s.breadthMinutes.size() ? m + 1 : m];
        Append(answer, minutes[m].m_nClose);
        Append(answer, volume);
        Append(answer, static_cast<float>(amount));
        Append(answer, breadth.rising);
        Append(answer, breadth.falling);
    }
    Store(store, answer);
}

// A stock's order ticks of a day (0x0602), as the bid and ask level table
// and the order detail page ask for them: per trading minute its last trade
// (running volume in shares) with the five levels on each side as they
// stood, the trade at the best ask when the price rose or held, at the best
// bid when it fell. back counts the days before today (0 today, filed
// under day 0; an earlier day under its date).
void StoreOrderTicks(CVqDisk& store, const Stock& s, size_t back) {
    if (back >= s.minutes.size() || back + 1 >= s.days.size()) return;
    const std::vector<BarRecord>& minutes = s.minutes[s.minutes.size() - 1 - back];
    const BarRecord& day = s.days[s.days.size() - 1 - back];
    const int32_t prevClose = s.days[s.days.size() - 2 - back].m_nClose;
    std::string answer = MakeAnswer(0x0602, s, std::string(8, '\0'));  // the day, the count
    if (back > 0) Put(answer, 20, static_cast<int32_t>(day.m_dwDate));
    Put(answer, 24, static_cast<int32_t>(minutes.size()));
    uint32_t running = 0;
    int32_t previous = day.m_nOpen;
    for (size_t m = 0; m < minutes.size(); ++m) {
        running += minutes[m].m_dwVolume * 100;
        const int32_t price = minutes[m].m_nClose;
        const bool sold = price < previous;
        previous = price;
        Append(answer, static_cast<int16_t>(m + 1));
        Append(answer, int16_t{100});
        Append(answer, running);
        Append(answer, price);
        Append(answer, prevClose);
        const int32_t bid1 = sold ? price : price - kTick, ask1 = sold ? price + kTick : price;
        for (int k = 0; k < 5; ++k) {
            Append(answer, bid1 - kTick * k);
            Append(answer, static_cast<uint32_t>(100 * (10 * (k + 3) + 10 * static_cast<int>(m % 7))));
        }
        for (int k = 0; k < 5; ++k) {
            Append(answer, ask1 + kTick * k);
            Append(answer, static_cast<uint32_t>(100 * (10 * (k + 2) + 10 * static_cast<int>(m % 5))));
        }
    }
    Store(store, answer);
}

// Today filed by the store as the server's answers would file it: the
// quote (0x0201), the minute trend with the slot (0x0301), the book sums
// (0x0303), the latest ticks (0x0603), the day's ticks (0x0601), the day
// trend (0x0304) and a stock's order ticks (0x0602), all agreeing with
// today's bars (StoreToday, below).
// The quote body of a Hong Kong stock (108 bytes: the nominal price, one
// bid and ask, five volumes and order counts a side, lot 500), a futures
// contract (96 bytes: open interest, one level, the previous settlement
// and today's, lot 10, the day's opened and closed positions) or a
// currency (24 bytes: open, high, low, last, bid, ask); false for the
// stock markets.
bool OtherMarketBody(const Stock& s, std::string& body) {
    const BarRecord& day = s.days.back();
    const int32_t prevClose = s.days.size() > 1 ? s.days[s.days.size() - 2].m_nClose : day.m_nOpen;
    const int32_t quote[] = {day.m_nOpen, day.m_nHigh, day.m_nLow, day.m_nClose};
    switch (s.code.m_wMarket & 0xF000) {
    case 0x2000:
        for (int i = 0; i < 4; ++i) Put(body, static_cast<size_t>(4 * i), quote[i]);
        Put(body, 16, Shares(day.m_dwVolume));
        Put(body, 20, static_cast<float>(day.m_nAmount) * 1000.0f);
        Put(body, 24, day.m_nClose - kTick);
        Put(body, 28, day.m_nClose);
        for (int k = 0; k < 5; ++k) {
            Put(body, static_cast<size_t>(36 + 4 * k), 500 * 4 * (5 - k));
            Put(body, static_cast<size_t>(56 + 4 * k), 500 * 3 * (k + 1));
            Put(body, static_cast<size_t>(76 + 2 * k), static_cast<uint16_t>(k + 2));
            Put(body, static_cast<size_t>(86 + 2 * k), static_cast<uint16_t>(6 - k));
        }
        Put(body, 104, int32_t{500});
        return true;
    case 0x4000: {
        const int32_t interest = s.baseLots * 10;
        for (int i = 0; i < 4; ++i) Put(body, static_cast<size_t>(4 * i), quote[i]);
        Put(body, 16, static_cast<int32_t>(day.m_dwVolume));
        Put(body, 20, interest);
        Put(body, 24, day.m_nClose - kTick);
        Put(body, 28, static_cast<int32_t>(day.m_dwVolume / 200 + 3));
        Put(body, 32, day.m_nClose);
        Put(body, 36, static_cast<int32_t>(day.m_dwVolume / 300 + 2));
        Put(body, 40, prevClose);
        Put(body, 44, day.m_nClose);
        Put(body, 68, int16_t{10});
        Put(body, 72, interest - static_cast<int32_t>(day.m_dwVolume / 20));
        Put(body, 76, static_cast<int32_t>(day.m_dwVolume / 4));
        Put(body, 80, static_cast<int32_t>(day.m_dwVolume / 5));
        Put(body, 84, static_cast<int32_t>(day.m_dwVolume / 4));
        // +88 is the record's average price, a price and no position count:
        // left 0 (no average sent), the panels compute their own.
        return true;
    }
    case 0x8000:
        for (int i = 0; i < 4; ++i) Put(body, static_cast<size_t>(4 * i), quote[i]);
        Put(body, 16, day.m_nClose - kTick);
        Put(body, 20, day.m_nClose + kTick);
        return true;
    default: return false;
    }
}

// The quote body of a stock market's record: open, high, low, latest,
// volume in shares, amount in yuan (for indexes in hundreds), five bid and
// ask levels, lot 100; an index's breadth instead of the levels.
void StockMarketBody(const Stock& s, std::string& body) {
    const BarRecord& day = s.days.back();
    Put(body, 0, day.m_nOpen);
    Put(body, 4, day.m_nHigh);
    Put(body, 8, day.m_nLow);
    Put(body, 12, day.m_nClose);
    Put(body, 16, day.m_dwVolume * 100);
    Put(body, 20, static_cast<float>(day.m_nAmount) * 1000.0f / (s.index ? 100.0f : 1.0f));
    if (!s.index) {
        for (int k = 0; k < 5; ++k) {
            Put(body, static_cast<size_t>(24 + 8 * k), day.m_nClose - kTick * (k + 1));
            Put(body, static_cast<size_t>(28 + 8 * k), 100 * 10 * (k + 3));
            Put(body, static_cast<size_t>(64 + 8 * k), day.m_nClose + kTick * k);
            Put(body, static_cast<size_t>(68 + 8 * k), 100 * 10 * (k + 2));
        }
        Put(body, 104, int32_t{100});
    } else {
        Put(body, 24, s.rising);
        Put(body, 26, s.falling);
        // The day's last point: the leading change (1/10000 of the previous
        // close) and the rising and falling members, as the index pages read
        // them from a pushed body.
        const IndexMinute last = s.breadthMinutes.empty() ? IndexMinute{} : s.breadthMinutes.back();
        Put(body, 42, last.lead);
        Put(body, 44, last.rising);
        Put(body, 46, last.falling);
        Put(body, 58, s.members);
        Put(body, 76, int32_t{100});
    }
}

void StoreToday(CVqDisk& store, const Stock& s, int32_t date) {
    const BarRecord& day = s.days.back();
    const std::vector<BarRecord>& minutes = s.minutes.back();
    // Common record: trading minute, last volume, outer and inner volume
    // (shares, as the body's volume), the time of 15:00.
    std::string common(24, '\0');
    Put(common, 0, static_cast<int16_t>(kMinutesPerDay));
    const bool contracts = VolumeUnit(s) == 1;
    auto counted = [&](uint32_t lots) { return contracts ? static_cast<int32_t>(lots) : Shares(lots); };
    Put(common, 4, counted(minutes.back().m_dwVolume));
    const int32_t volume = counted(day.m_dwVolume), outer = counted(OuterLots(s));
    Put(common, 8, outer);
    Put(common, 12, volume - outer);
    Put(common, 20, static_cast<int32_t>(DaysOf(date) * 86400 + 15 * 3600 - 8 * 3600));
    if ((s.code.m_wMarket & 0xF000) == 0x2000) {
        // A Hong Kong record's head carries the ask and bid spreads (one
        // tick each) where a stock's has its outer and inner volumes, and
        // the price/earnings ratio times 100 (15.20) after them.
        Put(common, 8, kTick);
        Put(common, 12, kTick);
        Put(common, 20, int32_t{1520});
    } else if (contracts) {
        // A futures record's head carries the positions closed today there.
        Put(common, 20, static_cast<int32_t>(day.m_dwVolume / 3));
    }

    const int bodySize = std::clamp(RealtimeBodySize(s.code), 0, 112);
    std::string body(112, '\0');
    if (!OtherMarketBody(s, body)) StockMarketBody(s, body);

    const std::string code(reinterpret_cast<const char*>(&s.code), sizeof s.code);
    std::string quote = MakeAnswer(0x0201, s, code + common + body.substr(0, static_cast<size_t>(bodySize)));
    Put(quote, 16, int16_t{1});
    Store(store, quote);

    std::string trend = MakeAnswer(0x0301, s, common + body);
    Put(trend, 16, static_cast<int16_t>(kMinutesPerDay + 1));
    for (const TrendPoint& point : TodayTrend(s)) {
        Append(trend, point.price);
        Append(trend, point.volume);
    }
    Store(store, trend);
    if (!s.index) Store(store, BookSums(s));
    if (!s.index && (s.code.m_wMarket & 0xF000) == 0x1000) {
        // Today and the day before: the order detail steps back a day.
        StoreOrderTicks(store, s, 1);
        StoreOrderTicks(store, s, 0);
    }
    else {
        StoreIndexMinutes(store, s, body);
        StoreIndexMinuteDetail(store, s);
    }

    const std::string ticks = TodayTicks(s);
    const size_t tickCount = ticks.size() / kTickSize;
    std::string latest = MakeAnswer(0x0603, s, ticks.substr((tickCount - 18) * kTickSize));
    Put(latest, 16, int32_t{18});
    Store(store, latest);

    std::string all = MakeAnswer(0x0601, s, ticks);
    Put(all, 16, static_cast<int16_t>(tickCount));
    Store(store, all);

    StoreDayTrend(store, s, date, body);
}

// A finance record (166 bytes): 4 zero bytes, the code characters, 39
// values. Share counts in 万股 (tradable shares turn over 0.5 % to 4 % a
// day), money in thousands of yuan, per-share figures in yuan.
std::string FinanceRecordBytes(DemoRandom& random, const Stock& s) {
    float v[39] = {};
    const double close = static_cast<double>(s.days.back().m_nClose) / kPriceUnit;
    const double turnoverBp = static_cast<double>(random.Range(50, 400));
    const double tradable = std::max(150.0, s.baseLots * 100.0 / (turnoverBp / 10000.0) / 10000.0);
    const double total = tradable * static_cast<double>(random.Range(100, 200)) / 100.0;
    const double eps = close / static_cast<double>(random.Range(8, 60));
    const double bookPerShare = close / static_cast<double>(random.Range(10, 50)) * 10.0;
    const double equity = bookPerShare * total * 10.0;  // 万股 x yuan = 10 thousand yuan
    const double assets = equity * static_cast<double>(random.Range(15, 40)) / 10.0;
    const double netProfit = eps * total * 10.0;
    v[2] = static_cast<float>(total);
    v[5] = static_cast<float>(total - tradable);
    v[8] = static_cast<float>(tradable);
    v[11] = static_cast<float>(assets);
    v[12] = static_cast<float>(assets * 0.45);
    v[13] = static_cast<float>(assets * 0.35);
    v[16] = static_cast<float>(assets * 0.3);
    v[17] = static_cast<float>(assets - equity - assets * 0.3);
    v[18] = static_cast<float>(equity * 0.2);
    v[19] = static_cast<float>(equity * 0.2 / (total * 10.0));
    v[20] = static_cast<float>(equity);
    v[21] = static_cast<float>(netProfit * 8.0);
    v[22] = static_cast<float>(netProfit * 1.6);
    v[24] = static_cast<float>(netProfit * 1.4);
    v[29] = static_cast<float>(netProfit * 1.33);
    v[30] = static_cast<float>(netProfit);
    v[31] = static_cast<float>(netProfit);
    v[32] = static_cast<float>(equity * 0.25);
    v[33] = static_cast<float>(equity * 0.25 / (total * 10.0));
    v[34] = static_cast<float>(eps);
    v[35] = static_cast<float>(bookPerShare);
    v[36] = static_cast<float>(bookPerShare);
    v[37] = static_cast<float>(equity / assets * 100.0);
    v[38] = static_cast<float>(eps / bookPerShare * 100.0);
    std::string record(4, '\0');
    char code[6] = {};
    std::memcpy(code, s.code.m_szCode, std::min(sizeof code, sizeof s.code.m_szCode));
    record.append(code, sizeof code);
    record.append(reinterpret_cast<const char*>(v), sizeof v);
    return record;
}

// The stock's finance history below FINANCE (160-byte records: the report
// date, then the 39 values), four quarterly reports a year for the five
// years before the demo's year, grown from the stock's current record (its
// last 156 bytes) so the yearly charts climb. False when it was not written.
bool WriteFinanceHistory(const Stock& s, const std::string& current, int32_t date) {
    if (current.size() < 156) return false;
    float values[39];
    std::memcpy(values, current.data() + current.size() - sizeof values, sizeof values);
    const int year = date / 10000;
    std::string history;
    for (int y = year - 5; y < year; ++y) {
        for (int quarter = 1; quarter <= 4; ++quarter) {
            const int32_t reported = y * 10000 + (quarter == 1 ? 331 : quarter == 2 ? 630 : quarter == 3 ? 930 : 1231);
            const float growth = static_cast<float>(0.6 + 0.08 * (y - year + 5) + 0.02 * quarter);
            float row[39];
            for (int i = 0; i < 39; ++i) row[i] = values[i] * growth;
            Append(history, reported);
            history.append(reinterpret_cast<const char*>(row), sizeof row);
        }
    }
    const CString path = BuildDataFilePath(&s.code, kDataFinance, 0, "", nullptr);
    if (path.IsEmpty()) return false;
    const std::string text(path.view());
    files::CreateFolderTree(text.substr(0, text.find_last_of('\\')));
    return atomicfile::WriteFile(path.view(), history);
}

// A stock block of the ex-rights file: a 16-byte head with the code at 2,
// 20-byte events (local midnight in seconds, bonus, rights, rights price,
// dividend) and the end mark.
std::string ExRightsBlock(const Stock& s) {
    std::string block(16, '\0');
    std::memcpy(block.data() + 2, s.code.m_szCode, std::min<size_t>(6, sizeof s.code.m_szCode));
    for (const ExRightsEvent& e : s.events) {
        const auto midnight = static_cast<uint32_t>(DaysOf(e.date) * 86400 - 8 * 3600);
        Append(block, midnight);
        Append(block, e.bonus);
        Append(block, e.rights);
        Append(block, e.rightsPrice);
        Append(block, e.dividend);
    }
    Append(block, uint32_t{0xFFFFFFFFu});
    return block;
}

// Writes the image beside the program's data and has the store's loader
// check and install it; the scratch copy is removed. The loader's count.
int InstallReferenceFile(const std::string& home, const char* name, const std::string& image,
                         int (*load)(const char*)) {
    const std::string scratch = home + "DownloadDataTemp/" + name;
    files::CreateFolderTree(home + "DownloadDataTemp");
    if (!atomicfile::WriteFile(scratch, image)) return 0;
    const int loaded = load(scratch.c_str());
    files::DeleteFile(scratch);
    return loaded;
}

// Market data already there: code-table caches or snapshot files.
bool HasMarketData(const std::string& home) {
    return !files::List(home + "InitDat", "*.int").empty() || !files::List(home + "FenshiDat", "*.fen").empty();
}

void WriteText(const std::string& path, const std::string& text) {
    files::CreateFolderTree(path.substr(0, path.find_last_of('/')));
    atomicfile::WriteFile(path, text);
}

struct DemoBlock {
    const char* category;
    const char* name;
    int first;  // the members: every step-th stock of each market from first
    int step;
    uint16_t onlyKind;  // 0: both markets
};

const DemoBlock kDemoBlocks[] = {
    {"行业板块", "金融演示", 0, 5, 0},   {"行业板块", "地产演示", 1, 5, 0}, {"行业板块", "科技演示", 2, 4, 0},
    {"行业板块", "消费演示", 3, 6, 0},   {"地区板块", "上海演示", 0, 3, 0x1101},
    {"地区板块", "深圳演示", 0, 3, 0x1201}, {"概念板块", "新能源演示", 1, 7, 0}, {"概念板块", "蓝筹演示", 0, 2, 0},
};

// The block's members as (market kind, position in that market's stocks).
std::vector<std::pair<uint16_t, int>> DemoBlockMembers(const DemoBlock& block, int stocksPerMarket) {
    std::vector<std::pair<uint16_t, int>> members;
    for (uint16_t kind : {uint16_t{0x1101}, uint16_t{0x1201}}) {
        if (block.onlyKind && block.onlyKind != kind) continue;
        for (int i = block.first; i < stocksPerMarket; i += block.step) members.emplace_back(kind, i);
    }
    return members;
}

// One block index (Shanghai kind 14, codes 1C0001 up) per demo block, named
// as its block and following its members. A table linked to the index list
// names the block by the index name's first 8 characters, so only blocks
// whose names fit get an index.
std::vector<Stock> MakeBlockIndexes(DemoRandom& random, const std::vector<Stock> (&markets)[2],
                                    const std::vector<int32_t>& days, int minuteDays) {
    std::vector<Stock> indexes;
    for (const DemoBlock& block : kDemoBlocks) {
        if (std::strlen(block.name) > 8) continue;
        Stock index;
        index.index = true;
        index.code.m_wMarket = 0x110E;
        char code[16];
        std::snprintf(code, sizeof code, "1C%04d", static_cast<int>(indexes.size()) + 1);
        index.code.SetCodeText(code);
        index.name = block.name;
        std::vector<const Stock*> members;
        for (const auto& [kind, position] : DemoBlockMembers(block, static_cast<int>(markets[0].size()))) {
            const std::vector<Stock>& market = markets[kind == 0x1101 ? 0 : 1];
            if (position < static_cast<int>(market.size()))
                members.push_back(&market[static_cast<size_t>(position)]);
        }
        MakeIndexBars(random, index, members, days, minuteDays);
        indexes.push_back(std::move(index));
    }
    return indexes;
}

// The block list file and one member file per block; the number of blocks.
int WriteDemoSystemBlocks(int stocksPerMarket) {
    int written = 0;
    for (const DemoBlock& block : kDemoBlocks) {
        std::vector<StockInfo*> members;
        for (const auto& [kind, position] : DemoBlockMembers(block, stocksPerMarket)) {
            StockCode code{};
            code.m_wMarket = kind;
            char text[16];
            std::snprintf(text, sizeof text, "%06d", (kind == 0x1101 ? 600000 : 1) + position);
            code.SetCodeText(text);
            if (StockInfo* stock = FindStock(&code, false)) members.push_back(stock);
        }
        if (!GetEnvironment()->UpdateBlockFile(block.name, 2, nullptr, nullptr, block.category, TRUE)) continue;
        GetEnvironment()->UpdateBlockFile(block.name, 1, nullptr, &members, "", TRUE);
        ++written;
    }
    return written;
}

// A page style whose colour and font schemes are "经典", so that the
// settings sheet saves the user's colours and fonts into a current scheme
// that the next start applies. Files the user has are left alone.
void WriteDemoSchemes(const std::string& home) {
    const std::string style = home + "Setting/windowstyle.ini";
    if (!files::Exists(style))
        WriteText(style, std::string("[页面风格]\r\n当前风格=经典\r\n配色模板=经典\r\n字体模板=经典\r\n"
                                     "[经典]\r\n风格ID=0\r\n"));
    for (const char* name : {"ColorTempl.cfg", "FontTempl.cfg"}) {
        const std::string scheme = home + "Setting/" + name;
        if (!files::Exists(scheme)) WriteText(scheme, std::string("[经典]\r\n"));
    }
}

// The page tabs along the bottom of the client area, showing the current
// page group: the start page and two more system pages. What the user has
// set is left alone.
void WriteDemoPageGroup(const std::string& home) {
    const std::string advance = home + "Setting/AdvanceFile.cfg";
    // 32768: the strip's dark fill, under which its light texts read.
    for (const auto& [key, value] : {std::pair<const char*, const char*>{"页面管理是否显示", "1"},
                                     {"页面页签管理排列", "1"},
                                     {"页面页签管理项", "32768"}})
        if (GetPrivateProfileInt("Tab设置", key, -1, advance.c_str()) == static_cast<UINT>(-1))
            WritePrivateProfileString("Tab设置", key, value, advance.c_str());
    const std::string groups = home + "Setting/WindowTab.ini";
    if (!files::Exists(groups))
        WriteText(groups, std::string("[当前打开分组]\r\n动态显示牌=动态显示牌\r\n技术分析=技术分析\r\n"
                                      "明细表=明细表\r\n"));
}

// The buttons at the right end of the menu bar: quote, intraday and K-line
// pages, the current page group and a list of pages to open.
void WriteDemoTopButtons(const std::string& home) {
    const std::string file = home + "Setting/TopTitleButton.cfg";
    char probe[8] = {};
    if (files::Exists(file) && GetPrivateProfileSection("Top", probe, sizeof probe, file.c_str()) > 0) return;
    const std::pair<const char*, const char*> lines[] = {
        {"1", ",0,28768,沪深报价,,沪深报价,报价"},
        {"2", ",0,30013,分时走势,,分时走势,分时"},
        {"3", ",0,30012,K线图,,K线图,K线"},
        {"4", ",4,1,当前打开分组,,打开页面分组「当前打开分组」,分组"},
        {"5", ",32768,1,版面列表,,版面列表,版面"},
    };
    for (const auto& [key, value] : lines) WritePrivateProfileString("Top", key, value, file.c_str());
    WritePrivateProfileString("版面列表", "1", ",256,1,股票技术,,,股票技术", file.c_str());
    WritePrivateProfileString("版面列表", "2", ",256,1,股票分时,,,股票分时", file.c_str());
}

// The indicator groups of the chart menus' 指标图选择 (section 我的收藏夹 of
// the main profile, as 指标组合设置 writes them): one indicator panel per
// ";"-separated group. A section the user has is left alone.
void WriteDemoIndicatorGroups(const std::string& home) {
    const std::string profile = home + "Setting/CorvelStar.ini";
    char probe[8] = {};
    if (files::Exists(profile) && GetPrivateProfileSection(kFavoriteSection, probe, sizeof probe, profile.c_str()) > 0)
        return;
    const std::pair<const char*, const char*> groups[] = {
        {"缺省", "VOL;MACD"},
        {"趋势指标", "VOL;MACD;DMI"},
        {"超买超卖", "KDJ;RSI;WR"},
    };
    for (const auto& [key, value] : groups) WritePrivateProfileString(kFavoriteSection, key, value, profile.c_str());
}

// The server's stock selection conditions (系统选股): two tabs of conditions
// with their explanations, and beside the server's files the stocks each
// condition gives and the exchange keys of the left bar's selection answers
// (the loopback server answers from them). Files the user has are left alone.
void WriteDemoConditions(const std::string& home) {
    const std::string conditions = home + "Setting/condition.ini";
    if (!files::Exists(conditions))
        WriteText(conditions, std::string("[技术选股]\r\n突破前高=今日收盘突破前二十日最高价（演示）\r\n"
                                          "放量上涨=成交量为五日均量两倍以上且上涨（演示）\r\n"
                                          "[说明]\r\n用法=选中条件后由服务器选出股票\r\n"
                                          "[基本面选股]\r\n低市盈率=市盈率低于二十倍（演示）\r\n"));
    const std::string answers = home + "ServerDownload/conditions.ini";
    if (!files::Exists(answers))
        WriteText(answers, std::string("[选股结果]\r\n突破前高=600000,600010,000001\r\n"
                                       "放量上涨=600001,000002\r\n低市盈率=600000,600036,000001,000002\r\n"
                                       "[交易所代码]\r\nSH=1101\r\nSZ=1201\r\n"));
}

// Companies listed in Shanghai and in Hong Kong, made up from the demo codes:
// the A/H price comparison's pairs (the Hong Kong codes are those
// --other-markets adds; without them that window lists nothing) and the
// linked-analysis table, one section a company. The table names the A shares
// only: its Hong Kong side's type is read from one character, which names no
// Hong Kong market, so that side would show a substitute stock instead.
// Files the user has are left alone.
void WriteDemoListedPairs(const std::string& home) {
    const std::pair<const char*, const char*> pairs[] = {{"600000", "00005"}, {"600001", "00700"}, {"600002", "00388"}};
    const std::string linked = home + "Setting/UniteAnalyseStock.ini";
    if (!files::Exists(linked)) {
        std::string text;
        for (size_t i = 0; i < std::size(pairs); ++i)
            text += "[" + std::to_string(i) + "]\r\nA-Type=" + std::to_string(0x1101) + "\r\nA-Code=" +
                    pairs[i].first + "\r\n";
        WriteText(linked, text);
    }
    const std::string compared = home + "Setting/HACompare.txt";
    if (!files::Exists(compared)) {
        std::string text;
        for (const auto& [a, h] : pairs) text += std::string(a) + "," + h + "\r\n";
        WriteText(compared, text);
    }
}

}  // namespace

DemoResult MakeDemoFolder(const std::string& home, const DemoOptions& options, std::string* report) {
    auto say = [&](const std::string& text) {
        if (report) *report += text + "\n";
    };
    if (options.stocksPerMarket < 1 || options.stocksPerMarket > kMaxStocksPerMarket) {
        say("a market holds 1 to " + std::to_string(kMaxStocksPerMarket) + " stocks");
        return DemoResult::Failed;
    }
    const std::string marker = home + "data/DEMO-DATA.txt";
    const char* const folders[] = {"data", "FenshiDat", "InitDat"};
    std::string stored;
    if (files::ReadAll(marker, stored)) {
        const int version = std::atoi(stored.substr(stored.find("version ") == std::string::npos
                                                        ? stored.size()
                                                        : stored.find("version ") + 8)
                                          .c_str());
        if (version == kMakerVersion) {
            // Pictures of the Setting folder are filled in whenever missing.
            if (WriteDemoTitlePictures(home) < 0) say("title pictures could not be written");
            if (WriteDemoButtons(home) < 0) say("chart button pictures could not be written");
            if (!WriteDemoServerEntry(home)) say("the quote server entry could not be written");
            WriteDemoSchemes(home);
            WriteDemoPageGroup(home);
            WriteDemoTopButtons(home);
            WriteDemoIndicatorGroups(home);
            WriteDemoConditions(home);
            WriteDemoListedPairs(home);
            if (WriteDemoHtmlPages(home) < 0) say("HTML pages could not be written");
            if (WriteDemoReportStyle(home) < 0) say("report page templates could not be written");
            // So are the pages and the stock information.
            SetProgramFolder(home.c_str());
            ResetDataRootsForTesting();
            InitDataStore();
            if (WriteDemoPages() < 0) say("chart pages could not be written");
            if (WriteDemoInformation(options.stocksPerMarket) < 0) say("stock information could not be written");
            if (WriteDemoLargeOrders(options.stocksPerMarket) < 0) say("large trades could not be written");
            CloseAllFenFiles();
            say("demo data of this version present: left alone");
            return DemoResult::LeftAlone;
        }
        // Older demo data go aside, never deleted.
        for (const char* f : folders) {
            const std::string from = home + f;
            if (!files::IsFolder(from)) continue;
            std::string to = from + ".demo-v" + std::to_string(version);
            for (int i = 2; files::Exists(to); ++i) to = from + ".demo-v" + std::to_string(version) + "-" + std::to_string(i);
            if (!files::Rename(from, to)) {
                say("cannot rename " + from);
                return DemoResult::Failed;
            }
            say("older demo data renamed to " + to);
        }
    } else if (HasMarketData(home)) {
        say("market data present: left alone");
        return DemoResult::LeftAlone;
    }

    NewFolderWriting writing(home);
    SetProgramFolder(home.c_str());
    ResetDataRootsForTesting();
    const std::string compMan = home + "Setting/CompMan.INI";
    if (!files::Exists(compMan))
        WriteText(compMan, std::string("[数据读取路径]\r\n盘后数据=\r\n盘中数据=\r\n"));
    // The tip of the day reads one line per start: tip, header, footer.
    const std::string tips = home + "Setting/tips.txt";
    if (!files::Exists(tips))
        WriteText(tips, std::string("输入股票代码或名称拼音的首字母，即可找到股票；曾用名也能找到。\r\n"
                                    "自选板块和自定义板块保存在 Block 文件夹中，每次修改都整体写入，不会丢失。\t板块\r\n"
                                    "本程序附带的是演示数据，不是真实行情。\t演示数据\t连接行情服务器后可看到真实数据\r\n"));
    // The status bar shows the market breadth and all three icons.
    const std::string advance = home + "Setting/AdvanceFile.cfg";
    for (const char* key : {"Status_RedGreen", "Status_DispInfo", "Status_DispAlarm"})
        if (GetPrivateProfileInt("状态条设置", key, -1, advance.c_str()) == static_cast<UINT>(-1))
            WritePrivateProfileString("状态条设置", key, "1", advance.c_str());
    WriteDemoPageGroup(home);
    // The top title strip: label buttons in the drawn look, quote pages on
    // the left and the stock-picking and settings windows on the right.
    const std::string titleButtons = home + "Setting/TopTitleButton.cfg";
    if (!files::Exists(titleButtons)) {
        WriteText(titleButtons, std::string("[Left]\r\n1=,0,28768,沪深报价,,沪深报价,报价\r\n2=,0,30013,分时走势,,分时走势,分时\r\n"
                                            "3=,0,29849,日线图,,日线图,日线\r\n4=,0,30014,个股资料,,个股资料,资料\r\n"
                                            "[Right]\r\n1=,0,30000,系统设置,,系统设置,设置\r\n2=,0,29864,选股系统,,选股系统,选股\r\n"));
        // As high as the command tool bar the strip carries.
        for (const auto& [key, value] : {std::pair<const char*, const char*>{"是否使用高级绘制", "1"}, {"高度", "42"}})
            if (GetPrivateProfileInt("自绘制顶部工具条设置", key, -1, advance.c_str()) == static_cast<UINT>(-1))
                WritePrivateProfileString("自绘制顶部工具条设置", key, value, advance.c_str());
    }
    WriteDemoTopButtons(home);
    WriteDemoIndicatorGroups(home);
    InitDataStore();
    LoadInitialsTable();

    DemoRandom random(options.seed);
    CVqDisk store;
    std::string finance(8, '\0'), exRights(12, '\0');
    int eventCount = 0;
    const std::vector<int32_t> days = Weekdays(options.date, std::max(options.dayCount, options.minuteDays + 6));
    struct MarketPlan {
        uint16_t type;
        const char* name;
        int firstCode;
        const char* indexCodes[3];
        // As the index pages of the menus name them: the market's leading
        // index, its A share and its B share index.
        const char* indexNames[3];
        const char* indexKind;
        const char* shareKind;
    };
    const MarketPlan plans[] = {{0x1100, "上证演示", 600000, {"1A0001", "1A0002", "1A0003"},
                                 {"上证指数", "上证A指", "上证B指"}, "上证指数", "上证A股"},
                                {0x1200, "深证演示", 1, {"2A01", "2A02", "2A03"}, {"深证成指", "深证A指", "深证B指"},
                                 "深证指数", "深证A股"}};
    // Both markets are made first: the block indexes follow members of both.
    std::vector<Stock> marketStocks[std::size(plans)], marketIndexes[std::size(plans)];
    for (size_t p = 0; p < std::size(plans); ++p) {
        const MarketPlan& plan = plans[p];
        std::vector<Stock>& stocks = marketStocks[p];
        stocks.resize(static_cast<size_t>(options.stocksPerMarket));
        for (int i = 0; i < options.stocksPerMarket; ++i) {
            Stock& s = stocks[static_cast<size_t>(i)];
            s.code.m_wMarket = static_cast<uint16_t>(plan.type | 1);
            char code[16];
            std::snprintf(code, sizeof code, "%06d", plan.firstCode + i);
            s.code.SetCodeText(code);
            s.name = MakeName(random);
            MakeStockBars(random, s, days, options.minuteDays, i % 10 == 1);
        }
        std::vector<Stock>& indexes = marketIndexes[p];
        indexes.resize(3);
        for (int k = 0; k < 3; ++k) {
            Stock& index = indexes[static_cast<size_t>(k)];
            index.index = true;
            index.code.m_wMarket = plan.type;
            index.code.SetCodeText(plan.indexCodes[k]);
            index.name = plan.indexNames[k];
            std::vector<const Stock*> members;
            for (size_t i = static_cast<size_t>(k); i < stocks.size(); i += static_cast<size_t>(k + 1))
                members.push_back(&stocks[i]);
            MakeIndexBars(random, index, members, days, options.minuteDays);
        }
        // Five-day average volume before today, in lots.
        for (auto* list : {&stocks, &indexes}) {
            for (Stock& s : *list) {
                int64_t sum = 0;
                const size_t n = s.days.size();
                for (size_t i = n - 6; i < n - 1; ++i) sum += s.days[i].m_dwVolume;
                s.avgVolume5 = static_cast<int32_t>(std::max<int64_t>(1, sum / 5));
            }
        }
        for (const Stock& s : stocks) {
            const std::string record = FinanceRecordBytes(random, s);
            finance += record;
            WriteFinanceHistory(s, record, options.date);
            if (s.events.empty()) continue;
            exRights += ExRightsBlock(s);
            eventCount += static_cast<int>(s.events.size());
        }
    }
    // The block indexes draw on their own numbers, so the markets' data
    // stay as they were without them.
    DemoRandom blockRandom(options.seed ^ 0x5A5A5A5Au);
    const std::vector<Stock> blockIndexes = MakeBlockIndexes(blockRandom, marketStocks, days, options.minuteDays);
    const std::vector<Stock> noBlockIndexes;
    for (size_t p = 0; p < std::size(plans); ++p) {
        const MarketPlan& plan = plans[p];
        const std::vector<Stock>& stocks = marketStocks[p];
        std::vector<Stock>& indexes = marketIndexes[p];
        const std::vector<Stock>& blocks = plan.type == 0x1100 ? blockIndexes : noBlockIndexes;
        MarketInfo* market = ApplyMarket(plan.type, plan.name, plan.indexKind, plan.shareKind, options.date, indexes,
                                         stocks, kPriceUnit, blocks);
        if (!market) {
            say(std::string("market not applied: ") + plan.name);
            return DemoResult::Failed;
        }
        if (MarketInfo::OpenFenFile(market, true) != 1 || !market->GetFenFile()) {
            say(std::string("snapshot file not opened: ") + plan.name);
            return DemoResult::Failed;
        }
        for (const std::vector<Stock>* list : {static_cast<const std::vector<Stock>*>(&indexes), &stocks, &blocks}) {
            for (const Stock& s : *list) {
                SaveAllPeriods(s);
                StoreToday(store, s, options.date);
            }
        }
        say(std::string(plan.name) + ": " + std::to_string(stocks.size()) + " stocks, 3 indexes, " +
            std::to_string(blocks.size()) + " block indexes, " + std::to_string(days.size()) + " days");
    }
    const int financeStocks = InstallReferenceFile(home, "demo.fin", finance, &LoadFinanceFile);
    const int eventStocks = eventCount ? InstallReferenceFile(home, "demo.PWR", exRights, &LoadExRightsFile) : 0;
    say("finance records: " + std::to_string(financeStocks) + ", ex-rights events: " + std::to_string(eventCount) +
        " of " + std::to_string(eventStocks) + " stocks");
    // The user's own formula file stays.
    const std::string formulas = home + "Setting/CompileFile.exp";
    if (!files::Exists(formulas))
        say("formulas: " + std::to_string(WriteDemoFormulas(path::FromNativeToSystem(formulas))));
    // A formula file to import, as a server's express download hands one out.
    const std::string formulaFile = home + "Formula/EXPMA.fun";
    if (!files::Exists(formulaFile)) {
        files::CreateFolderTree(path::FromNativeToSystem(home + "Formula"));
        if (WriteDemoFormulaFile(path::FromNativeToSystem(formulaFile))) say("formula file: Formula/EXPMA.fun");
    }
    // The quote board's report tabs: one per demo kind, named as the program
    // names the kind, A shares first.
    const std::string reportTabs = home + "Setting/ReportTab.ini";
    if (!files::Exists(reportTabs)) {
        std::string text = "[1000]\r\n";
        for (uint16_t type : {uint16_t{0x1101}, uint16_t{0x1201}, uint16_t{0x1100}, uint16_t{0x1200}}) {
            StockCode code{};
            code.m_wMarket = type;
            CString name;
            GetEnvironment()->GetCodeTypeName(name, &code);
            if (name.IsEmpty()) continue;
            char value[32];
            std::snprintf(value, sizeof value, "82;8100;%x;", type);
            text += std::string(name.GetString()) + "=" + value + "\r\n";
        }
        WriteText(reportTabs, text);
        say("report tabs written");
    }
    // News lines for the status bar's scrolling ticker: what the folder holds.
    const std::string news = home + "Setting/dynnews.ini";
    if (!files::Exists(news))
        WriteText(news, std::string("[演示数据]\r\n标题=【演示数据】\r\n内容=本程序附带的是生成的演示数据，不是真实行情。\r\n"
                                    "[指数条]\r\n标题=【指数条】\r\n内容=双击指数打开它的走势，右键可选择滚动显示的指数。\r\n"
                                    "[滚动条]\r\n标题=【滚动条】\r\n内容=右键可选择显示新闻、自选板块或预警股票。\r\n"));
    // A starting 自选板块 for the status bar's scrolling ticker; the user's
    // own block stays.
    {
        std::vector<StockInfo*> members;
        if (GetEnvironment()->LoadBlockFile(&members, "自选板块", FALSE, nullptr) == 0) {
            for (const char* text : {"600000", "600001", "600002", "600003", "000001", "000002"}) {
                StockCode code{};
                code.m_wMarket = text[0] == '6' ? 0x1101 : 0x1201;
                code.SetCodeText(text);
                if (StockInfo* stock = FindStock(&code, false)) members.push_back(stock);
            }
            GetEnvironment()->UpdateBlockFile("自选板块", 2, nullptr, nullptr, "", FALSE);
            const int added = GetEnvironment()->UpdateBlockFile("自选板块", 1, nullptr, &members, "", FALSE);
            say("自选板块: " + std::to_string(added) + " stocks");
        }
    }
    // The server's block list: a few sector and area blocks of the demo
    // stocks, so that the block menus and pages list something offline.
    if (!files::Exists(BlockListPath(kSystemBlockList).str()))
        say("system blocks: " + std::to_string(WriteDemoSystemBlocks(options.stocksPerMarket)));
    CloseAllFenFiles();
    const int pages = WriteDemoPages();
    if (pages < 0) {
        say("chart pages could not be written");
        return DemoResult::Failed;
    }
    say("chart pages written: " + std::to_string(pages));
    const int informed = WriteDemoInformation(options.stocksPerMarket);
    if (informed < 0) {
        say("stock information could not be written");
        return DemoResult::Failed;
    }
    say("stock information written: " + std::to_string(informed) + " stocks");
    const int largeTrades = WriteDemoLargeOrders(options.stocksPerMarket);
    if (largeTrades < 0) say("large trades could not be written");
    else say("large trades written: " + std::to_string(largeTrades));
    if (WriteDemoButtons(home) < 0 || WriteDemoTitlePictures(home) < 0) {
        say("chart button pictures could not be written");
        return DemoResult::Failed;
    }
    if (!WriteDemoServerEntry(home)) say("the quote server entry could not be written");
    WriteDemoSchemes(home);
    WriteDemoConditions(home);
    WriteDemoListedPairs(home);
    if (WriteDemoHtmlPages(home) < 0) say("HTML pages could not be written");
    if (WriteDemoReportStyle(home) < 0) say("report page templates could not be written");
    if (!writing.Finish()) {
        say("the demo data could not be flushed to disk");
        return DemoResult::Failed;
    }
    WriteText(marker, "Generated demo market data, not real quotes.\nversion " + std::to_string(kMakerVersion) +
                          "\nseed " + std::to_string(options.seed) + "\ndate " + std::to_string(options.date) + "\n");
    say("demo data written to " + home);
    // The pages as made: the only local pages whose command links run.
    WriteShippedPageList(home);
    return DemoResult::Made;
}

// The Hong Kong static records (Setting/hkstatic.dat): per stock its name,
// lot size 500 and its related securities: the other demo stocks as
// related shares, and for the first stock a call and a put warrant (codes
// of warrants the demo does not list).
bool WriteHkStaticFile(const std::string& file, const std::vector<Stock>& stocks) {
    constexpr size_t kHead = 16, kIndexEntry = 16, kListsAt = 152;
    std::vector<std::string> records;
    for (size_t i = 0; i < stocks.size(); ++i) {
        std::vector<StockCode> shares;
        for (size_t j = 0; j < stocks.size(); ++j)
            if (j != i) shares.push_back(stocks[j].code);
        std::vector<StockCode> warrants;
        if (i == 0)
            for (const char* text : {"17001", "27001"}) {
                StockCode code = stocks[i].code;
                code.SetCodeText(text);
                warrants.push_back(code);
            }
        std::string record(kListsAt, '\0');
        std::memcpy(record.data() + 80, stocks[i].name.data(), std::min<size_t>(stocks[i].name.size(), 39));
        Put(record, 124, int32_t{500});
        Put(record, 144, static_cast<uint16_t>(shares.size()));
        Put(record, 146, static_cast<uint16_t>(warrants.empty() ? 0 : 1));
        Put(record, 148, static_cast<uint16_t>(warrants.empty() ? 0 : 1));
        for (const StockCode& code : shares) Append(record, code);
        for (const StockCode& code : warrants) Append(record, code);
        records.push_back(std::move(record));
    }
    std::string bytes;
    for (uint32_t word : {kHkStaticMagic, 0u, 4000u, static_cast<uint32_t>(records.size())}) Append(bytes, word);
    size_t offset = kHead + kIndexEntry * records.size();
    for (size_t i = 0; i < records.size(); ++i) {
        Append(bytes, stocks[i].code);
        Append(bytes, static_cast<uint32_t>(offset));
        Append(bytes, static_cast<uint32_t>(records[i].size()));
        offset += records[i].size();
    }
    for (const std::string& record : records) bytes += record;
    return atomicfile::WriteFile(file, bytes);
}

// The Hong Kong brokers (Setting/broker.ini): eight made-up brokers with
// two seats each, whose queues the quote server shows. A table the user
// has is left alone.
void WriteDemoBrokerTable(const std::string& file) {
    if (files::Exists(file)) return;
    static const char* const kNames[][2] = {
        {"港演证券", "HK Demo Securities"}, {"维港演示", "Harbour Demo"},   {"九龙演示", "Kowloon Demo"},
        {"中环演示", "Central Demo"},       {"湾仔演示", "Wan Chai Demo"},  {"铜锣演示", "Causeway Demo"},
        {"旺角演示", "Mong Kok Demo"},      {"沙田演示", "Sha Tin Demo"},
    };
    std::string text = "[BROKER]\r\nNUM=8\r\n[DETAIL]\r\n";
    for (int j = 0; j < 8; ++j) {
        const std::string n = std::to_string(j);
        const std::string seat = std::to_string(1001 + 2 * j);
        text += "NC" + n + "=" + kNames[j][0] + "\r\nNE" + n + "=" + kNames[j][1] + "\r\nCS" + n + "=" + seat +
                "\r\nCE" + n + "=" + std::to_string(1002 + 2 * j) + "\r\nCO" + n + "=\r\nTEL" + n +
                "=2500" + seat + "\r\n";
    }
    WriteText(file, text);
}

bool AddDemoOtherMarkets(const std::string& home, const DemoOptions& options, std::string* report) {
    auto say = [&](const std::string& text) {
        if (report) *report += text + "\n";
    };
    if (!files::Exists(home + "data/DEMO-DATA.txt")) {
        say("no demo folder in " + home);
        return false;
    }
    SetProgramFolder(home.c_str());
    ResetDataRootsForTesting();
    InitDataStore();
    LoadInitialsTable();
    LoadCodeTableCaches("");
    // Their own random numbers: the stock markets' data stay as they are.
    DemoRandom random(options.seed + 7);
    CVqDisk store;
    const std::vector<int32_t> days = Weekdays(options.date, std::max(options.dayCount, options.minuteDays + 6));
    struct OtherPlan {
        uint16_t type;
        const char* name;
        const char* kind;
        int priceUnit;
        std::vector<std::pair<const char*, const char*>> codes;
    };
    const OtherPlan plans[] = {
        {0x2100, "港股演示", "香港主板", 1000, {{"00700", "港科控股"}, {"00005", "港丰银行"}, {"00388", "港交演示"}}},
        {0x4900, "期货演示", "商品期货", 1, {{"CU01", "沪铜主力"}, {"CU02", "沪铜次月"}}},
        {0x8100, "外汇演示", "外汇", 10000, {{"EURUSD", "欧元美元"}, {"USDJPY", "美元日元"}}},
    };
    const std::string reportTabs = home + "Setting/ReportTab.ini";
    std::vector<StockCode> firstCodes;
    for (const OtherPlan& plan : plans) {
        std::vector<Stock> stocks;
        for (const auto& [code, name] : plan.codes) {
            Stock s;
            s.code.m_wMarket = static_cast<uint16_t>(plan.type | 1);
            s.code.SetCodeText(code);
            s.name = name;
            MakeStockBars(random, s, days, options.minuteDays, false);
            int64_t sum = 0;
            const size_t n = s.days.size();
            for (size_t i = n - 6; i < n - 1; ++i) sum += s.days[i].m_dwVolume;
            s.avgVolume5 = static_cast<int32_t>(std::max<int64_t>(1, sum / 5));
            stocks.push_back(std::move(s));
        }
        MarketInfo* market = ApplyMarket(plan.type, plan.name, "", plan.kind, options.date, {}, stocks, plan.priceUnit);
        if (!market || MarketInfo::OpenFenFile(market, true) != 1 || !market->GetFenFile()) {
            say(std::string("market not applied: ") + plan.name);
            CloseAllFenFiles();
            return false;
        }
        for (const Stock& s : stocks) {
            SaveAllPeriods(s);
            StoreToday(store, s, options.date);
        }
        if ((plan.type & 0xF000) == 0x2000 && !WriteHkStaticFile(home + "Setting/hkstatic.dat", stocks)) {
            say("hkstatic.dat could not be written");
            CloseAllFenFiles();
            return false;
        }
        if ((plan.type & 0xF000) == 0x2000) WriteDemoBrokerTable(home + "Setting/broker.ini");
        firstCodes.push_back(stocks.front().code);
        // The board's tab of the kind, after the stock markets' tabs.
        char value[32];
        std::snprintf(value, sizeof value, "82;8100;%x;", plan.type | 1);
        WritePrivateProfileString("1000", plan.kind, value, reportTabs.c_str());
        say(std::string(plan.name) + ": " + std::to_string(stocks.size()) + " codes");
    }
    CloseAllFenFiles();
    if (WriteDemoOtherMarketPages(firstCodes) < 0) {
        say("chart pages could not be written");
        return false;
    }
    return true;
}

}  // namespace demodata
