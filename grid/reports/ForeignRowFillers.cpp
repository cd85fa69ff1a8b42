// The Hong Kong and foreign-exchange row fillers. Hong Kong records carry
// one bid and one ask price with five volumes a side; the deeper prices
// follow from the market's price step. Foreign-exchange records have prices
// only: every other column shows the placeholder.
#include <cmath>

#include "app/MarketWords.h"
#include "data/ReferenceLookups.h"
#include "data/HkStaticTable.h"
#include "data/StockInfo.h"
#include "grid/reports/RowFillerWalk.h"
#include "grid/reports/VqGridTable.h"

namespace {

// Byte offsets into the record body. Both record kinds share the first four prices, but offsets 16
// and 20 hold volume and amount in a Hong Kong record and bid and ask in a foreign-exchange one,
// so the two sets must not be mixed.
enum : int {
    kOpen = 0, kHigh = 4, kLow = 8, kPrice = 12, kVolume = 16, kAmount = 20,
    kHkBid = 24, kHkAsk = 28, kHkTurnover = 32, kHkBidVolume1 = 36, kHkAskVolume1 = 56, kHkLotSize = 104,
    kFxBid = 16, kFxAsk = 20,
};

// One price step of the market at a price, in price units.
LONG PriceStepUnits(LONG price, LONG unit, WORD marketType) {
    // The tick lookup takes a price in currency, so the units are divided out first and multiplied
    // back afterwards. With unit 1000, a price of 12340 is looked up as 12.34, and a tick of 0.02
    // comes back as 20 units. Rounding keeps a float product just below 20 from becoming 19.
    const float currency = static_cast<float>(price) / static_cast<float>(unit ? unit : 1);
    return static_cast<LONG>(std::lround(GetPriceTick(currency, marketType) * unit));
}

// Passes (high - low) * 100 with the previous close as divisor: high 1050, low 1000 and close 1000
// give 5000 over 1000. The product is formed in 64 bits and then clamped, and a close of zero or
// less blanks the cell instead of dividing.
void WriteAmplitude(RowFillerWalk& walk, int index, const BYTE* body, LONG entryPrev) {
    if (entryPrev <= 0) walk.Blank(index);
    else walk.Number(index, Clamp32((static_cast<int64_t>(FieldAt(body, kHigh)) - FieldAt(body, kLow)) * 100), 0,
                     entryPrev, 2);
}

}  // namespace

void CVqGridTable::FillRowHongKong(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prev,
                                   const BYTE* body, const BYTE* head, const void* highlight, WORD flags) {
    if (!stock) return;
    // The lot size goes to the static table before the walk starts, so it is stored whichever
    // columns the grid shows.
    if (CHkStaticTable* table = GetHkStaticTable()) table->SetLotSize(&stock->m_code, FieldAt(body, kHkLotSize));
    RowFillerWalk walk(*this, row, stock, unit, decimals, prev, highlight, flags);
    const LONG price = FieldAt(body, kPrice);
    const LONG volume = FieldAt(body, kVolume);
    const LONG bid = FieldAt(body, kHkBid), ask = FieldAt(body, kHkAsk);
    int i;
    if ((i = walk.Begin(10076)) >= 0) walk.Text(i, RiseFallMark(price, prev));
    walk.PriceOf(10077, ReciprocalPrice(unit, price));
    walk.PriceOf(10048, FieldAt(body, kOpen));
    walk.PriceOf(10049, price);
    // A price of 0 gives a change of 0; without the test the cell would show the whole previous
    // close as a loss.
    if ((i = walk.Begin(10050)) >= 0) walk.Change(i, price ? Clamp32(static_cast<int64_t>(price) - prev) : 0);
    walk.CountOf(10051, volume);
    walk.CountOf(10052, FieldAt(head, kHeadCurrentVolume));
    walk.PriceOf(10053, FieldAt(body, kHigh));
    walk.PriceOf(10054, FieldAt(body, kLow));
    walk.PriceOf(10055, bid);
    walk.PriceOf(10056, ask);
    if ((i = walk.Begin(10057)) >= 0) {
        if (prev == 0) walk.Blank(i);
        else walk.Number(i, Clamp32((price ? static_cast<int64_t>(price) - prev : 0) * 100), 0, prev, decimals);
    }
    walk.PriceOf(10059, stock->m_lPrevClose);
    LONG ratio = 0;
    // The ratio is worked out only when the column is present, and nothing is written when
    // VolumeRatio reports failure.
    if ((i = walk.Begin(10060)) >= 0 && VolumeRatio(stock, volume, head, &ratio)) walk.Percent2(i, ratio);
    walk.CountOf(10062, FieldAt(body, kHkBidVolume1));
    walk.PriceOf(10061, bid);
    walk.PriceOf(10063, ask);
    walk.CountOf(10064, FieldAt(body, kHkAskVolume1));
    walk.CountOf(10065, FieldAt(head, kHeadInnerVolume));
    walk.CountOf(10066, FieldAt(head, kHeadOuterVolume));
    if ((i = walk.Begin(10067)) >= 0) walk.NumberOrBlank(i, FloatAt(body, kAmount), 0, 10000, 2);
    // The average price in price units: an amount of 500000 with unit 1000 and volume 10000 gives
    // 50000, which stands for 50. A volume of 0 passes 0 on instead of dividing by it.
    if ((i = walk.Begin(10069)) >= 0)
        walk.PriceOrBlank(i, volume == 0 ? 0 : static_cast<double>(FloatAt(body, kAmount)) * unit / volume);
    if ((i = walk.Begin(10070)) >= 0) WriteAmplitude(walk, i, body, stock->m_lPrevClose);
    // The sums are 64-bit because five 32-bit volumes can exceed the LONG range; the difference is
    // clamped only when it is written.
    int64_t bids = 0, asks = 0;
    for (int level = 0; level < 5; ++level) {
        bids += FieldAt(body, kHkBidVolume1 + 4 * level);
        asks += FieldAt(body, kHkAskVolume1 + 4 * level);
    }
    if ((i = walk.Begin(10071)) >= 0) walk.Percent2(i, BidAskRatio(bids, asks));
    walk.CountOf(10072, Clamp32(bids - asks));
    // Each side's step is taken once, at its best price, and used for all five levels, even when a
    // deeper price would fall in another tick band.
    const LONG bidStep = PriceStepUnits(bid, unit, stock->m_code.m_wMarket);
    const LONG askStep = PriceStepUnits(ask, unit, stock->m_code.m_wMarket);
    for (int level = 0; level < 5; ++level) {
        // A bid of 12340 with step 20 gives 12340, 12320, 12300, 12280 and 12260 in the even ids
        // 10102 to 10110. The volumes are read from the record and take the odd ids between and
        // after them.
        walk.PriceOf(10102 + 2 * level, Clamp32(static_cast<int64_t>(bid) - static_cast<int64_t>(level) * bidStep));
        walk.CountOf(10103 + 2 * level, FieldAt(body, kHkBidVolume1 + 4 * level));
    }
    for (int level = 0; level < 5; ++level) {
        // Ask prices climb away from the best price where bid prices fall.
        walk.PriceOf(10112 + 2 * level, Clamp32(static_cast<int64_t>(ask) + static_cast<int64_t>(level) * askStep));
        walk.CountOf(10113 + 2 * level, FieldAt(body, kHkAskVolume1 + 4 * level));
    }
    walk.BlankOf(10126);
    walk.BlankOf(10127);
    if ((i = walk.Begin(10122)) >= 0) walk.Number(i, FieldAt(body, kHkTurnover), 0, unit, decimals);
    walk.CountOf(10123, stock->m_lAvgVolume5);
    if ((i = walk.Begin(10124)) >= 0) walk.Number(i, FieldAt(head, kHeadExtra), 0, 100, 2);
}

void CVqGridTable::FillRowForex(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prev, const BYTE* body,
                                const BYTE*, const void* highlight, WORD flags) {
    if (!stock) return;
    RowFillerWalk walk(*this, row, stock, unit, decimals, prev, highlight, flags);
    const LONG price = FieldAt(body, kPrice);
    int i;
    if ((i = walk.Begin(10076)) >= 0) walk.Text(i, RiseFallMark(price, prev));
    if ((i = walk.Begin(10077)) >= 0) {
        const int64_t q = price == 0 ? 0 : static_cast<int64_t>(unit * 1.0 / price);
        // The number of places shrinks as the reciprocal grows, which keeps about five significant
        // digits: 6.6667 has four places, 12.3457 is cut to three, and from 10000 on there are
        // none. The size is judged on the truncated quotient, so 9.99 still counts as 9 and gets
        // four.
        const WORD places = q >= 10000 ? 0 : q >= 1000 ? 1 : q >= 100 ? 2 : q >= 10 ? 3 : 4;
        walk.Number(i, ReciprocalPrice(unit, price), prev, unit, places);
    }
    walk.PriceOf(10048, FieldAt(body, kOpen));
    walk.PriceOf(10049, price);
    if ((i = walk.Begin(10050)) >= 0) {
        // Without a previous close there is no change to show, and a plain zero is written; the
        // percentage column 10057 is blanked in the same case.
        if (prev <= 0) walk.Number(i, 0, 0, 0, 0);
        else walk.Change(i, price ? Clamp32(static_cast<int64_t>(price) - prev) : 0);
    }
    walk.BlankOf(10051);
    walk.BlankOf(10052);
    walk.PriceOf(10053, FieldAt(body, kHigh));
    walk.PriceOf(10054, FieldAt(body, kLow));
    walk.PriceOf(10055, FieldAt(body, kFxBid));
    walk.PriceOf(10056, FieldAt(body, kFxAsk));
    if ((i = walk.Begin(10057)) >= 0) {
        if (prev <= 0) walk.Blank(i);
        else walk.Number(i, Clamp32((price ? static_cast<int64_t>(price) - prev : 0) * 100), 0, prev, 2);
    }
    walk.PriceOf(10059, stock->m_lPrevClose);
    walk.BlankOf(10060);
    walk.BlankOf(10062);
    walk.PriceOf(10061, FieldAt(body, kFxBid));
    walk.PriceOf(10063, FieldAt(body, kFxAsk));
    for (int id : {10064, 10065, 10066, 10067, 10069}) walk.BlankOf(id);
    // Passing 0 makes WriteAmplitude blank the cell when prev is not positive, even if the stock's
    // own previous close is.
    if ((i = walk.Begin(10070)) >= 0) WriteAmplitude(walk, i, body, prev > 0 ? stock->m_lPrevClose : 0);
    walk.BlankOf(10071);
    walk.BlankOf(10072);
    // The twenty ids in which the Hong Kong filler shows its five price and volume levels a side.
    for (int id = 10102; id <= 10121; ++id) walk.BlankOf(id);
    for (int id : {10126, 10127, 10122, 10123, 10124}) walk.BlankOf(id);
}
