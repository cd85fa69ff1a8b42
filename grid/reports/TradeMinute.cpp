/*
 * Turns a minute index of the trading day into clock text. GetTradingPeriods copies what is needed
 * from a market kind's first two sessions, and FormatTradeMinute then works on that copy alone, so
 * one lookup can serve many rows.
 */
#include "grid/reports/TradeMinute.h"

#include "data/MarketHead.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"

bool GetTradingPeriods(WORD marketType, TradingPeriods& periods) {
    periods = TradingPeriods{};
    // Held until return, because the kind and market pointers are read below; only plain numbers
    // leave the function.
    MarketReadLock lock;
    const MarketKindInfo* kind = GetKindInfo(marketType);
    const MarketInfo* market = GetMarketInfoOfType(marketType);
    if (!kind || !market || market->Head().m_lDate <= 0) return false;
    periods.firstStart = kind->m_sessions[0][0];
    periods.firstLength = kind->m_sessions[0][1] - kind->m_sessions[0][0] + 1;
    periods.secondBase = kind->m_sessions[1][0] + 1;
    return true;
}

CString FormatTradeMinute(int minute, const TradingPeriods& periods) {
    // With sessions 570 to 690 and from 780, firstLength is 121 and secondBase 781: index 30
    // becomes 600, "10:00", and index 130 becomes 130 + 781 - 121 = 790, "13:10".
    int m = minute <= periods.firstLength ? minute + periods.firstStart
                                          : minute + periods.secondBase - periods.firstLength;
    if (m < 0) m = 0;
    CString text;
    // The hour wraps at 24, so a session running past midnight shows minute 1500 as "01:00".
    text.Format("%02d:%02d", m / 60 % 24, m % 60);
    return text;
}
