// Records that the formula data source exchanges with its host: bar
// records, the stock and bar-file requests, and the request records of the
// "Compile Data" codes. The bar, request and finance records keep the byte
// layouts of the files and packets they come from.
#pragma once

#include <cstdint>
#include <vector>

#include "app/StockCode.h"
#include "data/ExRightsRecord.h"
#include "data/FinanceRecord.h"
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
#pragma pack(pop)

constexpr int32_t kNoBarValue = 0x7FFFFFFF;

// A bar array {records, count} as the host hands it over (not owned), or
// records of its own after Resize.
struct BarArray {
    const BarRecord* m_pBars = nullptr;
    int m_nCount = 0;

    BarArray(const BarRecord* bars = nullptr, int count = 0) : m_pBars(bars), m_nCount(count) {}
    BarArray(const BarArray& other) { *this = other; }
    BarArray& operator=(const BarArray& other) {
        if (this == &other) return *this;
        m_owned = other.m_owned;
        m_pBars = other.OwnsBars() ? m_owned.data() : other.m_pBars;
        m_nCount = other.m_nCount;
        return *this;
    }

    // A count of 0 or less frees; another count gives that many zeroed records.
    void Resize(int count) {
        m_owned.assign(count > 0 ? static_cast<size_t>(count) : 0, BarRecord{});
        m_pBars = count > 0 ? m_owned.data() : nullptr;
        m_nCount = count > 0 ? count : 0;
    }
    bool OwnsBars() const { return !m_owned.empty() && m_pBars == m_owned.data(); }
    BarRecord* GetOwned() { return OwnsBars() ? m_owned.data() : nullptr; }

private:
    std::vector<BarRecord> m_owned;
};
inline bool IsEmptyBarArray(const BarArray* bars) { return !bars || !bars->m_pBars || bars->m_nCount <= 0; }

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
