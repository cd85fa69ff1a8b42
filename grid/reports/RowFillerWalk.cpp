/*
 * Writes the cells of one grid row for a stock. Begin turns a column id into a column index, and
 * the writers then fill that cell with the row, flags and highlight fixed at construction. Values
 * that are not finite or do not fit their integer range blank the cell instead. The free functions
 * work out derived figures and bring them into LONG range by rounding or clamping.
 */
#include "grid/reports/RowFillerWalk.h"

#include <cmath>
#include <limits>

#include "app/NumericUtil.h"
#include "data/MarketHead.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"

RowFillerWalk::RowFillerWalk(CVqGridTable& grid, int row, const StockInfo* stock, LONG unit, WORD decimals,
                             LONG prevClose, const void* highlight, WORD flags)
    : m_grid(grid), m_row(row), m_stock(stock), m_unit(unit), m_decimals(decimals), m_prevClose(prevClose),
      m_highlight(highlight), m_flags(flags), m_code(stock ? stock->GetCode() : CString()) {}

WORD RowFillerWalk::MarketType() const { return m_stock ? m_stock->m_code.m_wMarket : 0; }

// Returns the column to fill, or -1 when the caller has nothing left to do: either the grid lacks
// the column, or an external text exists and has already been written into the cell.
int RowFillerWalk::Begin(int id) {
    const int index = m_grid.FindColumnAndExternalText(id, m_code, MarketType(), m_external);
    if (index < 0) return -1;
    if (!m_external.IsEmpty()) {
        m_grid.SetCellString(m_row, index, m_external, m_flags, m_highlight);
        return -1;
    }
    return index;
}

void RowFillerWalk::Number(int index, LONG value, LONG reference, LONG unit, WORD decimals, WORD extraFlags) {
    m_grid.SetCellNumber(m_row, index, value, reference, unit, decimals, static_cast<WORD>(m_flags | extraFlags),
                         m_highlight);
}

void RowFillerWalk::Text(int index, const char* text) { m_grid.SetCellString(m_row, index, text, m_flags, m_highlight); }

void RowFillerWalk::Real(int index, float value, LONG reference, LONG unit, WORD decimals) {
    if (!std::isfinite(value)) return Blank(index);
    m_grid.SetCellReal(m_row, index, &value, reference, unit, decimals, m_flags, m_highlight);
}

void RowFillerWalk::NumberOrBlank(int index, double value, LONG reference, LONG unit, WORD decimals) {
    LONG truncated = 0;
    if (!TruncatedLong(value, &truncated)) return Blank(index);
    Number(index, truncated, reference, unit, decimals);
}

bool TruncatedLong(double value, LONG* out) {
    *out = TruncateToInt32(value);
    // The smallest LONG counts as the mark of a failed conversion, unless the value is exactly
    // that number.
    return *out != std::numeric_limits<LONG>::min() || value == -2147483648.0;
}

void RowFillerWalk::WholeReal(int index, float value, LONG unit, WORD decimals) {
    constexpr float kLimit = 9.2233720e18f;  // 2^63
    if (!std::isfinite(value) || std::fabs(value) >= kLimit) return Blank(index);
    Real(index, std::trunc(value), 0, unit, decimals);
}

LONG Clamp32(int64_t value) {
    if (value > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
    if (value < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(value);
}

// Rounds 2.5 to 3 and -2.5 to -3, and clamps at the LONG limits. The negated comparisons matter
// for NaN, which fails the first one and gives the maximum.
LONG RoundHalfAway(double value) {
    const double rounded = value > 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    if (!(rounded < 2147483647.0)) return std::numeric_limits<LONG>::max();
    if (!(rounded > -2147483648.0)) return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(rounded);
}

const char* RiseFallMark(LONG price, LONG reference) { return price > reference ? "+" : price < reference ? "-" : " "; }

// Inverts a price scaled by unit: with unit 10000, 20000 (2.0) gives 100000000 / 20000 = 5000
// (0.5). The square is formed in double, so it does not overflow LONG.
LONG ReciprocalPrice(LONG unit, LONG price) {
    if (price == 0) return 0;
    const int64_t square = static_cast<int64_t>(static_cast<double>(unit) * 1.0 * unit);
    return Clamp32(square / price);
}

int GetKindMinutesPlusOne(WORD marketType) {
    const MarketKindInfo* kind = GetKindInfo(marketType);
    return kind ? kind->m_nTradingMinutes + 1 : 0;
}

// Compares volume per elapsed minute with the average volume per trading minute. Volume 1000,
// average 2410, 241 minutes and head minute 9 give 1000 * 241 / (2410 * 10) = 10. On false, value
// is left untouched; head must reach two bytes past kHeadMinute.
bool VolumeRatio(const StockInfo* stock, LONG volume, const BYTE* head, LONG* value) {
    if (!stock || stock->m_lAvgVolume5 <= 0) return false;
    const int minutes = GetKindMinutesPlusOne(stock->m_code.m_wMarket);
    uint16_t minute;
    std::memcpy(&minute, head + kHeadMinute, sizeof minute);
    const double ratio = static_cast<double>(static_cast<uint32_t>(volume)) * minutes /
                         (static_cast<double>(static_cast<uint32_t>(stock->m_lAvgVolume5)) * (minute + 1));
    *value = RoundHalfAway(ratio);
    return true;
}

// The difference over the sum, in ten-thousandths: bids 300 and asks 100 give 200 * 10000 / 400 =
// 5000. The early return also keeps a zero sum out of the division.
LONG BidAskRatio(int64_t bids, int64_t asks) {
    if (bids + asks == 0 || bids - asks == 0) return 0;
    return RoundHalfAway(static_cast<double>(bids - asks) * 10000.0 / static_cast<double>(asks + bids));
}
