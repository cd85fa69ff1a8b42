// A past day's trend for the loopback quote server: a day trend request
// (0x0304, or a lead index's 0x0309) that names a date is answered from the
// stored one-minute bars of that day, in the layout of today's day trend:
// the head with the date at 16, the previous close and the day's quote body,
// the count, then the open and every minute's close with the running volume.
#pragma once

#include <string>

namespace quoteserver {

// The answer under the request's own type, or empty when the request names
// no date or the store holds no minute of that day.
std::string BuildPastDayTrend(const std::string& request);

}  // namespace quoteserver
