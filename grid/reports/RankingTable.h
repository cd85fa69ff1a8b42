// The nine server rankings of the comprehensive ranking (今日涨幅排名 ...
// 今日总金额排名), their value texts and titles, the 36-byte request 0x0205
// and the cutting of its answer into one block per ranking. Every count
// read from an answer is checked against the received length first: an
// answer whose entries do not fit is dropped whole, and a negative count
// counts as 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CNuvGridTableSpe;

constexpr WORD kRankingRequest = 0x0205;
constexpr WORD kAllRankings = 0x01FF;
constexpr int kRankingCount = 9;
constexpr int kRankingRequestSize = 36;
constexpr int kRankingEntrySize = 16;
constexpr int kRankingHeadSize = 24;   // answer head and the compact block's head
constexpr int kPagedRankingHead = 28;  // the sort-report pages' block head

struct RankingRow {
    const char* title;
    WORD kind;
};

// One ranking a grid shows: a copy of its table row, owned by the grid.
struct RankingDescriptor {
    CString title;
    int index = -1;
    int16_t kind = 0;
    CNuvGridTableSpe* owner = nullptr;
};

// The table in its order (9 rows).
const RankingRow* GetRankingTable(int* count);
// The table index of a kind bit; -1 for none.
int RankingIndexOfKind(int kind);
// A new descriptor of the row (by index), else null; owner cleared.
std::unique_ptr<RankingDescriptor> CreateRankingDescriptor(int index);
std::unique_ptr<RankingDescriptor> CreateRankingDescriptorByKind(int kind);
// The value text of a ranking entry for the table index.
CString FormatRankingValue(int index, LONG value);
// The title of an N-minute ranking (kinds 4 and 8) for N (0: the server's
// default); empty for other kinds.
CString FastRankingTitle(int kind, int minutes);

// The 36-byte request for all nine rankings: serial, key, the market (bit
// 0x40 asks for 0x1301) and the rows per ranking.
std::vector<BYTE> BuildRankingRequest(BYTE serial, uint32_t key, WORD market, int rowsPerRanking);
// Rows per ranking for a grid client height: (height - 0.5) / row height,
// truncated, minus 1; 9 when that is not positive.
int RankingRowsForHeight(int clientHeight, int rowHeight);

// One ranking entry.
struct RankingEntry {
    WORD market = 0;
    char code[6] = {};
    LONG price = 0;
    LONG value = 0;
};

// A ranking block checked against its length: kind bit, N, the total rows
// and first row (paged form) and the entries.
struct RankingBlock {
    WORD kind = 0;
    int minutes = 0;
    int total = 0;
    int firstRow = 0;
    std::vector<RankingEntry> entries;
};
// Reads a block whose entries start at entryOffset (24 compact, 28 paged);
// false (nothing read) when the head or the entries do not fit.
bool ReadRankingBlock(const BYTE* block, int length, int entryOffset, RankingBlock& out);

// Cuts a comprehensive ranking answer into one compact block per ranking
// present (ascending kind bit): the answer's first 24 bytes with the kind
// field set to that bit, then that ranking's entries. Empty when the
// answer is shorter than its head or its entries do not fit.
std::vector<std::vector<BYTE>> SplitRankingAnswer(const BYTE* answer, int length);
