/*
 * Packs a list of stocks into one request packet: a 20-byte head with two field masks and the
 * count, then an 8-byte code record per stock.
 */
#include "pages/StockFieldsRequest.h"

#include "app/RequestHeader.h"
#include "data/StockInfo.h"
#include "platform/ByteReader.h"

namespace {
constexpr WORD kStockFieldsRequest = 0x0A0F;
constexpr BYTE kQuoteServerOperator = 1 << 2;  // server class 1 in bits 2-7
// Fields 3-9, 15 and 16.
constexpr uint32_t kFirstMask = 0x183F8;
// Field 0; with option 7 also fields 6-25.
constexpr uint32_t kSecondMask = 0x1;
constexpr uint32_t kSecondMaskOption7 = 0x3FFFFC1;
constexpr size_t kHead = sizeof(RequestHeader);
static_assert(kHead == 20);
}  // namespace

std::vector<BYTE> BuildStockFieldsRequest(const std::vector<const StockInfo*>& stocks, int* length, int option) {
    // The count travels as a signed 16-bit number, so a list of more than 32767 stocks is refused
    // like an empty one.
    if (stocks.empty() || stocks.size() > 0x7FFF) return {};
    // The zero fill stands for what is not written below: head byte 2 and the record of a null
    // entry. Three stocks give 20 + 24 = 44 bytes.
    std::vector<BYTE> packet(kHead + 8 * stocks.size(), 0);
    BYTE* p = packet.data();
    StoreUnaligned<uint16_t>(p, kStockFieldsRequest);
    p[3] = kQuoteServerOperator;
    StoreUnaligned<int32_t>(p + 4, option);
    StoreUnaligned<uint32_t>(p + 8, kFirstMask);
    StoreUnaligned<uint32_t>(p + 12, option == 7 ? kSecondMaskOption7 : kSecondMask);
    StoreUnaligned<int16_t>(p + 16, static_cast<int16_t>(stocks.size()));
    // The option goes out twice, in full at byte 4 and cut to 16 bits here.
    StoreUnaligned<int16_t>(p + 18, static_cast<int16_t>(option));
    for (size_t i = 0; i < stocks.size(); ++i)
        if (stocks[i]) StoreUnaligned(p + kHead + 8 * i, stocks[i]->m_code);
    if (length) *length = static_cast<int>(packet.size());
    return packet;
}
