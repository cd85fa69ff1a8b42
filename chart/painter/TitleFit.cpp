// The fit of a title line to its pane.
#include "chart/painter/TitleFit.h"

#include <algorithm>
#include <cmath>

namespace {

// The gap stands between items only, so two labels of 20 with values of 30 and a gap of 5 take
// 105, and no items take 0.
int ItemsWidth(const std::vector<TitleItemWidth>& items, size_t count, bool compact, int gap) {
    int width = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) width += gap;
        width += items[i].label + (compact ? items[i].compactValue : items[i].value);
    }
    return width;
}

}  // namespace

TitleFit FitTitle(int room, int parameters, const std::vector<TitleItemWidth>& items, int gap) {
    const size_t all = items.size();
    if (parameters + ItemsWidth(items, all, false, gap) <= room) return {true, false, all};
    if (ItemsWidth(items, all, false, gap) <= room) return {false, false, all};
    size_t count = all;
    while (count > 0 && ItemsWidth(items, count, true, gap) > room) --count;
    return {false, true, count};
}

int CompactDecimals(double value, int decimals) {
    // A negative upper bound would break the clamp below.
    decimals = std::max(0, decimals);
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e15)) return 0;  // huge or not a number: no decimals to spare anyway
    int digits = 1;
    // 1234.56 is floored and divided down to 1.234 in three steps, so it has four digits and gets
    // no decimals.
    for (double whole = std::floor(magnitude); whole >= 10; whole /= 10) ++digits;
    return std::clamp(4 - digits, 0, decimals);
}
