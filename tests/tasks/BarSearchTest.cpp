/*
 * Checks the two bar searches against a small array in ascending date order, with dates that hit a
 * bar, fall between bars or lie outside them, and with no bars.
 */
#include "tasks/BarSearch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BarSearch, FindsByDate) {
    std::vector<BarRecord> bars(3);
    bars[0].m_dwDate = 10;
    bars[1].m_dwDate = 20;
    bars[2].m_dwDate = 30;
    struct Case {
        int date;
        int after, before, atOrAfter;
    };
    // Past the last bar the results differ: for 35 FindBarIndex gives -1 when searching forward,
    // while FindBarAtOrAfter gives the count, 3.
    for (const Case& c : {Case{20, 1, 1, 1}, Case{15, 1, 0, 1}, Case{5, 0, -1, 0}, Case{35, -1, 2, 3}}) {
        EXPECT_EQ(FindBarIndex(c.date, bars.data(), 3, true), c.after) << c.date;
        EXPECT_EQ(FindBarIndex(c.date, bars.data(), 3, false), c.before) << c.date;
        EXPECT_EQ(FindBarAtOrAfter(c.date, bars.data(), 3), c.atOrAfter) << c.date;
    }
    EXPECT_EQ(FindBarIndex(20, nullptr, 0, true), -1);
    EXPECT_EQ(FindBarIndex(20, bars.data(), 0, false), -1);
    EXPECT_EQ(FindBarAtOrAfter(20, bars.data(), 0), -1);
}

}  // namespace
