// Information-mine records on K-line bars: the information service files a
// stock's items by category, and a bar carries the mark of every category
// with an item dated after the bar before it and up to the bar itself.
#pragma once

#include <cstdint>
#include <vector>

#include "data/BarRecord.h"
#include "app/StockCode.h"
#include "platform/WinTypes.h"

// A record as the marking reads it: its time, a bar key of the page's
// period form.
struct InfoMineRecord {
    uint32_t m_dwTime = 0;
};
using InfoMineList = std::vector<InfoMineRecord>;

// The categories the K-line page marks and the bar flag of each (the last
// category's items come from its second list).
struct InfoMineCategory {
    DWORD category;
    int list;
    DWORD flag;
};
inline constexpr InfoMineCategory kInfoMineCategories[] = {
    {0x10000, 0, 0x4000}, {0x20000, 0, 0x8000}, {0x40000, 0, 0x10000}, {0x80000, 1, 0x20000}};

// The stock's list of a category for the bar period (multiple, unit); false
// when there is none. No information-mine store is kept on this side yet,
// so every stock has none.
bool FetchInfoMineList(const StockCode& code, WORD multiple, WORD unit, DWORD category, int list, InfoMineList& out);

// Each bar gets flag and 0x2000 from the first record that falls on it: a
// record later than the previous bar's key and not later than its own, or
// equal to its own (the first bar takes only records of its own key).
void MarkInfoMineBars(BarRecord* bars, int count, const InfoMineList& list, DWORD flag);
