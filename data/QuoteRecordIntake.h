// The one step every taker of a quote record from an answer passes before
// it shows or uses the record's prices: the side panels, the alarms and the
// dialogs that price a list of stocks. A record is taken when its stock is
// one the tables know, the record holds its whole body, and the quote rule
// (PlausibleQuotes.h) takes it; a refused record is stepped over and the
// taker keeps what it had. The day's slots and the board apply the same
// rule where they store (CVqDisk::WriteFenQuote, the board's record fill).
#pragma once

#include <cstdint>

#include "data/StockInfo.h"

// A real-time record (8-byte code, 24-byte common record, the body of the
// code's market) that must end at or before end.
bool TakeQuoteRecord(const uint8_t* record, const uint8_t* end);

// The same for a quote whose code stands apart from its common record and
// body (an answer that carries the code in its head): the common record
// and the body of the code's market must end at or before end.
bool TakeQuoteParts(const StockCode& code, const uint8_t* common, const uint8_t* body, const uint8_t* end);

// The day's quote of a history answer (0x0304, 0x0309) of the stock: the
// body from offset 24 of length bytes, held to the day's own previous close
// (offset 20), which must be a price.
bool TakeHistoryQuote(const StockCode& code, const uint8_t* answer, int length);
