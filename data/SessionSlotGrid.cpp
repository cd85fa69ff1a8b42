/*
 * Maps a time to the end of its trading slot, and trading minutes to clock minutes. Both functions
 * copy the kind's sessions under the market lock and then work on the copy. SessionSlotEnd counts
 * the trading time passed, rounds it up to a slot and lets SessionClockMinute turn that slot's
 * last trading minute into a clock minute.
 */
#include "data/SessionSlotGrid.h"

#include <ctime>

#include "data/MarketLock.h"
#include "data/TradingSessions.h"
#include "platform/Time.h"

namespace {
// The kind's sessions up to the first unset pair; false without any.
bool Sessions(MarketType type, int16_t (&pairs)[11][2], int& count) {
    MarketReadLock lock;
    int n = 0;
    const int16_t(*table)[2] = GetSessionTable(type, &n);
    count = 0;
    if (!table) return false;
    for (int i = 0; i < n && i < 11; ++i) {
        if (table[i][0] < 0 || table[i][1] < table[i][0]) break;
        pairs[count][0] = table[i][0];
        pairs[count][1] = table[i][1];
        ++count;
    }
    return count > 0;
}
}  // namespace

int SessionClockMinute(int n, MarketType type) {
    int16_t pairs[11][2];
    int count = 0;
    if (!Sessions(type, pairs, count)) return 0;
    int result = 0;
    for (int i = 0; i < count; ++i) {
        const int length = pairs[i][1] - pairs[i][0];
        // With sessions 570-690 and 780-900, n = 120 gives 690, the first close, while n = 121
        // leaves 1 for the second session and gives 781.
        if (n >= 0 && length >= n) return pairs[i][0] + n;
        n -= length;
        result = pairs[i][1];
    }
    return result;
}

int SessionSlotEnd(MarketType type, int length, int* slotCount, int64_t reference, int64_t time, int64_t* out) {
    int16_t pairs[11][2];
    int count = 0;
    if (length <= 0 || !Sessions(type, pairs, count)) return 0;
    std::tm day{};
    if (!timeutil::ToLocal(reference > 0 ? reference : time, day)) return 0;
    const int64_t midnight = timeutil::FromLocal(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, 0, 0, 0);
    const int64_t seconds = time - midnight;
    // Trading seconds from the first open to the time.
    int64_t traded = 0;
    int total = 0;
    for (int i = 0; i < count; ++i) {
        const int64_t start = pairs[i][0] * 60LL, end = pairs[i][1] * 60LL;
        if (seconds > end) traded += end - start;
        else if (seconds > start) traded += seconds - start;
        total += pairs[i][1] - pairs[i][0];
    }
    const int slots = (total + length - 1) / length;
    if (slots <= 0) return 0;
    // Rounded up, so a time on a boundary belongs to the slot ending there: with length 5, 300
    // traded seconds give 599 / 300 = 1 and 301 give 2.
    int slot = static_cast<int>((traded + length * 60LL - 1) / (length * 60LL));
    if (slot < 1) slot = 1;
    if (slot > slots) slot = slots;
    // The day's last slot is shorter when length does not divide the total.
    int endMinute = slot * length;
    if (endMinute > total) endMinute = total;
    if (slotCount) *slotCount = slots;
    if (out) *out = midnight + SessionClockMinute(endMinute, type) * 60LL;
    return 1;
}
