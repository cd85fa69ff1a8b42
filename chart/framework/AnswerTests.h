// Tests with which pages, grids and panels recognise their answers, and the
// entry searches inside answers. Whether an answer is the pane's own is the
// rule of CPaneRequests (PaneRequests.h). Every answer is untrusted: the searches
// take the length the notification carries and never read past it; an
// entry that does not fit ends the search with "not found".
#pragma once

#include <vector>

#include "app/PacketRecords.h"
#include "app/StockCode.h"

struct StockInfo;

// Answers of the push family (type 0x0A00 to 0x0AFF) belong to everyone.
constexpr WORD kCodeListPushType = 0x0A01;

// The type's high byte is 0x0A.
int IsPushAnswerType(const void* answer);
// 0 for null; type 0 stands for 0x0A01; otherwise the types must be equal.
int IsAnswerType(const void* answer, WORD type);
// The tick-detail pushes 0x0A06 and 0x0B09.
int IsDetailAnswerType(const void* answer);
// Equal market types and equal code characters (up to six, stopping at a
// zero) ignoring letter case; 0 when either is null.
int IsSameStockCode(const StockCode* a, const StockCode* b);
// Markets whose stocks are listed in the extended code list 0x0A0A.
int IsExtendedListMarket(WORD market);

// Byte offset (from offset 20) of the first entry of the code's stock in an
// answer of code entries (8-byte code, count m at entry offset 16, 20 + 8m
// bytes each), or -1.
int FindCodeEntryIn(const BYTE* answer, int length, const StockCode& code);
// The same for group entries (count m at entry offset 8, 12 + 24m bytes).
int FindGroupEntryIn(const BYTE* answer, int length, const StockCode& code);
// Walks the answer's real-time records. With a list every matching record
// is appended and the list's size returned; without one out receives the
// first matching record and its index is returned. -1 when nothing matches.
// A matching record the quote rule refuses (TakeQuoteRecord) is no match.
int FindRealTimeRecordIn(const BYTE* answer, int length, const BYTE** out, const StockCode& code,
                         std::vector<const BYTE*>* list);
// The quote record of a snapshot answer of one stock (0x0201's first
// record, 0x0305 at 8; 0x0301 and 0x0E06 at 12, whose first 8 bytes are not
// a code: their stock is the head's) when it is whole and the quote rule
// takes it; null otherwise.
const BYTE* QuoteRecordOfAnswer(const BYTE* answer, int length);
// FindRealTimeRecordIn on the notification's answer without a list; -1 for
// a null notification or out.
int FindRealTimeRecordByCode(const CommNotify* notify, const BYTE** out, const StockCode* code);
// Whether the answer's stock (code at offset 8, non-zero market) is the
// record's stock. A code missing from the stock tables is compared as it
// stands, never through the placeholder stock.
int IsSameStockAnswer(const BYTE* answer, int length, const StockInfo* record);
