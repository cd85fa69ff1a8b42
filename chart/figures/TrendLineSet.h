// TrendLineSet: the extra per-slot lines an intraday price figure can draw
// instead of its own price and average lines. Each line has a fixed id
// 0..28 and a fixed line attribute (name and colour) from one program-wide
// table filled on first use. The set owns its lines and their buffers.
//
// Rules: adding an id twice keeps the first line and its data; a line
// without a buffer is skipped by ClearLines and drawn by no figure;
// CollectExtraIds never reports ids 0 ("成交价") and 1 ("成交量").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class CLineAttr;

inline constexpr int kTrendLineIdCount = 29;

struct TrendLine {
    std::vector<int32_t> data;  // the slot values; empty = not allocated
    const CLineAttr* attr = nullptr;
    bool HasData() const { return !data.empty(); }
    // n below 1 frees the buffer; the same n keeps it; else a new zeroed one.
    void Allocate(int n);
};

class TrendLineSet {
public:
    TrendLineSet();
    ~TrendLineSet();
    TrendLineSet(const TrendLineSet&) = delete;
    TrendLineSet& operator=(const TrendLineSet&) = delete;

    void AddLines(std::initializer_list<int> ids);
    int ResizeLines(int n);
    void ClearLines();
    void RemoveAllLines();
    // Deletes the line of an id; nothing when the set does not hold it.
    void RemoveLine(int id);
    int CollectExtraIds(int16_t* out, int max) const;
    void SetSelectedIds(int16_t a, int16_t b, int16_t c, int16_t d);
    void GetSelectedIds(int16_t out[4]) const;

    TrendLine* Find(int id);
    const std::map<int16_t, std::unique_ptr<TrendLine>>& Lines() const { return m_lines; }

    // The attribute table entry of an id (null outside 0..28).
    static const CLineAttr* LineAttr(int id);

private:
    std::map<int16_t, std::unique_ptr<TrendLine>> m_lines;
    int m_nReserved = 0;
    int16_t m_selected[4] = {0, 0, 0, 0};
};
