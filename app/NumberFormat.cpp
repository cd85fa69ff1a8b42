#include "app/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Environment.h"

namespace {

char SignChar(int comparison, WORD flags) {
    if (comparison > 0) return (flags & kFmtBlankPlus) ? ' ' : '+';
    if (comparison < 0) return (flags & kFmtBlankMinus) ? ' ' : '-';
    return ' ';
}

std::string EmptyResult(WORD flags) { return (flags & kFmtEmptyBlank) ? " " : GetEmptyValueText().str(); }

// Width of a zero-padded integer; kept within what printf accepts.
int PadWidth(SHORT decimals) { return decimals < 0 ? -static_cast<int>(decimals) : 0; }

char* CopyOut(const std::string& text, char* out, size_t outSize) {
    if (!out || outSize == 0) return out;
    size_t n = text.size() < outSize ? text.size() : outSize - 1;
    text.copy(out, n);
    out[n] = 0;
    return out;
}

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
        text += Formatted("%0*.0f", PadWidth(d), static_cast<double>(quotient));
    } else if (d > 0) {
        text += Formatted("%.*f", d, static_cast<double>(magnitude) / u);
    } else if (quotient != 0) {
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
