/*
 * Finds the latest day the loaded market tables are dated with, and steps a date back by calendar
 * days. Both functions test a date with WeekdayOf first, so a damaged table date cannot win the
 * comparison or enter the day arithmetic.
 */
#include "data/HeldTradingDay.h"

#include <algorithm>

#include "app/BarTime.h"
#include "data/BarDates.h"
#include "data/MarketRegistry.h"
#include "platform/Time.h"

namespace {

// A table's date when it is a calendar date (a damaged table's is not), else 0.
int TableDay(const MarketInfo& market) {
    const int day = market.Head().m_lDate;
    return day > 0 && WeekdayOf(static_cast<uint32_t>(day)) != 0 ? day : 0;
}

}  // namespace

int LastHeldTradingDay() {
    // A dated Shanghai table decides alone, even when another market's table is newer.
    if (const MarketInfo* shanghai = GetMarketInfo(kMarketShanghai); shanghai && TableDay(*shanghai) > 0)
        return TableDay(*shanghai);
    int newest = 0;
    ForEachMarket([&](MarketType, MarketInfo& market) { newest = std::max(newest, TableDay(market)); });
    if (newest > 0) return newest;
    return GetPreviousWeekday(timeutil::LocalDateNumber(timeutil::NowSeconds()));
}

int CalendarDaysBefore(int day, int days) {
    if (day <= 0 || WeekdayOf(static_cast<uint32_t>(day)) == 0) return day;
    // A running day number lets the subtraction cross month and year ends: 20240301 less 1 gives
    // 20240229.
    const int64_t number = CalendarDayNumber(YearOf(day), MonthOf(day), DayOf(day));
    return static_cast<int>(DateOfDayNumber(number - days));
}
