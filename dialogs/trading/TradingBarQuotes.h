// What the trading bar keeps of the trading program and feeds it: the
// contracts the program lists as tradable (Exchange\Setting\Config.ini,
// section "CodeList"), the program's trading window (copy-data kind 5, 20
// bytes) and its kind-306 record (52 bytes), the program-wide login record
// (kind 312, 268 bytes), and the forwarding of real-time answers (kind 100,
// one TradeQuoteRecord per record of a listed contract) and of price clicks
// (kind 106) to the trading window. Messages shorter than their record are
// ignored. GUI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/TradeLoginRecord.h"
#include "bars/TradingBarAccess.h"
#include "platform/WinTypes.h"

struct CommNotify;
struct StockInfo;

#pragma pack(push, 1)
struct TradeWindowRecord {
    uint8_t m_reserved[8];
    uint32_t m_window;  // 8: the trading window
    uint8_t m_reserved12[8];
};
static_assert(sizeof(TradeWindowRecord) == 20);

struct TradeQuoteRecord {
    char m_code[6];
    uint8_t m_zero6;
    float m_fLatest;   // 7: body integer at 12
    uint8_t m_zero11[4];
    float m_fBid;      // 15: body integer at 24
    uint8_t m_zero19[4];
    float m_fAsk;      // 23: body integer at 32
    uint8_t m_zero27[104];
};
static_assert(sizeof(TradeQuoteRecord) == 131);
#pragma pack(pop)

constexpr uint32_t kTradeWindowKind = 5;
constexpr uint32_t kTradeQuoteKind = 100;
constexpr uint32_t kTradeClickKind = 106;
constexpr uint32_t kTradeBarRecordKind = 306;
constexpr uint32_t kTradeLoginKind = 312;
// The price-click record of the quote panels ("Compile Drag Data" 0x0D10):
// kind 4, the panel's 52-byte stock record (its code at 5), the price.
constexpr size_t kPriceClickSize = 61;

class CTradingBarQuotes {
public:
    // The bar's window handle: the sender of every message.
    explicit CTradingBarQuotes(uint32_t sender = 0) : m_sender(sender) {}
    void SetSender(uint32_t sender) { m_sender = sender; }

    // Reads the contracts of Config.ini; names the code tables do not know
    // are skipped. The number listed.
    int LoadCodeList();
    const std::vector<StockInfo*>& CodeList() const { return m_codes; }
    // Appends the listed contracts to out.
    void CopyItemList(std::vector<void*>& out) const;

    // Kinds 5, 306 and 312; false for other kinds and short messages.
    bool TakeCopyData(uint32_t kind, const void* bytes, size_t size);
    // The window of the last kind 5 while the link is up, else 0.
    uint32_t TradingWindow() const;
    bool HasBarRecord() const { return m_barRecord.has_value(); }

    // "NUV Comm Data": 1 when a real-time answer was walked, else 0.
    LRESULT ForwardQuotes(const CommNotify* record);
    // "Compile Drag Data" 0x0D10: the first 52 bytes of the click record of a
    // listed contract go to the trading window.
    bool ForwardClick(const uint8_t* record, size_t size);

private:
    int ListedIndex(const void* code) const;

    uint32_t m_sender = 0;
    std::vector<StockInfo*> m_codes;
    std::optional<TradeWindowRecord> m_window;
    std::optional<std::vector<uint8_t>> m_barRecord;
};
