#include "app/OutputLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/NumberArrayCache.h"
#include "app/NumericUtil.h"

namespace {

class OutputLineTest : public ::testing::Test {
protected:
    void SetUp() override { SetValueAllocators(FormulaValueAlloc, FormulaValueFree); }
    void TearDown() override { SetValueAllocators(FormulaValueAlloc, FormulaValueFree); }
};

TEST_F(OutputLineTest, ReserveGrowsByAThousandAndKeepsTheArray) {
    COutputLine line;
    line.Reserve(500, 0);
    EXPECT_EQ(line.GetCapacity(), 1500);
    EXPECT_EQ(line.GetCount(), 500);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(line.GetValues()[i].m_dValue, InvalidFormulaValue);
    FormulaNumber* array = line.GetValues();
    line.Reserve(900, 500);
    EXPECT_EQ(line.GetValues(), array);
    EXPECT_EQ(line.GetCount(), 900);
    line.Reserve(0, 900);
    EXPECT_TRUE(line.HasNoValues());
    EXPECT_EQ(line.GetCapacity(), 0);
}

TEST_F(OutputLineTest, ReserveWithoutStorageLeavesAnEmptyLine) {
    COutputLine line;
    SetValueAllocators(nullptr, FormulaValueFree);
    line.Reserve(500, 0);
    EXPECT_TRUE(line.HasNoValues());
    EXPECT_EQ(line.GetCount(), 0);
    EXPECT_EQ(line.GetCapacity(), 0);
}

TEST_F(OutputLineTest, ReserveNeverLeavesACountBeyondTheArray) {
    COutputLine line;
    line.Reserve(10, 0);
    ASSERT_EQ(line.GetCapacity(), 1010);
    // A previous count that matches but exceeds the array: the array grows.
    line.Reserve(5000, 5000);
    ASSERT_GE(line.GetCapacity(), 5000);
    EXPECT_EQ(line.GetCount(), 5000);
    for (int i = 0; i < line.GetCapacity(); ++i) line.GetValues()[i] = 1.0;

    // Allocator and releaser gone: the old array is not reused for more slots.
    FormulaNumber* old = line.GetValues();
    SetValueAllocators(nullptr, nullptr);
    line.Reserve(9000, 5000);
    EXPECT_TRUE(line.HasNoValues());
    EXPECT_EQ(line.GetCount(), 0);
    EXPECT_EQ(line.GetCapacity(), 0);
    FormulaValueFree(old, kAllocNumbers);
}

TEST_F(OutputLineTest, FormatValueAcceptsOneNumericConversion) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {nullptr, 12.7, "12.700"},
        {"%d", 12.7, "12"},
        {"%.2f", 12.7, "12.70"},
        {"%5.1f%%", 12.7, " 12.7%"},
        {"Mid %.2f", 12.7, "Mid 12.70"},      // a "d" in the text is no conversion
        {"%i", 3e9, "3000000000"},            // 64-bit integer
        {"%+08.1e", 12.7, "+1.3e+01"},
        {"%d", -12.7, "-12"},
        {"%s", 12.7, "12.700"},               // refused: not a number conversion
        {"%d %d", 12.7, "12.700"},            // refused: two conversions
        {"%n", 12.7, "12.700"},
        {"%*d", 12.7, "12.700"},
        {"%ld", 12.7, "12.700"},
        {"plain", 12.7, "12.700"},
        {"%d", InvalidFormulaValue, ""},
    };
    for (const Case& c : cases) {
        COutputLine line;
        if (c.format) line.SetFormat(c.format);
        EXPECT_EQ(line.FormatValue(FormulaNumber(c.value)), c.text) << (c.format ? c.format : "(none)");
    }
}

TEST_F(OutputLineTest, FormatValueShowsAnAttachedText) {
    COutputLine line;
    FormulaNumber n(1.0);
    n.Attach(nullptr)->SetText("买入");
    EXPECT_EQ(line.FormatValue(n), "买入");
}

TEST_F(OutputLineTest, IntegerReadsAndRanges) {
    COutputLine line;
    line.Reserve(4, 0);
    line.GetValues()[1] = 12.7;
    line.GetValues()[2] = std::numeric_limits<double>::quiet_NaN();
    line.GetValues()[3] = -3.9;
    EXPECT_EQ(line.GetIntAt(0), 0);  // invalid value
    EXPECT_EQ(line.GetIntAt(1), 12);
    EXPECT_EQ(line.GetIntAt(2), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(line.GetIntAt(3), -3);

    line.ResetRange();
    EXPECT_EQ(line.m_Upper.m_dValue, InvalidFormulaValue);
    EXPECT_EQ(line.m_Lower.m_dValue, UnsetFormulaValue);
}

TEST_F(OutputLineTest, ChangePercentSkipsBothMarkers) {
    COutputLine line;
    line.Reserve(6, 0);
    const double values[] = {InvalidFormulaValue, 10.0, UnsetFormulaValue, 12.0, 9.0, InvalidFormulaValue};
    for (int i = 0; i < 6; ++i) line.GetValues()[i] = values[i];
    double high = 0, low = 0;
    ASSERT_TRUE(line.GetChangePercent(0, 6, &high, &low));
    EXPECT_DOUBLE_EQ(high, 20.0);
    EXPECT_DOUBLE_EQ(low, -10.0);
    EXPECT_FALSE(line.GetChangePercent(5, 6, &high, &low));
    line.GetValues()[1] = 0.0005;
    EXPECT_FALSE(line.GetChangePercent(0, 3, &high, &low));
}

TEST_F(OutputLineTest, ExtrasAreKeptPerCode) {
    COutputLine line;
    EXPECT_EQ(line.FindExtra(32), nullptr);
    line.SetExtraValue(32, 1.0);
    line.SetExtraValue(32, 2.0);
    line.SetExtraValue(64, 3.0);
    ASSERT_NE(line.FindExtra(32), nullptr);
    EXPECT_EQ(line.FindExtra(32)->m_dValue, 2.0);
    EXPECT_EQ(line.FindExtra(64)->m_nCode, 64);
    line.FreeExtras();
    EXPECT_EQ(line.FindExtra(64), nullptr);
}

TEST(ValueBufferTest, CreateAndResize) {
    CValueBuffer buffer;
    FormulaNumber* values = buffer.Create(10, 0, 5);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(buffer.GetCapacity(), 15);
    EXPECT_EQ(buffer.GetCount(), 10);
    values[3] = 4.0;
    // Kept values survive a growth beyond the capacity.
    values = buffer.Resize(20, 10, TRUE);
    EXPECT_EQ(buffer.GetCapacity(), 1820);
    EXPECT_EQ(values[3].m_dValue, 4.0);
    EXPECT_EQ(values[10].m_dValue, InvalidFormulaValue);
    // Not kept: every slot in use reads invalid.
    values = buffer.Resize(30, 20, FALSE);
    EXPECT_EQ(values[3].m_dValue, InvalidFormulaValue);
    EXPECT_EQ(buffer.Resize(0, 30, FALSE), nullptr);
    buffer.Free();
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.GetCapacity(), 1820);
}

TEST(ValueBufferTest, ResizeGrowsWhenThePreviousCountExceedsTheArray) {
    CValueBuffer buffer;
    buffer.Create(10, 0, 5);
    ASSERT_EQ(buffer.GetCapacity(), 15);
    FormulaNumber* values = buffer.Resize(100, 100, FALSE);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(buffer.GetCapacity(), 1900);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(values[i].m_dValue, InvalidFormulaValue);
    values[3] = 4.0;
    values = buffer.Resize(2000, 2000, TRUE);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(buffer.GetCapacity(), 3800);
    EXPECT_EQ(values[3].m_dValue, 4.0);
    EXPECT_EQ(values[1999].m_dValue, InvalidFormulaValue);
}

// A freed array of a large buffer serves the next buffer of its capacity on
// the thread: that buffer reads as a fresh one, every item without value or
// attachment, whatever the freed one held.
TEST(ValueBufferTest, AnArrayFreedAndTakenAgainReadsFresh) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    CValueBuffer first;
    FormulaNumber* values = first.Create(3000, 0, 1800);
    ASSERT_NE(values, nullptr);
    for (int i = 0; i < first.GetCapacity(); ++i) values[i] = i;
    values[7].Attach(nullptr)->SetText("kept?");
    values[4000].Attach(nullptr)->SetText("past the count");
    first.Free();
    CValueBuffer second;
    FormulaNumber* again = second.Create(3000, 0, 1800);
    ASSERT_EQ(again, values);  // the same array
    ASSERT_EQ(second.GetCapacity(), 4800);
    for (int i = 0; i < second.GetCapacity(); ++i) {
        ASSERT_EQ(again[i].m_dValue, InvalidFormulaValue) << i;
        ASSERT_EQ(again[i].GetAttached(), nullptr) << i;
    }
    // Buffers of another capacity, kept or not, work as before.
    CValueBuffer other;
    ASSERT_NE(other.Create(5000, 0, 1800), nullptr);
    EXPECT_EQ(other.GetValues()[4999].m_dValue, InvalidFormulaValue);
}

// An array for a caller that writes its first items itself: whatever it
// held before, no item keeps an attachment and those past the count read
// without value.
TEST(ValueBufferTest, AnArrayForOverwriteHasNoValuesPastTheCount) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    CValueBuffer first;
    FormulaNumber* values = first.Create(2900, 0, 1900);
    ASSERT_NE(values, nullptr);
    for (int i = 0; i < first.GetCapacity(); ++i) values[i] = i;
    values[10].Attach(nullptr)->SetText("kept?");
    values[3000].Attach(nullptr)->SetText("past the count");
    first.Free();
    CValueBuffer second;
    FormulaNumber* again = second.CreateForOverwrite(2900, 1900);
    ASSERT_EQ(again, values);  // the same array
    ASSERT_EQ(second.GetCount(), 2900);
    ASSERT_EQ(second.GetCapacity(), 4800);
    for (int i = 0; i < second.GetCapacity(); ++i) {
        ASSERT_EQ(again[i].GetAttached(), nullptr) << i;
        if (i >= 2900) {
            ASSERT_EQ(again[i].m_dValue, InvalidFormulaValue) << i;
        }
    }
}

// An allocator pair that counts the arrays it frees (new[] underneath).
int g_countedFrees = 0;
void* CountingAlloc(intptr_t parameter, int kind) { return FormulaValueAlloc(parameter, kind); }
void CountingFree(void* pointer, int kind) {
    if (kind == kAllocNumbers) ++g_countedFrees;
    FormulaValueFree(pointer, kind);
}
FormulaNumber* CountedArray(int count) { return static_cast<FormulaNumber*>(CountingAlloc(count, kAllocNumbers)); }

// Series, output lines and value buffers share one cache of freed arrays:
// an array goes only to a taker of its own allocator pair, one too large is
// freed at once, and the oldest kept one is freed by its own pair when the
// cache is full.
TEST(NumberArrayCacheTest, ArraysComeBackOnlyFromTheirOwnPair) {
    const NumberMaker counting{CountingAlloc, CountingFree};
    const int count = 3001;  // a count no other test keeps
    FormulaNumber* array = CountedArray(count);
    GiveCachedNumbers(array, count, counting);
    EXPECT_EQ(TakeCachedNumbers(count, kOwnNumberMaker), nullptr);
    EXPECT_EQ(TakeCachedNumbers(count - 1, counting), nullptr);
    EXPECT_EQ(TakeCachedNumbers(count, counting), array);
    EXPECT_EQ(TakeCachedNumbers(count, counting), nullptr);

    g_countedFrees = 0;
    GiveCachedNumbers(array, count, counting);
    GiveCachedNumbers(CountedArray(kCachedNumbersMaximum + 1), kCachedNumbersMaximum + 1, counting);
    GiveCachedNumbers(CountedArray(kCachedNumbersMinimum), kCachedNumbersMinimum, counting);
    EXPECT_EQ(g_countedFrees, 2);
    // Value buffers' arrays fill the cache: the counted one, the oldest, goes.
    std::vector<CValueBuffer> buffers(60);
    for (CValueBuffer& buffer : buffers) ASSERT_NE(buffer.Create(2000, 0, count - 2000), nullptr);
    buffers.clear();
    EXPECT_EQ(g_countedFrees, 3);
    EXPECT_EQ(TakeCachedNumbers(count, counting), nullptr);
}

TEST(IdNumberTest, UsableOnlyForItsIdAndARealValue) {
    CIdNumber n;
    EXPECT_FALSE(n.HasValueFor(-1));
    n.m_nId = 5;
    n.m_Value = 2.0;
    EXPECT_TRUE(n.HasValueFor(5));
    EXPECT_FALSE(n.HasValueFor(6));
    n.m_Value = UnsetFormulaValue;
    EXPECT_FALSE(n.HasValueFor(5));
    n.m_Value = InvalidFormulaValue;
    EXPECT_FALSE(n.HasValueFor(5));
}

TEST(NumericUtilTest, TruncationHasDefinedResults) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {12.9, 12}, {-12.9, -12}, {2147483647.0, 2147483647}, {2147483647.9, 2147483647},
        {-2147483648.0, INT32_MIN}, {-2147483648.9, INT32_MIN}, {2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN}, {inf, INT32_MIN}, {-inf, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateToInt32(c.in), c.out) << c.in;
    EXPECT_EQ(TruncateToInt64(3e9), 3000000000LL);
    EXPECT_EQ(TruncateToInt64(1e19), INT64_MIN);
    EXPECT_EQ(TruncateToInt64(std::nan("")), INT64_MIN);
}

TEST(FormulaNumberTest, CopiesShareNoAttachment) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    FormulaNumber source(2.0);
    source.Attach(nullptr)->SetText("a");
    FormulaNumber deep;
    deep.CopyFrom(&source);
    deep.GetAttached()->SetText("b");
    EXPECT_EQ(source.GetText(), "a");
    FormulaNumber shallow(source);
    EXPECT_EQ(shallow.GetAttached(), nullptr);
    EXPECT_EQ(shallow.m_dValue, 2.0);
    EXPECT_FALSE(FormulaNumber(2147483647.5).IsValid());
    EXPECT_TRUE(FormulaNumber(-2147483648.0).IsValid());
    EXPECT_TRUE(FormulaNumber(2147483646.0).IsValid());
}

}  // namespace
