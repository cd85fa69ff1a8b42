/*
 * Checks integer line geometry: lines through two points, segments with a hit test, and clipping
 * to a rectangle. Results are whole numbers, so several expected values depend on truncation.
 * Queries without a single answer return false, and ClipToRect returns how many points it counted.
 */
#include <gtest/gtest.h>

#include "data/CLineEquation.h"

TEST(LineGeometryTest, HorizontalAndVerticalLines) {
    const CLineEquation flat(0, 0, 10, 0);
    int v = -1;
    EXPECT_TRUE(flat.IsHorizontal());
    // Every point of a horizontal line has the same y, so no single x can be given.
    EXPECT_FALSE(flat.GetX(3, v));
    ASSERT_TRUE(flat.GetY(5, v));
    EXPECT_EQ(v, 0);
    const CLineEquation upright(5, 0, 5, 10);
    EXPECT_TRUE(upright.IsVertical());
    // The slope of a vertical line is DBL_MAX, so test IsVertical before calculating with it.
    EXPECT_EQ(upright.GetSlope(), DBL_MAX);
    EXPECT_FALSE(upright.GetY(1, v));
    ASSERT_TRUE(upright.GetX(7, v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(upright.DistanceTo(POINT{8, 3}), 3);
    POINT p{};
    ASSERT_TRUE(upright.Intersect(CLineEquation(0, 4, 9, 4), p));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 4);
    // Parallel lines have no crossing point, whether they share slope 1 or are both vertical.
    EXPECT_FALSE(CLineEquation(0, 0, 2, 2).Intersect(CLineEquation(0, 5, 2, 7), p));
    EXPECT_FALSE(upright.Intersect(CLineEquation(1, 0, 1, 3), p));
}

TEST(LineGeometryTest, HitTestTruncatesTheDistance) {
    const CLineSegment diagonal(0, 0, 100, 100);
    struct Case {
        POINT point;
        bool hit;
    } cases[] = {
        {{50, 52}, true},   // 1.41
        {{50, 54}, true},   // 2.83
        {{50, 56}, false},  // 4.24
        {{150, 150}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(diagonal.LineHitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
    // The y range admits a point beyond the segment's end.
    EXPECT_TRUE(CLineSegment(0, 0, 100, 1).LineHitTest(POINT{150, 1}));
    EXPECT_TRUE(CLineSegment().IsNull());
}

TEST(LineGeometryTest, PointsPerpendicularsAndClipping) {
    const CLineEquation line(0, 0, 3, 4);
    // The direction (3, 4) has length 5, so distance 10 gives twice that vector.
    const POINT at = line.PointAt(10);
    EXPECT_EQ(at.x, 6);
    EXPECT_EQ(at.y, 8);
    // Here -6 + 0.5 truncates to -5, and -8 + 0.5 to -7.
    const POINT back = line.PointAt(-10);  // rounding adds 0.5 before truncating
    EXPECT_EQ(back.x, -5);
    EXPECT_EQ(back.y, -7);
    EXPECT_TRUE(CLineEquation(0, 0, 10, 0).Perpendicular().IsVertical());
    EXPECT_TRUE(CLineEquation(0, 0, 0, 10).Perpendicular().IsHorizontal());
    EXPECT_DOUBLE_EQ(line.Perpendicular().GetSlope(), -0.75);

    RECT segment{};
    EXPECT_EQ(CLineEquation(0, 0, 1, 1).ClipToRect(RECT{0, 0, 100, 100}, segment), 2);
    EXPECT_EQ(segment.left, 0);
    EXPECT_EQ(segment.right, 0);  // the corner counted from two edges
    EXPECT_EQ(CLineEquation(0, 50, 10, 50).ClipToRect(RECT{0, 0, 100, 100}, segment), 2);
    EXPECT_EQ(segment.right, 100);
    EXPECT_EQ(CLineEquation(0, 200, 10, 210).ClipToRect(RECT{0, 0, 100, 100}, segment), 0);
    // The line is y = 10 + x / 2, so it enters at (0, 10) and leaves at (100, 60). The RECT holds
    // these two end points, not a box.
    EXPECT_EQ(CLineEquation(0, 10, 10, 15).ClipToRect(RECT{0, 0, 100, 100}, segment), 2);
    EXPECT_EQ(segment.top, 10);
    EXPECT_EQ(segment.right, 100);
    EXPECT_EQ(segment.bottom, 60);
    // This line runs through two opposite corners, (0, 100) and (100, 0).
    EXPECT_EQ(CLineEquation(0, 100, 10, 90).ClipToRect(RECT{0, 0, 100, 100}, segment), 2);
}
