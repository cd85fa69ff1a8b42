/*
 * Prints a number as a sign character followed by its magnitude divided by a unit. SignedDouble
 * and SignedLong build the complete text; the public functions copy it into the caller's buffer
 * through CopyOut or return it as a CString. The two builders differ in how they treat zero and
 * whole numbers, so the choice between them shows in the output. FormatScaledQuantity works apart
 * from them: it picks a Chinese magnitude unit from the size of the value and returns the rounded
 * figure that it shows.
 */
#include "app/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Environment.h"

namespace {

// The sign tells on which side of the reference the value lies, not whether it is negative: -5
// against -10 prints "+5", and 5 against 10 prints "-5".
char SignChar(int comparison, WORD flags) {
    if (comparison > 0) return (flags & kFmtBlankPlus) ? ' ' : '+';
    if (comparison < 0) return (flags & kFmtBlankMinus) ? ' ' : '-';
    return ' ';
}

std::string EmptyResult(WORD flags) { return (flags & kFmtEmptyBlank) ? " " : GetEmptyValueText().str(); }

// Width of a zero-padded integer; kept within what printf accepts.
int PadWidth(SHORT decimals) { return decimals < 0 ? -static_cast<int>(decimals) : 0; }

// Keeps one byte for the terminator, so a text of outSize bytes or more loses its end. A null or
// zero-sized buffer is left alone.
char* CopyOut(const std::string& text, char* out, size_t outSize) {
    if (!out || outSize == 0) return out;
    size_t n = text.size() < outSize ? text.size() : outSize - 1;
    text.copy(out, n);
    out[n] = 0;
    return out;
}

// fmt must take an int (the width or precision given by '*') and then a double. A result too long
// for the buffer is printed a second time into a string of the exact size, with one more byte for
// the terminator.
std::string Formatted(const char* fmt, int arg1, double arg2) {
    char buffer[512];
    int n = std::snprintf(buffer, sizeof(buffer), fmt, arg1, arg2);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof(buffer)) return std::string(buffer, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), fmt, arg1, arg2);
    big.resize(static_cast<size_t>(n));
    return big;
}

std::string SignedDouble(double v, LONG r, LONG u, SHORT d, WORD flags) {
    if (u == 0) u = 1;
    if (v == 0 || u < 1) return EmptyResult(flags);
    std::string text(1, SignChar(v > static_cast<double>(r) ? 1 : (v < static_cast<double>(r) ? -1 : 0), flags));
    double q = std::fabs(v) / u;
    if (d < 0) {
        // The quotient truncated toward zero; printed through %f so that no
        // value is squeezed into a 32-bit integer.
        text += Formatted("%0*.0f", PadWidth(d), std::trunc(q));
    } else if (d > 0) {
        text += Formatted("%.*f", d, q);
    } else if (q != 0) {
        // A quotient below 1 still prints, as "0".
        text += Formatted("%.*f", 0, std::trunc(q));
    } else {
        text = EmptyResult(flags);
    }
    if (flags & kFmtPercent) text += '%';
    return text;
}

std::string SignedLong(LONG value, LONG r, LONG u, SHORT d, WORD flags) {
    if (u == 0) u = 1;
    // The zero flags are tried in this order, so the blank wins over " 0.00", which wins over "
    // 0.00%". They also decide the text for a negative unit.
    if (value == 0 || u < 1) {
        if (flags & kFmtEmptyBlank) return " ";
        if (flags & kFmtZeroDecimal) return " 0.00";
        if (flags & kFmtZeroPercent) return " 0.00%";
        return GetEmptyValueText().str();
    }
    std::string text(1, SignChar(value > r ? 1 : (value < r ? -1 : 0), flags));
    const int64_t magnitude = std::llabs(static_cast<int64_t>(value));  // safe for INT32_MIN
    const int64_t quotient = magnitude / u;
    if (d < 0) {
        // The whole quotient is padded with zeros: 1234 with unit 100 and decimals -6 gives 12,
        // printed as "000012".
        text += Formatted("%0*.0f", PadWidth(d), static_cast<double>(quotient));
    } else if (d > 0) {
        text += Formatted("%.*f", d, static_cast<double>(magnitude) / u);
    } else if (quotient != 0) {
        // The test uses the truncated quotient but the print rounds: 170 with unit 100 gives "2",
        // where SignedDouble gives "1". A value of 99 with that unit has quotient 0 and takes the
        // empty result below.
        text += Formatted("%.*f", 0, static_cast<double>(magnitude) / u);
    } else {
        text = EmptyResult(flags);
    }
    if (flags & kFmtPercent) text += '%';
    return text;
}

}  // namespace

char* FormatSignedDouble(double value, LONG reference, LONG unit, SHORT decimals, char* out, size_t outSize,
                         WORD flags) {
    return CopyOut(SignedDouble(value, reference, unit, decimals, flags), out, outSize);
}

char* FormatSignedLong(LONG value, LONG reference, LONG unit, SHORT decimals, char* out, size_t outSize,
                       WORD flags) {
    return CopyOut(SignedLong(value, reference, unit, decimals, flags), out, outSize);
}

// Going through double keeps values above 2147483647 positive. The two zero flags have no effect
// here, as only SignedLong reads them.
char* FormatSignedDword(DWORD value, LONG reference, LONG unit, SHORT decimals, char* out, size_t outSize,
                        WORD flags) {
    return FormatSignedDouble(static_cast<double>(value), reference, unit, decimals, out, outSize, flags);
}

char* FormatSignedValue(double value, LONG reference, LONG unit, SHORT decimals, char* out, size_t outSize,
                        WORD flags) {
    return FormatSignedDouble(value, reference, unit, decimals, out, outSize, flags);
}

CString FormatSignedDoubleText(double value, LONG reference, LONG unit, SHORT decimals, WORD flags) {
    return CString(SignedDouble(value, reference, unit, decimals, flags));
}

CString FormatSignedLongText(LONG value, LONG reference, LONG unit, SHORT decimals, WORD flags) {
    return CString(SignedLong(value, reference, unit, decimals, flags));
}

CString FormatSignedWideText(int64_t value, LONG reference, LONG unit, SHORT decimals, WORD flags) {
    if (value >= INT32_MIN && value <= INT32_MAX)
        return FormatSignedLongText(static_cast<LONG>(value), reference, unit, decimals, flags);
    return FormatSignedDoubleText(static_cast<double>(value), reference, unit, decimals, flags);
}

double FormatScaledQuantity(CString& out, float value, int unit, bool isAmount) {
    const int u = unit < 1 ? 1 : unit;
    float shown = value;
    double scale = 1;
    const char* suffix = "";  // two decimals and this unit, or a whole number when null
    if (isAmount) {
        // Amounts count thousands of yuan, so the limits are a thousandth of the unit's size,
        // divided by u: 2500000 with u = 1 reaches 100000, shows "25.00亿" and returns 2500000000.
        if (value >= static_cast<float>(100000000 / u)) {
            shown = value / static_cast<float>(100000000 / u), suffix = "千亿", scale = 100000000000.0;
        } else if (value >= static_cast<float>(100000 / u)) {
            shown = value / static_cast<float>(100000 / u), suffix = "亿", scale = 100000000.0;
        } else {
            // Brings the amount back to single thousands, ten of which make one 万; less than that
            // is shown in yuan, so 5 prints "5000.00".
            if (u > 1) shown = value * static_cast<float>(u);
            if (shown >= 10) shown /= 10, suffix = "万", scale = 10000;
            else shown *= 1000;
        }
    } else if (value >= static_cast<float>(100000000 / u)) {
        shown = value / static_cast<float>(100000000 / u), suffix = "亿", scale = 100000000.0;
    } else if (value >= static_cast<float>(10000 / u)) {
        shown = value / static_cast<float>(10000 / u), suffix = "万", scale = 10000;
    } else if (u < 2) {
        suffix = nullptr;
    } else {
        // Back to single units: 7 with u = 1000 prints "7000" without decimals.
        shown = value * static_cast<float>(u);
        if (shown >= 10000) shown /= 10000, suffix = "万", scale = 10000;
        else suffix = nullptr;
    }
    if (suffix) out.Format("%.2f%s", static_cast<double>(shown), suffix);
    else out.Format("%.f", static_cast<double>(shown));
    // Adding half a hundredth before the floor rounds to two decimals, so the result agrees with
    // the text and not with the exact input: 123456 is shown as 12.35万, and 12.3456 becomes 1235
    // hundredths, which gives 123500.
    return std::floor((static_cast<double>(shown) + 0.005) * 100 + 1e-15) * scale / 100;
}
