/*
 * Checks what renaming a formula inside an ordered map returns and leaves behind: the result code,
 * the stored name, the key it is found under and its place in the order. Each test starts from a
 * fixture map holding two formulas of type 1 and renames one of them, or a value from outside. The
 * global library pointer decides which of two success codes comes back, so it is state the tests
 * must put back.
 */
#include <gtest/gtest.h>

#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibrary.h"

namespace {

// The value holds its formula through SetValuePtr. A test that keeps such a value out of a map has
// to delete it itself, as is done for stranger below.
CExpValue* FormulaValue(const char* name, int type) {
    auto* f = new CExpression;
    f->SetName(name);
    f->m_byType = static_cast<BYTE>(type);
    auto* v = new CExpValue;
    v->SetValuePtr(f);
    return v;
}

class FormulaRenameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ma = FormulaValue("MA", 1);
        // A key is a digit tied to the formula type, then the upper-case name: type 1 is stored as
        // 1MA here, type 2 as 3KDJ in the last test.
        map.SetAtOrdered("1MA", ma);
        kdj = FormulaValue("KDJ", 1);
        map.SetAtOrdered("1KDJ", kdj);
    }
    void TearDown() override {
        // One test points the global at this fixture's map; left set, it would dangle once the
        // fixture is gone.
        g_pFormulaLibrary.store(nullptr);
        DestroyMap(&map, FALSE);
    }
    CExpressionMap map;
    CExpValue* ma = nullptr;
    CExpValue* kdj = nullptr;
};

TEST_F(FormulaRenameTest, RefusalsAndNoOps) {
    CExpValue empty;
    CExpValue external;
    external.SetValueFlags(CValue::kExternal);
    struct Case {
        const char* what;
        CExpValue* value;
        const char* name;
        CExpressionMap* map;
        int expected;
    } cases[] = {
        {"null value", nullptr, "EMA", &map, kRenameRefused},
        {"no formula", &empty, "EMA", &map, kRenameRefused},
        {"external", &external, "EMA", &map, kRenameRefused},
        {"empty name", ma, "", &map, kRenameRefused},
        {"null name", ma, nullptr, &map, kRenameRefused},
        {"no map", ma, "EMA", nullptr, kRenameRefused},
        {"same name in other case", ma, "ma", &map, kRenameSameName},
        {"name taken by same type", ma, "kdj", &map, kRenameNameTaken},
    };
    for (const Case& c : cases) EXPECT_EQ(RenameFormulaInMap(c.value, c.name, c.map), c.expected) << c.what;
    // Five of the cases pass ma itself, so this shows that a refused rename changes neither the
    // name nor the key.
    EXPECT_EQ(ma->GetFormula()->GetName(), "MA");
    CObject* found = nullptr;
    EXPECT_TRUE(map.FindFormula("MA", 1, found));
}

TEST_F(FormulaRenameTest, RenameMovesTheKeyAndKeepsTheOrder) {
    EXPECT_EQ(RenameFormulaInMap(ma, "ema2", &map), kRenameDone);  // no library installed
    EXPECT_EQ(ma->GetFormula()->GetName(), "EMA2");
    CObject* found = nullptr;
    EXPECT_FALSE(map.FindFormula("MA", 1, found));
    ASSERT_TRUE(map.FindFormula("EMA2", 1, found));
    EXPECT_EQ(found, ma);
    EXPECT_EQ(map.GetOrderedAt(0), ma);  // keeps its place
    EXPECT_EQ(map.GetOrderedCount(), 2);

    // The map is the formula library: the new name is found there.
    g_pFormulaLibrary.store(&map);
    EXPECT_EQ(RenameFormulaInMap(kdj, "KD", &map), kRenameInLibrary);

    // A value of the same name and type in another map does not stand for it.
    CExpValue* stranger = FormulaValue("KD", 1);
    // The lookup by name and type succeeds in this map but yields a different object, so the
    // rename needs the very value it was given to be the stored one.
    CExpressionMap other;
    other.SetAtOrdered("1KD", FormulaValue("KD", 1));
    EXPECT_EQ(RenameFormulaInMap(stranger, "NEW", &other), kRenameNotInMap);
    EXPECT_EQ(stranger->GetFormula()->GetName(), "KD");
    delete stranger;
    DestroyMap(&other, FALSE);
}

TEST_F(FormulaRenameTest, SameNameOfAnotherTypeDoesNotBlock) {
    CExpValue* condition = FormulaValue("KDJ", 2);
    map.SetAtOrdered("3KDJ", condition);
    EXPECT_EQ(RenameFormulaInMap(condition, "MA", &map), kRenameDone);
    CObject* found = nullptr;
    ASSERT_TRUE(map.FindFormula("MA", 2, found));
    EXPECT_EQ(found, condition);
    ASSERT_TRUE(map.FindFormula("MA", 1, found));
    EXPECT_EQ(found, ma);
}
}  // namespace
