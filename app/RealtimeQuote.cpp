/*
 * Turns one quote record into the single number a column or formula asks for. QuoteValue maps long
 * column ids to short codes, then reads a field or computes from several, scaling prices by unit
 * and volumes by the trading unit. Where a value cannot be computed, most ratios answer the
 * formula engine's invalid value instead of dividing by zero, and so do unknown codes.
 */
#include "app/RealtimeQuote.h"

#include <cstdint>

#include "app/FormulaNumber.h"

namespace {
constexpr double NoValue = UnsetFormulaValue;  // the formula engine's invalid value

// Prices are stored as scaled integers: 12345 with unit 100 is 123.45. A unit of 0 or less counts
// as 1.
double Price(int64_t price, double unit) { return static_cast<double>(price) / (unit <= 0 ? 1.0 : unit); }

uint32_t Lot(int32_t tradingUnit) { return tradingUnit < 1 ? 100u : static_cast<uint32_t>(tradingUnit); }

// The division is done on integers, so part lots are dropped: 1250 with a lot of 100 gives 12.
double Volume(uint32_t volume, int32_t tradingUnit) { return static_cast<double>(volume / Lot(tradingUnit)); }

int64_t Sum(const uint32_t (&volumes)[5]) {
    // Five 32-bit volumes can exceed 32 bits, and a signed sum lets callers subtract one side from
    // the other.
    int64_t sum = 0;
    for (uint32_t v : volumes) sum += v;
    return sum;
}

// The quote table's column ids name the same values as the short codes.
int ShortCode(int code) {
    switch (code) {
    case 10059: return 3;
    case 10048: return 4;
    case 10053: return 5;
    case 10054: return 6;
    case 10049: return 7;
    case 10051: return 8;
    case 10052: return 9;
    case 10067: return 10;
    case 10069: return 11;
    case 10050: return 12;
    case 10070: return 13;
    case 10057: return 14;
    case 10071: return 15;
    case 10072: return 16;
    case 10060: return 17;
    case 10062: return 18;
    case 10064: return 19;
    case 10061: return 20;
    case 10063: return 21;
    case 10065: return 22;
    case 10066: return 23;
    case 10122: return 37;
    case 10123: return 38;
    case 10124: return 39;
    default: return code;
    }
}

// Turnover in percent of the tradable capital.
double Turnover(const RealtimeQuote& q) {
    const double volume = q.m_dwTotalVolume, capital = q.m_dCapital;
    // Zero capital leaves the ratio at 0, not at the invalid value.
    double ratio = 0;
    if (capital > 10000) ratio = volume / (capital / 10000);
    else if (capital != 0) ratio = volume / capital;
    return ratio / 10000;
}
}  // namespace

double QuoteValue(const RealtimeQuote& q, int code, double unit) {
    const int32_t lot = q.m_nTradingUnit;
    switch (ShortCode(code)) {
    case 3: return Price(q.m_nPrevClose, unit);
    case 4: return Price(q.m_nOpen, unit);
    case 5: return Price(q.m_nHigh, unit);
    case 6: return Price(q.m_nLow, unit);
    case 7: return Price(q.m_nLast, unit);
    case 8: return Volume(q.m_dwTotalVolume, lot);
    case 9: return Volume(q.m_dwCurrentVolume, lot);
    case 10: return q.m_fAmount / 10000.0;
    // The average price: no value without a volume to divide by.
    case 11: return q.m_dwTotalVolume ? q.m_fAmount / static_cast<double>(q.m_dwTotalVolume) : NoValue;
    case 12: return Price(static_cast<int64_t>(q.m_nLast) - q.m_nPrevClose, unit);
    case 13:
        if (q.m_nPrevClose == 0) return NoValue;
        return (static_cast<double>(q.m_nHigh) - q.m_nLow) * 100 / q.m_nPrevClose;
    case 14:
        // A last price of 0 would otherwise show as a fall of 100 percent. From 1000 to 1050 gives
        // 5.
        if (q.m_nPrevClose == 0 || q.m_nLast == 0) return NoValue;
        return (static_cast<double>(q.m_nLast) - q.m_nPrevClose) * 100 / q.m_nPrevClose;
    case 15: {
        const int64_t B = Sum(q.m_dwBuyVolume), S = Sum(q.m_dwSellVolume);
        // Equal sides also give no value, not 0. With 300 against 100 the result is 200 * 10000 /
        // 400 / 100 = 50.
        if (B + S == 0 || B == S) return NoValue;
        return static_cast<double>(B - S) * 10000 / static_cast<double>(B + S) / 100;
    }
    // The lot is widened to the signed 64-bit type, so a negative difference survives and rounds
    // towards zero: -250 / 100 gives -2.
    case 16: return static_cast<double>((Sum(q.m_dwBuyVolume) - Sum(q.m_dwSellVolume)) / Lot(lot));
    case 17:
        if (q.m_dwAverageVolume5 == 0) return NoValue;
        // Compares today's pace with the average day. 6000 traded after 59 of 240 minutes, against
        // an average of 12000, gives 6000 * 240 / (12000 * 60) = 2. The added minute keeps the
        // divisor above 0 at the open.
        return static_cast<double>(q.m_dwTotalVolume) * 100 * q.m_nMinutesPerDay /
               (static_cast<double>(q.m_dwAverageVolume5) * (static_cast<double>(q.m_nMinutesTraded) + 1)) / 100;
    case 22: return Volume(q.m_dwInnerVolume, lot);
    case 23: return Volume(q.m_dwOuterVolume, lot);
    case 18: case 25: return Volume(q.m_dwBuyVolume[0], lot);
    case 26: return Volume(q.m_dwBuyVolume[1], lot);
    case 27: return Volume(q.m_dwBuyVolume[2], lot);
    case 20: case 28: return Price(q.m_nBuyPrice[0], unit);
    case 29: return Price(q.m_nBuyPrice[1], unit);
    case 30: return Price(q.m_nBuyPrice[2], unit);
    case 19: case 31: return Volume(q.m_dwSellVolume[0], lot);
    case 32: return Volume(q.m_dwSellVolume[1], lot);
    case 33: return Volume(q.m_dwSellVolume[2], lot);
    case 21: case 34: return Price(q.m_nSellPrice[0], unit);
    case 35: return Price(q.m_nSellPrice[1], unit);
    case 36: return Price(q.m_nSellPrice[2], unit);
    case 37: return Turnover(q);
    case 38: return Volume(q.m_dwAverageVolume5, lot);
    case 39: {
        // Earnings are scaled like the price, so the units cancel: 1250 / (0.5 * 100) = 25.
        // Negative earnings give a negative ratio.
        const double product = q.m_dEarningsPerShare * (unit <= 0 ? 1.0 : unit);
        if (product == 0 || q.m_nLast == 0) return NoValue;
        return q.m_nLast / product;
    }
    // The record carries no fields for the pair these three compare.
    case 41: case 42: case 43: return 0;
    default: return NoValue;
    }
}
