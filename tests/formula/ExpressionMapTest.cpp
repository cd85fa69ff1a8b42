/*
 * Checks how the expression map keys, finds, orders and deletes its values. A formula value is
 * stored under its name with a type character in front, and the lookups either build that key from
 * a type or try the types in turn. The chained and ordered insertions are followed through a count
 * of destroyed values. Each test ends with DestroyMap, which deletes what is still in the map, so
 * a value that was refused or removed has to be deleted by the test itself.
 */
#include <gtest/gtest.h>

#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"

namespace {

// Adds one to a counter owned by the test when it is destroyed, so the counter must outlive each
// value that points to it.
struct CountedValue : CValue {
    explicit CountedValue(int* deaths) : deaths(deaths) {}
    ~CountedValue() override { ++*deaths; }
    int* deaths;
};

CExpValue* FormulaValue(const char* name, int type) {
    auto* f = new CExpression;
    f->SetName(name);
    f->m_byType = static_cast<BYTE>(type);
    auto* v = new CExpValue;
    v->SetValuePtr(f);
    return v;
}

// Type 1 gives the character "1" and type 4 gives "2"; a type without a digit of its own, such as
// 3, is used directly as the character code.
TEST(ExpressionMapTest, TypeCharactersPrefixTheKey) {
    CExpressionMap map;
    CExpValue* ma1 = FormulaValue("MA", 1);
    CExpValue* ma4 = FormulaValue("MA", 4);
    map.AddFormulaValue("MA", ma1);
    map.AddFormulaValue("MA", ma4);
    EXPECT_EQ(map.FindFormulaKeyByValue(ma1), "1MA");
    EXPECT_EQ(map.FindFormulaKeyByValue(ma4), "2MA");
    CObject* found = nullptr;
    EXPECT_TRUE(map.FindFormula("MA", 1, found));
    EXPECT_EQ(found, ma1);
    EXPECT_TRUE(map.FindFormula("MA", 4, found));
    EXPECT_EQ(found, ma4);
    map.SetAt("\x03MA", ma1);
    EXPECT_TRUE(map.FindFormula("MA", 3, found));  // another type is its own character
    // ma1 sits under two keys at this point; taking this one out keeps DestroyMap from meeting the
    // same value twice.
    map.RemoveKey("\x03MA");
    // A key already present refuses the value.
    CExpValue* duplicate = FormulaValue("MA", 1);
    // A null return means the map did not take the value, so it still belongs to the caller.
    EXPECT_EQ(map.AddFormulaValue("MA", duplicate), nullptr);
    delete duplicate;
    DestroyMap(&map, FALSE);
}

TEST(ExpressionMapTest, AnyTypeTriesTheTypesInOrder) {
    CExpressionMap map;
    CExpValue* condition = FormulaValue("X", 2);
    map.AddFormulaValue("X", condition);
    CObject* found = nullptr;
    ASSERT_TRUE(map.LookupAnyType("X", found));
    EXPECT_EQ(found, condition);
    CExpValue* indicator = FormulaValue("X", 1);
    map.AddFormulaValue("X", indicator);
    ASSERT_TRUE(map.LookupAnyType("X", found));
    EXPECT_EQ(found, indicator);  // "1X" is tried before "3X"
    map.RemoveFormula("X", 1);
    CExpValue* trading = FormulaValue("X", 4);
    map.AddFormulaValue("X", trading);
    ASSERT_TRUE(map.LookupAnyType("X", found));
    EXPECT_EQ(found, trading);  // then "2X", still before "3X"
    delete indicator;  // left the map by a removal that keeps the value
    DestroyMap(&map, FALSE);
}

TEST(ExpressionMapTest, ChainedAndOrderedInsertion) {
    int deaths = 0;
    {
        CExpressionMap map;
        auto* first = new CountedValue(&deaths);
        auto* second = new CountedValue(&deaths);
        // The key ends up with second, which links back to first, yet both keep their own place in
        // the ordered list.
        map.SetAtChained("A", first);
        map.SetAtChained("A", second);
        EXPECT_EQ(map.GetOrderedCount(), 2);
        EXPECT_EQ(map.GetOrderedAt(0), first);
        EXPECT_EQ(map.GetOrderedAt(1), second);
        EXPECT_EQ(second->GetLatestEarlier(), first);

        auto* third = new CountedValue(&deaths);
        map.SetAtOrdered("B", third);
        map.SetAtOrdered("B", new CountedValue(&deaths));
        EXPECT_EQ(deaths, 1);  // the replaced value is deleted
        EXPECT_EQ(map.GetOrderedCount(), 3);
        DestroyMap(&map, FALSE);  // second (with first in its chain) and the new B
    }
    // One death comes from the replaced B and three from DestroyMap. first is reachable both
    // through the ordered list and through second's chain, and must still be deleted just once.
    EXPECT_EQ(deaths, 4);
}

}  // namespace
