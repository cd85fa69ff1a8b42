// The window menu's tile: a line while each child stays usable, else a grid
// that follows the area's shape, sharing the area exactly.
#include <gtest/gtest.h>

#include "platform/ui/TileLayout.h"

namespace {

struct GridCase {
    const char* name;
    CRect area;
    int count;
    bool stacked;
    int columns, rows;
};

const GridCase kGridCases[] = {
    {"two stack in a wide area", {0, 0, 1600, 900}, 2, true, 1, 2},
    {"three stack while 240 tall", {0, 0, 1600, 760}, 3, true, 1, 3},
    {"six make three columns of two", {0, 0, 1600, 860}, 6, true, 3, 2},
    {"six at the minimum window", {0, 0, 916, 480}, 6, true, 3, 2},
    {"six in a tall area", {0, 0, 700, 1400}, 6, true, 2, 3},
    {"four make a square", {0, 0, 1200, 800}, 4, true, 2, 2},
    {"five leave a wider last row", {0, 0, 1600, 860}, 5, true, 3, 2},
    {"side by side while 320 wide", {0, 0, 1600, 860}, 4, false, 4, 1},
    {"six side by side make a grid", {0, 0, 1600, 860}, 6, false, 3, 2},
    {"one fills the area", {0, 0, 300, 200}, 1, true, 1, 1},
    {"none", {0, 0, 1600, 900}, 0, true, 0, 0},
};

TEST(TileLayout, GridFollowsTheAreaOnceALineWouldBeTooThin) {
    for (const GridCase& c : kGridCases) {
        const TileGrid grid = ChooseTileGrid(c.area, c.count, c.stacked);
        EXPECT_EQ(c.columns, grid.columns) << c.name;
        EXPECT_EQ(c.rows, grid.rows) << c.name;
    }
}

// Every cell inside the area, no two overlapping, together covering it.
TEST(TileLayout, CellsShareTheAreaExactly) {
    for (const GridCase& c : kGridCases) {
        const std::vector<CRect> rects = TileRects(c.area, c.count, c.stacked);
        ASSERT_EQ(static_cast<size_t>(c.count), rects.size()) << c.name;
        long long covered = 0;
        for (size_t i = 0; i < rects.size(); ++i) {
            CRect inside;
            EXPECT_TRUE(inside.IntersectRect(&rects[i], &c.area) && inside == rects[i]) << c.name << " cell " << i;
            covered += static_cast<long long>(rects[i].Width()) * rects[i].Height();
            for (size_t j = i + 1; j < rects.size(); ++j) {
                CRect both;
                EXPECT_FALSE(both.IntersectRect(&rects[i], &rects[j])) << c.name << " cells " << i << ", " << j;
            }
        }
        if (c.count > 0) {
            EXPECT_EQ(static_cast<long long>(c.area.Width()) * c.area.Height(), covered) << c.name;
        }
    }
}

TEST(TileLayout, TheLastLineSpreadsItsChildren) {
    // Five stacked in three columns: the second row's two children take half each.
    const std::vector<CRect> rows = TileRects({10, 20, 1610, 880}, 5, true);
    ASSERT_EQ(5u, rows.size());
    EXPECT_EQ(CRect(10, 450, 810, 880), rows[3]);
    EXPECT_EQ(CRect(810, 450, 1610, 880), rows[4]);
    // Five side by side in three columns: the last column's one child is full height.
    const std::vector<CRect> columns = TileRects({0, 0, 1500, 860}, 5, false);
    ASSERT_EQ(5u, columns.size());
    EXPECT_EQ(CRect(1000, 0, 1500, 860), columns[4]);
}

}  // namespace
