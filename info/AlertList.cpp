/*
 * Decodes a binary alert record into items holding a stock, a value and a display text. A fixed
 * head is followed by entries, each with a kind, a size and its data. Other kinds, short entries
 * and unknown stocks are stepped over, while a size that does not fit ends the walk.
 */
#include "info/AlertList.h"

#include <algorithm>
#include <cstring>

#include "data/MarketRegistry.h"
#include "platform/ByteReader.h"

namespace {

constexpr int kHeadOffset = 18;
constexpr int kTotalOffset = 20;
constexpr int kEntriesOffset = 24;
constexpr int kEntryHead = 8;
constexpr int32_t kStockEntry = 1;
// Offsets count from the entry's data: condition text in bytes 8 to 103, price text in 104 to 139,
// and a four-byte value at 140 that ends at 144, the least size accepted.
constexpr int kConditionOffset = 8, kPriceOffset = 104, kValueOffset = 140, kStockEntrySize = 144;

CString TextField(const BYTE* at, size_t size) {
    const auto* text = reinterpret_cast<const char*>(at);
    // A text that fills its field has no terminator, so the length is capped at the field size.
    return CString(text, static_cast<int>(strnlen(text, size)));
}

}  // namespace

int ParseAlertList(const BYTE* list, int length, std::vector<AlertItem>& items) {
    if (!list || length < kEntriesOffset) return 0;
    if (LoadUnaligned<uint16_t>(list + kHeadOffset) != 1) return 0;
    const int32_t total = LoadUnaligned<int32_t>(list + kTotalOffset);
    if (total <= 0) return 0;
    // The entries lie within the total and within the record.
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(kEntriesOffset) + total, length);
    int64_t at = kEntriesOffset;
    while (at + kEntryHead <= end) {
        const int32_t kind = LoadUnaligned<int32_t>(list + at);
        const int32_t size = LoadUnaligned<int32_t>(list + at + 4);
        // The sum is made in 64 bits, so a huge size cannot wrap around; a negative one would move
        // the walk backwards.
        if (size < 0 || at + kEntryHead + size > end) break;
        const BYTE* data = list + at + kEntryHead;
        at += kEntryHead + size;
        if (kind != kStockEntry || size < kStockEntrySize) continue;
        const StockCode code = LoadUnaligned<StockCode>(data);
        const StockInfo* stock = FindStock(&code, false);
        if (!stock) continue;
        AlertItem item;
        item.stock = *stock;
        item.value = LoadUnaligned<int32_t>(data + kValueOffset);
        item.text.Format("[%s]<br>条件：%s <br>现价/盈亏：%s ", stock->GetName().GetString(),
                         TextField(data + kConditionOffset, kPriceOffset - kConditionOffset).GetString(),
                         TextField(data + kPriceOffset, kValueOffset - kPriceOffset).GetString());
        items.push_back(item);
    }
    // Counts the whole vector, including items it held before the call.
    return static_cast<int>(items.size());
}
