/*
 * Checks sorting, comparing and searching of fixed-size records in a caller's table. A
 * RecordSortSpec steers the sorts and the search with the table, the record size, the key's offset
 * and type, and an inclusive range. Each test row carries a payload worked out from its key, so a
 * sort that moved keys without the rest of the record is caught. QuickSortRecords changes the
 * range in its spec, so the range must be set again before the spec is reused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "data/RecordSort.h"

namespace {
#pragma pack(push, 1)
struct Row {
    char tag[4];
    int32_t key;
    uint32_t payload;  // follows its key through every move
};
#pragma pack(pop)

// The spec points into the vector's own buffer, so the vector must outlive it and not reallocate.
// m_lLast is a position, not a count: three rows give the range 0 to 2.
RecordSortSpec SpecOf(std::vector<Row>& rows, int16_t type = kKeyInt32) {
    RecordSortSpec spec;
    spec.m_pBase = rows.data();
    spec.m_nRecordSize = sizeof(Row);
    spec.m_nKeyOffset = offsetof(Row, key);
    spec.m_nKeyType = type;
    spec.m_lFirst = 0;
    spec.m_lLast = static_cast<int32_t>(rows.size()) - 1;
    return spec;
}

std::vector<Row> Rows(const std::vector<int32_t>& keys) {
    std::vector<Row> rows;
    for (int32_t k : keys) rows.push_back(Row{{'r'}, k, static_cast<uint32_t>(k) * 7u});
    return rows;
}

bool Sorted(const std::vector<Row>& rows, bool ascending) {
    for (size_t i = 1; i < rows.size(); ++i) {
        if (ascending ? rows[i - 1].key > rows[i].key : rows[i - 1].key < rows[i].key) return false;
    }
    // The product wraps as unsigned, so the check also holds for negative and large random keys.
    return std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.payload == static_cast<uint32_t>(r.key) * 7u; });
}
}  // namespace

TEST(RecordSortTest, EveryOrderingComesOutSortedWithWholeRecords) {
    std::mt19937 random(15);
    std::vector<std::vector<int32_t>> inputs;
    std::vector<int32_t> ascending(5000), descending(5000), randomKeys(5000), equal(300, 4), fewDistinct(2000);
    for (int i = 0; i < 5000; ++i) ascending[i] = i, descending[i] = 5000 - i, randomKeys[i] = static_cast<int32_t>(random());
    for (auto& k : fewDistinct) k = static_cast<int32_t>(random() % 5);
    // Sorted, reversed and all-equal inputs are the classic hard cases for a partitioning sort;
    // the short ones reach the smallest ranges.
    inputs = {ascending, descending, randomKeys, equal, fewDistinct, {2, 1}, {1, 2}, {3, 1, 2}};
    for (const auto& keys : inputs) {
        std::vector<Row> a = Rows(keys), d = Rows(keys), q = Rows(keys);
        RecordSortSpec sa = SpecOf(a), sd = SpecOf(d), sq = SpecOf(q);
        SortRecordsAscending(&sa);
        SortRecordsDescending(&sd);
        QuickSortRecords(&sq);
        EXPECT_TRUE(Sorted(a, true)) << keys.size();
        EXPECT_TRUE(Sorted(d, false)) << keys.size();
        EXPECT_TRUE(Sorted(q, true)) << keys.size();
    }
}

TEST(RecordSortTest, DegenerateRangesLeaveTheTableAlone) {
    std::vector<Row> rows = Rows({3, 2, 1});
    const std::vector<Row> before = rows;
    RecordSortSpec one = SpecOf(rows);
    one.m_lLast = 0;
    RecordSortSpec reversed = SpecOf(rows);
    reversed.m_lFirst = 2;
    reversed.m_lLast = 1;
    RecordSortSpec sizeless = SpecOf(rows);
    sizeless.m_nRecordSize = 0;
    // A single record, a first past the last and a record size of zero must each leave every byte
    // alone. The rows are packed, so memcmp meets no padding.
    for (RecordSortSpec* spec : {&one, &reversed, &sizeless}) {
        SortRecordsAscending(spec);
        SortRecordsDescending(spec);
        QuickSortRecords(spec);
    }
    SortRecordsAscending(nullptr);
    EXPECT_EQ(std::memcmp(rows.data(), before.data(), rows.size() * sizeof(Row)), 0);
}

TEST(RecordSortTest, KeyTypesCompareAsTheirWidthAndSign) {
    // The same four bytes are 4294967295 unsigned and -1 signed; 0x8000 below is likewise 32768 or
    // -32768.
    const uint32_t big = 0xFFFFFFFFu, one = 1;
    EXPECT_GT(CompareRecordKeys(&big, &one, kKeyUInt32), 0);
    EXPECT_LT(CompareRecordKeys(&big, &one, kKeyInt32), 0);
    const uint16_t hb = 0x8000, lb = 1;
    EXPECT_LT(CompareRecordKeys(&hb, &lb, kKeyInt16), 0);
    EXPECT_GT(CompareRecordKeys(&hb, &lb, kKeyUInt16), 0);
    const double nan = std::nan(""), zero = 0;
    // A NaN on the left compares as less than zero, while the types 0 and -9 report even unequal
    // keys as equal.
    EXPECT_EQ(CompareRecordKeys(&nan, &zero, kKeyDouble), -1);
    EXPECT_EQ(CompareRecordKeys(&big, &one, 0), 0);
    EXPECT_EQ(CompareRecordKeys(&big, &one, -9), 0);
    // Text keys stop at a zero byte inside either key; a zero first byte
    // compares the whole field.
    const char a[8] = {'6', '0', '0', '0', '0', '0', 0, 'x'}, b[8] = {'6', '0', '0', '0', '0', '0', 0, 'y'};
    EXPECT_EQ(CompareRecordKeys(a, b, 8), 0);
    const char za[4] = {0, 'a', 0, 0}, zb[4] = {0, 'b', 0, 0};
    EXPECT_LT(CompareRecordKeys(za, zb, 4), 0);
}

TEST(RecordSortTest, BinarySearchInEitherOrder) {
    std::vector<Row> rows = Rows({1, 3, 5, 5, 9});
    RecordSortSpec spec = SpecOf(rows);
    const int32_t five = 5, four = 4, nine = 9;
    const int found = BinarySearchRecords(&spec, &five, true);
    // Positions 2 and 3 both hold 5 and either is accepted, so callers must not count on getting
    // the first of equal keys.
    ASSERT_GE(found, 2);
    EXPECT_LE(found, 3);
    EXPECT_EQ(BinarySearchRecords(&spec, &four, true), -1);
    EXPECT_EQ(BinarySearchRecords(&spec, &nine, true), 4);
    EXPECT_EQ(BinarySearchRecords(&spec, nullptr, true), -1);
    // The rows are reversed in the same buffer, so the spec still points at them; only the order
    // flag has to change.
    std::reverse(rows.begin(), rows.end());
    EXPECT_EQ(BinarySearchRecords(&spec, &nine, false), 0);
    EXPECT_EQ(BinarySearchRecords(&spec, &four, false), -1);
}

TEST(RecordSortTest, QuickSortLeavesTheSpecRangeChanged) {
    std::vector<Row> rows = Rows({9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 10});
    RecordSortSpec spec = SpecOf(rows);
    QuickSortRecords(&spec);
    EXPECT_TRUE(Sorted(rows, true));
    EXPECT_FALSE(spec.m_lFirst == 0 && spec.m_lLast == 11);
}
