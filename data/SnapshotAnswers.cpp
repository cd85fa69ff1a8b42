// CVqDisk answers built from the markets' snapshot files: quotes, the major
// indexes, reports, rankings and the intraday minute data.
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "app/GlobalMemoryBuffer.h"
#include "app/PacketRecords.h"
#include "data/BlockFileReaders.h"
#include "data/CFenFile.h"
#include "data/CVqDisk.h"
#include "data/KindNavigation.h"
#include "data/MarketRegistry.h"
#include "data/QuoteSortValues.h"
#include "data/SnapshotFiles.h"
#include "platform/ByteReader.h"

namespace {
// Bytes of a request before its body; quote and ranking answers place their first record at the
// same offset.
constexpr int kHead = 20;
constexpr int kAnswerRecordRoom = 296;  // the most a real-time answer record takes
constexpr int kRowBody = 112;


// Only forms the address: the callers compare the packet length with what they read from here.
const uint8_t* Body(const RequestHeader* request) { return reinterpret_cast<const uint8_t*>(request) + kHead; }

// One candidate row of a report or ranking: its code and 310-byte slot.
struct SlotRow {
    StockCode code;
    std::vector<uint8_t> slot;
};

// The market a report or ranking selector names, with an open snapshot
// file: looked up by the selector's group.
std::shared_ptr<CFenFile> SelectorFenFile(int16_t selector) {
    // Null stands for an unknown market as well as for a file that is not open. The shared pointer
    // keeps the file object alive while the caller reads from it.
    MarketInfo* market = GetMarketInfoOfType(static_cast<MarketType>(selector));
    if (!market) return nullptr;
    std::shared_ptr<CFenFile> file = market->GetFenFile();
    return IsFenFileOpen(file.get()) ? file : nullptr;
}

// Selectors below 0x1300 need the exact kind. From there on KindOf must agree, and at least one of
// the bits 0x100 and 0x200 must be the same in both: 0x1301 has both set, so an entry 0x1101
// agrees in the first and 0x1201 in the second.
bool EntryMatches(MarketType entry, MarketType selector) {
    if ((selector & 0xFFF0) < 0x1300) return entry == selector;
    if (KindOf(entry) != KindOf(selector)) return false;
    return (entry & 0x100) == (selector & 0x100) || (entry & 0x200) == (selector & 0x200);
}

// A code whose record cannot be read adds no row, so there may be fewer rows than codes; the order
// of the codes is kept and a repeated code gives a repeated row.
void AddListed(std::vector<SlotRow>& rows, const StockCode& code) {
    SlotRow row{code, std::vector<uint8_t>(kFenSlotSize)};
    if (CVqDisk::ReadFenRecord(&code, row.slot.data())) rows.push_back(std::move(row));
}

// Rows of the selector: listed codes (2048), a block's codes (1024) or the
// entries of the market's index area. codes/codeCount/blockName come from
// the request body and lie inside the packet.
bool CollectRows(CFenFile* file, int16_t selector, const uint8_t* codes, int codeCount, const char* blockName,
                 std::vector<SlotRow>& rows) {
    // The two list selectors return true even when no row was added, and they return before file
    // is looked at. False means that the index area is missing or has no entries.
    if (selector == 2048) {
        for (int i = 0; i < codeCount; ++i) AddListed(rows, LoadUnaligned<StockCode>(codes + 8 * i));
        return true;
    }
    if (selector == 1024) {
        GlobalMemoryBuffer buffer;
        const int n = ReadBlockFileCodes(buffer, blockName);
        const uint8_t* p = buffer.Lock();
        // The loop is bounded by the buffer's size as well as by the reported count, so a count
        // larger than the buffer holds does not lead past its end.
        for (int i = 0; p && i < n && 8 * (i + 1) <= buffer.GetSize(); ++i) AddListed(rows, LoadUnaligned<StockCode>(p + 8 * i));
        return true;
    }
    int entries = 0;
    ByteBuffer* area = file ? file->ReadIndexArea(&entries) : nullptr;
    if (!area || entries <= 0) return false;
    // Rows are cut from a private copy, not from the ByteBuffer the file handed out.
    const std::vector<uint8_t> copy(area->GetData(), area->GetData() + area->GetSize());
    for (int i = 0; i < entries; ++i) {
        const uint8_t* entry = copy.data() + static_cast<size_t>(i) * CFenFileBase::kEntrySize;
        const StockCode code = LoadUnaligned<StockCode>(entry);
        if (!EntryMatches(code.m_wMarket, static_cast<MarketType>(selector))) continue;
        // An entry is the 8-byte code followed by the slot, so these rows need no further read
        // through ReadFenRecord.
        rows.push_back({code, std::vector<uint8_t>(entry + 8, entry + 8 + kFenSlotSize)});
    }
    return true;
}

// A kind over the stock markets (0x13xx: "所有A股" and the like) names no
// market of its own.
bool IsKindOverMarkets(int16_t selector) { return (selector & 0xFFF0) >= 0x1300 && (selector & 0xF000) == 0x1000; }

// The selector's rows. Listed codes (2048) and a named block (1024) carry
// their own stocks, so every channel answers them: a block's quote table
// ranked by a column (the hot-spot page's member list) fills offline too.
// A kind over the stock markets is answered only by a server (combined),
// from the Shanghai and Shenzhen markets in turn; the terminal's own
// channel needs the selector's market for it, as ever.
bool CollectSelectorRows(bool combined, int16_t selector, const uint8_t* codes, int codeCount, const char* blockName,
                         std::vector<SlotRow>& rows) {
    // No market file is needed here, so null is passed; AddListed finds the file of each stock by
    // its code.
    if (selector == 2048 || selector == 1024)
        return CollectRows(nullptr, selector, codes, codeCount, blockName, rows);
    if (combined && IsKindOverMarkets(selector)) {
        // One market that cannot be read does not spoil the answer: the rows of the other are
        // kept, and only the failure of both gives false.
        bool any = false;
        for (const int16_t market : {int16_t{0x1100}, int16_t{0x1200}}) {
            const std::shared_ptr<CFenFile> file = SelectorFenFile(market);
            if (file && CollectRows(file.get(), selector, codes, codeCount, blockName, rows)) any = true;
        }
        return any;
    }
    const std::shared_ptr<CFenFile> file = SelectorFenFile(selector);
    return file && CollectRows(file.get(), selector, codes, codeCount, blockName, rows);
}

// A ranking row: code at 16, the column's reference value at 24, the first
// 112 bytes of the body at 32.
void MakeRankingRow(int32_t column, uint8_t* row, const StockCode& code, const uint8_t* slot) {
    std::memset(row, 0, kRankingRowSize);
    StoreUnaligned(row + 16, code);
    // Stays 0 for a column not listed below, and for the columns that need the StockInfo when
    // FindStock does not know the code.
    int32_t reference = 0;
    const StockInfo* stock = FindStock(&code, false);
    switch (column) {
    case 10049: case 10050: case 10057: case 10059: case 10070:
        reference = stock ? stock->m_lPrevClose : 0;
        break;
    case 10060: case 10123: reference = stock ? stock->m_lAvgVolume5 : 0; break;
    case 10052: reference = LoadUnaligned<int32_t>(slot + 20); break;
    default: break;
    }
    StoreUnaligned(row + 24, reference);
    // The body fills bytes 32 to 143 of the row; the offsets PackReportFields reads from, up to
    // 136 plus 4, lie inside that part.
    std::memcpy(row + 32, slot + kSlotBodyOffset, kRowBody);
}

// The report fields the masks select, placed one 32-bit value per set bit.
int PackReportFields(uint8_t* out, const uint8_t* row, const uint8_t* extra, uint32_t first, uint32_t second) {
    // Values are packed without gaps in bit order, first mask before second: first = 0x00010005
    // has bits 0, 2 and 16 and puts row bytes 32, 40 and 96 at out + 0, 4 and 8. A set bit without
    // a field still takes its 4 bytes, which are left as they were, so the places agree with a row
    // size computed from the number of set bits. Codes of the 0x4000 group get nothing written.
    const StockCode code = LoadUnaligned<StockCode>(row + 16);
    if ((first == 0 && second == 0) || (code.m_wMarket & 0xFFF0) == 0x4000) return 0;
    int placed = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (!(first & (1u << bit))) continue;
        uint8_t* place = out + 4 * placed++;
        if (bit <= 11) std::memcpy(place, row + 32 + 4 * bit, 4);
        else if (bit >= 16 && bit <= 21) std::memcpy(place, row + 96 + 4 * (bit - 16), 4);
        else if (bit == 26) std::memcpy(place, row + 136, 4);
    }
    for (int bit = 0; bit < 32; ++bit) {
        if (!(second & (1u << bit))) continue;
        uint8_t* place = out + 4 * placed++;
        if (bit <= 3) std::memcpy(place, extra + 4 * bit, 4);
        else if (bit == 4) std::memset(place, 0, 4);
        else if (bit == 5) std::memcpy(place, extra + 20, 4);
    }
    return 4 * placed;
}

// The stock's data block; the minute count behind the tick area (0 for a
// block under 432 bytes).
bool ReadTrendBlock(const RequestHeader* request, ByteBuffer& block, uint8_t* slot, int* minutes) {
    // The request must hold at least 8 bytes of body; the callers check that before the call.
    const StockCode code = LoadUnaligned<StockCode>(Body(request));
    const std::shared_ptr<CFenFile> file = GetFenFileOfStock(&code);
    if (!file || !file->ReadBlock(&code, block, slot, kFenSlotSize)) return false;
    // The division drops an incomplete record at the end, so reading whole records below the count
    // stays inside the block.
    const int length = block.GetSize();
    *minutes = length > kFenTickArea ? (length - kFenTickArea) / kFenMinuteRecord : 0;
    return true;
}
}  // namespace

// Leaves either the stock's slot or all zeros in the buffer, which must have room for kFenSlotSize
// bytes. Several callers rely on the return value only to decide whether to copy.
int CVqDisk::ReadFenRecord(const StockCode* code, uint8_t* slot) {
    if (!slot) return 0;
    std::memset(slot, 0, kFenSlotSize);
    const std::shared_ptr<CFenFile> file = GetFenFileOfStock(code);
    if (!file) return 0;
    if (file->ReadSlot(code, slot, kFenSlotSize)) return 1;
    // ReadSlot was given the buffer, so whatever a failed read left there is cleared again.
    std::memset(slot, 0, kFenSlotSize);
    return 0;
}

// A null request is accepted and answered too; a request of another type is ignored. An index
// without a StockInfo or a snapshot file is passed over, but one whose market is unknown ends the
// call with nothing sent.
void CVqDisk::AnswerMajorIndexes(const RequestHeader* request) {
    if (request && request->m_wType != 0x0101) return;
    uint8_t answer[84] = {};
    StoreUnaligned<uint16_t>(answer, 0x0A02);
    // The count is 2 however many indexes are found. Those found are placed one after the other,
    // and an unused place stays zero.
    StoreUnaligned<int16_t>(answer + 16, 2);
    int item = 0;
    for (int number : {18, 27}) {
        const StockInfo* index = GetMajorIndexStock(number);
        if (!index) continue;
        if (!GetMarketInfoOfType(index->m_code.m_wMarket)) return;
        if (!GetFenFileOfStock(&index->m_code)) continue;
        FillTickerEntry(index->m_code, answer + 20 + kTickerEntrySize * item++);
    }
    SendAnswer(answer, sizeof answer);
}

// The code is stored before the read, so a stock without a readable record still gives an entry
// with its code and zeros. The pieces taken from the body are packed into bytes 8 to 31.
void CVqDisk::FillTickerEntry(const StockCode& code, uint8_t* out) {
    std::memset(out, 0, kTickerEntrySize);
    StoreUnaligned(out, code);
    uint8_t slot[kFenSlotSize];
    if (!ReadFenRecord(&code, slot)) return;
    const uint8_t* body = slot + kSlotBodyOffset;
    for (int k = 0; k < 3; ++k) std::memcpy(out + 8 + 4 * k, body + 12 + 4 * k, 4);
    std::memcpy(out + 20, body + 24, 2);
    std::memcpy(out + 22, body + 26, 2);
    std::memcpy(out + 24, body + 42, 2);
    std::memcpy(out + 26, body + 44, 2);
    std::memcpy(out + 28, body + 46, 2);
    std::memcpy(out + 30, body + 58, 2);
}

// The request must not be null. A type not listed here gets no answer.
void CVqDisk::HandleSnapshotRequest(const RequestHeader* request, int length) {
    switch (request->m_wType) {
    case 0x0201: AnswerQuotes(request, length); break;
    case 0x0202: AnswerReport(request, length); break;
    case 0x0203: AnswerRanking(request, length); break;
    default: break;
    }
}

void CVqDisk::AnswerQuotes(const RequestHeader* request, int length) {
    const int count = request->m_nCount;
    // Each requested stock takes 8 bytes in the body, so a packet too short for its count is
    // dropped whole.
    if (count < 1 || length < kHead + 8 * count) return;
    // One record's room more than asked for: 3 codes give 20 + 296 * 4 = 1204 bytes. Only the part
    // used is sent.
    const int capacity = kHead + kAnswerRecordRoom * (count + 1);
    std::vector<uint8_t> answer(static_cast<size_t>(capacity), 0);
    MakeAnswerHead(answer.data(), request);
    StoreUnaligned<int16_t>(answer.data() + 16, static_cast<int16_t>(count));
    int running = 0;
    int16_t written = 0;
    for (int i = 0; i < count && running < capacity - kHead; ++i) {
        const StockCode code = LoadUnaligned<StockCode>(Body(request) + 8 * i);
        uint8_t* record = answer.data() + kHead + running;
        const int bodySize = RealtimeBodySize(code);
        if (bodySize <= 0) continue;  // a class without a body takes no record
        ++written;
        StoreUnaligned(record, code);
        uint8_t slot[kFenSlotSize];
        if (ReadFenRecord(&code, slot)) {
            std::memcpy(record + 8, slot + kSlotCommonOffset, kCommonRecordSize);
            // Copies no more than the slot holds behind kSlotBodyOffset. The record still advances
            // by the full bodySize, and the bytes not copied stay zero.
            std::memcpy(record + kRealtimeRecordHead, slot + kSlotBodyOffset,
                        static_cast<size_t>(std::min(bodySize, kFenSlotSize - kSlotBodyOffset)));
        }
        // Advances after a failed read as well: the record then has its code and zeros, and a
        // reader that steps by the class's body size finds the next one.
        running += kRealtimeRecordHead + bodySize;
    }
    // The count tells the records written: skipped entries (a zero code, a
    // class without a body) would otherwise make the answer claim records
    // it does not hold.
    StoreUnaligned<int16_t>(answer.data() + 16, written);
    SendAnswer(answer.data(), std::min(kHead + running, capacity));
}

// The body holds the two field masks at 0 and 4, the selector at 8, the code count at 10, and then
// either the codes from 12 or a block name from 16. A report without rows is still sent, as its
// 28-byte head alone, provided that CollectSelectorRows succeeded.
void CVqDisk::AnswerReport(const RequestHeader* request, int length) {
    if (!CheckRequest(request, 20, 0) || length < kHead + 12) return;
    const uint8_t* body = Body(request);
    const uint32_t first = LoadUnaligned<uint32_t>(body), second = LoadUnaligned<uint32_t>(body + 4);
    const int16_t selector = LoadUnaligned<int16_t>(body + 8);
    const int codeCount = LoadUnaligned<int16_t>(body + 10);
    // Only listed codes use the count, so only they are checked against the packet length; the
    // other selectors pass 0 on.
    if (selector == 2048 && (codeCount < 0 || kHead + 12 + 8 * codeCount > length)) return;
    char blockName[64] = {};
    if (selector == 1024) {
        if (length < kHead + 16 + 1) return;
        // At most 63 bytes go into the zeroed 64, so the name ends with a zero even when the
        // packet has none.
        std::memcpy(blockName, body + 16, std::min<size_t>(sizeof blockName - 1, static_cast<size_t>(length - kHead - 16)));
    }
    std::vector<SlotRow> rows;
    if (!CollectSelectorRows(m_combinedSelectors, selector, body + 12, selector == 2048 ? codeCount : 0, blockName, rows)) return;

    // The code's 8 bytes and 4 for each set bit, in step with PackReportFields: masks 0x00010005
    // and 0 give 8 + 12 = 20, and three such rows an answer of 28 + 60 = 88 bytes.
    const int rowSize = 8 + 4 * std::popcount(first) + 4 * std::popcount(second);
    std::vector<uint8_t> answer(28 + rows.size() * static_cast<size_t>(rowSize), 0);
    MakeAnswerHead(answer.data(), request);
    StoreUnaligned(answer.data() + 16, first);
    StoreUnaligned(answer.data() + 20, second);
    StoreUnaligned<int32_t>(answer.data() + 24, static_cast<int32_t>(rows.size()) * rowSize);
    uint8_t row[kRankingRowSize];
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t* out = answer.data() + 28 + i * static_cast<size_t>(rowSize);
        // Column 0 leaves the reference value 0. The row serves here only to carry the code and
        // body to PackReportFields.
        MakeRankingRow(0, row, rows[i].code, rows[i].slot.data());
        StoreUnaligned(out, rows[i].code);
        PackReportFields(out + 8, row, rows[i].slot.data() + kSlotCommonOffset, first, second);
    }
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}

// The body holds the selector at 0, the first position at 2, the window at 4, the direction at 6,
// the column at 8, the code count at 12, and then the codes from 16 or a block name from 20. All
// rows are collected and sorted, but only the window is sent.
void CVqDisk::AnswerRanking(const RequestHeader* request, int length) {
    if (!CheckRequest(request, 24, request->m_wType) || length < kHead + 16) return;
    const uint8_t* body = Body(request);
    const int16_t selector = LoadUnaligned<int16_t>(body);
    const int firstPosition = LoadUnaligned<int16_t>(body + 2);
    int window = LoadUnaligned<int16_t>(body + 4);
    const bool descending = LoadUnaligned<int16_t>(body + 6) != 0;
    const int16_t column = LoadUnaligned<int16_t>(body + 8);
    const int codeCount = LoadUnaligned<int16_t>(body + 12);
    if (firstPosition < 0 || window < 1) return;
    if (selector == 2048 && (codeCount < 0 || kHead + 16 + 8 * codeCount > length)) return;
    char blockName[64] = {};
    if (selector == 1024) {
        if (length < kHead + 20 + 1) return;
        std::memcpy(blockName, body + 20, std::min<size_t>(sizeof blockName - 1, static_cast<size_t>(length - kHead - 20)));
    }
    std::vector<SlotRow> rows;
    if (!CollectSelectorRows(m_combinedSelectors, selector, body + 16, selector == 2048 ? codeCount : 0, blockName, rows)) return;
    if (rows.empty()) return;  // nothing to rank: no readable listed code, no stock of the kind
    if (rows.size() > 32767) rows.resize(32767);  // positions travel as 16-bit numbers
    // The window is cut at the last row: with 50 rows, first position 40 and window 20 leave 10. A
    // first position behind the last row leaves none, and nothing is sent.
    const int end = std::min(firstPosition + window, static_cast<int>(rows.size()));
    window = end - firstPosition;
    if (window <= 0 || request->m_wType != 0x0203) return;

    const int n = static_cast<int>(rows.size());
    std::vector<uint8_t> table(static_cast<size_t>(n) * kRankingRowSize);
    for (int i = 0; i < n; ++i)
        MakeRankingRow(column, table.data() + static_cast<size_t>(i) * kRankingRowSize, rows[i].code,
                       rows[i].slot.data());
    // Maps a position in the ranking to an index into rows and table, which both stay in
    // collection order.
    std::vector<int16_t> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = static_cast<int16_t>(i);
    int valued = n;  // a column without sort values keeps the market's order
    // The marker is the extreme value that sorts last in the chosen direction, so rows without a
    // value end up behind the others whether the ranking rises or falls.
    const int32_t marker = descending ? static_cast<int32_t>(0x80000000u) : 0x7FFFFFFF;
    std::vector<int32_t> keys(static_cast<size_t>(n), marker);
    if (GetQuoteSortValues(column, 0, static_cast<int16_t>(n), table.data(), keys.data(), marker)) {
        if (descending) SortKeysDescending(0, static_cast<int16_t>(n - 1), order.data(), keys.data());
        else SortKeysAscending(0, static_cast<int16_t>(n - 1), order.data(), keys.data());
        // Since the marked rows sort last, this count is also the first position without a value.
        // A value that equals the marker is counted as missing.
        valued = 0;
        for (int32_t k : keys) valued += k != marker;
    }

    const int capacity = kHead + kAnswerRecordRoom * (window + 1);
    std::vector<uint8_t> answer(static_cast<size_t>(capacity), 0);
    MakeAnswerHead(answer.data(), request);
    StoreUnaligned(answer.data() + 8, rows.front().code);
    StoreUnaligned<int16_t>(answer.data() + 16, static_cast<int16_t>(window));
    StoreUnaligned<int16_t>(answer.data() + 18, static_cast<int16_t>(n));  // entries sorted in all
    int running = 0;
    for (int position = firstPosition; position < end; ++position) {
        const int index = order[static_cast<size_t>(position)];
        const SlotRow& row = rows[static_cast<size_t>(index)];
        uint8_t* record = answer.data() + kHead + running;
        StoreUnaligned(record, row.code);
        // The table keeps only the first 112 body bytes, so the copy is cut to that; a longer body
        // has zeros behind them.
        const int bodySize = std::min(RealtimeBodySize(row.code), kRowBody);
        // Rows without a value are sent with their code only, the rest of the record staying zero.
        if (position < valued) {
            std::memcpy(record + 8, row.slot.data() + kSlotCommonOffset, kCommonRecordSize);
            std::memcpy(record + kRealtimeRecordHead, table.data() + static_cast<size_t>(index) * kRankingRowSize + 32,
                        static_cast<size_t>(std::max(bodySize, 0)));
        }
        // The step uses the uncut body size, as in AnswerQuotes, so both answers are walked the
        // same way.
        running += kRealtimeRecordHead + std::max(RealtimeBodySize(row.code), 0);
        // Stops before a record could run past the buffer. The spare room in capacity means that
        // records of up to 296 bytes all fit in the window.
        if (running > capacity - kHead - kAnswerRecordRoom) break;
    }
    // Unlike AnswerQuotes, this sends the whole buffer, so zeros may follow the last record; the
    // count at 16 tells how many records there are.
    SendAnswer(answer.data(), capacity);
}

void CVqDisk::AnswerTrendGroup(const RequestHeader* request, int length) {
    switch (request->m_wType) {
    case 0x0301: case 0x0302: case 0x0E06: case 0x0F06: AnswerMinuteTrend(request, length); break;
    case 0x0303: AnswerMinutePairs(request, length); break;
    default: break;
    }
}

// The answer is the head, the common record at 20, 112 body bytes at 44 and then, from 156, the
// first 8 bytes of each minute record: 240 minutes make 156 + 1920 = 2076 bytes.
void CVqDisk::AnswerMinuteTrend(const RequestHeader* request, int length) {
    if (!CheckRequest(request, 8, 0) || length < kHead + 8) return;
    ByteBuffer block;
    uint8_t slot[kFenSlotSize] = {};
    int n = 0;
    if (!ReadTrendBlock(request, block, slot, &n)) return;
    std::vector<uint8_t> answer(156 + static_cast<size_t>(n) * 8, 0);
    MakeAnswerHead(answer.data(), request);
    StoreUnaligned<int16_t>(answer.data() + 16, static_cast<int16_t>(n));
    std::memcpy(answer.data() + 20, slot + kSlotCommonOffset, kCommonRecordSize);
    std::memcpy(answer.data() + 44, slot + kSlotBodyOffset, kRowBody);
    for (int i = 0; i < n; ++i)
        std::memcpy(answer.data() + 156 + 8 * i, block.GetData() + kFenTickArea + kFenMinuteRecord * i, 8);
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}

// Goes the way of AnswerMinuteTrend but sends no slot data: the pairs, bytes 12 to 19 of each
// minute record, follow the head directly.
void CVqDisk::AnswerMinutePairs(const RequestHeader* request, int length) {
    if (!CheckRequest(request, 8, 0x0303) || length < kHead + 8) return;
    ByteBuffer block;
    uint8_t slot[kFenSlotSize] = {};
    int n = 0;
    if (!ReadTrendBlock(request, block, slot, &n)) return;
    std::vector<uint8_t> answer(20 + static_cast<size_t>(n) * 8, 0);
    MakeAnswerHead(answer.data(), request);
    StoreUnaligned<int16_t>(answer.data() + 16, static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i)
        std::memcpy(answer.data() + 20 + 8 * i, block.GetData() + kFenTickArea + kFenMinuteRecord * i + 12, 8);
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}

// As AnswerMinutePairs, with the 4 bytes at 20 of each minute record.
void CVqDisk::AnswerMinutePrices(const RequestHeader* request, int length) {
    if (!CheckRequest(request, 8, 0x060B) || length < kHead + 8) return;
    ByteBuffer block;
    uint8_t slot[kFenSlotSize] = {};
    int n = 0;
    if (!ReadTrendBlock(request, block, slot, &n)) return;
    std::vector<uint8_t> answer(20 + static_cast<size_t>(n) * 4, 0);
    MakeAnswerHead(answer.data(), request);
    StoreUnaligned<int16_t>(answer.data() + 16, static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i)
        std::memcpy(answer.data() + 20 + 4 * i, block.GetData() + kFenTickArea + kFenMinuteRecord * i + 20, 4);
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}

// Each output record starts with the first 8 bytes of the minute; the type decides what follows.
// Type 0x0703 adds nothing, and 0x0704 adds 4 bytes for a size of 12.
void CVqDisk::AnswerMinuteDetail(const RequestHeader* request, int length) {
    const uint16_t type = request->m_wType;
    if (type < 0x0702 || type > 0x0706) return;
    if (!CheckRequest(request, 8, 0) || length < kHead + 8) return;
    ByteBuffer block;
    uint8_t slot[kFenSlotSize] = {};
    int n = 0;
    if (!ReadTrendBlock(request, block, slot, &n)) return;
    const int size = type == 0x0703 ? 8 : type == 0x0704 ? 12 : 16;
    std::vector<uint8_t> answer(100 + static_cast<size_t>(n) * static_cast<size_t>(size), 0);
    MakeAnswerHead(answer.data(), request);
    std::memcpy(answer.data() + 16, slot + kSlotBodyOffset, 80);
    StoreUnaligned<int16_t>(answer.data() + 96, static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i) {
        const uint8_t* minute = block.GetData() + kFenTickArea + kFenMinuteRecord * i;
        uint8_t* out = answer.data() + 100 + static_cast<size_t>(i) * static_cast<size_t>(size);
        std::memcpy(out, minute, 8);
        // These two types fill 14 of their 16 bytes; the last 2 stay zero from the vector's
        // initial value.
        if (type == 0x0702 || type == 0x0705) std::memcpy(out + 8, minute + 24, 6);
        else if (type == 0x0704) std::memcpy(out + 8, minute + 32, 4);
        else if (type == 0x0706) std::memcpy(out + 8, minute + 12, 8);
    }
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}
