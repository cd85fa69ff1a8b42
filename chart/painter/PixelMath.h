// Conversions of computed coordinates to pixels with defined results: a
// non-finite value is no pixel at all (the caller skips the point), any
// other value is truncated toward zero and clamped to the int range.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace pixel {

inline int ClampTrunc(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// False for NaN and the infinities.
inline bool Trunc(double v, int& out) {
    if (!std::isfinite(v)) return false;
    out = ClampTrunc(v);
    return true;
}

}  // namespace pixel
