/*
 * Checks the keys by which quote rows are ranked and the two sorts that order them. Rows packs
 * test rows into the raw byte layout that GetQuoteSortValues reads, and that function turns one
 * column into an int32 key per row. The sorts then move such keys together with 16-bit row
 * indexes. The cases cover rows without a reference, products beyond int32 and percentages that
 * differ only in the last shown digit.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "data/QuoteSortValues.h"

namespace {
struct Row {
    int32_t reference, open, high, low, latest;
    uint32_t volume;
};

// The fields go to fixed offsets and the rest of each row stays zero. An offset changed here alone
// would fill the keys from the wrong bytes.
std::vector<uint8_t> Rows(const std::vector<Row>& rows) {
    std::vector<uint8_t> bytes(rows.size() * kRankingRowSize, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t* r = bytes.data() + i * kRankingRowSize;
        std::memcpy(r + 24, &rows[i].reference, 4);
        std::memcpy(r + 32, &rows[i].open, 4);
        std::memcpy(r + 36, &rows[i].high, 4);
        std::memcpy(r + 40, &rows[i].low, 4);
        std::memcpy(r + 44, &rows[i].latest, 4);
        std::memcpy(r + 48, &rows[i].volume, 4);
    }
    return bytes;
}
constexpr int32_t kDefault = 0x7FFFFFFF;
}  // namespace

TEST(QuoteSortValuesTest, ColumnsGiveTheirValues) {
    const auto rows = Rows({{10000, 9900, 11000, 9800, 10500, 5000},
                            {0, 1, 2, 3, 4, 5},                        // no reference
                            {2000000000, 1, 1, 1, 2100000000, 7}});     // high prices
    struct Case {
        int32_t column;
        std::vector<int32_t> values;
    };
    // The default marker is the int32 maximum, so a clamped key stops one below it and cannot pass
    // for a row without a value.
    const int32_t top = std::numeric_limits<int32_t>::max() - 1;
    // For row one, 10057 is (10500 - 10000) / 10000 = 50000 millionths, 10050 is 500 * 10000 and
    // 10070 is (11000 - 9800) / 10000 = 120000 millionths.
    const std::vector<Case> cases = {
        {10049, {10500, 4, 2100000000}},
        {10057, {50000, kDefault, 50000}},  // millionths of the previous close
        {10050, {5000000, kDefault, top}},  // 64-bit product clamped below the marker
        {10070, {120000, kDefault, 0}},
        {10065, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> values(3, -1);
        ASSERT_EQ(GetQuoteSortValues(c.column, 0, 3, rows.data(), values.data(), kDefault), 1) << c.column;
        EXPECT_EQ(values, c.values) << c.column;
    }
    // A column that is not answered returns 0 and leaves the buffer as it was, so the result must
    // be checked before the keys are used.
    std::vector<int32_t> untouched(3, -1);
    EXPECT_EQ(GetQuoteSortValues(10068, 0, 3, rows.data(), untouched.data(), kDefault), 0);
    EXPECT_EQ(untouched, std::vector<int32_t>(3, -1));
}

// Rows whose 涨幅% the board shows differently sort in the order of the
// shown values: +3.05 % (15.87 over 15.40) below +3.06 %, which a key in
// basis points cut towards zero made equal.
TEST(QuoteSortValuesTest, PercentKeysOrderRowsAsTheirShownValues) {
    struct Pair {
        Row lower, higher;  // shown lower, shown higher
    };
    auto quote = [](int32_t previous, int32_t latest) { return Row{previous, latest, latest, latest, latest, 1}; };
    // In basis points cut towards zero the first three pairs tie at 305, 271 and -350; in
    // millionths the first is about 30519 against 30559.
    const std::vector<Pair> pairs = {
        {quote(1540, 1587), quote(2127, 2192)},   // +3.05 %, +3.06 %
        {quote(2214, 2274), quote(1103, 1133)},   // +2.71 %, +2.72 %
        {quote(1738, 1677), quote(1741, 1680)},   // -3.51 %, -3.50 %
        {quote(100000, 100001), quote(1000, 1001)},  // +0.00 %, +0.10 %
    };
    auto shown = [](const Row& r) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", (r.latest - r.reference) * 100.0 / r.reference);
        return std::atof(text);
    };
    for (const Pair& pair : pairs) {
        ASSERT_LT(shown(pair.lower), shown(pair.higher));
        const auto rows = Rows({pair.lower, pair.higher});
        std::vector<int32_t> keys(2, 0);
        ASSERT_EQ(GetQuoteSortValues(10057, 0, 2, rows.data(), keys.data(), kDefault), 1);
        EXPECT_LT(keys[0], keys[1]) << shown(pair.lower) << " " << shown(pair.higher);
    }
}

TEST(QuoteSortValuesTest, SortsCarryTheirIndexes) {
    std::vector<int32_t> keys = {5, 1, 9, 5, 3};
    std::vector<int16_t> indexes = {0, 1, 2, 3, 4};
    // Both bounds are inclusive. Which of the indexes 0 and 3 comes first behind the equal fives
    // is left open.
    SortKeysDescending(0, 4, indexes.data(), keys.data());
    EXPECT_EQ(keys, (std::vector<int32_t>{9, 5, 5, 3, 1}));
    EXPECT_EQ(indexes[0], 2);
    EXPECT_EQ(indexes[4], 1);
    SortKeysAscending(1, 3, indexes.data(), keys.data());  // only the middle
    EXPECT_EQ(keys, (std::vector<int32_t>{9, 3, 5, 5, 1}));
    EXPECT_EQ(indexes[1], 4);
    // Already sorted input of many rows (no deep recursion).
    std::vector<int32_t> many(30000);
    std::vector<int16_t> order(30000);
    for (int i = 0; i < 30000; ++i) many[static_cast<size_t>(i)] = i, order[static_cast<size_t>(i)] = static_cast<int16_t>(i);
    SortKeysDescending(0, 29999, order.data(), many.data());
    EXPECT_EQ(many.front(), 29999);
    EXPECT_EQ(order.back(), 0);
}
