/*
 * Judges quotes and returns only a verdict; nothing is stored. Records with the code in front are
 * split and passed on to TakeQuoteParts, while history answers have their own check against the
 * previous close they carry.
 */
#include "data/QuoteRecordIntake.h"

#include <algorithm>

#include "app/PacketRecords.h"
#include "data/MarketRegistry.h"
#include "data/PlausibleQuotes.h"
#include "platform/ByteReader.h"

namespace {
constexpr int kHistoryBody = 24;
constexpr int kHistoryPrevClose = 20;
}  // namespace

bool TakeQuoteRecord(const uint8_t* record, const uint8_t* end) {
    // The head must fit before the code is read from it; the body's length is checked later, once
    // the code has given its size.
    if (!record || !end || end - record < kRealtimeRecordHead) return false;
    return TakeQuoteParts(LoadUnaligned<StockCode>(record), record + 8, record + kRealtimeRecordHead, end);
}

bool TakeQuoteParts(const StockCode& code, const uint8_t* common, const uint8_t* body, const uint8_t* end) {
    constexpr int kCommonSize = kRealtimeRecordHead - 8;
    const int bodySize = RealtimeBodySize(code);
    if (!common || !body || !end || bodySize <= 0 || body < common + kCommonSize || end - body < bodySize)
        return false;
    const StockInfo* stock = FindStock(&code, false);
    return stock && IsPlausibleQuote(*stock, common, body, bodySize);
}

bool TakeHistoryQuote(const StockCode& code, const uint8_t* answer, int length) {
    if (!answer || length < kHistoryBody) return false;
    const StockInfo* stock = FindStock(&code, false);
    if (!stock) return false;
    const int64_t prevClose = LoadUnaligned<int32_t>(answer + kHistoryPrevClose);
    // Bytes beyond the market's body are ignored: 200 bytes with a body size of 112 give min(176,
    // 112) = 112.
    const int body = std::min(length - kHistoryBody, RealtimeBodySize(stock->m_code));
    QuoteFields quote;
    return prevClose > 0 && body > 0 &&
           ReadQuoteFields(stock->m_code, nullptr, answer + kHistoryBody, body, quote) &&
           IsPlausibleQuoteFields(quote, *stock, prevClose);
}
