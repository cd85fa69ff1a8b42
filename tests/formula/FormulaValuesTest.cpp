/*
 * Checks the helpers that work on formula values: choosing the first bar to compute, repairing
 * non-finite numbers, filling and searching arrays, finding records by key, copying attachments
 * and keeping compile messages per thread. The searches report failure through a marker,
 * InvalidValue for numbers and -1 for record positions. Attachments depend on a shared pair of
 * allocator functions, so tests that attach install the pair first, and the test that clears it
 * puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "app/FormulaSeries.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaValues.h"

namespace {

TEST(FormulaValuesTest, FirstBarToCompute) {
    const struct {
        int first, end, expected;
    } cases[] = {{0, 0, 7}, {0, 1000, 7}, {5, 300, 7}, {1, 300, 7}, {5, 301, 1}, {1, 301, 1}, {10, 5000, 4700}};
    // With a non-zero first bar and an end above 300 the result is the end minus 300: 5000 gives
    // 4700 and 301 gives 1. In the other rows the passed default of 7 comes back.
    for (const auto& c : cases) {
        FormulaSeries series;
        series.m_nFirst = c.first;
        series.m_nEnd = c.end;
        EXPECT_EQ(StartIndex(&series, 7), c.expected) << c.first << "," << c.end;
        EXPECT_EQ(GetCalcStartIndex(&series, 7), c.expected) << c.first << "," << c.end;
    }
    EXPECT_EQ(StartIndex(nullptr, 3), 3);
}

TEST(FormulaValuesTest, OnlyNegativeNonFiniteValuesBecomeZero) {
    const double inf = std::numeric_limits<double>::infinity();
    // volatile keeps the compiler from working out the division itself, so the NaN and its sign
    // come from the running processor.
    volatile double zero = 0.0;
    const double indefinite = zero / zero;  // what an invalid operation produces on x86
    const struct {
        double in;
        int result;
        double out;
    } cases[] = {
        {-inf, 1, 0.0}, {inf, 0, inf}, {-1.5, 0, -1.5}, {InvalidValue, 0, InvalidValue},
        {std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0), 1, 0.0},
    };
    for (const auto& c : cases) {
        FormulaNumber n(c.in);
        EXPECT_EQ(FixNotANumber(&n), c.result) << c.in;
        EXPECT_EQ(n.m_dValue, c.out) << c.in;
    }
    FormulaNumber n(indefinite);
    const int fixed = FixNotANumber(&n);
    // Whatever sign the platform gives the NaN, only a negative one is fixed.
    EXPECT_EQ(fixed, std::signbit(indefinite) ? 1 : 0);
    FormulaNumber positiveNan(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(ZeroIfNegativeNonFinite(&positiveNan), 0);
    // A NaN compares unequal even to itself, so isnan has to be used instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(positiveNan.m_dValue));
}

TEST(FormulaValuesTest, FirstValidValueAndFills) {
    FormulaNumber values[4] = {InvalidValue, InvalidValue, 3.0, 4.0};
    // The first valid number sits at index 2, so a bound of 2 in either argument stops just short
    // of it.
    EXPECT_EQ(FirstValidValue(values, 4, 4), 3.0);
    EXPECT_EQ(FirstValidValue(values, 2, 4), InvalidValue);  // the limit bounds the search
    EXPECT_EQ(FirstValidValue(values, 4, 2), InvalidValue);  // so does the count
    // Default-constructed numbers count as invalid, which is why nothing is found here.
    FormulaNumber none[2];
    EXPECT_EQ(FirstValidValue(none, 2, 2), InvalidValue);

    FillScalar(values, 3, FormulaNumber(9.0));
    EXPECT_EQ(values[2].m_dValue, 9.0);
    EXPECT_EQ(values[3].m_dValue, 4.0);
    // A count of zero and a null target are both accepted and write nothing; values[0] keeps its
    // 9.0.
    FillScalar(values, 0, FormulaNumber(1.0));
    FillScalar(nullptr, 5, FormulaNumber(1.0));
    EXPECT_EQ(values[0].m_dValue, 9.0);

    int32_t ints[3] = {1, 2, 3};
    FillInvalidInts(ints, 2);
    EXPECT_EQ(ints[1], 0x7FFFFFFF);
    EXPECT_EQ(ints[2], 3);
    float floats[2] = {1, 2};
    FillInvalidFloats(floats, 2);
    // The expected value is narrowed to float as well, because a double that float cannot hold
    // exactly would not compare equal.
    EXPECT_EQ(floats[0], static_cast<float>(InvalidValue));

    int32_t word = 0;
    SetIfZero(&word, 5);
    // The second call finds 5 in the word and leaves it alone.
    SetIfZero(&word, 6);
    EXPECT_EQ(word, 5);
}

TEST(FormulaValuesTest, ReleaseAndFillDropsAttachments) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    FormulaNumber values[2];
    values[0].Attach(nullptr)->SetText("x");
    ReleaseAndFill(values, 2, FormulaNumber(1.0));
    EXPECT_EQ(values[0].GetAttached(), nullptr);
    EXPECT_EQ(values[1].m_dValue, 1.0);
}

TEST(FormulaValuesTest, SevenValuesAndMultiPeriodRecords) {
    const struct {
        SevenValues record;
        int expected;
    } cases[] = {
        {{2, {1, 2, 0, 0, 0, 0, 0}}, 0},
        {{3, {1, 2, 0, 0, 0, 0, 0}}, 1},
        {{1, {1, -2, 0, 0, 0, 0, 0}}, 32},      // a negative value
        {{1, {1, 0.00000001f, 0, 0, 0, 0, 0}}, 32},  // below the smallest weight
        {{0, {0, 0, 0, 0, 0, 0, 0}}, 0},
    };
    // The leading number has to agree with the filled weights: 2 with weights 1 and 2 gives 0,
    // while 3 gives 1. In the two rows expecting 32 the leading 1 agrees with the one good weight,
    // so the bad weight alone causes the result.
    for (const auto& c : cases) EXPECT_EQ(CheckSevenValues(&c.record), c.expected);
    const int32_t multi[2] = {9, 0};
    const int32_t day[2] = {6, 0};
    EXPECT_TRUE(IsMultiPeriodRecord(multi));
    EXPECT_FALSE(IsMultiPeriodRecord(day));
    EXPECT_FALSE(IsMultiPeriodRecord(nullptr));
}

// Records of `size` bytes whose first field is the key.
std::vector<unsigned char> Records(const std::vector<int32_t>& keys, size_t size) {
    // The 0xEE filler makes a search that steps by the wrong record size read something other than
    // a key. Keys are written with memcpy because a 46-byte record need not start on an int32_t
    // boundary.
    std::vector<unsigned char> bytes(keys.size() * size, 0xEE);
    for (size_t i = 0; i < keys.size(); ++i) std::memcpy(&bytes[i * size], &keys[i], sizeof(int32_t));
    return bytes;
}

TEST(FormulaValuesTest, RecordSearchByKey) {
    // The keys are in ascending order, and the two searches differ in the record size they step
    // by.
    const std::vector<int32_t> keys = {20240101, 20240102, 20240105, 20240110, 20240111};
    const auto r40 = Records(keys, 40);
    const auto r46 = Records(keys, 46);
    const struct {
        int first;
        int32_t key;
        int expected;
    } cases[] = {
        {0, 20240101, 0}, {0, 20240111, 4}, {0, 20240105, 2}, {0, 20240103, -1},
        {0, 20240112, -1}, {0, 1, -1},      {5, 20240111, -1}, {3, 20240102, -1},
    };
    // The search starts at first: from 3 the key at index 1 is out of reach, and from 5 no record
    // is left.
    for (const auto& c : cases) {
        EXPECT_EQ(FindRecordByKey40(r40.data(), c.first, 5, c.key), c.expected) << c.key;
        EXPECT_EQ(FindRecordByKey46(r46.data(), c.first, 5, c.key), c.expected) << c.key;
    }
    EXPECT_EQ(FindRecordByKey40(r40.data(), 0, 0, 20240101), -1);
    EXPECT_EQ(FindRecordByKey40(nullptr, 0, 5, 20240101), -1);
}

TEST(FormulaValuesTest, DeepCopiesReachEveryLevel) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    FormulaNumber source(1.0);
    // Builds two levels, an outer attachment with two items and an inner text on the second item,
    // so that a copy sharing anything below the top would be noticed.
    FormulaValueArray* outer = source.Attach(nullptr);
    outer->m_byKind = 7;
    outer->SetText("outer");
    FormulaNumber* items = outer->AllocItems(2);
    ASSERT_NE(items, nullptr);
    items[1].m_dValue = 5.0;
    items[1].Attach(nullptr)->SetText("inner");

    FormulaNumber copy;
    copy.CopyFrom(&source);
    FormulaValueArray* copied = copy.GetAttached();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, outer);
    EXPECT_EQ(copied->m_byKind, 7);
    ASSERT_EQ(copied->m_nCount, 2);
    ASSERT_NE(copied->m_pItems, items);
    EXPECT_EQ(copied->m_pItems[1].m_dValue, 5.0);
    ASSERT_NE(copied->m_pItems[1].GetAttached(), items[1].GetAttached());
    // Writing through the copy and then reading the source proves that the inner text is not
    // shared.
    copied->m_pItems[1].GetAttached()->SetText("changed");
    EXPECT_EQ(items[1].GetText(), "inner");
    EXPECT_EQ(copy.GetText(), "outer");

    // Without a value allocator nothing is attached.
    SetValueAllocators(nullptr, nullptr);
    FormulaNumber bare;
    EXPECT_EQ(bare.Attach(nullptr), nullptr);
    // Later tests in the same process would otherwise get null from Attach.
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
}

TEST(FormulaValuesTest, CompileMessagesBelongToTheirThread) {
    ClearCompileMessages();
    AddCompileMessage(-1009, 1, 2);
    int seenByWorker = -1;
    int keptByWorker = -1;
    // The worker only records its counts in captured locals; they are read after join, so there is
    // no race. It starts with an empty list although this thread already holds a message, and its
    // own two never appear here.
    std::thread worker([&] {
        seenByWorker = GetCompileMessageCount();
        AddCompileMessage(-1003, 0, 0);
        AddCompileMessage(-1010, 0, 0);
        keptByWorker = GetCompileMessageCount();
    });
    worker.join();
    EXPECT_EQ(seenByWorker, 0);
    EXPECT_EQ(keptByWorker, 2);
    ASSERT_EQ(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1009);
    EXPECT_EQ(GetCompileMessageText(-1009), "函数不存在");
    ClearCompileMessages();
}

}  // namespace
