/*
 * Checks how grid rows are ordered by the texts of one column, from reading a number at the front
 * of a text to moving whole rows. The small tables go through Sorted, which builds and applies an
 * order in one step. The large test keeps the steps apart, so that one order can move two parallel
 * vectors and then be inverted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "grid/GridRowSort.h"

namespace {

// The order is computed in full from the unsorted copy before ApplyRowOrder rearranges that copy.
std::vector<CString> Sorted(std::vector<CString> texts, uint32_t mask, bool ascending) {
    ApplyRowOrder(texts, OrderRowsByTexts(texts, mask, ascending));
    return texts;
}

TEST(GridRowSort, LeadingNumbersAreReadOnce) {
    // Reading stops at the first character that cannot continue a number, so "2e" gives 2 and
    // "0x10" gives 0. A value too large for a double becomes the largest finite one.
    const std::pair<const char*, double> cases[] = {
        {"12.5", 12.5},  {" -3", -3},  {"+1.25%", 1.25}, {"1e3", 1000}, {"2e", 2},   {".5", 0.5},
        {"abc", 0},      {"", 0},      {"inf", 0},       {"nan", 0},    {"0x10", 0}, {"-", 0},
        {"1e999", 1.7976931348623157e308}, {"—", 0},
    };
    for (auto [text, value] : cases) EXPECT_EQ(ReadLeadingNumber(text), value) << text;
}

TEST(GridRowSort, OrdersByTheColumnMask) {
    struct Case {
        const char* name;
        uint32_t mask;
        bool ascending;
        std::vector<CString> texts, sorted;
    };
    // Adding 0x800000 to a number mask drops the sign, so -5 counts as 5 and lands after 3. In the
    // last case "x" reads as 0 and ties with "0", while 1a and 1b both read as 1, so each pair
    // stays in input order.
    const Case cases[] = {
        {"numbers ascending", 0x20000, true, {"3", "-5", "10", "2.5"}, {"-5", "2.5", "3", "10"}},
        {"numbers descending", 0x40000, false, {"3", "-5", "10", "2.5"}, {"10", "3", "2.5", "-5"}},
        {"absolute values", 0x20000 | 0x800000, true, {"-5", "3"}, {"3", "-5"}},
        {"texts fall when ascending", 0x10000, true, {"b", "a", "c"}, {"c", "b", "a"}},
        {"texts rise when descending", 0x10000, false, {"b", "a", "c"}, {"a", "b", "c"}},
        // GBK bytes compare unsigned: 中 (0xD6D0) above 浦 (0xC6D6) above A.
        {"GBK bytes", 0x80000, true, {"浦发", "中国", "A"}, {"中国", "浦发", "A"}},
        {"equal keys keep their order", 0x20000, true, {"1a", "0", "1b", "x"}, {"0", "x", "1a", "1b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Sorted(c.texts, c.mask, c.ascending), c.sorted) << c.name;
}

TEST(GridRowSort, CompareAnswersLikeTheCellComparison) {
    EXPECT_GT(CompareCellTexts("b", "a", 0), 0);
    EXPECT_EQ(CompareCellTexts("a", "a", 0), 0);
    EXPECT_EQ(CompareCellTexts("2", "1", 0x20000), -1);  // a larger number gives -1
    EXPECT_EQ(CompareCellTexts("1", "2", 0x20000), 1);
    EXPECT_EQ(CompareCellTexts("-2", "2", 0x20000 | 0x800000), 0);
}

// A large random table: the order is sorted, a permutation, and rows carry
// their other values (here a height) with them.
TEST(GridRowSort, LargeTablesSortStablyAndKeepRowsTogether) {
    std::mt19937 random(24);
    std::uniform_int_distribution<int> value(-500, 500);
    std::vector<CString> texts;
    std::vector<int> heights;
    for (int i = 0; i < 10000; ++i) {
        const int v = value(random);
        texts.push_back(CString::Formatted("%d.%02d", v, i % 100));
        heights.push_back(v * 1000 + i);
    }
    const std::vector<int> order = OrderRowsByTexts(texts, 0x40000, true);
    // Sorted, the order must read 0 to 9999, which proves that no row was lost or used twice.
    std::vector<int> seen(order);
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(seen[i], i);
    std::vector<CString> sortedTexts = texts;
    std::vector<int> sortedHeights = heights;
    ApplyRowOrder(sortedTexts, order);
    ApplyRowOrder(sortedHeights, order);
    for (size_t i = 1; i < sortedTexts.size(); ++i)
        ASSERT_LE(ReadLeadingNumber(sortedTexts[i - 1].view()), ReadLeadingNumber(sortedTexts[i].view()));
    for (size_t i = 0; i < sortedTexts.size(); ++i)
        ASSERT_EQ(sortedHeights[i], heights[static_cast<size_t>(order[i])]);
    // The order maps a new place to its old row and the inverse maps back: if order[0] is 7,
    // where[7] is 0.
    const std::vector<int> where = InvertOrder(order);
    for (int old = 0; old < 10000; ++old) ASSERT_EQ(sortedTexts[static_cast<size_t>(where[old])], texts[old]);
}

}  // namespace
