// Number text in the C locale whatever locale the process runs under (the
// GUI runtime switches LC_NUMERIC to the user's): '.' is the decimal point.
#pragma once

#include "platform/CString.h"

// Text to double as strtod does; 0.0 for null or no number.
double CLocaleStrtod(const char* text);
// A printf format with one double placeholder.
CString CLocaleFormat(const char* format, double value);
// The decimal point of the C locale.
char CLocaleDecimalPoint();
