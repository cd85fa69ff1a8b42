/*
 * Recognises answers by the 16-bit type at their start and finds one stock's data inside them. The
 * searches share a 20-byte head, with a count at offset 16 and the entries from offset 20, and
 * step from entry to entry by computed size until the code matches or an entry no longer fits the
 * length. Code and group entries go through one common walk; real-time records are stepped by
 * NextAnswerRecord and must also pass the quote rule. Found records are pointers into the answer,
 * so they last only as long as its buffer.
 */
#include "chart/framework/AnswerTests.h"

#include "data/MarketRegistry.h"
#include "data/QuoteRecordIntake.h"
#include "data/StockInfo.h"
#include "platform/ByteReader.h"

namespace {

constexpr int kHeadSize = 20;

// Reads two bytes without checking for null, so callers test the pointer first.
WORD TypeOf(const void* answer) { return LoadUnaligned<WORD>(answer); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Walks entries from offset 20 whose count sits at countOffset; the entry
// is headSize + itemSize * count bytes long. An entry that does not fit the
// answer ends the walk.
int FindEntry(const BYTE* answer, int length, const StockCode& code, int headSize, int countOffset,
              int itemSize) {
    if (!answer || length < kHeadSize) return -1;
    const int32_t entries = LoadUnaligned<int32_t>(answer + 16);
    int offset = kHeadSize;
    for (int32_t i = 0; i < entries; ++i) {
        // The fixed part must fit before the count inside it can be read.
        if (length - offset < headSize) return -1;
        const int32_t items = LoadUnaligned<int32_t>(answer + offset + countOffset);
        // Computed in 64 bits because the count comes from the answer: 0x20000000 items of 8 bytes
        // would wrap to 0 in 32 bits and pass the length test.
        const int64_t entrySize = headSize + static_cast<int64_t>(itemSize) * items;
        // A negative count would shrink the entry and could move the walk backwards.
        if (items < 0 || entrySize > length - offset) return -1;
        const StockCode entryCode = LoadUnaligned<StockCode>(answer + offset);
        // Relative to the first entry, so 0 is a match there and not a failure.
        if (IsSameStockCode(&entryCode, &code)) return offset - kHeadSize;
        offset += static_cast<int>(entrySize);
    }
    return -1;
}

}  // namespace

// 0x0A06 passes; 0x0B09 does not, though it is a detail type.
int IsPushAnswerType(const void* answer) { return answer && (TypeOf(answer) & 0xFF00) == 0x0A00 ? 1 : 0; }

int IsAnswerType(const void* answer, WORD type) {
    if (!answer) return 0;
    return TypeOf(answer) == (type == 0 ? kCodeListPushType : type) ? 1 : 0;
}

int IsDetailAnswerType(const void* answer) {
    if (!answer) return 0;
    const WORD type = TypeOf(answer);
    return type == 0x0A06 || type == 0x0B09 ? 1 : 0;
}

int IsSameStockCode(const StockCode* a, const StockCode* b) {
    if (!a || !b || a->m_wMarket != b->m_wMarket) return 0;
    for (size_t i = 0; i < sizeof(a->m_szCode); ++i) {
        if (Lower(a->m_szCode[i]) != Lower(b->m_szCode[i])) return 0;
        // Both codes end here, so whatever follows the zero is ignored.
        if (a->m_szCode[i] == 0) break;
    }
    return 1;
}

int IsExtendedListMarket(WORD market) {
    // Drops the low four bits: 0x4403 counts as 0x4400, while 0x4410 stays outside the group.
    const WORD group = market & 0xFFF0;
    return group == 0x4400 || group == 0x4900 || group == 0x5900 ? 1 : 0;
}

int FindCodeEntryIn(const BYTE* answer, int length, const StockCode& code) {
    // An entry with 3 items takes 20 + 8 * 3 = 44 bytes.
    return FindEntry(answer, length, code, 20, 16, 8);
}

int FindGroupEntryIn(const BYTE* answer, int length, const StockCode& code) {
    return FindEntry(answer, length, code, 12, 8, 24);
}

int FindRealTimeRecordIn(const BYTE* answer, int length, const BYTE** out, const StockCode& code,
                         std::vector<const BYTE*>* list) {
    if (!answer || length < kHeadSize || (!out && !list)) return -1;
    const int32_t records = LoadUnaligned<int32_t>(answer + 16);
    const BYTE* end = answer + length;
    const BYTE* position = answer + kHeadSize;
    int matches = 0;
    for (int32_t i = 0; i < records; ++i) {
        const BYTE* next = NextAnswerRecord(position, end, nullptr, nullptr);
        if (next == position) break;  // the record does not fit the answer
        const StockCode recordCode = LoadUnaligned<StockCode>(position);
        if (IsSameStockCode(&recordCode, &code) && TakeQuoteRecord(position, end)) {
            if (!list) {
                *out = position;
                // The index counts every record passed, including other stocks and refused ones.
                return i;
            }
            list->push_back(position);
            ++matches;
        }
        position = next;
    }
    // The size includes what the list held before: 2 old and 1 new give 3, but 2 old and no new
    // give -1.
    return matches > 0 ? static_cast<int>(list->size()) : -1;
}

const BYTE* QuoteRecordOfAnswer(const BYTE* answer, int length) {
    if (!answer || length < kHeadSize) return nullptr;
    const BYTE* end = answer + length;
    switch (LoadUnaligned<WORD>(answer)) {
        case 0x0201:
            if (LoadUnaligned<uint16_t>(answer + 16) < 1) return nullptr;
            return TakeQuoteRecord(answer + kHeadSize, end) ? answer + kHeadSize : nullptr;
        case 0x0301:
        case 0x0E06: {
            // The head's code, then the count: the common record at 20 and
            // the body at 44, read as a record from 12 by the panels.
            const BYTE* record = answer + 12;
            const StockCode code = LoadUnaligned<StockCode>(answer + 8);
            // The code is passed separately because the returned record starts with head bytes,
            // among them the count at 16; callers must not read a code from it.
            return TakeQuoteParts(code, record + 8, record + kRealtimeRecordHead, end) ? record : nullptr;
        }
        case 0x0305: return TakeQuoteRecord(answer + 8, end) ? answer + 8 : nullptr;
        // A fund's basket answer: its own quote is a real-time record at 8
        // (the basket's levels and the IOPV follow the body).
        case 0x0307: return TakeQuoteRecord(answer + 8, end) ? answer + 8 : nullptr;
        default: return nullptr;
    }
}

int FindRealTimeRecordByCode(const CommNotify* notify, const BYTE** out, const StockCode* code) {
    if (!notify || !out || !code) return -1;
    // A total above INT_MAX turns negative here and fails the length test.
    return FindRealTimeRecordIn(notify->m_pData, static_cast<int>(notify->m_dwTotal), out, *code, nullptr);
}

int IsSameStockAnswer(const BYTE* answer, int length, const StockInfo* record) {
    if (!answer || !record || length < kHeadSize) return 0;
    const StockCode code = LoadUnaligned<StockCode>(answer + 8);
    if (code.m_wMarket == 0) return 0;
    const StockInfo* stock = FindStock(&code, false);
    return IsSameStockCode(stock ? &stock->m_code : &code, &record->m_code);
}
