// The index and futures row fillers, and the per-market switches of
// "NegativeIndex.ini" that the futures filler reads.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "data/StockInfo.h"
#include "grid/reports/RowFillerWalk.h"
#include "grid/reports/VqGridTable.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/Time.h"

namespace {

// These are byte offsets into the quote body, and two layouts share the one enum. The index filler
// and the futures filler agree up to kVolume and then part: offset 20 is kAmount for an index but
// kOpenInterest for a future, 32 is kIndexBidVolume or kAskPrice, and 76 is kIndexLotSize or
// kQuoteTime. An offset of one layout therefore must not be used in the other filler.
enum : int {
    kOpen = 0, kHigh = 4, kLow = 8, kPrice = 12, kVolume = 16, kAmount = 20,
    kIndexBidVolume = 32, kIndexAskVolume = 36, kIndexLotSize = 76,
    kOpenInterest = 20, kBidPrice = 24, kBidVolume = 28, kAskPrice = 32, kAskVolume = 36, kPrevSettle = 40,
    kSettle = 44, kHistoryHigh = 52, kHistoryLow = 56, kLimitUp = 60, kLimitDown = 64, kFuturesLotSize = 68,
    kPrevOpenInterest = 72, kQuoteTime = 76, kAvgPrice = 88,
};

// The quote time as local calendar text, or the placeholder.
CString QuoteTimeText(LONG quoteTime, LONG unit) {
    if (quoteTime <= 0) return GetEmptyValueText();
    // 64-bit: the product overflows 32 bits for any recent time.
    const int64_t seconds = unit > 0 ? static_cast<int64_t>(quoteTime / unit) * 1000 : quoteTime;
    std::tm local{};
    if (!timeutil::ToLocal(seconds, local)) return GetEmptyValueText();
    char text[64];
    // A small count converts to a day in or before 1970, which carries no real date, so only the
    // time of day is printed. The fields are not zero-padded: five past nine reads 9:5:0.
    if (local.tm_year + 1900 > 1970)
        std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec);
    else
        std::snprintf(text, sizeof text, "%d:%d:%d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace

// Reads the file anew on each call, so an edit takes effect at the next row filled. A missing
// file, section or key and a value that atoi does not read as a positive number all give FALSE:
// "1" is on, while "0", "-1" and "yes" are off.
BOOL IsMarketOptionOn(WORD marketType, const char* key) {
    const CString path = GetProgramFolder() + "Setting\\NegativeIndex.ini";
    if (!files::IsFile(path.GetString())) return FALSE;
    char section[16];
    // The market type is sign-extended before printing, so 0x8100 becomes "ffff8100" and only the
    // last four digits, "8100", name the section. Nothing is padded: 0x300 looks for the section
    // "300", not "0300".
    std::snprintf(section, sizeof section, "%0x", static_cast<unsigned>(static_cast<int>(static_cast<int16_t>(marketType))));
    CString name(section);
    if (name.GetLength() > 4) name = name.Right(4);
    name.MakeUpper();
    const CString value = GetPrivateProfileCString(name, key, "", path);
    if (value.IsEmpty()) return FALSE;
    return std::atoi(value) > 0 ? TRUE : FALSE;
}

// Writes one index row by column id through the walk, which ties each id to its cell. Bid and ask
// prices and the other ids without an index figure here are blanked explicitly. The reference for
// rise and fall is the caller's prev, except in 10059 and 10070, which take the stock's own
// m_lPrevClose. A null stock leaves the row untouched.
void CVqGridTable::FillRowIndex(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prev, const BYTE* body,
                                const BYTE* head, const void* highlight, WORD flags) {
    if (!stock) return;
    RowFillerWalk walk(*this, row, stock, unit, decimals, prev, highlight, flags);
    const LONG price = FieldAt(body, kPrice);
    const LONG lot = FieldAt(body, kIndexLotSize);
    // Without a lot size in the body the two volume families fall back differently: 10051, 10052,
    // 10062 and 10064 use 100, while 10171 uses 1.
    const LONG lot100 = lot == 0 ? 100 : lot, lot1 = lot == 0 ? 1 : lot;
    // A zero price means no trade yet and gives a change of 0; with prev 3000 a plain subtraction
    // would show a fall of 3000. The difference is taken in 64 bits and then clamped to a LONG.
    const LONG change = price ? Clamp32(static_cast<int64_t>(price) - prev) : 0;
    // A second id is written only when the report does not show the first.
    auto either = [&walk](int first, int second) { return walk.Shows(first) ? walk.Begin(first) : walk.Begin(second); };
    int i;
    // Begin yields the index that the write calls take; when it is negative, nothing is written
    // for that id.
    if ((i = walk.Begin(10076)) >= 0) walk.Text(i, RiseFallMark(price, prev));
    walk.PriceOf(10077, ReciprocalPrice(unit, price));
    if ((i = either(10048, 10154)) >= 0) walk.Price(i, FieldAt(body, kOpen));
    if ((i = either(10049, 10170)) >= 0) walk.Price(i, price);
    // This pair cannot go through either, because the two ids treat a missing reference
    // differently: 10050 still writes the change, while 10177 is blanked when prev is not
    // positive.
    if (walk.Shows(10050)) {
        if ((i = walk.Begin(10050)) >= 0) walk.Change(i, change);
    } else if ((i = walk.Begin(10177)) >= 0) {
        if (prev <= 0) walk.Blank(i);
        else walk.Change(i, change);
    }
    if (walk.Shows(10051)) walk.LotsOf(10051, FieldAt(body, kVolume), lot100);
    else walk.LotsOf(10171, FieldAt(body, kVolume), lot1);
    walk.LotsOf(10052, FieldAt(head, kHeadCurrentVolume), lot100);
    if ((i = either(10053, 10156)) >= 0) walk.Price(i, FieldAt(body, kHigh));
    if ((i = either(10054, 10157)) >= 0) walk.Price(i, FieldAt(body, kLow));
    walk.BlankOf(10055);
    walk.BlankOf(10056);
    // The percentage is handed over as change times 100 with prev as its divisor: price 3030
    // against prev 3000 gives 3000 over 3000, or 1 percent. A zero prev is blanked beforehand.
    if ((i = walk.Begin(10057)) >= 0) {
        if (prev == 0) walk.Blank(i);
        else walk.Number(i, Clamp32((price ? static_cast<int64_t>(price) - prev : 0) * 100), 0, prev, decimals);
    }
    walk.PriceOf(10059, stock->m_lPrevClose);
    walk.BlankOf(10060);
    walk.LotsOf(10062, FieldAt(body, kIndexBidVolume), lot100);
    walk.BlankOf(10061);
    walk.BlankOf(10063);
    walk.LotsOf(10064, FieldAt(body, kIndexAskVolume), lot100);
    walk.BlankOf(10065);
    walk.BlankOf(10066);
    if ((i = walk.Begin(10067)) >= 0) walk.WholeReal(i, FloatAt(body, kAmount), 100, 2);
    // The day's range as a percentage of the previous close: high 3050, low 3000 and close 2500
    // give 5000 over 2500, or 2 percent.
    if ((i = walk.Begin(10070)) >= 0) {
        if (stock->m_lPrevClose <= 0) walk.Blank(i);
        else walk.Number(i, Clamp32((static_cast<int64_t>(FieldAt(body, kHigh)) - FieldAt(body, kLow)) * 100), 0,
                         stock->m_lPrevClose, 2);
    }
    walk.BlankOf(10071);
    walk.BlankOf(10072);
    for (int id = 10102; id <= 10121; ++id) walk.BlankOf(id);
    for (int id : {10122, 10123, 10124, 10126, 10127}) walk.BlankOf(id);
}

// Writes one futures row. Unlike the index filler it writes both ids of a pair, such as 10048 and
// 10154, independently, so a report may show both. Volumes go out as raw counts under 10051 and
// 10052 but by lot size under 10171 and 10175.
void CVqGridTable::FillRowFutures(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prev,
                                  const BYTE* body, const BYTE* head, const void* highlight, WORD flags) {
    if (!stock) return;
    const LONG prevSettle = FieldAt(body, kPrevSettle);
    // Change, percentage, range and price colouring inputs all rest on the previous settlement;
    // prev steps in only when the body has none. With prevSettle 0 and prev 3500 the reference is
    // 3500.
    const LONG reference = prevSettle > 0 ? prevSettle : prev;
    RowFillerWalk walk(*this, row, stock, unit, decimals, reference, highlight, flags);
    const LONG price = FieldAt(body, kPrice);
    const LONG lot = FieldAt(body, kFuturesLotSize) == 0 ? 1 : FieldAt(body, kFuturesLotSize);
    const LONG change = price ? Clamp32(static_cast<int64_t>(price) - reference) : 0;
    // Shared by 10050 and 10177, so both show the same change and both go blank without a positive
    // reference.
    auto writeChange = [&](int index) {
        if (reference <= 0) walk.Blank(index);
        else walk.Change(index, change);
    };
    // Without a positive reference this writes a zero with no divisor, whereas writeChange blanks
    // its cell.
    auto writePercent = [&](int index) {
        if (reference <= 0) walk.Number(index, 0, 0, 0, 2);
        else walk.Number(index, Clamp32((price ? static_cast<int64_t>(price) - reference : 0) * 100), 0, reference, 2);
    };
    int i;
    if ((i = walk.Begin(10076)) >= 0) walk.Text(i, RiseFallMark(price, reference));
    walk.PriceOf(10048, FieldAt(body, kOpen));
    walk.PriceOf(10049, price);
    if ((i = walk.Begin(10050)) >= 0) writeChange(i);
    walk.CountOf(10051, FieldAt(body, kVolume));
    walk.CountOf(10052, FieldAt(head, kHeadCurrentVolume));
    walk.PriceOf(10053, FieldAt(body, kHigh));
    walk.PriceOf(10054, FieldAt(body, kLow));
    walk.PriceOf(10055, FieldAt(body, kBidPrice));
    walk.PriceOf(10056, FieldAt(body, kAskPrice));
    if ((i = walk.Begin(10057)) >= 0) writePercent(i);
    walk.PriceOf(10059, reference);
    walk.BlankOf(10060);
    walk.CountOf(10062, FieldAt(body, kBidVolume));
    walk.PriceOf(10061, FieldAt(body, kBidPrice));
    walk.PriceOf(10063, FieldAt(body, kAskPrice));
    walk.CountOf(10064, FieldAt(body, kAskVolume));
    walk.CountOf(10065, FieldAt(head, kHeadInnerVolume));
    walk.CountOf(10066, FieldAt(head, kHeadOuterVolume));
    walk.BlankOf(10067);
    // The day's change in open interest: 120000 now against 118500 before gives 1500, and a
    // shrinking interest gives a negative count.
    walk.CountOf(10182, Clamp32(static_cast<int64_t>(FieldAt(body, kOpenInterest)) - FieldAt(body, kPrevOpenInterest)));
    walk.PriceOf(10069, FieldAt(body, kAvgPrice));
    if ((i = walk.Begin(10070)) >= 0) {
        if (reference == 0) walk.Blank(i);
        else walk.Number(i, Clamp32((static_cast<int64_t>(FieldAt(body, kHigh)) - FieldAt(body, kLow)) * 100), 0,
                         reference, 2);
    }
    walk.PriceOf(10154, FieldAt(body, kOpen));
    walk.PriceOf(10155, stock->m_lPrevClose);
    walk.PriceOf(10170, price);
    if ((i = walk.Begin(10177)) >= 0) writeChange(i);
    walk.LotsOf(10171, FieldAt(body, kVolume), lot);
    walk.LotsOf(10175, FieldAt(head, kHeadCurrentVolume), lot);
    walk.PriceOf(10156, FieldAt(body, kHigh));
    walk.PriceOf(10157, FieldAt(body, kLow));
    walk.PriceOf(10158, FieldAt(body, kBidPrice));
    walk.LotsOf(10160, FieldAt(body, kBidVolume), lot);
    walk.PriceOf(10159, FieldAt(body, kAskPrice));
    walk.LotsOf(10161, FieldAt(body, kAskVolume), lot);
    if ((i = walk.Begin(10178)) >= 0) writePercent(i);
    walk.CountOf(10176, FieldAt(body, kOpenInterest));
    walk.PriceOf(10180, prevSettle);
    walk.PriceOf(10186, FieldAt(body, kHistoryHigh));
    walk.PriceOf(10187, FieldAt(body, kHistoryLow));
    walk.PriceOf(10188, FieldAt(body, kLimitUp));
    walk.PriceOf(10189, FieldAt(body, kLimitDown));
    const LONG settle = FieldAt(body, kSettle);
    // A settlement of 0 means none has been set yet and counts as no change. This is measured
    // against prevSettle alone, without the fallback to prev.
    const int64_t settleChange = settle ? static_cast<int64_t>(settle) - prevSettle : 0;
    if ((i = walk.Begin(10190)) >= 0) {
        if (prevSettle <= 0) walk.Blank(i);
        else walk.Change(i, Clamp32(settleChange));
    }
    // One column with two uses. The market's SHOWTIME switch turns it into the quote time, tested
    // first so that the time appears even without a previous settlement. Otherwise it is the
    // settlement change in percent: 3520 against 3500 gives 2000 over 3500, about 0.57.
    if ((i = walk.Begin(10191)) >= 0) {
        if (IsMarketOptionOn(stock->m_code.m_wMarket, "SHOWTIME"))
            walk.Text(i, QuoteTimeText(FieldAt(body, kQuoteTime), unit));
        else if (prevSettle <= 0)
            walk.Blank(i);
        else
            walk.Number(i, Clamp32(settleChange * 100), 0, prevSettle, 2);
    }
    walk.BlankOf(10126);
    walk.BlankOf(10127);
}
