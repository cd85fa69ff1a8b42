// LineOrderRecord: the order a trader attaches to a price line drawn on a
// K-line chart (17516 bytes, packed, little-endian), as it is kept in the
// contract's ".exchange" file and exchanged with the trading program. Only
// the fields named here are written by this program; the rest come whole
// from the trading program and are stored and sent unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/StockCode.h"
#include "chart/pages/ExchangeMarks.h"

constexpr int32_t kLineOrderOpen = 201;
constexpr int32_t kLineOrderClose = 202;
constexpr uint32_t kOpenBlockMark = 0x410000;
constexpr uint32_t kCloseBlockMark = 0x420000;
constexpr uint32_t kCloseOrderFlag = 0x80;

#pragma pack(push, 1)
// The open- and the close-order blocks share their head: the mark word
// and, at 136, the lots.
template <size_t Size>
struct LineOrderBlock {
    uint32_t m_dwMark;
    uint8_t m_head[132];
    int32_t m_nLots;
    uint8_t m_rest[Size - 140];
};

struct LineOrderRecord {
    StockInfoRecord m_stock;        // 0: the contract (its code at 4)
    float m_fPrice;                 // 52: order price in display units
    int32_t m_nKind;                // 56: 201 open, 202 close
    int32_t m_nNumber;              // 60: from NextLineOrderNumber
    uint8_t m_reserved64[121];
    int32_t m_nPullBack;            // 185: trailing stop's pull-back points
    uint8_t m_reserved189[8];
    uint32_t m_dwCloseFlags;        // 197: 0x80 for a close order
    uint8_t m_reserved201[208];
    char m_szTradeCode[256];        // 409: "<market type in hex>.<code>"
    int32_t m_nDirection;           // 665: the dialog's first (0) or second (1) radio button
    float m_fStopLoss;              // 669: points from the price, 0 none
    float m_fTakeProfit;            // 673
    float m_fTrailing;              // 677
    int32_t m_nCloseTime;           // 681: seconds since 1970 of today's close time, 0 none
    LineOrderBlock<3015> m_open;    // 685
    LineOrderBlock<12194> m_close;  // 3700
    char m_szWindowCode[80];        // 15894: code text the trading window is found by
    uint8_t m_reserved15974[426];
    uint8_t m_orderBlock[544];      // 16400: the trading program's own block
    uint8_t m_geometry[48];         // 16944: the drawn line when saved
    int64_t m_llTime;               // 16992: 0, or the day the record is valid on
    int32_t m_nActive;              // 17000: 1 once the program accepted the order
    char m_szText[512];             // 17004: shown beside the line
};
#pragma pack(pop)

static_assert(sizeof(LineOrderRecord) == 17516);
static_assert(sizeof(LineOrderRecord) == kExchangeRecordSize);
static_assert(offsetof(LineOrderRecord, m_fPrice) == 52);
static_assert(offsetof(LineOrderRecord, m_nKind) == 56);
static_assert(offsetof(LineOrderRecord, m_nNumber) == 60);
static_assert(offsetof(LineOrderRecord, m_nPullBack) == 185);
static_assert(offsetof(LineOrderRecord, m_dwCloseFlags) == 197);
static_assert(offsetof(LineOrderRecord, m_szTradeCode) == 409);
static_assert(offsetof(LineOrderRecord, m_nDirection) == 665);
static_assert(offsetof(LineOrderRecord, m_fStopLoss) == 669);
static_assert(offsetof(LineOrderRecord, m_fTakeProfit) == 673);
static_assert(offsetof(LineOrderRecord, m_fTrailing) == 677);
static_assert(offsetof(LineOrderRecord, m_nCloseTime) == 681);
static_assert(offsetof(LineOrderRecord, m_open) == 685);
static_assert(offsetof(LineOrderRecord, m_open.m_nLots) == 821);
static_assert(offsetof(LineOrderRecord, m_close) == 3700);
static_assert(offsetof(LineOrderRecord, m_close.m_nLots) == 3836);
static_assert(offsetof(LineOrderRecord, m_szWindowCode) == 15894);
static_assert(offsetof(LineOrderRecord, m_orderBlock) == 16400);
static_assert(offsetof(LineOrderRecord, m_geometry) == 16944);
static_assert(offsetof(LineOrderRecord, m_llTime) == 16992);
static_assert(offsetof(LineOrderRecord, m_nActive) == 17000);
static_assert(offsetof(LineOrderRecord, m_szText) == 17004);

// The order form sent to the trading program: record bytes 56 to 340.
constexpr size_t kOrderFormOffset = 56;
constexpr size_t kOrderFormSize = 285;

// "起始编号" of "画线交易" in the main profile, plus one, written back and
// returned.
int NextLineOrderNumber();
// "开多" / "开空" / "平多" / "平空" for the record's kind and direction.
const char* LineOrderDirectionText(const LineOrderRecord& record);
// The lots of the record's open or close block, by its kind.
int32_t LineOrderLots(const LineOrderRecord& record);
// Writes "在 <price> 价 <direction> <lots> 手（<state>）" into the display text.
void SetLineOrderText(LineOrderRecord& record, const char* state);
