// Which real-time fields a set of quote columns needs, and the value of one
// column for one stock. The quote body is read as 32-bit fields by index
// (0 open, 1 high, 2 low, 3 latest, 4 total volume, 5 amount as a float,
// 6-15 bid price/volume by level, 16-25 ask, 26 lot value); the extra record
// holds the current (1), outer (2) and inner (3) volumes.
#include <bit>
#include <cmath>

#include "app/Environment.h"
#include "data/EnvironmentMarket.h"
#include "app/FormulaNumber.h"
#include "data/FinanceRecord.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "data/TradingSessions.h"

namespace {
// Bit 26, for the lot value at index 26: bit n of the first mask asks for field n of the quote
// body.
constexpr DWORD kLotBit = 0x4000000;

// The second mask counts the same way over the extra record. Column 10051 has 0x4000010, bits 4
// and 26, because its value is total volume divided by lot; column 10052 has 0x2 in the second
// mask for extra[1]. A column's bits must cover the fields GetColumnValue reads for it.
struct ColumnMask {
    int id;
    DWORD first;
    DWORD second;
};
constexpr ColumnMask kColumnMasks[] = {
    {10048, 0x1, 0},       {10049, 0x8, 0},       {10050, 0x8, 0},       {10051, 0x4000010, 0}, {10052, kLotBit, 0x2},
    {10053, 0x2, 0},       {10054, 0x4, 0},       {10055, 0x40, 0},      {10056, 0x10000, 0},   {10057, 0x8, 0},
    {10060, 0x10, 0},      {10061, 0x40, 0},      {10062, 0x4000080, 0}, {10063, 0x10000, 0},   {10064, 0x4020000, 0},
    {10065, kLotBit, 0x8}, {10066, kLotBit, 0x4}, {10067, 0x20, 0},      {10069, 0x30, 0},      {10070, 0x6, 0},
    {10071, 0x2AAAA80, 0}, {10072, 0x6AAAA80, 0}, {10122, 0x10, 0},      {10124, 0x8, 0},
};

// The tradable share count, 0 when invalid.
double TradableShares(const StockInfo& stock) {
    const double t = GetFinanceRatioValue(LookupFinanceRecord(stock.m_code), &stock.m_code);
    return t == InvalidFormulaValue ? 0 : t;
}

double FinanceColumn(const StockInfo& stock, int column) {
    const FinanceRecord* record = LookupFinanceRecord(stock.m_code);
    if (!record) return 0;
    // Columns 11155 and 11157 come from the tradable share count, in hundreds; the other columns
    // are read directly from the record.
    const double value = (column == 11155 || column == 11157) ? TradableShares(stock) / 100
                                                              : GetFinanceFieldValue(record, column);
    return value == InvalidFormulaValue ? 0 : value;
}
}  // namespace

BOOL CEnvironmentMarket::GetColumnFieldMasks(DWORD& first, DWORD& second, const int* ids) {
    // The list ends at id 0. Columns that need no quote field, such as 10059 and 10123, add no
    // bit, so a list of only those returns FALSE.
    first = second = 0;
    for (; ids && *ids; ++ids) {
        const int id = *ids;
        if (id >= 10102 && id <= 10121) {
            // Ids 10102 to 10121 follow fields 6 to 25 in order: 10105 gives bit 9, the second bid
            // volume. Odd ids are volumes, shown in lots, and so need the lot value too.
            first |= 1u << (id - 10102 + 6);
            if ((id - 10102) % 2 == 1) first |= kLotBit;
            continue;
        }
        for (const ColumnMask& m : kColumnMasks) {
            if (m.id != id) continue;
            first |= m.first;
            second |= m.second;
        }
    }
    return first || second ? TRUE : FALSE;
}

double CEnvironmentMarket::GetColumnValue(const int32_t* q, const int32_t* extra, const StockInfo* stock, int unit,
                                          int, int column) {
    if (!stock) return 0;
    // Finance columns need no quote, so they are answered before the quote pointers are tested.
    // 11171 goes on to the switch, has no case there and gives 0.
    if (column >= 11151 && column <= 11221 && column != 11171) return FinanceColumn(*stock, column);
    if (!q || !extra || unit == 0) return 0;
    const double u = unit;
    const double p = stock->m_lPrevClose;
    const double lot = GetLotSizeOfCode(&stock->m_code, static_cast<int16_t>(q[26]));
    // Read as unsigned, so that a volume above 2147483647 does not turn negative.
    const double volume = static_cast<uint32_t>(q[4]);
    const double amount = std::bit_cast<float>(q[5]);
    double bids = 0, asks = 0;
    for (int level = 0; level < 5; ++level) {
        bids += q[7 + 2 * level];
        asks += q[17 + 2 * level];
    }
    if (column >= 10104 && column <= 10121) {
        const int field = column - 10102 + 6;
        return (column % 2 == 0) ? q[field] / u : q[field] / lot;
    }
    switch (column) {
        case 10048: return q[0] / u;
        case 10049: return q[3] / u;
        case 10050: return q[3] == 0 ? 0 : (q[3] - p) / u;
        case 10051: return volume / lot;
        case 10052: return extra[1] / lot;
        case 10053: return q[1] / u;
        case 10054: return q[2] / u;
        case 10055: case 10061: case 10102: return q[6] / u;
        case 10056: case 10063: case 10112: return q[16] / u;
        case 10057: return (q[3] == 0 || p == 0) ? 0 : (q[3] - p) * 100 / p;
        case 10059: return p / u;
        case 10060: {
            const double average = stock->m_lAvgVolume5;
            if (average == 0) return 0;
            const double m1 = GetMinuteSlotCount(stock->m_code.m_wMarket) + 1;
            const double m2 = GetTradingMinutes(stock->m_code.m_wMarket);
            // Multiplying by 100 before trunc and dividing after cuts the ratio to two decimals:
            // volume 1000, m1 240, m2 119 and average 1500 give 133.3, then 133, then 1.33. The +
            // 1 keeps the divisor from being 0 when m2 is 0.
            return std::trunc(volume * 100 * m1 / ((m2 + 1) * average)) / 100;
        }
        case 10062: case 10103: return q[7] / lot;
        case 10064: case 10113: return q[17] / lot;
        case 10065: return extra[3] / lot;
        case 10066: return extra[2] / lot;
        case 10067: return amount / 10000;
        case 10069: return volume == 0 ? 0 : amount / volume;
        case 10070: return p == 0 ? 0 : (static_cast<double>(q[1]) - q[2]) / p;
        // The surplus of bids over asks in percent of both, cut to two decimals: 200 against 100
        // gives 3333.3, then 33.33. Empty books give 0 instead of a division by 0.
        case 10071: return (bids + asks == 0 || bids == asks) ? 0 : std::trunc((bids - asks) * 10000 / (bids + asks)) / 100;
        case 10072: return (bids - asks) / lot;
        case 10122: {
            // The jump at 10,000 shares is the report grid's too; stored
            // layouts and users may rely on it.
            const double t = TradableShares(*stock);
            // A volume of 500 gives 0.025 for 20,000 shares but 0.000005 for 10,000.
            if (t > 10000) return volume / (t / 10000) / 10000;
            return t != 0 ? volume / t / 10000 : 0;
        }
        case 10123: return stock->m_lAvgVolume5;
        case 10124: {
            const FinanceRecord* record = LookupFinanceRecord(stock->m_code);
            const double eps = record ? GetFinanceFieldValue(record, 11195) : 0;
            return (eps == 0 || eps == InvalidFormulaValue) ? 0 : q[3] / (u * eps);
        }
        default: return 0;
    }
}
