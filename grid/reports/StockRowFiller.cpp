// The stock row filler: the 50 quote columns of a stock (not an index) from
// its 112-byte real-time body.
#include "data/FinanceRecord.h"
#include "data/StockInfo.h"
#include "grid/reports/RowFillerWalk.h"
#include "grid/reports/VqGridTable.h"

namespace {

// Both limits of a 32-bit integer are exact in a double, so IsUsable can compare against them with
// != and needs no tolerance.
constexpr double kInvalidFormulaValue = 2147483647.0;
constexpr double kInvalidFinanceValue = -2147483648.0;

// Stock body offsets.
enum : int {
    // Each quote level takes 8 bytes, a price followed 4 bytes later by its volume. Bid level n
    // (from 0) starts at 24 + 8n and ask level n at 64 + 8n, so the five bids end where the asks
    // begin and the five asks end at the lot size.
    kOpen = 0, kHigh = 4, kLow = 8, kPrice = 12, kVolume = 16, kAmount = 20,
    kBid1Price = 24, kAsk1Price = 64, kLotSize = 104, kBodyExtra = 108,
};

// Zero is refused together with the two marker values because callers divide by the result; they
// keep their own default of 0 instead.
bool IsUsable(double value) { return value != kInvalidFormulaValue && value != kInvalidFinanceValue && value != 0; }

// Volume / tradable capital, in ten-thousandths. The jump at 10,000 lots is
// kept as the stored ranking data expects it.
LONG Turnover(const StockInfo* stock, LONG volume) {
    double t = 0;
    if (const FinanceRecord* record = LookupFinanceRecord(stock->m_code)) {
        const double v = GetFinanceRatioValue(record, &stock->m_code);
        if (IsUsable(v)) t = v;
    }
    // Above 10,000 the quotient is scaled by 10,000: a volume of 5,000,000 against 200,000,000
    // gives 5,000,000 / 20,000 = 250. Otherwise the plain quotient is taken, and a 0 stays 0 so
    // that nothing is divided by it.
    if (t > 10000.0) t = volume / (t / 10000.0);
    else if (t != 0) t = volume / t;
    LONG turnover = 0;
    return TruncatedLong(t, &turnover) ? turnover : 0;
}

}  // namespace

// Writes one row from the raw body and head through a RowFillerWalk. Only the stock is tested for
// null: body must point to 112 readable bytes, and head must reach past its inner volume.
void CVqGridTable::FillRowStock(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prev, const BYTE* body,
                                const BYTE* head, const void* highlight, WORD flags) {
    if (!stock) return;
    RowFillerWalk walk(*this, row, stock, unit, decimals, prev, highlight, flags);
    const LONG price = FieldAt(body, kPrice);
    const LONG volume = FieldAt(body, kVolume);
    // A lot size of 0 counts as 100, so the lot columns never get a zero unit from here.
    const LONG lot = FieldAt(body, kLotSize) == 0 ? 100 : FieldAt(body, kLotSize);
    int i;
    if ((i = walk.Begin(10076)) >= 0) walk.Text(i, RiseFallMark(price, prev));
    walk.PriceOf(10077, ReciprocalPrice(unit, price));
    walk.PriceOf(10048, FieldAt(body, kOpen));
    walk.PriceOf(10049, price);
    if ((i = walk.Begin(10050)) >= 0) {
        // A price of 0 counts as no trade yet and gives no change, instead of a fall by the whole
        // previous close. The subtraction runs in 64 bits and is then saturated, so it cannot
        // wrap.
        const LONG change = price ? Clamp32(static_cast<int64_t>(price) - prev) : 0;
        walk.Change(i, change, change == 0 ? kCellZeroDecimal : 0);
    }
    walk.LotsOf(10051, volume, lot);
    walk.LotsOf(10052, FieldAt(head, kHeadCurrentVolume), lot);
    walk.PriceOf(10053, FieldAt(body, kHigh));
    walk.PriceOf(10054, FieldAt(body, kLow));
    walk.PriceOf(10055, FieldAt(body, kBid1Price));
    walk.PriceOf(10056, FieldAt(body, kAsk1Price));
    if ((i = walk.Begin(10057)) >= 0) {
        // prev is the unit of the ratio below, so a zero one is handled apart and writes the value
        // 0.
        if (prev == 0) {
            walk.Number(i, 0, 0, 0, decimals);
        } else {
            const int64_t d = price ? static_cast<int64_t>(price) - prev : 0;
            // The change is multiplied by 100 and prev serves as the unit: price 1050 against 1000
            // gives 50 * 100 = 5000 over 1000, which is 5.00 percent.
            walk.Number(i, Clamp32(d * 100), 0, prev, decimals, d == 0 ? kCellZeroDecimal : 0);
        }
    }
    walk.PriceOf(10059, stock->m_lPrevClose);
    LONG ratio = 0;
    // The ratio is computed only once the column is known to be shown, and this line writes
    // nothing when VolumeRatio returns false.
    if ((i = walk.Begin(10060)) >= 0 && VolumeRatio(stock, volume, head, &ratio)) walk.Percent2(i, ratio);
    walk.LotsOf(10062, FieldAt(body, kBid1Price + 4), lot);
    walk.PriceOf(10061, FieldAt(body, kBid1Price));
    walk.PriceOf(10063, FieldAt(body, kAsk1Price));
    walk.LotsOf(10064, FieldAt(body, kAsk1Price + 4), lot);
    walk.LotsOf(10065, FieldAt(head, kHeadInnerVolume), lot);
    walk.LotsOf(10066, FieldAt(head, kHeadOuterVolume), lot);
    if ((i = walk.Begin(10067)) >= 0) walk.Real(i, FloatAt(body, kAmount), 0, 10000, 2);
    if ((i = walk.Begin(10069)) >= 0) {
        // Average price in the stock's price unit: amount 1,050,000 over volume 100,000 with unit
        // 1000 gives 10,500. A zero volume writes 0 without dividing.
        walk.PriceOrBlank(i, volume == 0 ? 0 : static_cast<double>(FloatAt(body, kAmount)) * unit / volume);
    }
    if ((i = walk.Begin(10070)) >= 0) {
        // The day's range is taken against the stored previous close, which must be positive to
        // act as the unit: high 1100 and low 1000 over 1000 give 10,000 / 1000 = 10.00 percent.
        if (stock->m_lPrevClose <= 0) walk.Blank(i);
        else walk.Number(i, Clamp32((static_cast<int64_t>(FieldAt(body, kHigh)) - FieldAt(body, kLow)) * 100), 0,
                         stock->m_lPrevClose, 2);
    }
    // Five 32-bit volumes can add up to more than 32 bits, hence the 64-bit sums. Two columns
    // below use them, so they are formed before either is looked up.
    int64_t bids = 0, asks = 0;
    for (int level = 0; level < 5; ++level) {
        bids += FieldAt(body, kBid1Price + 4 + 8 * level);
        asks += FieldAt(body, kAsk1Price + 4 + 8 * level);
    }
    if ((i = walk.Begin(10071)) >= 0) walk.Percent2(i, BidAskRatio(bids, asks));
    walk.LotsOf(10072, Clamp32(bids - asks), lot);
    for (int level = 0; level < 5; ++level) {
        // Price and volume ids alternate: the bids fill 10102 to 10111 and the asks in the next
        // loop 10112 to 10121.
        walk.PriceOf(10102 + 2 * level, FieldAt(body, kBid1Price + 8 * level));
        walk.LotsOf(10103 + 2 * level, FieldAt(body, kBid1Price + 4 + 8 * level), lot);
    }
    for (int level = 0; level < 5; ++level) {
        walk.PriceOf(10112 + 2 * level, FieldAt(body, kAsk1Price + 8 * level));
        walk.LotsOf(10113 + 2 * level, FieldAt(body, kAsk1Price + 4 + 8 * level), lot);
    }
    if ((i = walk.Begin(10126)) >= 0) walk.Number(i, FieldAt(body, kBodyExtra), 0, 10000, decimals);
    if ((i = walk.Begin(10127)) >= 0) walk.Number(i, FieldAt(body, kBodyExtra), 0, 100, decimals);
    if ((i = walk.Begin(10122)) >= 0) walk.Number(i, Turnover(stock, volume), 0, 10000, 2);
    walk.CountOf(10123, stock->m_lAvgVolume5);
    if ((i = walk.Begin(10124)) >= 0) {
        double e = 0;
        if (const FinanceRecord* record = LookupFinanceRecord(stock->m_code)) {
            const double f = GetFinanceFieldValue(record, 11195);
            if (IsUsable(f)) e = f;
        }
        e = unit * e;
        // e already holds unit times the finance field: price 10,500, unit 1000 and field 0.5 give
        // e = 500, then 10,500 / 500 * 1000 = 21,000, shown over the unit as 21.00. A missing,
        // zero or negative field, or no price, writes 0.
        if (e > 0 && price != 0) walk.NumberOrBlank(i, price / e * unit, 0, unit, 2);
        else walk.Number(i, 0, 0, 1, 2);
    }
}
