/*
 * Turns ranking rows into 32-bit sort keys and sorts an index array by such keys. A column is
 * either copied straight from a field of the row or computed from several fields, and a column
 * that is neither is refused. The sorts know nothing of rows or columns: they order the keys and
 * carry the indexes along.
 */
#include "data/QuoteSortValues.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#include "app/FormulaNumber.h"
#include "app/StockCode.h"
#include "data/FinanceRecord.h"
#include "data/TradingSessions.h"

namespace {
constexpr int64_t kLowest = std::numeric_limits<int32_t>::min() + 1;
constexpr int64_t kHighest = std::numeric_limits<int32_t>::max() - 1;

int32_t Clamp(int64_t v) { return static_cast<int32_t>(std::clamp(v, kLowest, kHighest)); }
int32_t ClampDouble(double v) {
    // NaN fails both comparisons inside std::clamp and would reach the integer cast, where the
    // result is undefined.
    if (!(v == v)) return 0;
    return Clamp(static_cast<int64_t>(std::clamp(v, static_cast<double>(kLowest), static_cast<double>(kHighest))));
}

int32_t I32(const uint8_t* row, int offset) {
    int32_t v;
    std::memcpy(&v, row + offset, 4);
    return v;
}
float F32(const uint8_t* row, int offset) {
    float v;
    std::memcpy(&v, row + offset, 4);
    return v;
}

// The offset of a column read as a plain 32-bit field; -1 for others.
int PlainOffset(int32_t column) {
    switch (column) {
    case 10048: return 32;
    case 10049: return 44;
    case 10051: return 48;
    case 10053: return 36;
    case 10054: return 40;
    case 10055: case 10061: case 10102: return 56;
    case 10056: case 10063: case 10112: return 96;
    case 10062: case 10103: return 60;
    case 10064: case 10113: return 100;
    case 10067: return 52;
    case 10126: case 10127: return 140;
    case 10052: case 10175: case 10059: case 10155: case 10123: return 24;
    default: break;
    }
    // These two runs of columns step through neighbouring 4-byte fields: 10105 reads offset 64 + 4
    // * 1 = 68.
    if (column >= 10104 && column <= 10111) return 64 + 4 * (column - 10104);
    if (column >= 10114 && column <= 10121) return 104 + 4 * (column - 10114);
    return -1;
}

// A finance figure as a sort input: 0 when missing, invalid or zero.
double FinanceFigure(double value) {
    return (value == InvalidFormulaValue || value == UnsetFormulaValue || value != value) ? 0 : value;
}

// Must name the same columns as the cases in ComputedValue. One added only there is refused by
// GetQuoteSortValues; one added only here gives the default for every row.
bool Computed(int32_t column) {
    switch (column) {
    case 10050: case 10057: case 10060: case 10069: case 10070: case 10071: case 10072: case 10122: case 10124:
    case 10065: case 10066:
        return true;
    default: return false;
    }
}

// Percentages of the previous close are keyed in millionths (hundredths of
// a basis point): the board shows them to 0.01 %, and a key in basis points,
// cut towards zero, made +3.0519 % and +3.0561 % equal, so that a row shown
// as +3.05 could stand above one shown as +3.06. Every boundary between two
// shown values is a whole number of millionths, so rows in key order are in
// the order of their shown values too.
constexpr int64_t kPercentKeyScale = 1000000;

int32_t ComputedValue(int32_t column, const uint8_t* row, int32_t def, int tradingMinutes) {
    // Widened to 64 bits so that the differences and products below can't overflow before Clamp
    // cuts them to range.
    const int64_t r = I32(row, 24), p = I32(row, 44);
    const uint32_t v = static_cast<uint32_t>(I32(row, 48));
    int64_t bids = 0, asks = 0;
    for (int k = 0; k < 5; ++k) {
        // Five levels per side, 8 bytes apart: bids at offsets 60 to 92, asks at 100 to 132.
        bids += I32(row, 60 + 8 * k);
        asks += I32(row, 100 + 8 * k);
    }
    switch (column) {
    case 10065: case 10066: return 0;
    // The scale saturates early: a difference of 214748 still fits, while 214749 and above all
    // share the highest key.
    case 10050: return (r != 0 && p != 0) ? Clamp((p - r) * 10000) : def;
    // With r 1000 and p 1030 the key is 30 * 1000000 / 1000 = 30000, which is 3 %.
    case 10057: return (r != 0 && p != 0) ? Clamp((p - r) * kPercentKeyScale / r) : def;
    case 10060: {
        // With 240 trading minutes x is r / 100, so r 5000 and v 100 give 100 / 50 = 2.
        const double x = static_cast<double>(r) * tradingMinutes / 24000.0;
        return (x != 0 && p > 0) ? ClampDouble(static_cast<double>(v) / x) : def;
    }
    case 10069: return v != 0 ? ClampDouble(static_cast<double>(F32(row, 52)) * 10000.0 / v) : def;
    case 10070:
        return (r > 0 && p > 0) ? Clamp((static_cast<int64_t>(I32(row, 36)) - I32(row, 40)) * kPercentKeyScale / r) : def;
    case 10071:
        // Bids of 300 against asks of 100 give 200 / 400 * 10000 = 5000. The keys run from -10000
        // with asks only to 10000 with bids only.
        return (bids + asks > 0 && p > 0) ? ClampDouble(static_cast<double>(bids - asks) / (bids + asks) * 10000) : def;
    case 10072: return p > 0 ? Clamp(bids - asks) : def;
    case 10122: {
        StockCode code;
        std::memcpy(&code, row + 16, sizeof code);
        const FinanceRecord* finance = LookupFinanceRecord(code);
        const double t = FinanceFigure(GetFinanceRatioValue(finance, &code));
        // A missing or invalid figure has become 0 by now, so this test also guards the divisions
        // below. Above 10000 the figure is scaled down first: v 500000 and t 20000000 give 500000
        // / 2000 = 250.
        if (p <= 0 || t == 0) return def;
        if (t > 10000) return ClampDouble(static_cast<double>(v) / (t / 10000));
        return ClampDouble(static_cast<double>(v) / t);
    }
    case 10124: {
        StockCode code;
        std::memcpy(&code, row + 16, sizeof code);
        const double e = FinanceFigure(GetFinanceFieldValue(LookupFinanceRecord(code), 11195));
        return (p > 0 && e != 0) ? ClampDouble(static_cast<double>(p) / e) : def;
    }
    default: return def;
    }
}

// Both ends are included, and a range of fewer than two positions is left as it is. before must be
// a strict comparison, as std::sort requires; one that is true for equal keys would be undefined
// behaviour.
template <typename Before>
void SortKeys(int16_t low, int16_t high, int16_t* indexes, int32_t* keys, Before before) {
    if (!indexes || !keys || low >= high || low < 0) return;
    const size_t n = static_cast<size_t>(high - low + 1);
    std::vector<std::pair<int32_t, int16_t>> pairs(n);
    // Key and index travel as a pair, so they still belong together when written back.
    for (size_t i = 0; i < n; ++i) pairs[i] = {keys[low + i], indexes[low + i]};
    std::sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) { return before(a.first, b.first); });
    for (size_t i = 0; i < n; ++i) {
        keys[low + i] = pairs[i].first;
        indexes[low + i] = pairs[i].second;
    }
}
}  // namespace

int GetQuoteSortValues(int32_t column, int16_t start, int16_t count, const uint8_t* rows, int32_t* values,
                       int32_t defaultValue) {
    const int offset = PlainOffset(column);
    if (offset < 0 && !Computed(column)) return 0;
    // A supported column returns 1 even with nothing to fill, so the result tells only whether the
    // column can be sorted.
    if (!rows || !values || start < 0 || count <= 0) return 1;
    // One market's minute count serves all rows, which keeps the keys on a common scale; at least
    // 1 keeps column 10060 from falling back to the default throughout.
    int minutes = GetTradingMinutes(0x1100);
    if (minutes == 0) minutes = 1;
    for (int i = 0; i < count; ++i) {
        // start shifts the rows but not the output: start 10 and count 3 read rows 10 to 12 into
        // values[0] to values[2]. Plain columns ignore defaultValue, so a zero field stays 0.
        const uint8_t* row = rows + static_cast<size_t>(start + i) * kRankingRowSize;
        values[i] = offset >= 0 ? I32(row, offset) : ComputedValue(column, row, defaultValue, minutes);
    }
    return 1;
}

void SortKeysDescending(int16_t low, int16_t high, int16_t* indexes, int32_t* keys) {
    SortKeys(low, high, indexes, keys, [](int32_t a, int32_t b) { return a > b; });
}

void SortKeysAscending(int16_t low, int16_t high, int16_t* indexes, int32_t* keys) {
    SortKeys(low, high, indexes, keys, [](int32_t a, int32_t b) { return a < b; });
}
