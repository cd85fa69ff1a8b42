// A trading day still running is no day bar yet. The running day is the
// later of the stock's market date and the day of its quote: a login's new
// code table may be applied after the first quotes of the new day came, and
// a quote of the new day names the day before the table does. A day bar of
// the running day (or of a later day) stands for a whole day only once the
// stock's quote shows that day ran to the close: its minutes traded reach its
// kind's trading minutes. Before that the bar is the day so far, which the
// day file's record cannot tell from a finished day, so the savers of
// received bars leave it out; the first save after the close stores it.
#pragma once

#include <cstdint>
#include <vector>

#include "app/StockCode.h"
#include "data/BarRecord.h"

// Whether a quote's 24-byte common record (minutes traded at 0, the quote's
// time at 20) is of the date and shows that day ran to the close.
bool QuoteRanToClose(const uint8_t* common, int32_t date, int tradingMinutes);
// The day (yyyymmdd, local time) of a quote's 24-byte common record; 0
// without a time.
int32_t QuoteDay(const uint8_t* common);
// Leaves out the day-file bars (kind kDataDayBars) of the running day and
// later days while no quote shows their day ran to the close; the number
// left out.
int DropPartDayBars(const StockCode& code, uint16_t kind, std::vector<BarRecord>& bars);
