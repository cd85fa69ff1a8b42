#include "data/PartDayBars.h"

#include <algorithm>

#include "data/BarDates.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "data/TradingSessions.h"
#include "platform/ByteReader.h"

bool QuoteRanToClose(const uint8_t* common, int32_t date, int tradingMinutes) {
    if (!common || date <= 0 || tradingMinutes <= 0) return false;
    // A slot kept from an earlier day carries that day's time.
    const int64_t midnight = DateToTime(static_cast<uint32_t>(date));
    const int64_t time = LoadUnaligned<int32_t>(common + 20);
    if (midnight == 0 || time < midnight || time >= midnight + 86400) return false;
    return LoadUnaligned<int16_t>(common) >= tradingMinutes;
}

bool DayRanToClose(const StockCode& code) {
    const MarketInfo* market = GetMarketInfoOfType(code.m_wMarket);
    uint8_t slot[kFenSlotSize];
    if (!market || !CVqDisk::ReadFenRecord(&code, slot)) return false;
    return QuoteRanToClose(slot + kSlotCommonOffset, market->Head().m_lDate, GetTradingMinutes(code.m_wMarket));
}

int DropPartDayBars(const StockCode& code, uint16_t kind, std::vector<BarRecord>& bars) {
    if (kind != kDataDayBars || bars.empty()) return 0;
    const MarketInfo* market = GetMarketInfoOfType(code.m_wMarket);
    const int32_t today = market ? market->Head().m_lDate : 0;
    if (today <= 0) return 0;
    const auto isToday = [today](const BarRecord& bar) { return bar.m_dwDate == static_cast<uint32_t>(today); };
    if (std::none_of(bars.begin(), bars.end(), isToday) || DayRanToClose(code)) return 0;
    const size_t before = bars.size();
    bars.erase(std::remove_if(bars.begin(), bars.end(), isToday), bars.end());
    return static_cast<int>(before - bars.size());
}
