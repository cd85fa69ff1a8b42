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
// The smallest share a group keeps: a squeezed or new group never ends
// with a height that vanishes when the window grows again.
inline constexpr float kMinFigureShare = 0.03f;

// The saved text "count,share,share,...": true, with the shares of the
// groups given set, when the count equals groups and each of those shares
// is finite and at least kMinFigureShare and they sum to at most 1; false
// (shares untouched) otherwise. Shares after the groups' are not read.
bool ParseHeightRatios(std::string_view text, int groups, float* shares);
// Makes the groups' shares sum to 1 with none below kMinFigureShare (a
// share that is not a number counts as the smallest); with more groups
// than the smallest share allows, all get the same.
void NormalizeHeightRatios(int groups, float* shares);
// True when the groups' shares are numbers of at least kMinFigureShare that
// sum to at most 1.
bool HeightRatiosFit(int groups, const float* shares);

struct GroupLayoutInput {
    int top = 0;
    int height = 0;
    const float* shares = nullptr;  // kMaxFigureGroups of them
    // Current heights of the groups and of the whole column (0 when unknown);
    // with keepRatio they keep their proportions.
    std::vector<int> currentHeights;
    int columnHeight = 0;
    bool keepRatio = false;
    // The least height a group is of use at (its title and a plot), and what
    // the lowest group shown needs besides (the date axis); 0: no floor.
    int usableHeight = 0;
    int lowestExtra = 0;
};
// One band per group, top to bottom; the last one ends at top + height.
// Bands never cross or leave the column: in a column too low for them the
// lowest ones shrink to nothing (their groups stay, hidden). With a usable
// height, a column too low to give every group that much shows fewer: the
// lowest groups are hidden and the others laid out as if they were alone,
// down to the first group, which always shows.
std::vector<GroupBand> LayoutGroupBands(const GroupLayoutInput& in);
// How many groups the bands show (those before the first empty one at the
// column's bottom).
int ShownGroupCount(const std::vector<GroupBand>& bands);
