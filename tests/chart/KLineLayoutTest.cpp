// Heights of the K-line page's figure groups.
#include <gtest/gtest.h>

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

    // Refused texts leave the shares alone.
    for (const char* text : {"", "2,0.5,0.5", "3,0.5,-0.1,0.2", "3,nan,0.2,0.2", "3,inf,0,0", "3,0.6,0.3,0.3"}) {
        float kept[kMaxFigureGroups] = {0.7f};
        EXPECT_FALSE(ParseHeightRatios(text, 3, kept)) << text;
        EXPECT_FLOAT_EQ(kept[0], 0.7f) << text;
    }
}

}  // namespace
