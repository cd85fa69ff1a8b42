/*
 * Turns a stored day's one-minute bars into a day trend answer. BuildPastDayTrend reads the code
 * and the date from the request, copies the stock's minute and day bars under the store's lock,
 * and works out the previous close, the quote body and the points. BuildDayTrendAnswer then does
 * the byte layout alone and touches no store, so callers with points from elsewhere can share it.
 */
#include "tools/quoteserver/PastDayTrend.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "app/PacketRecords.h"
#include "data/BarRecord.h"
#include "data/DataPaths.h"
#include "tools/quoteserver/FolderStore.h"

namespace quoteserver {

namespace {

constexpr size_t kHeadSize = 20, kQuoteSize = 116, kBodySize = 112, kPointSize = 20;
constexpr size_t kCountOffset = kHeadSize + kQuoteSize;  // 136
constexpr int kMaxPoints = 0x7FFF;

template <typename Bytes, typename T>
void Put(Bytes& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// yyyymmdd of a packed minute date (yymmddhhmm, years from 1990).
int32_t DayOfMinute(uint32_t packed) {
    // 3503151030 gives 35 + 1990 = 2025 for the year and 350315 % 10000 = 0315 for month and day,
    // so 20250315.
    return static_cast<int32_t>((packed / 100000000u + 1990u) * 10000u + packed / 10000u % 10000u);
}

}  // namespace

std::string BuildPastDayTrend(const std::string& request) {
    // The body needs 12 bytes: the code at 20 and the date at 28.
    if (request.size() < kHeadSize + 12) return {};
    StockCode code;
    int32_t day = 0;
    std::memcpy(&code, request.data() + kHeadSize, sizeof code);
    std::memcpy(&day, request.data() + kHeadSize + 8, sizeof day);
    if (day < 19900101 || day > 99991231) return {};

    std::vector<BarRecord> minutes, days;
    {
        // Both lists are read under one lock, so that the minutes and the day bars come from the
        // same state of the store.
        std::lock_guard<std::recursive_mutex> guard(StoreLock());
        minutes = ReadStoredBars(code, kDataMinuteBars, 1).value_or(std::vector<BarRecord>{});
        days = ReadStoredBars(code, kDataDayBars, 1).value_or(std::vector<BarRecord>{});
    }
    std::vector<BarRecord> ofDay;
    for (const BarRecord& bar : minutes)
        if (DayOfMinute(bar.m_dwDate) == day) ofDay.push_back(bar);
    if (ofDay.empty()) return {};
    // One place is left for the open, which becomes the first point: 32766 minutes and the open
    // make 32767.
    if (ofDay.size() > static_cast<size_t>(kMaxPoints - 1)) ofDay.resize(kMaxPoints - 1);

    // The day bar gives the quote body; the one before it the previous close.
    const auto it = std::find_if(days.begin(), days.end(), [&](const BarRecord& b) { return b.m_dwDate == static_cast<uint32_t>(day); });
    BarRecord dayBar{};
    // Without an earlier day bar the day's own open stands in for the previous close.
    int32_t prevClose = ofDay.front().m_nOpen;
    if (it != days.end()) {
        dayBar = *it;
        if (it != days.begin()) prevClose = std::prev(it)->m_nClose;
    } else {
        dayBar.m_nOpen = ofDay.front().m_nOpen;
        dayBar.m_nClose = ofDay.back().m_nClose;
        // High and low start from the open; a low left at 0 would win every std::min below.
        dayBar.m_nHigh = dayBar.m_nLow = dayBar.m_nOpen;
        for (const BarRecord& m : ofDay) {
            dayBar.m_nHigh = std::max(dayBar.m_nHigh, m.m_nHigh);
            dayBar.m_nLow = std::min(dayBar.m_nLow, m.m_nLow);
            dayBar.m_dwVolume += m.m_dwVolume;
        }
    }

    std::array<uint8_t, kBodySize> body{};
    Put(body, 0, dayBar.m_nOpen);
    Put(body, 4, dayBar.m_nHigh);
    Put(body, 8, dayBar.m_nLow);
    Put(body, 12, dayBar.m_nClose);
    // Stored volume counts hundreds of shares. 50,000,000 of them are 5,000,000,000 shares, past
    // 32 bits, so the field stays at 0xFFFFFFFF instead of wrapping.
    Put(body, 16, static_cast<uint32_t>(std::min<uint64_t>(uint64_t{dayBar.m_dwVolume} * 100, 0xFFFFFFFFu)));

    // The open, then every minute's close with the running volume in shares.
    std::vector<DayTrendPoint> points{{ofDay.front().m_nOpen, 0}};
    uint64_t volume = 0;
    for (const BarRecord& m : ofDay) {
        // The sum runs in 64 bits and is clamped per point, so the running volume never falls
        // back.
        volume += uint64_t{m.m_dwVolume} * 100;
        points.push_back({m.m_nClose, static_cast<uint32_t>(std::min<uint64_t>(volume, 0xFFFFFFFFu))});
    }
    return BuildDayTrendAnswer(request, day, prevClose, body, points);
}

std::string BuildDayTrendAnswer(const std::string& request, int32_t date, int32_t prevClose,
                                const std::array<uint8_t, kBodySize>& body, const std::vector<DayTrendPoint>& points) {
    if (request.size() < 16) return {};
    const size_t count = std::min(points.size(), static_cast<size_t>(kMaxPoints));
    // Zero-filled, which leaves the two bytes after the count and the last 8 of each point at 0.
    // Point 1 starts at 136 + 4 + 20 = 160.
    std::string answer(kCountOffset + 4 + count * kPointSize, '\0');
    std::memcpy(answer.data(), request.data(), 16);  // type, index, operator, key, code
    Put(answer, 16, date);
    Put(answer, kHeadSize, prevClose);
    std::memcpy(answer.data() + kHeadSize + 4, body.data(), body.size());
    static_assert(kHeadSize + 4 + kBodySize == kCountOffset);
    Put(answer, kCountOffset, static_cast<int16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        Put(answer, kCountOffset + 4 + i * kPointSize, points[i].price);
        Put(answer, kCountOffset + 8 + i * kPointSize, points[i].volume);
        Put(answer, kCountOffset + 12 + i * kPointSize, points[i].lead);
    }
    return answer;
}

}  // namespace quoteserver
