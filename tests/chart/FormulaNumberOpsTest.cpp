/*
 * Pins down how a FormulaNumber compares and calculates: against its own kind, against double,
 * int32_t and uint32_t on either side, and through the free functions that mix it with an int or a
 * double. The comparison tests read nothing but the truth value. The arithmetic tests also look at
 * the attachment a number can carry beside its double, which must stay behind with the operand.
 */
#include "chart/indicators/FormulaNumberOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// NaN is unordered, so >= cannot be written as the negation of <: that form would turn true here.
TEST(FormulaNumberOps, NaNFailsEveryComparisonIncludingEqual) {
    FormulaNumber a(kNaN), b(kNaN), one(1.0);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a <= b);
    EXPECT_FALSE(a >= b);
    EXPECT_FALSE(a < one);
    EXPECT_FALSE(one > a);
    EXPECT_FALSE(a < 1.0);
    EXPECT_FALSE(1.0 < a);
    EXPECT_FALSE(int32_t{1} > a);
    EXPECT_FALSE(a > uint32_t{0});
}

TEST(FormulaNumberOps, UnsignedOperandIsNeverNegative) {
    FormulaNumber three(3e9);
    // Read as a signed 32-bit value, 4000000000 would be -294967296 and 3e9 would wrongly exceed
    // it.
    EXPECT_FALSE(three > uint32_t{4000000000u});
    EXPECT_TRUE(three > uint32_t{2000000000u});
    EXPECT_FALSE(FormulaNumber(-1.0) > uint32_t{0});
}

TEST(FormulaNumberOps, OperandOrderAndExactEquality) {
    FormulaNumber low(1.0), high(2.0), nearly(1.0 + 1e-15);
    EXPECT_TRUE(low < high);
    EXPECT_TRUE(high > low);
    EXPECT_TRUE(low <= low);
    EXPECT_TRUE(high >= low);
    // 1e-15 is a few steps of a double near 1.0, so equality allows no tolerance.
    EXPECT_FALSE(low == nearly);
    EXPECT_TRUE(0.5 < low);
    EXPECT_TRUE(3.0 > high);
    EXPECT_TRUE(int32_t{-2} < low);
    EXPECT_TRUE(int32_t{3} > high);
    // The invalid-value marker compares as the number it is.
    EXPECT_TRUE(FormulaNumber(2147483647.0) > uint32_t{2147483646u});
}

TEST(FormulaNumberOps, ArithmeticResultsCarryNoArray) {
    // The allocators are set before Attach so that the attachment has them to draw on.
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    FormulaNumber withArray(7.5);
    withArray.Attach(nullptr);
    ASSERT_NE(withArray.GetAttached(), nullptr);
    FormulaNumber r = IntMinusNumber(5, withArray);
    EXPECT_DOUBLE_EQ(r.m_dValue, -2.5);
    EXPECT_EQ(r.GetAttached(), nullptr);

    struct Case {
        const char* name;
        FormulaNumber result;
        double expected;
    } cases[] = {
        {"int plus", IntPlusNumber(2, withArray), 9.5},
        {"number minus double", NumberMinusDouble(withArray, 0.5), 7.0},
        {"double minus number", DoubleMinusNumber(10.0, withArray), 2.5},
        {"times double", NumberTimesDouble(withArray, 2.0), 15.0},
        {"times negative int", NumberTimesInt(FormulaNumber(0.5), -3), -1.5},
        {"div int", NumberDivInt(withArray, 3), 2.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.result.m_dValue, c.expected) << c.name;
        EXPECT_EQ(c.result.GetAttached(), nullptr) << c.name;
    }
}

TEST(FormulaNumberOps, DivisionByZeroIsIeee) {
    // The int divisor has to become a double first, since an integer division by zero is
    // undefined.
    EXPECT_EQ(NumberDivInt(FormulaNumber(2.0), 0).m_dValue, std::numeric_limits<double>::infinity());
    EXPECT_EQ(NumberDivInt(FormulaNumber(-2.0), 0).m_dValue, -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(NumberDivInt(FormulaNumber(0.0), 0).m_dValue));
}

}  // namespace
