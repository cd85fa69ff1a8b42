// Signed number texts: a value printed against a reference with a leading
// sign ("+", "-" or a blank when equal), scaled by a unit, as quote tables,
// panels and charts show changes.
#pragma once

#include <cstdint>

#include <cstddef>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Flag bits of the formatters.
enum SignedFormatFlags : WORD {
    kFmtBlankPlus = 0x01,     // a blank instead of "+" above the reference
    kFmtBlankMinus = 0x02,    // a blank instead of "-" below the reference
    kFmtPercent = 0x04,       // append "%"
    kFmtEmptyBlank = 0x08,    // an empty result is " " instead of the empty-value text
    kFmtZeroDecimal = 0x10,   // (integer formatter) a zero value prints " 0.00"
    kFmtZeroPercent = 0x20,   // (integer formatter) a zero value prints " 0.00%"
};

// decimals > 0: that many decimals; 0: none; -w: the integer zero-padded to
// width w. A unit of 0 counts as 1; a unit below 1 or a value of 0 gives the
// empty result (GetEmptyValueText, " －", unless flag 8 asks for " "). The
// text is cut to outSize - 1 bytes; returns out.
char* FormatSignedDouble(double value, LONG reference, LONG unit, SHORT decimals, char* out, size_t outSize,
                         WORD flags);
char* FormatSignedLong(LONG value, LONG reference, LONG unit, SHORT decimals, char* out, size_t outSize,
                       WORD flags);
// Forwarders taking the value as an unsigned 32-bit integer or a double.
char* FormatSignedDword(DWORD value, LONG reference, LONG unit, SHORT decimals, char* out, size_t outSize,
                        WORD flags);
char* FormatSignedValue(double value, LONG reference, LONG unit, SHORT decimals, char* out, size_t outSize,
                        WORD flags);

// Array forms: the buffer size is taken from the array.
template <size_t N>
char* FormatSignedDouble(double value, LONG reference, LONG unit, SHORT decimals, char (&out)[N], WORD flags) {
    return FormatSignedDouble(value, reference, unit, decimals, out, N, flags);
}
template <size_t N>
char* FormatSignedLong(LONG value, LONG reference, LONG unit, SHORT decimals, char (&out)[N], WORD flags) {
    return FormatSignedLong(value, reference, unit, decimals, out, N, flags);
}
template <size_t N>
char* FormatSignedDword(DWORD value, LONG reference, LONG unit, SHORT decimals, char (&out)[N], WORD flags) {
    return FormatSignedDword(value, reference, unit, decimals, out, N, flags);
}
template <size_t N>
char* FormatSignedValue(double value, LONG reference, LONG unit, SHORT decimals, char (&out)[N], WORD flags) {
    return FormatSignedValue(value, reference, unit, decimals, out, N, flags);
}

// CString forms for new code.
CString FormatSignedDoubleText(double value, LONG reference, LONG unit, SHORT decimals, WORD flags);
CString FormatSignedLongText(LONG value, LONG reference, LONG unit, SHORT decimals, WORD flags);
// A value computed wide from answer fields (a difference of two of them):
// as FormatSignedLongText while it fits 32 bits, else the same figure
// through FormatSignedDoubleText, never a wrapped one.
CString FormatSignedWideText(int64_t value, LONG reference, LONG unit, SHORT decimals, WORD flags);

// A volume or amount shown with a Chinese magnitude unit, as the interval
// statistics print them. value counts in units of u (u = 1000: the value is
// in thousands); amounts (isAmount) are in thousands of yuan. The text gets
// "%.2f" with 千亿/亿/万 or the plain number; the result is the value shown,
// rounded to two decimals, times the unit's scale (12.35万 gives 123500).
double FormatScaledQuantity(CString& out, float value, int unit, bool isAmount);
