// Records that the formula data source exchanges with its host: bar
// records, the stock and bar-file requests, and the request records of the
// "Compile Data" codes. The bar, request and finance records keep the byte
// layouts of the files and packets they come from.
#pragma once

#include <cstdint>

#include "app/StockCode.h"
#include "platform/WinTypes.h"

#pragma pack(push, 1)
// One bar: prices scaled by the market's price unit; 0x7FFFFFFF = no value.
struct BarRecord {
    uint32_t m_dwDate;   // yyyymmdd, or the minute packing for minute bars
    int32_t m_nOpen;
    int32_t m_nHigh;
    int32_t m_nLow;
    int32_t m_nClose;
    int32_t m_nAmount;   // in thousands
    uint32_t m_dwVolume;
    int32_t m_nExtra;
    uint32_t m_dwFlags;
    uint32_t m_dwExtraHandle;  // handle of per-bar extra information, or 0
};
static_assert(sizeof(BarRecord) == 40);

// The 28-byte stock request: a request header followed by the stock code.
struct DataRequest {
    WORD m_wType;
    BYTE m_byIndex;
    BYTE m_byOperator;
    DWORD m_dwKey;
    StockCode m_headerCode;
    WORD m_wCount;
    WORD m_wOption;
    StockCode m_code;  // bytes 20 to 27
};
static_assert(sizeof(DataRequest) == 28);

// The 20-byte bar-file request.
struct BarFileRequest {
    WORD m_wCount;
    BYTE m_reserved1[8];
    WORD m_wBarUnit;  // 16 day bars, 48 five-minute, 192 one-minute
    StockCode m_code;
};
static_assert(sizeof(BarFileRequest) == 20);

// The stock's finance record (its first 32-bit word is 0 when empty).
struct FinanceRecord {
    BYTE m_bytes[160];
};
static_assert(sizeof(FinanceRecord) == 160);
#pragma pack(pop)

constexpr int32_t kNoBarValue = 0x7FFFFFFF;

// A bar array {records, count} as the host hands it over (not owned).
struct BarArray {
    const BarRecord* m_pBars = nullptr;
    int m_nCount = 0;
};
inline bool IsEmptyBarArray(const BarArray* bars) { return !bars || !bars->m_pBars || bars->m_nCount <= 0; }

// An ex-rights record as the host keeps it.
struct ExRightsRecord {
    BYTE m_byKind;  // only kind 1 adjusts prices
    uint32_t m_dwDate;
    float m_fMultiplier;
    float m_fAddend;
};

// Request 0x10004: the bars of a stock.
struct BarLoadRequest {
    const BarFileRequest* m_pBarRequest;
    const DataRequest* m_pStockRequest;
    const StockCode* m_pStock;
};

// Request 0x10009: is the stock in the block?
struct BlockQuery {
    const char* m_pszCode;
    const char* m_pszBlock;
    int32_t m_nOne;  // always 1
};
