// Heights of the K-line page's figure groups: the shares (saved, taken from
// the current heights, or the defaults) and the bands they give.
#pragma once

#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

inline constexpr int kMaxFigureGroups = 36;

struct GroupBand {
    int top;
    int bottom;
};

// u = 1 / (groups + 2): the first share 3u for more than two groups, else 2u;
// every other share u. Nothing for 0 groups.
void DefaultHeightRatios(int groups, float* shares);
// The saved text "count,share,share,...": true, with the shares given set,
// when the count equals groups and every share is finite, not negative and
// the shares sum to at most 1; false (shares untouched) otherwise.
bool ParseHeightRatios(std::string_view text, int groups, float* shares);

struct GroupLayoutInput {
    int top = 0;
    int height = 0;
    const float* shares = nullptr;  // kMaxFigureGroups of them
    // Current heights of the groups and of the whole column (0 when unknown);
    // with keepRatio they keep their proportions.
    std::vector<int> currentHeights;
    int columnHeight = 0;
    bool keepRatio = false;
};
// One band per group, top to bottom; the last one ends at top + height.
std::vector<GroupBand> LayoutGroupBands(const GroupLayoutInput& in);
