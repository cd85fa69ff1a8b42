/*
 * Checks how a CStockStatRow starts out and what its copy constructor and assignment carry over.
 * The formula value m_number pairs a double with an attached object, and copying takes the double
 * alone, so two rows never point to the same attachment. The fixture installs the value allocators
 * before a row is made.
 */
#include "app/StockStatRow.h"

#include <gtest/gtest.h>

class StockStatRowTest : public ::testing::Test {
protected:
    void SetUp() override { SetValueAllocators(FormulaValueAlloc, FormulaValueFree); }
};

TEST_F(StockStatRowTest, NewRowHoldsZeroNotTheInvalidValue) {
    CStockStatRow row;
    EXPECT_EQ(row.m_number.GetValue(), 0.0);
    EXPECT_EQ(row.m_number.GetAttached(), nullptr);
    EXPECT_EQ(row.m_lStart, 0);
    EXPECT_EQ(WORD{row.m_code.m_wMarket}, 0);  // copied: the packed field is unaligned
    EXPECT_EQ(row.m_dValues[2], 0.0);
}

TEST_F(StockStatRowTest, CopyTakesEveryFieldAndOnlyTheDoubleOfTheFormulaValue) {
    CStockStatRow row;
    row.m_lStart = -1;
    row.m_lEnd2 = 20;
    row.m_bFlag = 1;
    row.m_code.m_wMarket = 0x1101;
    row.m_code.SetCodeText("600000");
    row.m_lValues[9] = 9;
    row.m_dValues[1] = 2.5;
    row.m_number = 12.25;
    // Attach returns a non-null pointer even for a null argument. This gives the source an
    // attachment that the copies must not pick up.
    ASSERT_NE(row.m_number.Attach(nullptr), nullptr);

    CStockStatRow copy(row);
    EXPECT_EQ(copy.m_lStart, -1);
    EXPECT_EQ(copy.m_lEnd2, 20);
    EXPECT_EQ(copy.m_bFlag, 1);
    EXPECT_EQ(copy.m_code.GetCode(), "600000");
    EXPECT_EQ(copy.m_lValues[9], 9);
    EXPECT_EQ(copy.m_dValues[1], 2.5);
    EXPECT_EQ(copy.m_number.GetValue(), 12.25);
    EXPECT_EQ(copy.m_number.GetAttached(), nullptr);

    CStockStatRow assigned;
    ASSERT_NE(assigned.m_number.Attach(nullptr), nullptr);
    assigned = row;  // the target's own attachment is released, not shared
    EXPECT_EQ(assigned.m_number.GetAttached(), nullptr);
    EXPECT_EQ(assigned.m_number.GetValue(), 12.25);
    // Neither copying nor assigning takes the attachment away from the source row.
    EXPECT_NE(row.m_number.GetAttached(), nullptr);
}
