// The rule every previous close (昨收) passes before the stock table takes
// it, whatever brings it: a login's code table, a stock-update answer, a
// trend answer's head or a quote record's head. Every page draws the day
// against this base, so a moved base moves every percentage of the day.
//
// A stock's previous close is the close of the day before its market day.
// When the stock's day file holds that day (the last stored bar before the
// market day, with no trading day between them: only weekends and the
// holidays of data/ExchangeHolidays), the previous close must be that
// bar's close, or the close brought over an ex-rights event the ex-rights
// table names between the two days (to the tick the exchange rounds it
// to); a folder without any ex-rights table allows a fall there down to
// the bar rule's step. Without that day (a new listing, a folder that
// misses days, a holiday the table does not know, a futures market whose
// base is the settlement price) there is nothing to agree with, and the
// previous close only has to lie within one day's band of the one the
// stock has, or fall to the step of an ex-rights event the ex-rights
// table names for the market day.
#pragma once

#include <cstdint>

#include "data/StockInfo.h"

// The stored day a previous close of the market day `date` must agree
// with: false when the day file holds no bar of the trading day before
// date.
bool StoredDayBefore(const StockCode& code, uint32_t date, uint32_t& storedDate, int64_t& storedClose);

// Whether prevClose agrees with the stored day (StoredDayBefore) as the
// header says.
bool AgreesWithStoredDay(int64_t prevClose, const StockCode& code, uint32_t storedDate, int64_t storedClose,
                         uint32_t date);

// Whether prevClose can be the stock's previous close on the market day
// `date` (yyyymmdd): positive, then as the header says. stock.m_lPrevClose
// is the one it has (0: none).
bool IsPlausiblePrevClose(int64_t prevClose, const StockInfo& stock, uint32_t date);

// The same for the market day of the stock's market table.
bool IsPlausiblePrevClose(int64_t prevClose, const StockInfo& stock);

// Whether a stock's five-day average volume can be taken: not negative.
bool IsPlausibleAverageVolume(int64_t volume);

// One run-log line "<what>:丢弃不合理的昨收N条" when any was refused.
void ReportRefusedPrevCloses(const char* what, int refused);
