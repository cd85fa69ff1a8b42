/*
 * Converts between clock times, minute indexes and date-times by walking a market kind's sessions,
 * which are stored as minutes of the day. The functions that look up a kind take the read lock
 * themselves, except GetSessionTable: it returns a pointer into the market's data, so its caller
 * has to hold the lock while using it. MakeMarketTime reads no market data and needs no lock.
 */
#include "data/TradingSessions.h"

#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "platform/Time.h"

const int16_t (*GetSessionTable(MarketType type, int* count))[2] {
    const MarketKindInfo* kind = GetKindInfo(type);
    if (count) *count = kind ? MarketKindInfo::kSessionCount : 0;
    return kind ? kind->m_sessions : nullptr;
}

int GetMinuteSlotCount(MarketType type) {
    MarketReadLock lock;
    const MarketKindInfo* kind = GetKindInfo(type);
    return kind ? kind->m_nCloseIndex + 1 : 0;
}

int GetTradingMinutes(MarketType type) {
    MarketReadLock lock;
    const MarketKindInfo* kind = GetKindInfo(type);
    return kind ? kind->m_nTradingMinutes : 0;
}

int ClockToMinuteIndex(MarketType type, int hhmm) {
    MarketReadLock lock;
    const MarketKindInfo* kind = GetKindInfo(type);
    if (!kind) return 0;
    int t = hhmm % 2459;
    // For example, 930 becomes 9 * 60 + 30 = 570.
    int m = (t / 100) * 60 + t % 100;
    int passed = 0;
    for (const auto& s : kind->m_sessions) {
        if (s[0] == -1 && s[1] == -1) continue;
        // With sessions 570-690 and 780-900, 13:30 is minute 810 and gives 120 + 810 - 780 = 150.
        // A close and the next open share one index: 690 and 780 both give 120.
        if (s[0] <= m && m <= s[1]) return passed + m - s[0];
        passed += s[1] - s[0];
    }
    return 0;
}

int MinuteIndexToClock(MarketType type, int index, int* nextDay) {
    MarketReadLock lock;
    const MarketKindInfo* kind = GetKindInfo(type);
    if (!kind) return 0;
    const auto& first = kind->m_sessions[0];
    const auto& second = kind->m_sessions[1];
    auto m = static_cast<int16_t>(first[0] + index);
    if (m <= first[1]) return m;
    // With the same sessions, index 150 gives 720, which lies past 690, and so becomes 720 - 690 +
    // 780 = 810.
    m = static_cast<int16_t>(m - first[1] + second[0]);
    if (m > second[1]) m = second[1];
    // nextDay is written only in this case, so the caller must set it to 0 beforehand.
    if (first[1] == 1440 && nextDay) *nextDay = 1;
    return m;
}

int64_t MakeMarketTime(int year, int month, int day, int hour, int minute, int second) {
    if (day < 1 || day > 31) day = 1;
    if (month < 1 || month > 12) month = 1;
    if (year < 1970 || year > 2038) {
        std::tm now{};
        timeutil::ToLocal(timeutil::NowSeconds(), now);
        year = now.tm_year + 1900;
    }
    return timeutil::FromLocal(year, month, day, hour, minute, second);
}

int MinuteIndexToDateTime(int64_t& out, MarketType type, int index, bool clamp, int seconds) {
    MarketReadLock lock;
    MarketInfo* market = GetMarketInfoOfType(type);
    const MarketKindInfo* kind = GetKindInfo(type);
    if (!market || !kind) return 0;
    // With a close index of 240, 231 and everything above become 240.
    if (clamp && index > kind->m_nCloseIndex - 10) index = kind->m_nCloseIndex;
    int passed = 0;
    for (const auto& s : kind->m_sessions) {
        int length = s[1] - s[0];
        if (s[0] == -1 && s[1] == -1) continue;
        // An index exactly on a close stays in the earlier session: 120 gives 690, not 780.
        if (passed + length >= index) {
            int minuteOfDay = s[0] + index - passed;
            int date = market->Head().m_lDate;
            out = MakeMarketTime(date / 10000, date / 100 % 100, date % 100, minuteOfDay / 60, minuteOfDay % 60,
                                 seconds);
            return 1;
        }
        passed += length;
    }
    return 0;
}
