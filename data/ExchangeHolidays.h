// The weekdays the Shanghai and Shenzhen exchanges stay closed, as far as
// the program's table reaches.
#pragma once

#include <cstdint>

// A weekday the exchanges stay closed (New Year, Spring Festival ...), from
// a table of the years the demo folder covers; false for any day outside it.
bool IsExchangeHoliday(int32_t date);
