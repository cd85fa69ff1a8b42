// BarRecord: the 40-byte record of the local bar files and of bar arrays in
// memory; BarRequest: the 24-byte body of a bar request; BarArray: an array
// of bars, owned or borrowed.
//
// A bar file is nothing but BarRecords, oldest first, with no head. The last
// two fields of a stored record are not to be trusted: the flags word is
// kept as stored, but the extra-information slot holds a handle that only
// means something inside the process that made it, so bars read from a file
// always get slot 0.
#pragma once

#include <cstdint>
#include <vector>

#include "app/StockCode.h"

#pragma pack(push, 1)
// Prices scaled by the market's price unit; 0x7FFFFFFF = no value.
struct BarRecord {
    uint32_t m_dwDate;   // yyyymmdd, or the packed minute date for minute bars
    int32_t m_nOpen;
    int32_t m_nHigh;
    int32_t m_nLow;
    int32_t m_nClose;
    int32_t m_nAmount;   // in thousands
    uint32_t m_dwVolume;
    int32_t m_nExtra;
    uint32_t m_dwFlags;        // 0x80: the bar carries extra information
    uint32_t m_dwExtraHandle;  // handle of the bar's information chain, or 0
};
static_assert(sizeof(BarRecord) == 40);

// The first 20 bytes of a bar request body: what the formula data source
// keeps of a request.
struct BarRequestHead {
    int16_t m_nPeriod;     // units per bar (days, five minutes ...); 7 week, 30 month for days
    uint16_t m_wSkip;      // most recent records to leave out
    int32_t m_lReserved;   // not read by the store
    uint16_t m_wCount;     // records wanted
    int16_t m_nKind;       // DataKind: 0x10 day, 0x30 five-minute, 0xC0 one-minute bars
    StockCode m_code;
};
static_assert(sizeof(BarRequestHead) == 20);

struct BarRequest : BarRequestHead {
    uint32_t m_dwReserved;  // not read by the store
};
static_assert(sizeof(BarRequest) == 24);
#pragma pack(pop)

constexpr int32_t kNoBarValue = 0x7FFFFFFF;
constexpr uint32_t kBarFlagExtraInfo = 0x80;

// A bar array {records, count}: either borrowed from its giver or, after
// Resize, records of its own. Resizing discards the old contents.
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
    // Shortens the owned records to count (no allocation).
    void SetCount(int count) {
        if (count >= 0 && count <= static_cast<int>(m_owned.size())) m_nCount = count;
    }
    bool OwnsBars() const { return !m_owned.empty() && m_pBars == m_owned.data(); }
    BarRecord* GetOwned() { return OwnsBars() ? m_owned.data() : nullptr; }

private:
    std::vector<BarRecord> m_owned;
};
inline bool IsEmptyBarArray(const BarArray* bars) { return !bars || !bars->m_pBars || bars->m_nCount <= 0; }
