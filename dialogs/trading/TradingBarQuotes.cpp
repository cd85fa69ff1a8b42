/*
 * Filters what reaches the trading window by the contracts that LoadCodeList resolved from the
 * configuration. TakeCopyData keeps the window announced by the trading program, and TradingWindow
 * gives it to both forwarding methods. ForwardQuotes walks a real-time answer record by record and
 * ForwardClick handles one click; nothing is sent until the list is loaded, a window has been
 * announced and the trade link is up.
 */
#include "dialogs/trading/TradingBarQuotes.h"

#include <algorithm>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/PacketRecords.h"
#include "app/ProfileHelpers.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/QuoteRecordIntake.h"
#include "data/StockInfo.h"
#include "dialogs/trading/TradingInterface.h"

namespace {

constexpr size_t kAnswerRecords = 20;  // the record count at 16, the records from 20
constexpr size_t kClickRecordCode = 1 + 4;  // the stock record's code
constexpr size_t kClickBytesSent = 52;

// Copies the bytes because a packet field need not be aligned for an int32_t. The caller
// guarantees four readable bytes at the offset.
int32_t BodyInt(const BYTE* body, size_t at) {
    int32_t v;
    std::memcpy(&v, body + at, sizeof v);
    return v;
}

}  // namespace

int CTradingBarQuotes::LoadCodeList() {
    m_codes.clear();
    std::vector<CString> names;
    GetIniKeyNames("CodeList", names, GetAppDirectory() + "Exchange\\Setting\\Config.ini");
    for (const CString& name : names) {
        StockInfo* stock = FindStockInOrdinaryMarkets(name, 0, SEARCH_CODE | SEARCH_NO_PLACEHOLDER);
        // Unresolved names are left out, so the list holds no null and ListedIndex can dereference
        // each entry.
        if (stock) m_codes.push_back(stock);
    }
    return static_cast<int>(m_codes.size());
}

void CTradingBarQuotes::CopyItemList(std::vector<void*>& out) const {
    for (StockInfo* stock : m_codes) out.push_back(stock);
}

bool CTradingBarQuotes::TakeCopyData(uint32_t kind, const void* bytes, size_t size) {
    if (!bytes) return false;
    switch (kind) {
        case kTradeWindowKind:
            if (size < sizeof(TradeWindowRecord)) return false;
            m_window.emplace();
            // A longer message is accepted, but only the record's own size is read from it.
            std::memcpy(&*m_window, bytes, sizeof(TradeWindowRecord));
            return true;
        case kTradeBarRecordKind: {
            if (size < 52) return false;
            const auto* at = static_cast<const uint8_t*>(bytes);
            m_barRecord.emplace(at, at + 52);
            return true;
        }
        case kTradeLoginKind:
            if (size < sizeof(TradeLoginRecord)) return false;
            // Written in place into the record shared by the whole program, not into this object.
            std::memcpy(&GetTradeLoginRecord(), bytes, sizeof(TradeLoginRecord));
            return true;
        default: return false;
    }
}

uint32_t CTradingBarQuotes::TradingWindow() const {
    // The stored window survives a lost link and counts again once a link is back.
    return m_window && GetTradeLink() ? m_window->m_window : 0;
}

// Compares the full StockCode bytewise, so code must point to at least that many bytes.
int CTradingBarQuotes::ListedIndex(const void* code) const {
    for (size_t i = 0; i < m_codes.size(); ++i)
        if (std::memcmp(&m_codes[i]->m_code, code, sizeof(StockCode)) == 0) return static_cast<int>(i);
    return -1;
}

// Only records inside the received length are read, however many the
// count announces.
LRESULT CTradingBarQuotes::ForwardQuotes(const CommNotify* record) {
    if (!record || record->m_state != kCommDataComplete || !record->m_pData) return 0;
    const size_t length = record->m_dwReceived;
    if (length < kAnswerRecords) return 0;
    uint16_t type;
    std::memcpy(&type, record->m_pData, sizeof type);
    if (type != 0x0A01 && type != 0x0201) return 0;
    int32_t count;
    std::memcpy(&count, record->m_pData + 16, sizeof count);
    const BYTE* at = record->m_pData + kAnswerRecords;
    const BYTE* end = record->m_pData + length;
    const uint32_t window = TradingWindow();
    // A zero or negative count skips the loop, and the answer still counts as walked. Comparing
    // the remaining distance avoids forming a pointer past the end.
    for (int32_t i = 0; i < count && end - at >= kRealtimeRecordHead; ++i) {
        int body = 0;
        const BYTE* next = NextAnswerRecord(at, end, &body, nullptr);
        // No progress means no further record can be reached.
        if (next == at) break;
        // The last integer read starts at 32 and takes 4 bytes, hence 36. TakeQuoteRecord comes
        // last, so it runs only for listed contracts with a window to send to.
        if (window && body >= 36 && ListedIndex(at) >= 0 && TakeQuoteRecord(at, next)) {
            TradeQuoteRecord quote{};
            std::memcpy(quote.m_code, at + 2, sizeof quote.m_code);
            const BYTE* values = at + kRealtimeRecordHead;
            quote.m_fLatest = static_cast<float>(BodyInt(values, 12));
            quote.m_fBid = static_cast<float>(BodyInt(values, 24));
            quote.m_fAsk = static_cast<float>(BodyInt(values, 32));
            SendToTradingWindow(kTradeQuoteKind, m_sender, &quote, sizeof quote);
        }
        at = next;
    }
    return 1;
}

bool CTradingBarQuotes::ForwardClick(const uint8_t* record, size_t size) {
    if (!record || size < kClickRecordCode + sizeof(StockCode)) return false;
    const uint32_t window = TradingWindow();
    if (!window || ListedIndex(record + kClickRecordCode) < 0) return false;
    uint8_t bytes[kClickBytesSent] = {};
    // A 61-byte click is cut to 52 bytes, and a shorter one keeps zeros at its end, so the message
    // size is constant.
    std::memcpy(bytes, record, std::min(size, sizeof bytes));
    return SendToTradingWindow(kTradeClickKind, m_sender, bytes, sizeof bytes);
}
