/*
 * Turns a market type, code or stock into a price scale (unit, decimals, tick, lot) and judges
 * prices against it. The market registry's kind is asked first under a read lock, and fixed rules
 * by class, kind and code prefix fill what it leaves unset. Unit and decimals give the tick, and
 * the tick with the daily limit percent gives the limit prices and the wider day band that single
 * prices and past closes are held to. Bars are instead filtered by plain factors, walking from the
 * newest back. Nothing is stored here: callers own the bars changed in place and the counters of
 * dropped prices.
 */
#include "data/PriceRules.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/RunLog.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "platform/ByteReader.h"

namespace {

// The result -1 means unset and sends callers on to their own rules; any other negative value
// counts as 0 decimals.
int KindDecimals(const MarketKindInfo* kind) {
    if (!kind || kind->m_nDecimals == -1) return -1;
    return kind->m_nDecimals > 0 ? kind->m_nDecimals : 0;
}

// The larger the whole part, the fewer decimals, so about five digits show: 7 gives 4 decimals,
// 150 gives 2, 12000 gives none.
int ForexDecimals(long long quotient) {
    if (quotient > 9999) return 0;
    if (quotient >= 1000) return 1;
    if (quotient >= 100) return 2;
    if (quotient >= 10) return 3;
    return 4;
}

// Positive and, for a positive reference, within factor of it either way.
bool IsWithinFactor(int64_t price, int64_t reference, int64_t factor) {
    if (price <= 0) return false;
    if (reference <= 0) return true;
    // Both sides are multiplied rather than divided, so no integer rounding moves the bounds:
    // reference 100 with factor 5 accepts 20 to 500, both included.
    return price <= reference * factor && price * factor >= reference;
}

// The kinds of the stocks class that trade under a daily limit.
constexpr int kKindAShares = 1, kKindBShares = 2, kKindFunds = 4, kKindSmallBoard = 6, kKindGrowthBoard = 0xB;

}  // namespace

bool MovesLikeAnIndex(MarketType type) {
    return MarketClassOf(type) == kMarketClassFutures || IsIndexType(type) || (type & 0xFF00) == kMarketBlockIndex;
}

int GetPriceUnit(MarketType type) {
    // Held for as long as kind is read, since it points to registry data.
    MarketReadLock lock;
    const MarketKindInfo* kind = GetKindInfo(type);
    if (!kind) return 1;
    if (kind->m_nPriceExponent != -1) {
        int unit = 1;
        // Stops at 9 because ten to the tenth no longer fits an int; an exponent of 0 gives unit
        // 1.
        for (int i = 0; i < kind->m_nPriceExponent && i < 9; ++i) unit *= 10;
        return unit;
    }
    // Never 0, because GetStockDecimals divides by the unit.
    return kind->m_nPriceUnit != 0 ? kind->m_nPriceUnit : 1;
}

int GetPriceUnitOfCode(const StockCode* code) { return code ? GetPriceUnit(code->m_wMarket) : 1; }

int DecimalsByCodePrefix(const StockCode* code) {
    if (!code || MarketClassOf(code->m_wMarket) != kMarketClassStocks) return -1;
    for (const char* prefix : {"13", "20", "18", "500", "58", "03"})
        if (std::strncmp(code->m_szCode, prefix, std::strlen(prefix)) == 0) return 3;
    return -1;
}

int GetDefaultDecimals(MarketType type) {
    MarketReadLock lock;
    int decimals = KindDecimals(GetKindInfo(type));
    if (decimals != -1) return decimals;
    // Reached only when the registry leaves the decimals unset.
    switch (MarketClassOf(type)) {
        case kMarketClassStocks:
            if (MarketGroupOf(type) == kMarketShenzhen && KindOf(type) == 3) return 3;
            if (KindOf(type) == 2 || IsStockKind9(type)) return 3;
            if (KindOf(type) == 4 || KindOf(type) == 8) return 4;
            return 2;
        case kMarketClassFutures: return 0;
        case kMarketClassForeign:
            if (type == 0x5401 || type == 0x5900 || type == 0x5902) return 3;
            if (type == 0x5402 || type == 0x5403) return 4;
            return 2;
        case kMarketClassForex: return 4;
        case kMarketClassHongKong: return 3;
        default: return 2;
    }
}

int GetStockDecimals(const StockInfo* stock) {
    if (!stock) return 2;
    const StockCode& code = stock->m_code;
    // Only a forex stock's decimals depend on the stock itself: its price level.
    if (MarketClassOf(code.m_wMarket) != kMarketClassForex) return GetPriceDecimals(&code);
    // GetPriceUnitOfCode below takes the read lock again on the same thread, so this lock has to
    // allow nesting.
    MarketReadLock lock;
    int decimals = KindDecimals(GetKindInfo(code.m_wMarket));
    if (decimals != -1) return decimals;
    // Whole units of the previous close choose the decimals: 71234 at unit 10000 gives 7, hence 4
    // decimals.
    return ForexDecimals(static_cast<long long>(stock->m_lPrevClose) / GetPriceUnitOfCode(&code));
}

int GetPriceDecimalsEx(const StockCode* code) {
    if (!code) return GetPriceDecimals(code);
    // Bounded by the array's size, so a code that fills it without a terminating zero is still
    // read correctly.
    const std::string_view text(code->m_szCode, strnlen(code->m_szCode, sizeof code->m_szCode));
    // These codes are matched before the registry is asked, so they override even decimals set for
    // the kind.
    if (text.starts_with("AGT+D") || text == "XAGUSD" || text == "AG1" || text == "AG15") return 0;
    if ((code->m_wMarket & 0xF000) == 0x8000 && (text == "USD" || text.find("JPY") != std::string_view::npos))
        return 2;
    return GetPriceDecimals(code);
}

int GetPriceDecimals(const StockCode* code) {
    if (!code) return 2;
    MarketReadLock lock;
    int decimals = KindDecimals(GetKindInfo(code->m_wMarket));
    if (decimals != -1) return decimals;
    if (MarketClassOf(code->m_wMarket) == kMarketClassForex) {
        // An unknown code takes the placeholder's, that is the current stock's.
        StockInfo stock = *FindStock(code, true);
        // If the placeholder belongs to another class, this call comes back to GetPriceDecimals
        // with that stock's own code, which skips the forex branch and so ends the recursion.
        return GetStockDecimals(&stock);
    }
    int byPrefix = DecimalsByCodePrefix(code);
    if (byPrefix != -1) return byPrefix;
    return GetDefaultDecimals(code->m_wMarket);
}

int NormalizeLotSize(MarketType type, int16_t lot) {
    // A recorded lot wins over every rule below, for indexes too; only 0 or a negative one falls
    // through to the defaults.
    if (lot > 0) return lot;
    switch (MarketClassOf(type)) {
        case kMarketClassFutures:
        case kMarketClassForeign:
        case kMarketClassForex: return 1;
        default: break;
    }
    if (MarketClassOf(type) == kMarketClassStocks && KindOf(type) == 3) return 1;
    if (IsIndexType(type)) return 1;
    return 100;
}

int GetLotSizeOfCode(const StockCode* code, int16_t lot) {
    if (!code) return 1;
    MarketType type = code->m_wMarket;
    if ((MarketGroupOf(type) == kMarketShanghai && KindOf(type) == 10) || MarketClassOf(type) == kMarketClassHongKong)
        return 1;
    return NormalizeLotSize(type, lot);
}

int GetStockLotSize(const StockCode* code, const void* body, size_t bodyLength) {
    if (!code || !body) return GetLotSizeOfCode(code, 0);
    MarketType type = code->m_wMarket;
    auto fieldAt = [&](size_t offset) -> int32_t {
        ByteReader reader(body, bodyLength);
        // A body too short to reach the field gives 0, which NormalizeLotSize then replaces by the
        // class default.
        return reader.Seek(offset) ? reader.I32() : 0;
    };
    int32_t lot = 0;
    switch (MarketClassOf(type)) {
        case kMarketClassStocks:
            if (MarketGroupOf(type) == kMarketShanghai && KindOf(type) == 10) return 1;
            // The lot sits at a different offset in an index's body than in the other stocks-class
            // bodies.
            lot = fieldAt(IsIndexType(type) ? 76 : 104);
            break;
        case kMarketClassHongKong:
        case kMarketClassForex: lot = 1; break;
        case kMarketClassFutures:
        case kMarketClassForeign: lot = fieldAt(68); break;
        default: lot = 0; break;
    }
    return NormalizeLotSize(type, static_cast<int16_t>(lot));
}

bool IsPlausiblePrice(int64_t price, int64_t reference) {
    return IsWithinFactor(price, reference, kMaxPriceStepFactor);
}

int64_t PriceTick(const StockCode& code) {
    int64_t tick = GetPriceUnitOfCode(&code);
    // Each decimal shown divides the unit by ten: unit 1000 with 2 decimals gives tick 10, and
    // with 3 or more it stays at 1.
    for (int i = GetPriceDecimals(&code); i > 0 && tick > 1; --i) tick /= 10;
    return std::max<int64_t>(tick, 1);
}

namespace {

// The median close of the five newest bars: a reference that one damaged
// bar among them cannot move.
int64_t MedianCloseOfNewest(const BarRecord* bars, int count) {
    std::vector<int64_t> closes;
    for (int i = count - 1; i >= 0 && closes.size() < 5; --i) closes.push_back(bars[i].m_nClose);
    // Needs at least one bar, or there is no element to return; KeepPlausibleBars returns early on
    // an empty array. With an even number of closes this is the upper of the middle two.
    auto middle = closes.begin() + static_cast<std::ptrdiff_t>(closes.size() / 2);
    std::nth_element(closes.begin(), middle, closes.end());
    return *middle;
}

}  // namespace

int DailyLimitPercent(const StockCode& code, const char* name, size_t nameSize) {
    const MarketType type = code.m_wMarket;
    if (MarketClassOf(type) != kMarketClassStocks || MovesLikeAnIndex(type)) return 0;
    const int kind = KindOf(type);
    if (kind != kKindAShares && kind != kKindBShares && kind != kKindFunds && kind != kKindSmallBoard &&
        kind != kKindGrowthBoard)
        return 0;
    // A new listing's first days trade without the daily limit: the
    // exchanges mark its name with N (the first day) or C (the days after).
    if (name && nameSize > 0 && (name[0] == 'N' || name[0] == 'C')) return 0;
    const std::string_view text(code.m_szCode, strnlen(code.m_szCode, sizeof code.m_szCode));
    // The growth boards are settled before the ST test, so an ST name there keeps 20, while the
    // new listing test above comes before both.
    if (kind == kKindGrowthBoard) return 20;
    for (const char* prefix : {"300", "301", "688", "689"})
        if (text.starts_with(prefix)) return 20;
    if (name && std::string_view(name, strnlen(name, nameSize)).find("ST") != std::string_view::npos) return 5;
    return 10;
}

DailyLimitPrices LimitPricesOf(int64_t prevClose, int percent, int64_t tick) {
    // A percent of 100 or more would put the lower limit at zero or below.
    if (prevClose <= 0 || percent <= 0 || percent >= 100 || tick <= 0) return {};
    // Half up on the exact hundredfold value: price x (100 +- percent) is
    // a whole number of hundredths of a unit.
    const int64_t step = 100 * tick;
    // Previous close 10050, 10 percent and tick 10 make step 1000: 1105500 + 500 gives 1106 steps,
    // so up is 11060, and 904500 + 500 gives 905 steps, so down is 9050.
    const auto rounded = [&](int64_t hundredfold) { return (hundredfold + step / 2) / step * tick; };
    return {rounded(prevClose * (100 + percent)), rounded(prevClose * (100 - percent))};
}

DailyLimitPrices StockLimitPrices(const StockInfo& stock, int64_t prevClose) {
    const int percent = DailyLimitPercent(stock.m_code, stock.m_szName, sizeof stock.m_szName);
    return LimitPricesOf(prevClose, percent, PriceTick(stock.m_code));
}

namespace {

// The stock's daily band in percent; 0 when it is held only to the wide
// factor around the previous close.
int DayBandPercent(const StockInfo* stock) {
    // A null stock gives 0 here, which makes callers take the wide factor and never reach DayBand,
    // which reads the stock.
    if (!stock) return 0;
    const StockCode& code = stock->m_code;
    const int percent = DailyLimitPercent(code, stock->m_szName, sizeof stock->m_szName);
    if (percent != 0) return percent;
    return MovesLikeAnIndex(code.m_wMarket) ? kUnlimitedDayMovePercent : 0;
}

int64_t DayBand(int64_t prevClose, int percent, const StockInfo* stock) {
    // Works in thousandths, the 5 being the extra half percent and 999 rounding up. For 10000 at
    // 10 percent with tick 10 the band is 1050 + 10 = 1060, so 8940 to 11060 pass.
    return (prevClose * (percent * 10 + 5) + 999) / 1000 + PriceTick(stock->m_code);
}

}  // namespace

bool IsPlausibleDayPrice(int64_t price, int64_t prevClose, const StockInfo* stock) {
    if (price <= 0) return false;
    if (prevClose <= 0) return true;
    const int percent = DayBandPercent(stock);
    if (percent == 0) return IsWithinFactor(price, prevClose, kUnlimitedDayStepFactor);
    const int64_t band = DayBand(prevClose, percent, stock);
    return price >= prevClose - band && price <= prevClose + band;
}

bool IsPlausiblePastClose(int64_t close, int64_t prevClose, const StockInfo* stock, int daysBack) {
    if (close <= 0) return false;
    if (prevClose <= 0) return true;
    // At least one day, since with none the range would shrink to prevClose alone.
    daysBack = std::clamp(daysBack, 1, 30);
    const int percent = DayBandPercent(stock);
    if (percent == 0) return IsWithinFactor(close, prevClose, kUnlimitedDayStepFactor);
    int64_t low = prevClose, high = prevClose;
    for (int day = 0; day < daysBack; ++day) {
        // Each day's band is taken from the bound already reached, not from prevClose. With 10000,
        // 10 percent and tick 10, two days give 7991 to 12232. The floor of 1 keeps the lower
        // bound a positive price.
        low = std::max<int64_t>(1, low - DayBand(low, percent, stock));
        high += DayBand(high, percent, stock);
    }
    return close >= low && close <= high;
}

int32_t PlausibleAnswerPrice(int32_t price, int64_t prevClose, const StockInfo* stock, int& dropped) {
    if (price == 0 || IsPlausibleDayPrice(price, prevClose, stock)) return price;
    // Only added to, so one counter can run through a whole answer before
    // ReportDroppedAnswerPrices gets it.
    ++dropped;
    return 0;
}

void ReportDroppedAnswerPrices(int dropped) {
    if (dropped > 0) AppendRunLog(CString::Formatted("分时数据:丢弃价格不合理的记录%d条", dropped).GetString());
}

int KeepPlausibleBars(BarRecord* bars, int count, int64_t reference) {
    if (!bars || count <= 0) return 0;
    if (reference <= 0) reference = MedianCloseOfNewest(bars, count);
    // Marked newest first, then moved down over the dropped ones.
    std::vector<bool> keep(static_cast<size_t>(count), false);
    for (int i = count - 1; i >= 0; --i) {
        const BarRecord& bar = bars[i];
        // The close is tested first: once it passes it is positive, so it can serve as the
        // reference for the bar's other three prices.
        bool kept = IsWithinFactor(bar.m_nClose, reference, kMaxBarStepFactor) &&
                    IsWithinFactor(bar.m_nOpen, bar.m_nClose, kMaxBarRangeFactor) &&
                    IsWithinFactor(bar.m_nHigh, bar.m_nClose, kMaxBarRangeFactor) &&
                    IsWithinFactor(bar.m_nLow, bar.m_nClose, kMaxBarRangeFactor);
        // A lone spike: far from the bars on both sides, which agree.
        if (kept && i > 0 && reference > 0) {
            // The older bar is not judged yet and may be the damaged one, hence the third test
            // below: a bar is dropped only if its neighbours agree. With reference 100 and older
            // 110, a close of 900 goes; with older 850 it stays, as a real change of level would.
            const int64_t older = bars[i - 1].m_nClose;
            kept = IsWithinFactor(bar.m_nClose, reference, kMaxBarSpikeFactor) ||
                   IsWithinFactor(bar.m_nClose, older, kMaxBarSpikeFactor) ||
                   !IsWithinFactor(older, reference, kMaxBarSpikeFactor);
        }
        keep[static_cast<size_t>(i)] = kept;
        // A dropped bar leaves the reference alone, so a damaged close never becomes the measure
        // for older bars.
        if (kept) reference = bar.m_nClose;
    }
    int kept = 0;
    // The write index never passes i, so each copy lands on a slot already read and the order
    // stays.
    for (int i = 0; i < count; ++i)
        if (keep[static_cast<size_t>(i)]) bars[kept++] = bars[i];
    return kept;
}
