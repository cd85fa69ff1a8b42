// The column walk shared by the row fillers: each column id is looked up
// once; a column the report does not show is skipped before its value is
// computed, and an external text stored for the stock and column is written
// instead of the computed value.
#pragma once

#include <cstdint>
#include <cstring>

#include "grid/reports/VqGridTable.h"
#include "platform/CString.h"

struct StockInfo;

class RowFillerWalk {
public:
    RowFillerWalk(CVqGridTable& grid, int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prevClose,
                  const void* highlight, WORD flags);

    // The column index to write the computed value to, or -1 when the
    // column is not shown or its external text was written.
    int Begin(int id);
    // Whether the report shows the id (no external text is written).
    bool Shows(int id) const { return m_grid.FindColumnIndex(id) >= 0; }

    void Number(int index, LONG value, LONG reference, LONG unit, WORD decimals, WORD extraFlags = 0);
    void Price(int index, LONG value) { Number(index, value, m_prevClose, m_unit, m_decimals); }
    void Change(int index, LONG value, WORD extraFlags = 0) { Number(index, value, 0, m_unit, m_decimals, extraFlags); }
    void Lots(int index, LONG value, LONG lot) { Number(index, value, 0, lot, 0); }
    void Count(int index, LONG value) { Number(index, value, 0, 1, 0); }
    void Percent2(int index, LONG value) { Number(index, value, 0, 100, 2); }
    void Blank(int index) { Number(index, 0, 0, 1, 0); }
    void Text(int index, const char* text);
    // A value that is not a finite number shows the placeholder.
    void Real(int index, float value, LONG reference, LONG unit, WORD decimals);
    // A computed double: its truncation, or the placeholder when it does not fit.
    void NumberOrBlank(int index, double value, LONG reference, LONG unit, WORD decimals);
    void PriceOrBlank(int index, double value) { NumberOrBlank(index, value, m_prevClose, m_unit, m_decimals); }
    // The integer part of a float amount that may be far beyond 32 bits (an
    // index's turnover); NaN, infinities and values beyond 64 bits write the
    // blank value.
    void WholeReal(int index, float value, LONG unit, WORD decimals);

    // Shorthands: look up and write in one step.
    void PriceOf(int id, LONG value) { if (int i = Begin(id); i >= 0) Price(i, value); }
    void LotsOf(int id, LONG value, LONG lot) { if (int i = Begin(id); i >= 0) Lots(i, value, lot); }
    void CountOf(int id, LONG value) { if (int i = Begin(id); i >= 0) Count(i, value); }
    void BlankOf(int id) { if (int i = Begin(id); i >= 0) Blank(i); }

    void SetPrevClose(LONG prevClose) { m_prevClose = prevClose; }
    LONG PrevClose() const { return m_prevClose; }
    LONG Unit() const { return m_unit; }
    WORD Decimals() const { return m_decimals; }
    WORD MarketType() const;
    const StockInfo* Stock() const { return m_stock; }

private:
    CVqGridTable& m_grid;
    int m_row;
    const StockInfo* m_stock;
    LONG m_unit;
    WORD m_decimals;
    LONG m_prevClose;
    const void* m_highlight;
    WORD m_flags;
    CString m_code;
    CString m_external;
};

// Field readers of record bodies and heads (little-endian, unaligned).
inline LONG FieldAt(const BYTE* base, int offset) {
    LONG value;
    std::memcpy(&value, base + offset, sizeof value);
    return value;
}
inline float FloatAt(const BYTE* base, int offset) {
    float value;
    std::memcpy(&value, base + offset, sizeof value);
    return value;
}

// Head fields, counted from the byte after the record's code.
constexpr int kHeadMinute = 0;
constexpr int kHeadCurrentVolume = 4;
constexpr int kHeadOuterVolume = 8;
constexpr int kHeadInnerVolume = 12;
constexpr int kHeadExtra = 20;

// A 64-bit intermediate brought into 32 bits, saturating.
LONG Clamp32(int64_t value);
// A double (a server amount, or a value computed from one) truncated to 32
// bits through the one truncation helper; false for NaN, an infinity or a
// value out of the 32-bit range, which the cell shows as the placeholder.
bool TruncatedLong(double value, LONG* out);
// Half away from zero.
LONG RoundHalfAway(double value);
// "+", "-" or " " by the price against the reference.
const char* RiseFallMark(LONG price, LONG reference);
// (unit × unit) / price, 0 for a zero price.
LONG ReciprocalPrice(LONG unit, LONG price);
// The volume ratio × 100, or false when the 5-day average is not positive.
bool VolumeRatio(const StockInfo* stock, LONG volume, const BYTE* head, LONG* value);
// (B − A) × 10000 / (A + B), half away from zero; 0 for empty or equal sides.
LONG BidAskRatio(int64_t bids, int64_t asks);
// Trading minutes of the market kind plus one, 0 when the market is unknown.
int GetKindMinutesPlusOne(WORD marketType);
