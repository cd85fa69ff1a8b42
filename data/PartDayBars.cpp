/*
 * Filters a list of bars in place, judging each bar's date against the stock's stored quote.
 * DropPartDayBars reads the quote slot once, takes the running day from it and the market table,
 * and puts each bar from that day on to QuoteRanToClose.
 */
#include "data/PartDayBars.h"

#include <algorithm>

#include "data/BarDates.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "data/TradingSessions.h"
#include "platform/ByteReader.h"
#include "platform/Time.h"

bool QuoteRanToClose(const uint8_t* common, int32_t date, int tradingMinutes) {
    if (!common || date <= 0 || tradingMinutes <= 0) return false;
    // A slot kept from an earlier day carries that day's time.
    const int64_t midnight = DateToTime(static_cast<uint32_t>(date));
    const int64_t time = LoadUnaligned<int32_t>(common + 20);
    if (midnight == 0 || time < midnight || time >= midnight + 86400) return false;
    return LoadUnaligned<int16_t>(common) >= tradingMinutes;
}

int32_t QuoteDay(const uint8_t* common) {
    const int32_t time = common ? LoadUnaligned<int32_t>(common + 20) : 0;
    return time > 0 ? timeutil::LocalDateNumber(time) : 0;
}

int DropPartDayBars(const StockCode& code, uint16_t kind, std::vector<BarRecord>& bars) {
    if (kind != kDataDayBars || bars.empty()) return 0;
    const MarketInfo* market = GetMarketInfoOfType(code.m_wMarket);
    if (!market) return 0;
    uint8_t slot[kFenSlotSize];
    const bool quoted = CVqDisk::ReadFenRecord(&code, slot) != 0;
    // Without a quote this stays null: the table's date alone then sets the running day, and
    // QuoteRanToClose refuses every bar from that day on.
    const uint8_t* common = quoted ? slot + kSlotCommonOffset : nullptr;
    // The table's date alone lags a login whose new table is not applied yet.
    const int32_t running = std::max<int32_t>(market->Head().m_lDate, QuoteDay(common));
    if (running <= 0) return 0;
    const int tradingMinutes = GetTradingMinutes(code.m_wMarket);
    const auto unfinished = [&](const BarRecord& bar) {
        // With running 20240105 and 240 trading minutes, a bar of 20240104 stays untested; one of
        // 20240105 goes while that day's quote shows 239 minutes and stays at 240.
        return bar.m_dwDate >= static_cast<uint32_t>(running) &&
               !QuoteRanToClose(common, static_cast<int32_t>(bar.m_dwDate), tradingMinutes);
    };
    const size_t before = bars.size();
    bars.erase(std::remove_if(bars.begin(), bars.end(), unfinished), bars.end());
    return static_cast<int>(before - bars.size());
}
