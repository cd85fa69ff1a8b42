/*
 * Translates numeric field codes into values of one real-time quote. QuoteValue picks the field
 * for the code and passes it through Price or Volume for scaling. Several codes share a field,
 * such as 18 and 25, and a code outside the switch yields NoValue.
 */
#include "formula/RealtimeQuote.h"

#include "formula/FormulaValues.h"

namespace {
double Price(int32_t price, double unit) { return static_cast<double>(price) / (unit <= 0 ? 1.0 : unit); }

// Whole division drops the remainder: 1250 with a unit of 100 gives 12. A unit below 1 counts as
// 100, which also rules out a division by zero.
double Volume(uint32_t volume, int32_t tradingUnit) {
    const uint32_t unit = tradingUnit < 1 ? 100u : static_cast<uint32_t>(tradingUnit);
    return static_cast<double>(volume / unit);
}
}  // namespace

double QuoteValue(const RealtimeQuote& q, int code, double unit) {
    switch (code) {
    case 22: return Volume(q.m_dwInnerVolume, q.m_nTradingUnit);
    case 23: return Volume(q.m_dwOuterVolume, q.m_nTradingUnit);
    case 18: case 25: return Volume(q.m_dwBuyVolume[0], q.m_nTradingUnit);
    case 26: return Volume(q.m_dwBuyVolume[1], q.m_nTradingUnit);
    case 27: return Volume(q.m_dwBuyVolume[2], q.m_nTradingUnit);
    case 20: case 28: return Price(q.m_nBuyPrice[0], unit);
    case 29: return Price(q.m_nBuyPrice[1], unit);
    case 30: return Price(q.m_nBuyPrice[2], unit);
    case 19: case 31: return Volume(q.m_dwSellVolume[0], q.m_nTradingUnit);
    case 32: return Volume(q.m_dwSellVolume[1], q.m_nTradingUnit);
    case 33: return Volume(q.m_dwSellVolume[2], q.m_nTradingUnit);
    case 21: case 34: return Price(q.m_nSellPrice[0], unit);
    case 35: return Price(q.m_nSellPrice[1], unit);
    case 36: return Price(q.m_nSellPrice[2], unit);
    default: return NoValue;
    }
}
