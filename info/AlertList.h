// The reader of a condition-alert list: a record with the value 1 at byte
// 18, the entries' total length at byte 20 and the entries from byte 24,
// each a 32-bit kind, a 32-bit data length and the data. Kind 1 names a
// stock (code at data byte 0), a condition text (at 8), a price or profit
// text (at 104) and a value (i32 at 140); other kinds are skipped.
#pragma once

#include <vector>

#include "data/StockInfo.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

struct AlertItem {
    CString text;  // "[name]<br>条件：condition <br>现价/盈亏：price "
    StockInfo stock{};
    int32_t value = 0;
};

// Appends an item for each kind-1 entry whose stock the market tables know
// and returns the items' count. A list whose head is not 1 or whose total
// is not positive adds nothing and gives 0; entries reaching past the total
// or past the record's length end the reading.
int ParseAlertList(const BYTE* list, int length, std::vector<AlertItem>& items);
