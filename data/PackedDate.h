// Packed date numbers of the local data files and their calendar times
// (seconds since 1970, local time zone). Three forms, told apart by the
// number of decimal digits:
//   up to 8 digits, number / 10000 >= 1900: yyyymmdd, at 00:00
//   up to 8 digits, number / 10000 <  1900: MMDDhhmm of the current year
//   9 or more digits: (year - 1990) * 10^8 + MMDDhhmm
// The number is unsigned 32-bit, so minute dates after 2011 still read.
// Days past the month's end roll over (April 31 is May 1); daylight saving
// is taken as off.
#pragma once

#include <cstdint>

// The time of a packed date, or -1 when a field is out of range.
int64_t PackedDateToTime(uint32_t packed);
// PackedDateToTime when that gives a time after 1973-03-03 09:46:39 UTC
// (above 99999999 seconds), otherwise the current time (injectable clock).
int64_t PackedDateToTimeOrNow(uint32_t packed);
