// A trading day still running is no day bar yet. A day bar dated the
// stock's market date (the day its quotes are of) stands for a whole day
// only once the stock's quote shows that day ran to the close: its minutes
// traded reach its kind's trading minutes. Before that the bar is the day
// so far, which the day file's record cannot tell from a finished day, so
// the savers of received bars leave it out; the first save after the close
// stores it.
#pragma once

#include <cstdint>
#include <vector>

#include "app/StockCode.h"
#include "data/BarRecord.h"

// Whether a quote's 24-byte common record (minutes traded at 0, the quote's
// time at 20) is of the date and shows that day ran to the close.
bool QuoteRanToClose(const uint8_t* common, int32_t date, int tradingMinutes);
// Whether the stock's market day ran to the close by its quote (false for a
// stock without quote or market).
bool DayRanToClose(const StockCode& code);
// Leaves out the day-file bars (kind kDataDayBars) of the market date while
// that day runs; the number left out.
int DropPartDayBars(const StockCode& code, uint16_t kind, std::vector<BarRecord>& bars);
