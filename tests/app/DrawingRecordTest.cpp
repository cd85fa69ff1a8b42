/*
 * Checks how drawing data is packed into the option bytes of a value record and how a record is
 * attached to a number. Packing and reading back are compared with fixed bytes. Attaching goes
 * through process-wide allocators, so the fixture restores them around each test.
 */
#include "app/DrawingRecord.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class DrawingRecordTest : public ::testing::Test {
protected:
    void SetUp() override { SetValueAllocators(FormulaValueAlloc, FormulaValueFree); }
    void TearDown() override { SetValueAllocators(FormulaValueAlloc, FormulaValueFree); }
};

TEST_F(DrawingRecordTest, OptionByteTruncatesAndKeepsTheLowEightBits) {
    struct Case {
        double value;
        BYTE expected;
    } cases[] = {{1.0, 1},         {1.9, 1},   {300.0, 44}, {-1.0, 255}, {-1.5, 255},
                 {255.0, 255},     {256.0, 0}, {NAN, 0},    {INFINITY, 0}, {1e300, 0}};
    // 300 keeps 300 - 256 = 44, and -1.5 truncates to -1, which is 255. NaN, infinity and 1e300
    // give 0.
    for (const Case& c : cases) EXPECT_EQ(drawing::OptionByte(c.value), c.expected) << c.value;
}

TEST_F(DrawingRecordTest, BarOffsetIsSignedSixteenBitsLowByteFirst) {
    FormulaValueArray record;
    for (int offset : {0, 1, 300, -1, -300, 32767, -32768}) {
        drawing::SetBarOffset(record, offset);
        EXPECT_EQ(drawing::BarOffset(record), offset);
    }
    drawing::SetBarOffset(record, 300);
    // 300 is 1 * 256 + 44, with the low byte first.
    EXPECT_EQ(record.m_byOption[0], 44);
    EXPECT_EQ(record.m_byOption[1], 1);
    record.m_byOption[0] = 0xEC;  // icon numbers read back signed
    // 0xEC is 236, and 236 - 256 = -20.
    EXPECT_EQ(drawing::IconNumber(record), -20);
}

TEST_F(DrawingRecordTest, NewRecordReplacesTheOldAttachmentAndNeedsTheAllocator) {
    FormulaNumber item(5.0);
    FormulaValueArray* text = item.AttachCopy(nullptr, true);
    ASSERT_NE(text, nullptr);
    text->m_byKind = FormulaValueArray::kText;
    EXPECT_EQ(drawing::RecordOf(item), nullptr);  // a text value is no drawing

    FormulaValueArray* record = drawing::NewRecord(item, kDrawStick);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_byKind, kDrawStick);
    EXPECT_EQ(record->m_dNumber, 0.0);
    EXPECT_EQ(record->m_nCount, 0);
    EXPECT_EQ(drawing::RecordOf(item), record);
    EXPECT_EQ(item.GetValue(), 5.0);

    SetValueAllocators(nullptr, FormulaValueFree);
    EXPECT_EQ(drawing::NewRecord(item, kDrawIcon), nullptr);
    // The old record is gone even though no new one could be allocated; a failed call does not
    // keep it.
    EXPECT_EQ(item.GetAttached(), nullptr);
}

}  // namespace
