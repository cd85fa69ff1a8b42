/*
 * Checks the texts shown for formula settings: period names and their codes, condition sentences
 * and interval texts, and also the way back, from two edit fields into the interval of a group
 * item. Small fakes take the place of the combo box and edit controls, so the tests need no
 * window.
 */
#include "formula/FormulaTexts.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/GroupRecords.h"

namespace {

struct FakeCombo {
    bool hasWindow = true;
    std::vector<CString> items;
    // The object's own address serves as a non-null handle.
    void* GetSafeHwnd() const { return hasWindow ? const_cast<FakeCombo*>(this) : nullptr; }
    int AddString(const char* text) {
        items.emplace_back(text);
        return static_cast<int>(items.size()) - 1;
    }
};

struct FakeEdit {
    CString text;
    void GetWindowText(CString& out) const { out = text; }
};

}  // namespace

TEST(FormulaTexts, PeriodNamesAndCodes) {
    // 99 is neither a valid index nor -1, so each check below proves that the index was written;
    // it is the code minus one.
    int index = 99;
    EXPECT_EQ(PeriodName(1, &index), "1分钟线");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(PeriodName(9, &index), "多周期");
    EXPECT_EQ(index, 8);
    for (int code : {0, 10, -1}) {
        EXPECT_EQ(PeriodName(code, &index), "") << code;
        EXPECT_EQ(index, -1);
    }
    // Code 6 is also the answer for a null text, so the other eight codes are what shows that
    // names are really matched.
    for (int code = 1; code <= 9; ++code) EXPECT_EQ(PeriodCode(PeriodName(code)), code);
    EXPECT_EQ(PeriodCode("年线"), 6);
    EXPECT_EQ(PeriodCode(nullptr), 6);

    FakeCombo combo;
    FillPeriodCombo(&combo);
    ASSERT_EQ(combo.items.size(), 9u);
    EXPECT_EQ(combo.items[2], "15分钟线");
    FakeCombo noWindow;
    noWindow.hasWindow = false;
    FillPeriodCombo(&noWindow);
    // The template argument is spelled out because it cannot be deduced from nullptr.
    FillPeriodCombo<FakeCombo>(nullptr);
    EXPECT_TRUE(noWindow.items.empty());
}

TEST(FormulaTexts, ConditionTexts) {
    int count = 0;
    const char* const* words = GetConditionWords(&count);
    EXPECT_EQ(count, 6);
    EXPECT_STREQ(words[5], "下破");
    struct Case {
        int kind;
        const char* first;
        const char* second;
        const char* expected;
    } cases[] = {
        {0, "10.50", "", "大于10.5"},
        {1, "3.000", "9", "小于3"},
        {2, "05", "", "等于5"},
        {3, "1.20", "2.0", "介于1.2与2之间"},
        {4, "20", "", "上穿20"},
        {5, "0.50", "", "下破0.5"},
        {6, "5.0", "10.00", "5周期后上穿10"},
        {7, "3", "8.5", "3周期后下破8.5"},
        {0, "0.00", "", "大于0"},  // an all-zero threshold stays visible
        {8, "1", "2", ""},
        {-1, "1", "2", ""},
        {255, "1", "2", ""},  // the default of a new item's condition
    };
    // Kinds 0 to 7 have a sentence, the others give an empty text. Trailing zeros are cut from the
    // numbers, so kind 3 with 1.20 and 2.0 shows 1.2 and 2; kind 1 ignores its second value.
    for (const Case& c : cases)
        EXPECT_EQ(ConditionText(c.kind, c.first, c.second), c.expected) << c.kind << " " << c.first;

    CGroupItemExtra extra;
    extra.m_bFlag = 3;
    extra.m_strFirst = "1";
    extra.m_strSecond = "2";
    EXPECT_EQ(ConditionText(extra), "介于1与2之间");
}

TEST(FormulaTexts, IntervalTexts) {
    struct Case {
        SHORT count;
        SHORT unit;
        const char* expected;
    } cases[] = {
        {5, 16, "5 日"},       {1, 48, "5 分钟"},     {3, 48, "15 分钟"}, {6, 48, "30 分钟"},
        {12, 48, "60 分钟"},   {24, 48, "120 分钟"},  {2, 48, "2 分钟"},  {3, 192, "3 分钟"},
        {30, 224, "30 秒"},    {1, -1, "未知周期"},    {1, 0, ""},        {1, 0x30 + 1, ""},
    };
    // With unit 48 the counts 1, 3, 6, 12 and 24 are shown times five, so 3 reads 15, while unit
    // 192 shows its count as it is. Unit -1 has a text of its own; 0 and 49 give none.
    for (const Case& c : cases) EXPECT_EQ(IntervalText(c.count, c.unit), c.expected) << c.count << "/" << c.unit;
}

TEST(FormulaTexts, IntervalControlsSetTheOwnIntervalOfAMultiPeriodItem) {
    CGroupItem item;
    item.m_nCycle[0] = 7;
    item.m_nCycle[1] = 16;
    FakeEdit count{"12"}, unit{"分钟"};
    EXPECT_TRUE(ParseIntervalControls("多周期", &count, &unit, &item));
    EXPECT_EQ(item.m_nCycle[0], 12);
    EXPECT_EQ(item.m_nCycle[1], 192);

    unit.text = "秒";
    count.text = "0";
    // A count of zero makes the result false, yet both count and unit are still written to the
    // item.
    EXPECT_FALSE(ParseIntervalControls("多周期", &count, &unit, &item));
    EXPECT_EQ(item.m_nCycle[0], 0);
    EXPECT_EQ(item.m_nCycle[1], 224);

    unit.text = "周";  // unknown unit keeps the unit
    count.text = "99999999999";
    EXPECT_TRUE(ParseIntervalControls("多周期", &count, &unit, &item));
    // The count is held at 32767, the largest value of a 16-bit signed field, instead of wrapping.
    EXPECT_EQ(item.m_nCycle[0], 32767);
    EXPECT_EQ(item.m_nCycle[1], 224);

    // Another period leaves the item alone.
    count.text = "-3";
    EXPECT_TRUE(ParseIntervalControls("日线", &count, &unit, &item));
    EXPECT_EQ(item.m_nCycle[0], 32767);
    // The same -3 that passed for the daily period is refused here, and the unit still changes
    // from 224 to 16.
    EXPECT_FALSE(ParseIntervalTexts("多周期", "-3", "日", &item));
    EXPECT_EQ(item.m_nCycle[1], 16);
}
