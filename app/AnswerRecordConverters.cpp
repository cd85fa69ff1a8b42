/*
 * Expands compact answer records, which carry only the fields named by mask bits, into fixed
 * arrays indexed by bit number. The read position advances only for set bits, so where a value
 * sits depends on all lower bits, and the values of mask 2 follow those of mask 1. The unpackers
 * drop unsupported bits, work out the size needed and compare it with the length before they
 * write. DecodeMaskedQuoteRecord stores the code in the key first, because UnpackQuoteFields takes
 * the market from there. Separate functions copy optional trailing blocks and map column ids to
 * field numbers.
 */
#include "app/AnswerRecordConverters.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t kMask1Used = 0x0FFFFFFF;  // bits 0 to 27
constexpr uint32_t kMask2Quote = 0x03FFFFFF;  // bits 0 to 25
constexpr uint32_t kMask2Masked = 0x3F;       // bits 0 to 5

// Copies the bytes because a field in a packed record may sit at an address not aligned for a
// 32-bit read.
int32_t LoadI32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Only the top four bits select the class: 0x8100 gives 0x8000 and matches, 0x1100 gives 0x1000
// and does not.
bool IsFloatClass(uint16_t market) {
    const uint16_t cls = market & 0xF000;
    return cls == 0x8000 || cls == 0x4000 || cls == 0x5000;
}

}  // namespace

int MaskedFieldBytes(uint32_t mask) { return 4 * std::popcount(mask); }

const uint8_t* UnpackMaskedFields(const uint8_t* source, size_t length, uint32_t mask1, uint32_t mask2, int32_t* a,
                                  int32_t* b, StockCode* code) {
    if (!source || !a || !b) return nullptr;
    // Unsupported bits are dropped before the size is worked out, so they neither demand bytes nor
    // shift the fields.
    mask1 &= kMask1Used;
    mask2 &= kMask2Masked;
    const size_t need = sizeof(StockCode) + static_cast<size_t>(MaskedFieldBytes(mask1) + MaskedFieldBytes(mask2));
    if (length < need) return nullptr;
    if (code) std::memcpy(code, source, sizeof *code);
    const uint8_t* p = source + sizeof(StockCode);
    // With mask1 = 0x5, a[0] comes from bytes 8 to 11 and a[2] from bytes 12 to 15; a[1] keeps its
    // old value.
    for (int bit = 0; bit < 28; ++bit)
        if (mask1 & (1u << bit)) a[bit] = LoadI32(p), p += 4;
    for (int bit = 0; bit < 6; ++bit)
        if (mask2 & (1u << bit)) b[bit] = LoadI32(p), p += 4;
    return p;
}

int UnpackQuoteFields(const uint8_t* source, size_t length, int32_t* a, int32_t* b, const uint8_t* realtimeHead,
                      int32_t* c, uint32_t mask1, uint32_t mask2) {
    if (!a || !b || !c || (mask1 == 0 && mask2 == 0) || !source) return 0;
    mask1 &= kMask1Used;
    mask2 &= kMask2Quote;
    const size_t need = static_cast<size_t>(MaskedFieldBytes(mask1) + MaskedFieldBytes(mask2));
    if (length < need) return 0;
    // Without a real-time head the market stays 0, which is no float class, so field 5 is stored
    // as an integer.
    uint16_t market = 0;
    if (realtimeHead) std::memcpy(&market, realtimeHead + 16, sizeof market);
    const uint8_t* p = source;
    for (int bit = 0; bit < 28; ++bit) {
        if (!(mask1 & (1u << bit))) continue;
        const int32_t value = LoadI32(p);
        p += 4;
        if (bit == 5 && IsFloatClass(market)) {
            // The slot receives the float's bit pattern: an incoming 100 is stored as 0x42C80000.
            // Readers must reinterpret the slot, not convert it.
            const float f = static_cast<float>(value);
            std::memcpy(&a[5], &f, sizeof f);
        } else {
            a[bit] = value;
        }
    }
    for (int bit = 0; bit < 26; ++bit) {
        if (!(mask2 & (1u << bit))) continue;
        const int32_t value = LoadI32(p);
        p += 4;
        // Bit 4 has already moved p although its value goes nowhere; without that step the later
        // fields would be read four bytes early. Bit 6 lands in c[0], bit 25 in c[19].
        if (bit < 4 || bit == 5) b[bit] = value;
        else if (bit >= 6) c[bit - 6] = value;
    }
    return static_cast<int>(p - source);
}

int DecodeMaskedQuoteRecord(const uint8_t* record, size_t length, int32_t* body, int32_t* common, uint8_t* key,
                            int32_t* extra, uint32_t mask1, uint32_t mask2) {
    if (!record || !key || length < sizeof(StockCode)) return 0;
    // Written before the fields are checked, so the key holds the new code even when the unpacking
    // then returns 0.
    std::memcpy(key + 16, record, sizeof(StockCode));
    return UnpackQuoteFields(record + sizeof(StockCode), length - sizeof(StockCode), body, common, key, extra, mask1,
                             mask2);
}

const uint16_t* CopyAnswerExtraBlocks(const uint8_t* record, const uint8_t* lengthRecord, uint8_t* block78,
                                      uint8_t* block24, uint8_t* block14) {
    if (block78) std::memset(block78, 0, 78);
    if (block24) std::memset(block24, 0, 24);
    if (block14) {
        std::memset(block14, 0, 14);
        // This default remains when the record carries no 14-byte block.
        const int32_t none = -1;
        std::memcpy(block14 + 4, &none, sizeof none);
    }
    if (!record) return nullptr;
    uint16_t flags;
    std::memcpy(&flags, record + 10, sizeof flags);
    const int32_t offset = LoadI32(record + 20);
    const int32_t total = lengthRecord ? LoadI32(lengthRecord + 24) : 0;
    if (offset >= 0 && total > 0) {
        // Worked out in 64 bits so that a large offset cannot overflow. A total of 200 with offset
        // 40 leaves 135 bytes, enough for all three blocks (116).
        long long remaining = static_cast<long long>(total) - offset - 25;
        const uint8_t* p = record + 24 + offset;
        auto take = [&](uint16_t flag, uint8_t* out, int size) {
            if (!(flags & flag) || remaining < size) return;
            // A block the caller does not want is still stepped over, so the next one is found at
            // its right place.
            if (out) std::memcpy(out, p, static_cast<size_t>(size));
            p += size;
            remaining -= size;
        };
        if (remaining >= 0) {
            take(0x200, block78, 78);
            take(0x800, block24, 24);
            take(0x8000, block14, 14);
        }
    }
    return reinterpret_cast<const uint16_t*>(record + 10);
}

int ColumnIdToFieldIndex(int columnId) {
    switch (columnId) {
        case 10048: return 0;
        case 10053: return 1;
        case 10054: return 2;
        case 10049: return 3;
        case 10051: return 4;
        case 10067: return 5;
        case 10055:
        case 10061:
        case 10102: return 6;
        case 10062:
        case 10103: return 7;
        case 10056:
        case 10063:
        case 10112: return 16;
        case 10064:
        case 10113: return 17;
        case 10126:
        case 10127: return 27;
        default: break;
    }
    // The two runs fill the gaps left by the switch: 10104 to 10111 give fields 8 to 15, 10114 to
    // 10121 give 18 to 25.
    if (columnId >= 10104 && columnId <= 10111) return 8 + (columnId - 10104);
    if (columnId >= 10114 && columnId <= 10121) return 18 + (columnId - 10114);
    return -1;
}
