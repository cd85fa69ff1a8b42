/*
 * Turns figure group shares into pixel bands that fill the page's column from top to bottom.
 * Shares are read from text, defaulted, normalized or checked by functions that work on a caller's
 * array. LayoutGroupBands then computes raw bands, clamps them to the column and tests them
 * against the usable height, dropping the lowest group and starting again while they are too low.
 * ShownGroupCount reads the outcome back from the empty bands at the end.
 */
#include "chart/pages/KLineLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/NumericUtil.h"

// Fills all kMaxFigureGroups entries, whatever the group count, so the array must have that size.
// Four groups get 3/6 and three times 1/6. Two get 1/2 and 1/4, and the layout gives the last band
// what remains.
void DefaultHeightRatios(int groups, float* shares) {
    if (groups <= 0) return;
    const float unit = 1.0f / static_cast<float>(groups + 2);
    shares[0] = groups > 2 ? 3 * unit : 2 * unit;
    for (int i = 1; i < kMaxFigureGroups; ++i) shares[i] = unit;
}

namespace {

// Gives at least one item, even for empty text, so the caller may read items[0] unchecked. A comma
// at the end yields a last empty item.
std::vector<std::string> SplitAtCommas(std::string_view text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string_view::npos ? text.size() : comma;
        items.emplace_back(text.substr(start, end - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return items;
}

// (int)(height * share), defined for any share.
int ShareOf(int height, double share) { return TruncateToInt32(height * share); }

}  // namespace

bool ParseHeightRatios(std::string_view text, int groups, float* shares) {
    if (text.empty() || groups <= 0 || groups > kMaxFigureGroups) return false;
    const std::vector<std::string> items = SplitAtCommas(text);
    if (std::atoi(items[0].c_str()) != groups) return false;
    // Collected aside and copied only after the last check, so a refused text leaves the caller's
    // shares untouched.
    std::vector<float> read;
    double sum = 0;
    for (size_t j = 0; j < static_cast<size_t>(groups) && j + 1 < items.size(); ++j) {
        const double value = std::strtod(items[j + 1].c_str(), nullptr);
        // A group of no height would never be seen again.
        if (!std::isfinite(value) || value < kMinFigureShare) return false;
        sum += value;
        read.push_back(static_cast<float>(value));
    }
    // The shares are a user's text: more than the whole height is refused.
    if (sum > 1.0 + 1e-6) return false;
    for (size_t j = 0; j < read.size(); ++j) shares[j] = read[j];
    return true;
}

void NormalizeHeightRatios(int groups, float* shares) {
    if (groups <= 0 || groups > kMaxFigureGroups) return;
    // With a floor of 0.03 this starts at 34 groups, whose floors alone would need 1.02.
    if (groups * kMinFigureShare > 1.0f) {
        for (int i = 0; i < groups; ++i) shares[i] = 1.0f / static_cast<float>(groups);
        return;
    }
    // Raise the small ones to the floor, then take what is over the whole
    // from the others in proportion to what they have above the floor.
    double above = 0;
    // Shares 0.5 and 0 become 0.5 and 0.03, with 0.47 above the floor and room for 0.94, and end
    // as 0.97 and 0.03. Shares that sum to less than 1 are stretched the same way.
    for (int i = 0; i < groups; ++i) {
        if (!std::isfinite(shares[i]) || shares[i] < kMinFigureShare) shares[i] = kMinFigureShare;
        above += shares[i] - kMinFigureShare;
    }
    const double room = 1.0 - groups * static_cast<double>(kMinFigureShare);
    for (int i = 0; i < groups; ++i) {
        // When all sit at the floor there is no proportion to follow and the division would be by
        // zero, so the room is split evenly.
        const double extra = above > 0 ? (shares[i] - kMinFigureShare) * room / above : room / groups;
        shares[i] = static_cast<float>(kMinFigureShare + extra);
    }
}

bool HeightRatiosFit(int groups, const float* shares) {
    if (groups <= 0 || groups > kMaxFigureGroups) return false;
    double sum = 0;
    for (int i = 0; i < groups; ++i) {
        if (!std::isfinite(shares[i]) || shares[i] < kMinFigureShare) return false;
        sum += shares[i];
    }
    // The slack allows for shares rounded to float, whose sum can come out slightly above 1.
    return sum <= 1.0 + 1e-4;
}

namespace {

// Keeps every band inside the column and below the one above it.
void ClampBands(std::vector<GroupBand>& bands, int top, int bottom) {
    // The floor starts at top and never passes bottom, which std::clamp needs: its lower limit
    // must not exceed the upper one.
    int floor = top;
    for (GroupBand& band : bands) {
        band.top = std::clamp(band.top, floor, bottom);
        band.bottom = std::clamp(band.bottom, band.top, bottom);
        floor = band.bottom;
    }
    if (!bands.empty()) bands.back().bottom = std::max(bands.back().top, bottom);
}

std::vector<GroupBand> RawGroupBands(const GroupLayoutInput& in);

// Whether every band is at least the usable height, the lowest one with
// its extra.
bool BandsUsable(const std::vector<GroupBand>& bands, const GroupLayoutInput& in) {
    if (in.usableHeight <= 0) return true;
    for (size_t k = 0; k < bands.size(); ++k) {
        const int need = in.usableHeight + (k + 1 == bands.size() ? in.lowestExtra : 0);
        if (bands[k].bottom - bands[k].top < need) return false;
    }
    return true;
}

}  // namespace

// Each turn removes the lowest group from a copy of the input, so the rest are laid out by the
// rules for their smaller number. Hidden groups come back as empty bands at the bottom, which
// keeps band indexes equal to group indexes. The loop ends at one band at the latest.
std::vector<GroupBand> LayoutGroupBands(const GroupLayoutInput& in) {
    const int bottom = in.top + std::max(in.height, 0);
    const size_t groups = in.currentHeights.size();
    GroupLayoutInput shown = in;
    for (;;) {
        std::vector<GroupBand> bands = RawGroupBands(shown);
        ClampBands(bands, in.top, bottom);
        if (BandsUsable(bands, in) || bands.size() <= 1) {
            bands.resize(groups, GroupBand{bottom, bottom});
            return bands;
        }
        shown.currentHeights.pop_back();
    }
}

// Counts back from the end and stops at 1, so the first group counts even with no height. No bands
// give 0.
int ShownGroupCount(const std::vector<GroupBand>& bands) {
    int shown = static_cast<int>(bands.size());
    while (shown > 1 && bands[static_cast<size_t>(shown) - 1].top == bands[static_cast<size_t>(shown) - 1].bottom)
        --shown;
    return shown;
}

namespace {

std::vector<GroupBand> RawGroupBands(const GroupLayoutInput& in) {
    const int groups = static_cast<int>(in.currentHeights.size());
    std::vector<GroupBand> bands;
    if (groups == 0) return bands;
    const int h = in.height;
    const int bottom = in.top + h;
    // Shares win over current heights. A first share of 0 or less means none are set.
    const bool useShares = groups < kMaxFigureGroups && in.shares && in.shares[0] > 0;
    const bool column = in.columnHeight >= 1;
    // Scales a current height to the new column: 250 of 500 becomes 200 in a height of 400. Call
    // it only when column holds, as it divides by columnHeight.
    auto kept = [&](int k) { return ShareOf(h, static_cast<double>(in.currentHeights[k]) / in.columnHeight); };

    if (groups == 1) {
        bands.push_back({in.top, bottom});
        return bands;
    }
    if (groups == 2) {
        // The division comes first and drops the remainder: a height of 100 gives 60, not 62.
        int first = in.top + h / 8 * 5;
        if (useShares) first = in.top + ShareOf(h, in.shares[0]);
        else if (in.currentHeights[0] > 0 && column && in.keepRatio) first = in.top + kept(0);
        bands.push_back({in.top, first});
        bands.push_back({first, bottom});
        return bands;
    }
    // Three groups at height 360 have a unit of 40: the main band takes 240, the middle one 50,
    // and the last the remaining 68 after two one-pixel gaps.
    const int unit = groups == 3 ? h / (groups + 6) : h / (groups + 4);
    const int mainUnits = groups == 3 ? 6 : 5;
    for (int k = 0; k < groups; ++k) {
        const bool known = in.currentHeights[k] > 0 && column && in.keepRatio;
        GroupBand band{};
        if (k == 0) {
            band.top = in.top;
            if (useShares) band.bottom = band.top + ShareOf(h, in.shares[0]);
            else band.bottom = band.top + (known ? kept(0) : unit * mainUnits);
        } else if (k == groups - 1) {
            // The lowest band takes whatever is left, which absorbs the rounding of those above.
            band = {bands.back().bottom + 1, bottom};
        } else if (useShares) {
            band.top = bands.back().bottom;
            band.bottom = band.top + ShareOf(h, in.shares[k]);
        } else if (!known) {
            band.top = bands.back().bottom + 1;
            band.bottom = band.top + (groups == 3 ? unit + unit / 4 : unit);
        } else {
            band.top = bands.back().bottom;
            band.bottom = band.top + kept(k);
        }
        bands.push_back(band);
    }
    return bands;
}

}  // namespace
