// Truncation of doubles to integers with defined results. A plain cast of
// NaN, an infinity or an out-of-range value is undefined in C++; these give
// what the x86 conversion instructions give: the "integer indefinite" value
// (INT_MIN / INT64_MIN) for anything that does not fit.
#pragma once

#include <cstdint>
#include <limits>

inline int32_t TruncateToInt32(double v) {
    // Comparisons with NaN are false, so NaN falls through to the minimum.
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);
    return std::numeric_limits<int32_t>::min();
}

inline int64_t TruncateToInt64(double v) {
    if (v >= -9223372036854775808.0 && v < 9223372036854775808.0) return static_cast<int64_t>(v);
    return std::numeric_limits<int64_t>::min();
}
