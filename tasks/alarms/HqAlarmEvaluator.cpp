// Turning real-time records into alarm hits.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/PacketRecords.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/QuoteRecordIntake.h"
#include "data/StockInfo.h"
#include "data/TradingSessions.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"
#include "tasks/alarms/HqAlarmStore.h"

namespace {

constexpr int kAnswerHead = 20;
constexpr int kAnswerCountOffset = 16;

// Offsets in the record (head, then the 112-byte stock body).
constexpr int kMinuteOffset = 8;
constexpr int kTradeVolumeOffset = 12;
constexpr int kOpenOffset = 0;
constexpr int kHighOffset = 4;
constexpr int kLowOffset = 8;
constexpr int kLastOffset = 12;
constexpr int kTotalVolumeOffset = 16;
constexpr int kAmountOffset = 20;
constexpr int kBidVolumeOffset = 28;  // then every 8 bytes, five levels
constexpr int kAskVolumeOffset = 68;
constexpr int kHandSizeOffset = 104;

// A body field, or nothing when it lies past the body.
template <typename T>
bool BodyField(const BYTE* body, int bodySize, int offset, T* value) {
    if (offset + static_cast<int>(sizeof(T)) > bodySize) return false;
    *value = LoadUnaligned<T>(body + offset);
    return true;
}

// The record's values the kinds compare, derived once.
struct AlarmFigures {
    double divisor = 1000;
    int hand = 100;
    LONG last = 0;
    LONG dayHigh = 0, dayLow = 0;  // the day's so far, this trade included
    DWORD total = 0;  // the day's volume, shares
    bool up = true;
    double percent = 0;
    double volumeRatio = 0;  // 10,000 times the 量比 of the quote tables
    bool hasOrderBook = false;
    double orderRatio = 0;
    LONG orderDifference = 0;
    LONG tradeHands = 0;
    double tradeShare = 0;
    double tradeAmount = 0;
    LONG hhmm = 0;
    bool halted = false;
};

bool ReadOrderBook(const BYTE* body, int bodySize, LONG* bids, LONG* asks) {
    *bids = *asks = 0;
    for (int level = 0; level < 5; ++level) {
        LONG bid = 0;
        LONG ask = 0;
        if (!BodyField(body, bodySize, kBidVolumeOffset + 8 * level, &bid) ||
            !BodyField(body, bodySize, kAskVolumeOffset + 8 * level, &ask))
            return false;
        *bids += bid;
        *asks += ask;
    }
    return true;
}

AlarmFigures Derive(const BYTE* record, int bodySize, const StockInfo* stock) {
    AlarmFigures f;
    const StockCode code = LoadUnaligned<StockCode>(record);
    const BYTE* body = record + kRealtimeRecordHead;
    const int minute = LoadUnaligned<WORD>(record + kMinuteOffset);
    const DWORD tradeVolume = LoadUnaligned<DWORD>(record + kTradeVolumeOffset);
    LONG open = 0, high = 0, low = 0;
    float amount = 0;
    BodyField(body, bodySize, kOpenOffset, &open);
    BodyField(body, bodySize, kHighOffset, &high);
    BodyField(body, bodySize, kLowOffset, &low);
    BodyField(body, bodySize, kLastOffset, &f.last);
    f.dayHigh = std::max(high, f.last);
    f.dayLow = low > 0 ? std::min(low, f.last) : f.last;
    BodyField(body, bodySize, kTotalVolumeOffset, &f.total);
    BodyField(body, bodySize, kAmountOffset, &amount);
    f.halted = amount == 0.0f && f.total == 0 && low == 0 && f.last == 0 && open == 0;

    f.divisor = AlarmPriceDivisor(code.m_wMarket);
    LONG hand = 0;
    if (BodyField(body, bodySize, kHandSizeOffset, &hand) && hand > 0) f.hand = hand;
    const auto H = static_cast<DWORD>(f.hand);
    f.tradeHands = static_cast<LONG>(tradeVolume / H);

    const LONG prevClose = stock ? stock->m_lPrevClose : 0;
    const LONG diff = f.last - prevClose;
    f.up = diff >= 0;
    f.percent = std::abs(static_cast<double>(diff)) * 100.0 / prevClose;

    const DWORD base = stock ? static_cast<DWORD>(stock->m_lAvgVolume5) : 0;
    if (base != 0) {
        const int points = (GetTradingMinutes(stock->m_code.m_wMarket) + 1) & 0xFFFF;
        f.volumeRatio = std::trunc(f.total * 100.0 * points / (static_cast<double>(base) * (minute + 1)));
    }

    LONG bids = 0, asks = 0;
    f.hasOrderBook = ReadOrderBook(body, bodySize, &bids, &asks);
    if (f.hasOrderBook) {
        const int64_t sum = static_cast<int64_t>(bids) + asks;
        f.orderRatio = sum > 0 ? static_cast<double>(static_cast<int64_t>(bids) - asks) * 100.0 / sum : 0;
        f.orderDifference = static_cast<LONG>((static_cast<int64_t>(bids) - asks) / f.hand);
    }

    const DWORD totalHands = f.total / H;
    if (f.tradeHands > 0 && totalHands > 0) f.tradeShare = f.tradeHands * 100.0 / totalHands;
    // 64 bits: 30,000 hands at 100.000 overflow a 32-bit product.
    if (f.tradeHands > 0)
        f.tradeAmount = static_cast<double>(static_cast<int64_t>(f.tradeHands) * f.last) / f.divisor / 10000.0 * f.hand;

    const int clock = MinuteIndexToClock(code.m_wMarket, minute);
    f.hhmm = clock / 60 * 100 + clock % 60;
    return f;
}

// Where the price stands for the crossing rule: beyond a level once past
// it, and still there at the level itself; back between the levels only
// once across it again.
int PriceSide(double price, const HqAlarmCondition& condition) {
    if (price > condition.m_dUpper) return 1;
    if (price < condition.m_dLower) return -1;
    if (condition.m_nPriceSide > 0 && price >= condition.m_dUpper) return 1;
    if (condition.m_nPriceSide < 0 && price <= condition.m_dLower) return -1;
    return 0;
}

// The day's extremes are the record's: they count the trades before the
// alarm was switched on. A trade makes a new high when it stands at the
// day's high and above every high seen before; mark is that high (the
// previous close when the alarm was set). A day's high never falls, so a
// record below the mark begins another day, and the mark restarts there.
bool TakesNewHigh(LONG last, LONG dayHigh, LONG& mark) {
    if (last <= 0) return false;
    if (dayHigh < mark) mark = dayHigh;
    const bool newHigh = last > mark && last >= dayHigh;
    mark = std::max(mark, dayHigh);
    return newHigh;
}

bool TakesNewLow(LONG last, LONG dayLow, LONG& mark) {
    if (last <= 0) return false;
    if (mark <= 0 || dayLow > mark) mark = dayLow;
    const bool newLow = last < mark && last <= dayLow;
    mark = std::min(mark, dayLow);
    return newLow;
}

void Append(CString& reason, const char* message) {
    if (!reason.IsEmpty()) reason += "|";
    reason += message;
}

}  // namespace

double AlarmPriceDivisor(WORD marketType) {
    if (!GetFrameDataSink()) return 1000;
    int digits = 0;
    for (int unit = GetPriceUnit(marketType); unit > 0; unit /= 10) ++digits;
    return std::pow(10.0, std::max(digits - 1, 0));
}

int CHqAlarmStore::Evaluate(const BYTE* record, int bodySize, HqAlarmHit* hit) {
    if (!record || !hit) return 0;
    const StockCode code = LoadUnaligned<StockCode>(record);
    HqAlarmCondition* condition = FindCondition(&code);
    if (!condition) return 0;

    const StockInfo* stock = FindStock(&code, true);
    const AlarmFigures f = Derive(record, bodySize, stock);
    const HqAlarmThresholds& t = m_thresholds;
    CString reason;
    // A level kind (a state of the stock rather than one trade) fires once
    // per crossing: every record of a stock above its 量比 or at a new high
    // would otherwise add a row.
    auto level = [&](int kind, bool holds, const char* message) {
        const bool now = IsKindEnabled(kind) && holds;
        if (now && !(condition->m_nLevelsHeld & kind)) Append(reason, message);
        condition->m_nLevelsHeld = now ? (condition->m_nLevelsHeld | kind) : (condition->m_nLevelsHeld & ~kind);
    };
    if (IsKindEnabled(AlarmHalt) && f.halted) {
        level(AlarmHalt, true, "停板预警");
    } else {
        level(AlarmHalt, false, "");
        const double price = f.last * 1.0 / f.divisor;
        const int side = PriceSide(price, *condition);
        if (side != condition->m_nPriceSide) {
            if (side > 0) Append(reason, "冲破上破价预警");
            else if (side < 0) Append(reason, "冲破下破价预警");
        }
        condition->m_nPriceSide = side;
        if (IsKindEnabled(AlarmBigTradeAmount) && f.tradeAmount > t.m_dBigTradeAmount) Append(reason, "大笔限值预警");
        if (IsKindEnabled(AlarmBigTradeShare) && f.tradeShare > t.m_dBigTradeShare) Append(reason, "大笔份额预警");
        if (IsKindEnabled(AlarmBigTradeMove) && f.tradeAmount > t.m_dBigTradeAmount && f.volumeRatio > t.m_dBigTradeMove)
            Append(reason, "单笔升跌预警");
        level(AlarmOrderDifference, f.hasOrderBook && f.orderDifference > t.m_dOrderDifference, "委差预警");
        level(AlarmOrderRatio, f.hasOrderBook && f.orderRatio > t.m_dOrderRatio, "委比预警");
        // The threshold is a ratio as the quote tables show it (5.00: five
        // times the five days' pace); the figure is 10,000 times that.
        level(AlarmVolumeRatio, f.volumeRatio / 10000.0 > t.m_dVolumeRatio, "量比预警");
        level(AlarmRise, f.up && f.percent > t.m_dRisePercent, "涨幅预警");
        level(AlarmFall, !f.up && f.percent > t.m_dFallPercent, "跌幅预警");
        const bool newHigh = TakesNewHigh(f.last, f.dayHigh, condition->m_lHighMark);
        level(AlarmNewHigh, newHigh, "创新高预警");
        const bool newLow = TakesNewLow(f.last, f.dayLow, condition->m_lLowMark);
        level(AlarmNewLow, newLow, "创新低预警");
    }
    condition->m_lLastVolume = static_cast<LONG>(f.total);
    if (reason.IsEmpty()) return 0;
    hit->m_strReason = reason;
    hit->m_dPrice = f.last * 1.0 / f.divisor;
    hit->m_lHands = f.tradeHands;
    hit->m_lTime = f.hhmm;
    hit->m_code = code;
    return 1;
}

int CHqAlarmStore::ProcessAnswer(const BYTE* answer, int length) {
    if (!answer || length < kAnswerHead) return 0;
    const LONG count = LoadUnaligned<LONG>(answer + kAnswerCountOffset);
    const BYTE* end = answer + length;
    const BYTE* position = answer + kAnswerHead;
    HqAlarmHit working;
    int result = 0;
    for (LONG i = 0; i < count; ++i) {
        int bodySize = 0;
        const BYTE* next = NextAnswerRecord(position, end, &bodySize, nullptr);
        if (next == position) break;  // no whole record left in the answer
        // A record the quote rule refuses raises nothing and moves no mark.
        if (TakeQuoteRecord(position, next) && Evaluate(position, bodySize, &working) && AddHit(std::make_unique<HqAlarmHit>(working))) result = 1;
        position = next;
    }
    return result;
}
