// TaskSignal: one bar on which a condition held for a stock; BarValuesRecord:
// the prices of a signal's bar as handed to a report window. Both are passed
// to windows by pointer, so their layout is fixed.
#pragma once

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct TaskSignal {
    int32_t m_nDate = 0;    // yyyymmdd (or packed minute date); -1 = any date
    int32_t m_nIndex = 0;   // bar index; -1 = any bar
    float m_fClose = 0;     // close of the bar
    float m_fValue1 = 0;    // data-field items: the field's value
    float m_fValue2 = 0;
    uint8_t m_reserved[20] = {};

    // A data-field item holds for the stock as a whole, on every date.
    bool IsWildcard() const { return m_nDate == -1 && m_nIndex == -1; }
};
static_assert(sizeof(TaskSignal) == 40);

struct BarValuesRecord {
    int32_t m_nDate = 0;
    float m_fOpen = 0;
    float m_fHigh = 0;
    float m_fLow = 0;
    float m_fClose = 0;
    float m_fAmount = 0;  // wildcard signals: first value
    float m_fVolume = 0;  // wildcard signals: second value
    uint8_t m_gap[4] = {};
    float m_fPrevClose = 0;
    float m_fPrevHigh = 0;
    uint8_t m_tail[8] = {};
};
static_assert(sizeof(BarValuesRecord) == 48);
#pragma pack(pop)

using TaskSignalList = std::vector<TaskSignal>;

inline TaskSignal MakeSignal(int32_t date, int32_t index, float close, float value1 = 0, float value2 = 0) {
    TaskSignal s;
    s.m_nDate = date;
    s.m_nIndex = index;
    s.m_fClose = close;
    s.m_fValue1 = value1;
    s.m_fValue2 = value2;
    return s;
}

inline TaskSignal MakeWildcardSignal(float value1, float value2) { return MakeSignal(-1, -1, 0, value1, value2); }
