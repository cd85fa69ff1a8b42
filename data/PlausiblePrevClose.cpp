#include "data/PlausiblePrevClose.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/RunLog.h"
#include "data/BarDates.h"
#include "data/BarRecord.h"
#include "data/DataPaths.h"
#include "data/ExRightsMap.h"
#include "data/ExchangeHolidays.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/PlausibleRecords.h"
#include "data/PriceRules.h"
#include "platform/File.h"

namespace {

// The day file's last bars read: the bar of the market day itself may
// follow the one looked for.
constexpr int kTailBars = 4;

// Markets whose previous close is the day bar's close (a futures market's
// base is the settlement price, which no bar carries).
bool BaseIsTheClose(MarketType type) {
    const MarketType cls = MarketClassOf(type);
    return cls == kMarketClassStocks || cls == kMarketClassHongKong;
}

// Whether no trading day lies strictly between the two days: each is a
// Saturday, a Sunday or a holiday the table names.
bool NoTradingDayBetween(uint32_t before, uint32_t date) {
    const int64_t from = CalendarDayNumber(YearOf(before), MonthOf(before), DayOf(before));
    const int64_t to = CalendarDayNumber(YearOf(date), MonthOf(date), DayOf(date));
    if (to <= from || to - from > 14) return false;
    for (int64_t day = from + 1; day < to; ++day) {
        const uint32_t between = DateOfDayNumber(day);
        const int weekday = WeekdayOf(between);
        if (weekday >= 2 && weekday <= 6 && !IsExchangeHoliday(static_cast<int32_t>(between))) return false;
    }
    return true;
}

// The stored close brought over the events the ex-rights table names after
// the stored day and on or before date, as the bars are adjusted forward;
// false when it names none.
bool CloseAfterExRights(const StockCode& code, uint32_t storedDate, uint32_t date, int64_t close, int64_t& adjusted) {
    ExRightsList events;
    GetExRightsRecords(&code, events);
    const double unit = std::max(1, GetPriceUnitOfCode(&code));
    double price = static_cast<double>(close);
    bool named = false;
    for (const ExRightsRecord* event : events) {
        if (!event || event->m_byKind != 1 || event->m_nDate <= static_cast<int32_t>(storedDate) ||
            event->m_nDate > static_cast<int32_t>(date) || !(event->m_fMultiplier > 0))
            continue;
        price = std::trunc((price / unit + event->m_fAddend) / event->m_fMultiplier * unit);
        named = true;
    }
    if (!named || !std::isfinite(price)) return false;
    adjusted = static_cast<int64_t>(price);
    return true;
}

int64_t MarketDateOf(const StockCode& code) {
    const MarketInfo* market = GetMarketInfoOfType(code.m_wMarket);
    return market ? market->Head().m_lDate : 0;
}

}  // namespace

bool StoredDayBefore(const StockCode& code, uint32_t date, uint32_t& storedDate, int64_t& storedClose) {
    if (date == 0 || !BaseIsTheClose(code.m_wMarket)) return false;
    const int16_t period = 1;
    const CString path = BuildDataFilePath(&code, kDataDayBars, kPathOrdinary, "", &period);
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    const uint64_t size = file.GetLength();
    if (size % sizeof(BarRecord) != 0 || size == 0) return false;
    const uint64_t count = std::min<uint64_t>(size / sizeof(BarRecord), kTailBars);
    BarRecord tail[kTailBars];
    file.Seek(static_cast<LONGLONG>(size - count * sizeof(BarRecord)), CFile::begin);
    const UINT bytes = static_cast<UINT>(count * sizeof(BarRecord));
    if (file.Read(tail, bytes) != bytes) return false;
    for (uint64_t i = count; i-- > 0;) {
        if (tail[i].m_dwDate >= date) continue;
        if (tail[i].m_nClose <= 0 || !NoTradingDayBetween(tail[i].m_dwDate, date)) return false;
        storedDate = tail[i].m_dwDate;
        storedClose = tail[i].m_nClose;
        return true;
    }
    return false;
}

bool AgreesWithStoredDay(int64_t prevClose, const StockCode& code, uint32_t storedDate, int64_t storedClose,
                         uint32_t date) {
    if (prevClose <= 0) return false;
    if (prevClose == storedClose) return true;
    int64_t adjusted = 0;
    if (CloseAfterExRights(code, storedDate, date, storedClose, adjusted)) {
        const int64_t tick = std::max(1, GetPriceUnitOfCode(&code) / 100);
        return std::llabs(prevClose - adjusted) <= tick;
    }
    return !HasExRightsEvents() && prevClose < storedClose && prevClose * kMaxBarStepFactor >= storedClose;
}

bool IsPlausiblePrevClose(int64_t prevClose, const StockInfo& stock, uint32_t date) {
    if (prevClose <= 0) return false;
    uint32_t storedDate = 0;
    int64_t stored = 0;
    if (StoredDayBefore(stock.m_code, date, storedDate, stored))
        return AgreesWithStoredDay(prevClose, stock.m_code, storedDate, stored, date);
    const int64_t had = stock.m_lPrevClose;
    if (had <= 0 || IsPlausibleDayPrice(prevClose, had, &stock)) return true;
    // Below the band only down to the step of an ex-rights event the table
    // names for the day: a folder without the table knows of none, and a
    // base far off the one the stock has is damage.
    return prevClose < had && prevClose * kMaxBarStepFactor >= had && date > 0 && HasExRightsEvents() &&
           ExRightsMayFallBetween(stock.m_code, date - 1, date);
}

bool IsPlausiblePrevClose(int64_t prevClose, const StockInfo& stock) {
    const int64_t date = MarketDateOf(stock.m_code);
    return IsPlausiblePrevClose(prevClose, stock, date > 0 ? static_cast<uint32_t>(date) : 0);
}

bool IsPlausibleAverageVolume(int64_t volume) { return volume >= 0; }

void ReportRefusedPrevCloses(const char* what, int refused) {
    if (refused <= 0) return;
    const std::string line = std::string(what ? what : "") + ":丢弃不合理的昨收" + std::to_string(refused) + "条";
    AppendRunLog(line.c_str());
}
