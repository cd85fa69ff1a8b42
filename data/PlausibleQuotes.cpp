#include "data/PlausibleQuotes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/RunLog.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/PlausibleRecords.h"
#include "data/PriceRules.h"
#include "platform/ByteReader.h"

namespace {

// Shares a volume unit may hold: a volume is counted in shares or in lots.
constexpr double kSharesPerLotAtMost = 100;
// Slack of the amount's bounds for rounding and a float amount.
constexpr double kAmountSlack = 2;

int64_t FieldAt(const uint8_t* body, int bodyLength, int offset) {
    if (!body || offset < 0 || offset + 4 > bodyLength) return 0;
    return LoadUnaligned<int32_t>(body + offset);
}

// A price field: 0 (none) or within the stock's band of the day.
bool PriceFits(int64_t price, const StockInfo& stock, int64_t prevClose) {
    return price == 0 || IsPlausibleDayPrice(price, prevClose, &stock);
}

// The high at or above every price of the day, the low at or below them,
// and the high within the widest day of the low.
bool PricesInOrder(const QuoteFields& q) {
    for (const int64_t price : {q.open, q.last, q.low})
        if (price != 0 && q.high != 0 && price > q.high) return false;
    for (const int64_t price : {q.open, q.last})
        if (price != 0 && q.low != 0 && price < q.low) return false;
    return q.high == 0 || q.low == 0 || q.high <= q.low * kUnlimitedDayStepFactor;
}

// A share's amount against its volume: at least every volume unit traded
// at the day's lowest price as one share, at most every unit traded at the
// highest price as a lot.
bool AmountFits(const QuoteFields& q, const StockInfo& stock, int64_t prevClose) {
    if (!std::isfinite(q.amount) || q.amount < 0) return false;
    int64_t top = std::max({q.high, q.open, q.last});
    int64_t bottom = 0;
    for (const int64_t price : {q.low, q.open, q.last, q.high})
        if (price > 0 && (bottom == 0 || price < bottom)) bottom = price;
    if (top == 0 && prevClose > 0) top = prevClose * kUnlimitedDayStepFactor;
    const double unit = std::max(1, GetPriceUnitOfCode(&stock.m_code));
    const double volume = static_cast<double>(q.volume);
    if (top > 0 && q.amount > std::max(volume, 1.0) * (top / unit) * kSharesPerLotAtMost * kAmountSlack) return false;
    if (bottom > 0 && q.amount > 0 && q.amount * kAmountSlack < volume * (bottom / unit)) return false;
    return true;
}

}  // namespace

bool ReadQuoteFields(const StockCode& code, const uint8_t* common, const uint8_t* body, int bodyLength,
                     QuoteFields& q) {
    q = QuoteFields{};
    if (!body || bodyLength < 16) return false;
    auto at = [&](int offset) { return FieldAt(body, bodyLength, offset); };
    q.open = at(0), q.high = at(4), q.low = at(8), q.last = at(12);
    const MarketType type = code.m_wMarket;
    auto level = [&](int priceAt, int volumeAt) {
        if (q.levels >= 10) return;
        q.levelPrices[q.levels] = at(priceAt);
        q.levelVolumes[q.levels] = volumeAt >= 0 ? at(volumeAt) : 0;
        ++q.levels;
    };
    switch (MarketClassOf(type)) {
    case kMarketClassStocks:
        // An index counts the market's volume, which may pass 31 bits.
        q.volume = IsIndexType(type) ? static_cast<uint32_t>(at(16)) : at(16);
        q.hasAmount = bodyLength >= 24;
        if (q.hasAmount) q.amount = LoadUnaligned<float>(body + 20);
        if (!IsIndexType(type))
            for (int k = 0; k < 5; ++k) level(24 + 8 * k, 28 + 8 * k), level(64 + 8 * k, 68 + 8 * k);
        break;
    case kMarketClassHongKong:
        q.volume = at(16);
        q.hasAmount = bodyLength >= 24;
        if (q.hasAmount) q.amount = LoadUnaligned<float>(body + 20);
        level(24, 36), level(28, 56);
        break;
    case kMarketClassFutures:
    case kMarketClassForeign:
        q.volume = at(16);
        q.interest = at(20);
        q.hasInterest = true;
        level(24, 28), level(32, 36);
        break;
    case kMarketClassForex:
        level(16, -1), level(20, -1);
        break;
    default: break;
    }
    if (common && MarketClassOf(type) == kMarketClassStocks) {
        q.hasHead = true;
        for (int i = 0; i < 3; ++i) q.headVolumes[i] = LoadUnaligned<int32_t>(common + 4 + 4 * i);
    }
    return true;
}

bool IsPlausibleQuoteFields(const QuoteFields& q, const StockInfo& stock, int64_t prevClose) {
    for (const int64_t price : {q.open, q.high, q.low, q.last})
        if (!PriceFits(price, stock, prevClose)) return false;
    if (!PricesInOrder(q)) return false;
    for (int i = 0; i < q.levels; ++i)
        if (!PriceFits(q.levelPrices[i], stock, prevClose) || q.levelVolumes[i] < 0) return false;
    if (q.volume < 0 || q.interest < 0) return false;
    if (q.hasHead && std::any_of(q.headVolumes, q.headVolumes + 3, [](int64_t v) { return v < 0; })) return false;
    if (q.hasAmount) {
        const bool share = MarketClassOf(stock.m_code.m_wMarket) == kMarketClassHongKong ||
                           !IsIndexType(stock.m_code.m_wMarket);
        if (share ? !AmountFits(q, stock, prevClose) : !(std::isfinite(q.amount) && q.amount >= 0)) return false;
    }
    return true;
}

bool IsPlausibleQuote(const StockInfo& stock, const uint8_t* common, const uint8_t* body, int bodyLength) {
    QuoteFields quote;
    return ReadQuoteFields(stock.m_code, common, body, bodyLength, quote) &&
           IsPlausibleQuoteFields(quote, stock, stock.m_lPrevClose);
}

void ReportDroppedQuotes(const char* what, int dropped) {
    if (dropped <= 0) return;
    const std::string line = std::string(what ? what : "") + ":丢弃不合理的行情" + std::to_string(dropped) + "条";
    AppendRunLog(line.c_str());
}
