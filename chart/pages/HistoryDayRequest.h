// The record with which a chart page asks for one past trading day of a
// stock (command 40003): the K-line page sends it for the bar under the
// cursor, the history-day viewer keeps a copy and steps its day.
#pragma once

#include <cstdint>

struct StockInfo;

struct HistoryDayRequest {
    static constexpr int32_t kCommand = 40003;
    int32_t command = kCommand;
    int32_t day = 0;                  // yyyymmdd
    const StockInfo* stock = nullptr;  // the code tables' record
    int32_t bar = 0;                  // the chosen bar of the sender's series
};

// The history-day viewer is a frame window: the frames install its opener,
// and a page's command 40003 goes through it. Without one nothing opens (0).
using HistoryDayOpener = int (*)(const HistoryDayRequest* request);
void SetHistoryDayOpener(HistoryDayOpener opener);
int OpenHistoryDay(const HistoryDayRequest* request);
