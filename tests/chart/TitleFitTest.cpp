// A title line gives up its parameters, then superfluous digits, then its
// last items, and shows every item it keeps whole.
#include <gtest/gtest.h>

#include "chart/painter/TitleFit.h"

namespace {

// Three items of label 30 and value 50 (compact 30), gap 8: 256 wide in
// full, 196 compact; the parameters 40.
const std::vector<TitleItemWidth> kThree{{30, 50, 30}, {30, 50, 30}, {30, 50, 30}};

TEST(TitleFit, GivesUpParametersThenDigitsThenTheLastItems) {
    struct Case {
        const char* name;
        int room;
        TitleFit expected;
    };
    const Case cases[] = {
        {"everything", 296, {true, false, 3}},
        {"no parameters", 295, {false, false, 3}},
        {"full values exactly", 256, {false, false, 3}},
        {"compact values", 255, {false, true, 3}},
        {"compact exactly", 196, {false, true, 3}},
        {"two compact items", 195, {false, true, 2}},
        {"one compact item", 60, {false, true, 1}},
        {"a label alone never", 59, {false, true, 0}},
        {"no room", -5, {false, true, 0}},
    };
    for (const Case& c : cases) {
        const TitleFit fit = FitTitle(c.room, 40, kThree, 8);
        EXPECT_EQ(c.expected.parameters, fit.parameters) << c.name;
        EXPECT_EQ(c.expected.compact, fit.compact) << c.name;
        EXPECT_EQ(c.expected.items, fit.items) << c.name;
    }
    const TitleFit empty = FitTitle(0, 0, {}, 8);
    EXPECT_TRUE(empty.parameters);
    EXPECT_EQ(0u, empty.items);
}

TEST(TitleFit, CompactValuesKeepFourSignificantDigits) {
    struct Case {
        double value;
        int decimals;
        int expected;
    };
    const Case cases[] = {
        {24.04, 2, 2},   {0.57, 2, 2},     {-0.57, 3, 3},  {123.45, 2, 1}, {1234.56, 2, 0},
        {10025.0, 2, 0}, {-10025.0, 2, 0}, {9.999, 3, 3},  {5.5, 0, 0},    {3.0, -2, 0},
        {1e300, 2, 0},   {-1e300, 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, CompactDecimals(c.value, c.decimals)) << c.value;
}

}  // namespace
