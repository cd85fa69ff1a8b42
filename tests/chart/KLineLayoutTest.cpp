// Heights of the K-line page's figure groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "chart/pages/KLineLayout.h"

namespace {

std::vector<GroupBand> Bands(int height, int groups, const float* shares, const std::vector<int>& current = {},
                             int column = 0, bool keep = false) {
    GroupLayoutInput in;
    in.height = height;
    in.shares = shares;
    in.currentHeights = current.empty() ? std::vector<int>(static_cast<size_t>(groups), 0) : current;
    in.columnHeight = column;
    in.keepRatio = keep;
    return LayoutGroupBands(in);
}

void ExpectBands(const std::vector<GroupBand>& got, const std::vector<GroupBand>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].top, want[i].top) << "group " << i;
        EXPECT_EQ(got[i].bottom, want[i].bottom) << "group " << i;
    }
}

TEST(KLineLayoutTest, DefaultSharesAndTheIntegerRules) {
    float shares[kMaxFigureGroups]{};
    DefaultHeightRatios(3, shares);
    EXPECT_FLOAT_EQ(shares[0], 0.6f);
    EXPECT_FLOAT_EQ(shares[1], 0.2f);
    ExpectBands(Bands(900, 3, shares), {{0, 540}, {540, 720}, {721, 900}});

    const float none[kMaxFigureGroups]{};
    ExpectBands(Bands(900, 3, none), {{0, 600}, {601, 726}, {727, 900}});
    ExpectBands(Bands(800, 2, none), {{0, 500}, {500, 800}});
    ExpectBands(Bands(800, 4, none), {{0, 500}, {501, 601}, {602, 702}, {703, 800}});
    ExpectBands(Bands(300, 1, shares), {{0, 300}});
    EXPECT_TRUE(Bands(300, 0, shares).empty());

    // Two groups by default shares: half and the rest.
    DefaultHeightRatios(2, shares);
    EXPECT_FLOAT_EQ(shares[0], 0.5f);
    ExpectBands(Bands(800, 2, shares), {{0, 400}, {400, 800}});
}

TEST(KLineLayoutTest, KeptProportionsAndManyGroups) {
    const float none[kMaxFigureGroups]{};
    // The column was 450 high with groups of 300, 100 and 50: doubled.
    ExpectBands(Bands(900, 3, none, {300, 100, 50}, 450, true), {{0, 600}, {600, 800}, {801, 900}});
    ExpectBands(Bands(800, 2, none, {200, 200}, 400, true), {{0, 400}, {400, 800}});
    // Without keepRatio the integer rules hold whatever the heights were.
    ExpectBands(Bands(900, 3, none, {300, 100, 50}, 450, false), {{0, 600}, {601, 726}, {727, 900}});

    // 36 groups ignore shares: every middle group one unit of 900 / 40.
    float shares[kMaxFigureGroups];
    DefaultHeightRatios(36, shares);
    const std::vector<GroupBand> many = Bands(900, 36, shares);
    ASSERT_EQ(many.size(), 36u);
    EXPECT_EQ(many[0].bottom, 22 * 5);
    EXPECT_EQ(many[1].top, 22 * 5 + 1);
    EXPECT_EQ(many[1].bottom - many[1].top, 22);
    EXPECT_EQ(many.back().bottom, 900);
}

TEST(KLineLayoutTest, SavedShares) {
    float shares[kMaxFigureGroups]{};
    ASSERT_TRUE(ParseHeightRatios("3,0.5,0.25,0.25", 3, shares));
    ExpectBands(Bands(800, 3, shares), {{0, 400}, {400, 600}, {601, 800}});

    // Fewer shares than groups set only those given.
    float partial[kMaxFigureGroups] = {0.1f, 0.2f, 0.3f};
    ASSERT_TRUE(ParseHeightRatios("3,0.5", 3, partial));
    EXPECT_FLOAT_EQ(partial[0], 0.5f);
    EXPECT_FLOAT_EQ(partial[1], 0.2f);

    // The page writes all 36 shares; those after its groups' are not read.
    float stored[kMaxFigureGroups]{};
    ASSERT_TRUE(ParseHeightRatios("3,0.600000,0.200000,0.200000,0.200000,0.200000,0.000000", 3, stored));
    EXPECT_FLOAT_EQ(stored[2], 0.2f);
    EXPECT_FLOAT_EQ(stored[3], 0.0f);

    // Refused texts leave the shares alone: a group of no height among them.
    for (const char* text : {"", "2,0.5,0.5", "3,0.5,-0.1,0.2", "3,nan,0.2,0.2", "3,inf,0,0", "3,0.6,0.3,0.3",
                             "3,0.6,0.4,0", "3,0.8,0.19,0.001"}) {
        float kept[kMaxFigureGroups] = {0.7f};
        EXPECT_FALSE(ParseHeightRatios(text, 3, kept)) << text;
        EXPECT_FLOAT_EQ(kept[0], 0.7f) << text;
    }
}

TEST(KLineLayoutTest, NormalisedSharesSumToOneWithNoneVanishing) {
    struct Case {
        const char* name;
        std::vector<float> shares;
    } cases[] = {
        {"over the whole, a new group as large as the main one", {0.599f, 0.199f, 0.2f, 0.599f}},
        {"a vanished group", {0.9f, 0.001f, 0.0f}},
        {"negative and not a number", {0.5f, -0.2f, std::numeric_limits<float>::quiet_NaN()}},
        {"already fitting", {0.6f, 0.2f, 0.2f}},
    };
    for (const Case& c : cases) {
        float shares[kMaxFigureGroups]{};
        std::copy(c.shares.begin(), c.shares.end(), shares);
        const int groups = static_cast<int>(c.shares.size());
        NormalizeHeightRatios(groups, shares);
        EXPECT_TRUE(HeightRatiosFit(groups, shares)) << c.name;
        EXPECT_NEAR(std::accumulate(shares, shares + groups, 0.0), 1.0, 1e-5) << c.name;
    }
    // More groups than the smallest share allows: all the same.
    float many[kMaxFigureGroups]{};
    NormalizeHeightRatios(kMaxFigureGroups, many);
    EXPECT_FLOAT_EQ(many[0], 1.0f / kMaxFigureGroups);
    EXPECT_FLOAT_EQ(many[kMaxFigureGroups - 1], 1.0f / kMaxFigureGroups);
}

TEST(KLineLayoutTest, BandsStayInsideALowColumn) {
    float shares[kMaxFigureGroups]{};
    DefaultHeightRatios(3, shares);
    const float none[kMaxFigureGroups]{};
    for (int height : {40, 3, 1, 0, -25}) {
        for (const float* s : {static_cast<const float*>(shares), none}) {
            GroupLayoutInput in;
            in.top = 20;
            in.height = height;
            in.shares = s;
            in.currentHeights = {0, 0, 0};
            const std::vector<GroupBand> bands = LayoutGroupBands(in);
            ASSERT_EQ(bands.size(), 3u) << height;
            int floor = in.top;
            for (const GroupBand& b : bands) {
                EXPECT_GE(b.top, floor) << height;
                EXPECT_GE(b.bottom, b.top) << height;
                floor = b.bottom;
            }
            EXPECT_EQ(bands.back().bottom, in.top + std::max(height, 0)) << height;
        }
    }
}

// A column too low for every group at a usable height (a title row of 18
// and a plot of two, the date axis of 24 below the lowest) shows fewer: the
// lowest groups are hidden at the column's bottom, the others laid out as if
// alone; without a usable height nothing is hidden.
TEST(KLineLayoutTest, AColumnTooLowForEveryGroupShowsFewer) {
    float shares[kMaxFigureGroups]{};
    DefaultHeightRatios(3, shares);
    struct Case {
        int height, usable;
        std::vector<GroupBand> want;
    };
    const Case cases[] = {
        {400, 54, {{0, 240}, {240, 320}, {321, 400}}},
        {390, 54, {{0, 234}, {234, 390}, {390, 390}}},  // the lowest would keep 77 of 78
        {251, 54, {{0, 150}, {150, 251}, {251, 251}}},
        {94, 54, {{0, 94}, {94, 94}, {94, 94}}},
        {30, 54, {{0, 30}, {30, 30}, {30, 30}}},  // the first group always shows
        {251, 0, {{0, 150}, {150, 200}, {201, 251}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " usable " + std::to_string(c.usable));
        GroupLayoutInput in;
        in.height = c.height;
        in.shares = shares;
        in.currentHeights = {0, 0, 0};
        in.usableHeight = c.usable;
        in.lowestExtra = 24;
        const std::vector<GroupBand> bands = LayoutGroupBands(in);
        ExpectBands(bands, c.want);
        int shown = 0;
        while (shown < 3 && c.want[static_cast<size_t>(shown)].bottom > c.want[static_cast<size_t>(shown)].top) ++shown;
        EXPECT_EQ(ShownGroupCount(bands), shown);
    }
}

}  // namespace
