// The rule a real-time quote (the 24-byte common record and the market's
// body, as a snapshot answer or a push carries them) passes before the
// day's quote slots or the quote board take it. A refused quote is left out
// whole: the slot and the board's row keep their last good values, and the
// taker counts it in one run-log line (ReportDroppedQuotes).
//
// Prices are those of the stock's day: each field either 0 (not traded
// yet, or not sent) or within the stock's band around the previous close
// (IsPlausibleDayPrice: the daily limit, or the wide factor where none
// applies), and the high at or above the open, the latest and the low.
// Volumes are not negative; a share's amount lies between its volume at
// the low and its volume in lots at the high.
#pragma once

#include <cstdint>

#include "data/StockInfo.h"

// The body fields the rule reads, by market class (a missing one is 0).
struct QuoteFields {
    int64_t open = 0, high = 0, low = 0, last = 0;
    int64_t volume = 0;
    double amount = 0;     // shares, indexes and Hong Kong: the day's amount
    int64_t interest = 0;  // futures: the open interest
    int64_t levelPrices[10] = {};   // the bid and ask prices the body carries
    int64_t levelVolumes[10] = {};  // and their volumes
    int levels = 0;
    int64_t headVolumes[3] = {};  // current, outer and inner volume of the common record
    bool hasAmount = false, hasInterest = false, hasHead = false;
};

// The fields of a body of bodyLength bytes of the code's market (common may
// be null); false when the body is too short for its prices.
bool ReadQuoteFields(const StockCode& code, const uint8_t* common, const uint8_t* body, int bodyLength,
                     QuoteFields& out);

// Whether the fields can be a quote of the stock's day around prevClose
// (0: none known; only positive prices and the order are asked for).
bool IsPlausibleQuoteFields(const QuoteFields& quote, const StockInfo& stock, int64_t prevClose);

// ReadQuoteFields then IsPlausibleQuoteFields against the stock's previous
// close.
bool IsPlausibleQuote(const StockInfo& stock, const uint8_t* common, const uint8_t* body, int bodyLength);

// One run-log line "<what>:丢弃不合理的行情N条" when any quote was refused.
void ReportDroppedQuotes(const char* what, int dropped);
