/*
 * Checks the formula value classes on objects built by hand: argument maps, the group and id a
 * function ends up with, call templates, help texts, numeric copies, flag clearing and the
 * category table. No formula text is parsed or evaluated. The help file is set through a static
 * call and so outlives a single test; tests that depend on it set or clear it themselves.
 */
#include <gtest/gtest.h>

#include "app/FormulaSeries.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CFunExpresion.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ValueClassesTest, ArgumentsAreKeyedInTurnAndNewestFirst) {
    CExpValue value;
    auto* first = new CNumericValue;
    auto* second = new CNumericValue;
    value.AddArgument(first);
    value.AddArgument(second);
    CExpressionMap* args = value.GetArgumentMap();
    ASSERT_NE(args, nullptr);
    CObject* found = nullptr;
    ASSERT_TRUE(args->Lookup("PARAM0", found));
    EXPECT_EQ(found, first);
    ASSERT_TRUE(args->Lookup("PARAM1", found));
    EXPECT_EQ(found, second);
    // The keys count up in the order of adding, but the ordered view runs the other way: index 0
    // is the argument added last.
    EXPECT_EQ(args->GetOrderedAt(0), second);
    EXPECT_EQ(args->GetOrderedAt(1), first);
}

TEST(ValueClassesTest, GroupsDeriveFromIds) {
    const struct {
        int id, group, expectedGroup, expectedId;
    } cases[] = {
        {300, -1, 9, 300},   {222, -1, 0, 222},     {65535, -1, 0, 65535}, {203, -1, 1, 203},
        {150, -1, 27, 150},  {422, -1, 17, 422},    {5, 26, 26, 0xFFFF},   {300, 4, 4, 300},
    };
    // With group -1 the group follows from the id: 300 gives 9 and 222 gives 0. A given group is
    // kept, and group 26 also replaces the id, so 5 becomes 0xFFFF while 300 with group 4 stays
    // 300.
    for (const auto& c : cases) {
        CFunExpresion f(static_cast<uint16_t>(c.id), "f", 0, nullptr, c.group);
        EXPECT_EQ(f.m_nGroup, c.expectedGroup) << c.id;
        EXPECT_EQ(f.m_wFuncId, c.expectedId) << c.id;
        EXPECT_TRUE(f.TestValueFlags(CValue::kIsFunction));
        EXPECT_EQ(f.GetName(), "F");
    }
    CFunExpresion unnamed(1, "", 0, nullptr, 0);
    EXPECT_EQ(unnamed.m_pName, nullptr);
}

TEST(ValueClassesTest, CallTemplates) {
    // A help file can supply its own template, as MA1 does in the next test, so it is cleared here
    // to get the generated one.
    CFunExpresion::SetHelpFile(nullptr);
    const struct {
        int params;
        const char* text;
        int caret;
    } cases[] = {{0, "CROSS", 6}, {1, "CROSS(  )", 7}, {2, "CROSS( , )", 7}, {3, "CROSS( , , )", 7}};
    // With parameters the caret lands behind "CROSS( ", 7 characters, however many commas follow.
    for (const auto& c : cases) {
        CFunExpresion f(0, "cross", static_cast<uint16_t>(c.params), nullptr, 0);
        CString text;
        EXPECT_EQ(f.FormatCallTemplate(text), c.caret);
        EXPECT_EQ(text, c.text);
    }
}

TEST(ValueClassesTest, HelpTextsComeFromTheHelpFile) {
    const std::string dir = testsupport::MakeScratchDir("h6_help");
    const std::string file = dir + "/FunctionHelp.cfg";
    testsupport::WriteFileBytes(file, "[MA]\r\nMA0=简单移动平均\r\nMA1=MA(X,N)\r\nMA=均线\r\n");
    CFunExpresion::SetHelpFile(file.c_str());
    CFunExpresion ma(246, "MA", 2, nullptr, -1);
    EXPECT_EQ(ma.GetDescription(), "简单移动平均");
    EXPECT_EQ(ma.GetNamedHelp(), "均线");
    CString text;
    EXPECT_EQ(ma.FormatCallTemplate(text), 3);
    EXPECT_EQ(text, "MA(X,N)");
    CString result;
    EXPECT_EQ(ma.FindText("MA", result, 0x200), 1);
    EXPECT_EQ(result, "MA-均线-简单移动平均");
    CFunExpresion::SetHelpFile(nullptr);
}

TEST(ValueClassesTest, NumericValues) {
    CNumericValue n;
    n.SetValue(5);
    // An unset minimum reads as 0, so HasMin is needed to tell it from a real minimum of 0.
    EXPECT_EQ(n.GetMin(), 0.0);
    EXPECT_FALSE(n.HasMin());
    CExpValue formulaValue;
    CNumericValue target;
    target.SetValue(1);
    target.CopyFrom(&formulaValue);  // not numeric: nothing copied
    EXPECT_EQ(target.GetValue(nullptr), 1.0);
    target.CopyFrom(&n);
    EXPECT_EQ(target.GetValue(nullptr), 5.0);
}

TEST(ValueClassesTest, ClearLeavesExactFlags) {
    CExpValue external;
    external.SetValueFlags(CValue::kExternal | 0x10);
    external.Clear();
    // The mask takes in all 32 bits, so equality also proves that 0x10 is gone and that no other
    // flag was added.
    EXPECT_EQ(external.TestValueFlags(0xFFFFFFFF), static_cast<DWORD>(CValue::kExternal));
    EXPECT_EQ(external.GetValue(nullptr), -1.0);

    CExpValue normal;
    normal.SetValuePtr(new CExpression);
    normal.AddValueFlags(CValue::kDrawnLine);
    normal.Clear();
    EXPECT_EQ(normal.TestValueFlags(0xFFFFFFFF), static_cast<DWORD>(CValue::kIsExpValue));
    EXPECT_EQ(normal.GetFormula(), nullptr);
    EXPECT_EQ(normal.GetName(), "");
}

TEST(ValueClassesTest, CategoriesHaveTheirNames) {
    int count = 0;
    const FunctionCategory* categories = GetFunctionCategories(&count);
    ASSERT_EQ(count, 19);
    // The tab is part of the stored name. Position and group number differ: entry 6 is group 8.
    EXPECT_STREQ(categories[6].m_pszName, "算术\t");
    EXPECT_EQ(categories[6].m_nGroup, 8);
    EXPECT_EQ(categories[18].m_nGroup, 26);
}

}  // namespace
