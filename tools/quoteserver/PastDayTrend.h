// A past day's trend for the loopback quote server: a day trend request
// (0x0304, or a lead index's 0x0309) that names a date is answered from the
// stored one-minute bars of that day, in the layout of today's day trend:
// the head with the date at 16, the previous close and the day's quote body,
// the count, then the open and every minute's close with the running volume.
// The layout's builder serves today's live day as well (QuoteServer).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quoteserver {

// A point of a day trend: the price, the day's running volume (shares) and
// an index's leading change (1/10000 of the previous close; the lead value
// of a lead index's day trend).
struct DayTrendPoint {
    int32_t price = 0;
    uint32_t volume = 0;
    float lead = 0;
};

// A day trend answer under the request's type, key and code: the date at 16
// (in the count's place of other answers), the previous close, the 112-byte
// quote body, the count at 136 and 20 bytes a point (price, running volume,
// lead value, 8 zero bytes). At most 0x7FFF points are sent.
std::string BuildDayTrendAnswer(const std::string& request, int32_t date, int32_t prevClose,
                                const std::array<uint8_t, 112>& body, const std::vector<DayTrendPoint>& points);

// The answer under the request's own type, or empty when the request names
// no date or the store holds no minute of that day.
std::string BuildPastDayTrend(const std::string& request);

}  // namespace quoteserver
