// Dates typed into the formula windows: yyyymmdd, a real calendar day.
#pragma once

#include <cstdint>

#include "platform/CString.h"

// The typed date as yyyymmdd; false for anything but eight digits naming a
// day of the calendar between 1900 and 2099.
bool ReadDate(const CString& text, int32_t& date);
