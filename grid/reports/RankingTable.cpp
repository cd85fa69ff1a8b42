/*
 * Holds the fixed table of rankings and converts between it and the server's byte layout. A
 * request is built as a flat byte buffer; its answer carries one shared head followed by the
 * entries of each ranking in turn. SplitRankingAnswer cuts that into blocks with a head of their
 * own, which ReadRankingBlock can then decode with entry offset 24. Table index and kind bit are
 * two separate keys for the same ranking: texts go by index, wire data by kind.
 */
#include "grid/reports/RankingTable.h"

#include <algorithm>
#include <cstring>

#include "app/NumberFormat.h"

namespace {

// The order is not ascending by kind bit. FormatRankingValue switches on the position in this
// table, so moving a row also changes how its values are formatted.
constexpr RankingRow kRankings[kRankingCount] = {
    {"今日涨幅排名", 0x0001},   {"快速涨幅排名", 0x0004}, {"今日委比前几名", 0x0010},
    {"今日跌幅排名", 0x0002},   {"快速跌幅排名", 0x0008}, {"今日委比后几名", 0x0020},
    {"今日震幅排名", 0x0040},   {"今日量比排名", 0x0080}, {"今日总金额排名", 0x0100},
};

// Copies through memcpy because the offset need not be aligned for T. There is no bounds check, so
// callers must test the length first.
template <typename T>
T Read(const BYTE* bytes, int offset) {
    T value{};
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

template <typename T>
void Write(std::vector<BYTE>& bytes, int offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

int BitCount(unsigned mask) {
    int n = 0;
    for (; mask; mask &= mask - 1) ++n;
    return n;
}

}  // namespace

const RankingRow* GetRankingTable(int* count) {
    if (count) *count = kRankingCount;
    return kRankings;
}

int RankingIndexOfKind(int kind) {
    for (int i = 0; i < kRankingCount; ++i)
        if (kRankings[i].kind == kind) return i;
    return -1;
}

std::unique_ptr<RankingDescriptor> CreateRankingDescriptor(int index) {
    if (index < 0 || index >= kRankingCount) return nullptr;
    auto descriptor = std::make_unique<RankingDescriptor>();
    descriptor->title = kRankings[index].title;
    descriptor->index = index;
    descriptor->kind = static_cast<int16_t>(kRankings[index].kind);
    return descriptor;
}

std::unique_ptr<RankingDescriptor> CreateRankingDescriptorByKind(int kind) {
    return CreateRankingDescriptor(RankingIndexOfKind(kind));
}

CString FormatRankingValue(int index, LONG value) {
    switch (index) {
    case 0:
    case 3: return FormatSignedLongText(value, 0, 1000, 2, kFmtPercent | kFmtZeroPercent);
    case 7:
    case 8: return FormatSignedLongText(value, 0, 100, 2, 0);
    default: return FormatSignedLongText(value, 0, 100, 2, kFmtPercent);
    }
}

CString FastRankingTitle(int kind, int minutes) {
    if (kind != 0x0004 && kind != 0x0008) return CString();
    const bool rise = kind == 0x0004;
    if (minutes == 0) return rise ? "快速涨幅排名" : "快速跌幅排名";
    CString title;
    title.Format(rise ? "%d分钟涨幅排名" : "%d分钟跌幅排名", minutes);
    return title;
}

std::vector<BYTE> BuildRankingRequest(BYTE serial, uint32_t key, WORD market, int rowsPerRanking) {
    std::vector<BYTE> bytes(kRankingRequestSize, 0);
    // Bit 0x40 replaces the whole market value, not just that bit: 0x1341 is sent as 0x1301.
    const WORD type = (market & 0x40) ? 0x1301 : market;
    Write<WORD>(bytes, 0, kRankingRequest);
    bytes[2] = serial;
    Write<uint32_t>(bytes, 4, key);
    Write<WORD>(bytes, 8, type);
    Write<int16_t>(bytes, 16, 2);
    Write<WORD>(bytes, 20, type);
    Write<int16_t>(bytes, 22, static_cast<int16_t>(rowsPerRanking));
    Write<WORD>(bytes, 24, kAllRankings);
    return bytes;
}

int RankingRowsForHeight(int clientHeight, int rowHeight) {
    if (rowHeight <= 0) return 9;
    // The half pixel makes an exact multiple lose a row: height 200 with rows of 20 gives 9.975,
    // truncated to 9, less 1 is 8.
    const int rows = static_cast<int>((clientHeight * 1.0 - 0.5) / rowHeight) - 1;
    return rows > 0 ? rows : 9;
}

// The head is read up to byte 24 for the compact form and byte 26 for the paged one, guarded only
// by length against entryOffset, so entryOffset must be at least 24. Both checks come before the
// first write, so a refused block leaves out unchanged.
bool ReadRankingBlock(const BYTE* block, int length, int entryOffset, RankingBlock& out) {
    if (!block || length < entryOffset) return false;
    const int count = std::max<int>(0, Read<int16_t>(block, 18));
    // Dividing the room left avoids multiplying an unchecked count: 72 bytes with offset 24 leave
    // 48, enough for 3 entries.
    if (count > (length - entryOffset) / kRankingEntrySize) return false;
    out.kind = Read<WORD>(block, 16);
    out.minutes = Read<int16_t>(block, 22);
    const bool paged = entryOffset >= kPagedRankingHead;
    out.total = paged ? std::max<int>(0, Read<int16_t>(block, 20)) : count;
    out.firstRow = paged ? std::max<int>(0, Read<int16_t>(block, 24)) : 0;
    out.entries.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = block + entryOffset + i * kRankingEntrySize;
        RankingEntry& e = out.entries[static_cast<size_t>(i)];
        e.market = Read<WORD>(entry, 0);
        std::memcpy(e.code, entry + 2, sizeof e.code);
        e.price = Read<int32_t>(entry, 8);
        e.value = Read<int32_t>(entry, 12);
    }
    return true;
}

std::vector<std::vector<BYTE>> SplitRankingAnswer(const BYTE* answer, int length) {
    std::vector<std::vector<BYTE>> blocks;
    if (!answer || length < kRankingHeadSize) return blocks;
    const WORD mask = Read<WORD>(answer, 16) & kAllRankings;
    const int count = std::max<int>(0, Read<int16_t>(answer, 18));
    const int span = count * kRankingEntrySize;
    // All rankings in the mask share one count. Mask 0x0005 with 3 entries each needs 2 * 48 = 96
    // bytes after the head.
    if (static_cast<long long>(BitCount(mask)) * span > length - kRankingHeadSize) return blocks;
    int offset = kRankingHeadSize;
    for (WORD bit = 1; bit <= 0x0100; bit = static_cast<WORD>(bit << 1)) {
        if (!(mask & bit)) continue;
        // Each block starts from the whole answer head, so the remaining fields, such as the
        // minutes at offset 22, carry over. A count of 0 still yields a block, made of the head
        // alone.
        std::vector<BYTE> block(answer, answer + kRankingHeadSize);
        Write<WORD>(block, 16, bit);
        Write<int16_t>(block, 18, static_cast<int16_t>(count));
        block.insert(block.end(), answer + offset, answer + offset + span);
        blocks.push_back(std::move(block));
        offset += span;
    }
    return blocks;
}
