/*
 * Checks the table of built-in functions as registration leaves it: the number and order of
 * entries, their categories, ids, argument counts, flags and evaluators. The fixture registers
 * everything anew for each test and destroys the map afterwards. Tests reach an entry either by
 * name through Find or by position in the ordered list, where each object is cast back to the
 * function type.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/FormulaSeries.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpressionMap.h"
#include "formula/CFunExpresion.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/FunctionTable.h"

namespace {

class FunctionTableTest : public ::testing::Test {
protected:
    // Registration hands the map back through the pointer, which is null until then, so no test
    // can use the map before this step.
    void SetUp() override { RegisterBuiltinFunctions(&map); }
    void TearDown() override { DestroyMap(map, TRUE); }

    CFunExpresion* Find(const char* name) {
        CFunExpresion* f = nullptr;
        // Keys are stored in upper case, so the name is raised first and callers may pass any
        // case. Callers take a null result as not found.
        CString key(name);
        key.MakeUpper();
        map->Lookup(key, f);
        return f;
    }

    CExpressionMap* map = nullptr;
};

TEST_F(FunctionTableTest, RegistrationFillsTheMapInOrder) {
    // One more registration than entries: STKINBLOCK is registered twice but occupies a single
    // entry.
    EXPECT_EQ(GetBuiltinRegistrationCount(), 308);
    EXPECT_EQ(map->GetCount(), 307);
    EXPECT_EQ(map->GetOrderedCount(), 307);
    auto nameAt = [&](int i) { return static_cast<CFunExpresion*>(map->GetOrderedAt(i))->GetName(); };
    EXPECT_EQ(nameAt(0), "NETVALUE");
    EXPECT_EQ(nameAt(306), "TTOTALPROFIT");
    // STKINBLOCK holds the place of its second registration.
    EXPECT_EQ(nameAt(272), "STKFROMBLK");
    EXPECT_EQ(nameAt(273), "STKINBLOCK");
    EXPECT_EQ(nameAt(274), "STKLABELN");
    EXPECT_EQ(nameAt(201), "ISLASTBAR");
}

TEST_F(FunctionTableTest, CategoryCounts) {
    std::map<int, int> counts;
    for (int i = 0; i < map->GetOrderedCount(); ++i) ++counts[static_cast<CFunExpresion*>(map->GetOrderedAt(i))->m_nGroup];
    // The expected counts add up to 308 registrations while the loop sees 307 entries; without
    // this step category 14 would read 24.
    ++counts[14];  // STKINBLOCK is counted for both registrations
    const std::map<int, int> expected = {{0, 51}, {1, 21}, {4, 14}, {5, 23},  {6, 8},   {7, 17},  {8, 8},
                                         {9, 8},  {11, 19}, {12, 8}, {13, 3}, {14, 25}, {17, 29}, {20, 18},
                                         {21, 3}, {23, 21}, {25, 6}, {26, 26}};
    EXPECT_EQ(counts, expected);
    for (int i = 0; i < map->GetOrderedCount(); ++i) {
        auto* f = static_cast<CFunExpresion*>(map->GetOrderedAt(i));
        if (f->m_nGroup == 26) {
            // The rule runs one way only: NETVALUE carries the same id, 65535, in category 0.
            EXPECT_EQ(f->m_wFuncId, 0xFFFF) << f->GetName().GetString();
        }
    }
}

TEST_F(FunctionTableTest, NamesAreUpperCase) {
    // Checked first because two failed lookups would both be null and compare equal below.
    ASSERT_NE(Find("okline"), nullptr);
    EXPECT_EQ(Find("okline"), Find("OKLine"));
    EXPECT_EQ(Find("OKLINE")->GetName(), "OKLINE");
    // An alias is an entry of its own that shares the evaluator of the other name.
    EXPECT_EQ(Find("C")->m_pfnEvaluate, Find("CLOSE")->m_pfnEvaluate);
    EXPECT_EQ(Find("ANY")->m_pfnEvaluate, Find("EXIST")->m_pfnEvaluate);
}

TEST_F(FunctionTableTest, ArgumentCountsOfCalls) {
    CExpToken a, b, c;
    CExpToken* nodes[] = {&a, &b, &c};
    for (int count = 0; count <= 3; ++count) {
        CArgumentList list;
        for (int i = 0; i < count; ++i) list.Add(nodes[i]);
        // MA takes exactly two arguments, so 0, 1 and 3 are refused. DLLINPUT takes one or more,
        // so only the empty list is refused.
        EXPECT_EQ(CheckArgumentCount(Find("MA"), "MA", &list), count == 2) << count;
        EXPECT_EQ(CheckArgumentCount(Find("DLLINPUT"), "DLLINPUT", &list), count >= 1) << count;
    }
}

TEST_F(FunctionTableTest, AtLeastFlagMarksExactlyTheOpenEntries) {
    const std::set<std::string> expected = {
        "PROFFIN", "PROFFINON", "STROUT", "DATETOSTR", "BLOCKCALC", "PKLINE", "DRAWGBK", "DATATYPE",
        "DLLINPUT", "SCRIPT", "OKLINE", "TBUYHOLD", "TBUYK", "TBUYP", "TBUYPRICE", "TCANCEL",
        "TMPL", "TOPENPROFIT", "TSELLHOLD", "TSELLK", "TSELLP", "TSELLPRICE"};
    std::set<std::string> flagged;
    for (int i = 0; i < map->GetOrderedCount(); ++i) {
        auto* f = static_cast<CFunExpresion*>(map->GetOrderedAt(i));
        EXPECT_TRUE(f->TestValueFlags(CValue::kIsFunction));
        if (f->TestValueFlags(CValue::kAtLeastArguments)) flagged.insert(f->GetName().GetString());
    }
    // Comparing whole sets catches both an entry that lost the flag and one that gained it.
    EXPECT_EQ(flagged, expected);
    // A few rows in full: id, parameter count and category.
    const struct {
        const char* name;
        int id, params, group;
    } rows[] = {{"NETVALUE", 65535, 0, 0}, {"SECOND", 0, 0, 4},  {"SMA", 248, 3, 5},   {"NOTMAXMIN", 372, 0, 25},
                {"DRAWLINE", 395, 5, 17},  {"CM", 65535, 6, 0},  {"REFX", 65535, 2, 26}, {"SETLBOUND", 0, 2, 21},
                {"ZIGA", 65535, 2, 11},    {"COST", 305, 1, 11}, {"TDVOL", 0, 3, 23}};
    for (const auto& r : rows) {
        CFunExpresion* f = Find(r.name);
        ASSERT_NE(f, nullptr) << r.name;
        EXPECT_EQ(f->m_wFuncId, r.id) << r.name;
        EXPECT_EQ(f->m_wParamCount, r.params) << r.name;
        EXPECT_EQ(f->m_nGroup, r.group) << r.name;
    }
}

TEST_F(FunctionTableTest, EntriesWithoutEvaluatorAreKeywords) {
    for (const char* name : {"ALIGN", "PXUP", "PXDN", "DASHDOTDO"}) {
        CFunExpresion* f = Find(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->m_pfnEvaluate, nullptr);
        double value = 123;
        EXPECT_EQ(f->CallEvaluator(nullptr, nullptr, nullptr, &value), 0);  // a call gives no value
        FormulaSeries series;
        // Starting at -1 shows that GetValue sets the index to 0 even though there is no evaluator
        // to call.
        series.m_nIndex = -1;
        EXPECT_EQ(f->GetValue(&series), 0.0);
        EXPECT_EQ(series.m_nIndex, 0);
    }
}

TEST_F(FunctionTableTest, EveryFunctionHasItsOwnEvaluator) {
    // Without this bound an empty map would let the loop pass without checking anything.
    ASSERT_GT(map->GetOrderedCount(), 300);
    for (int i = 0; i < map->GetOrderedCount(); ++i) {
        // Unlike the static_cast elsewhere, this verifies that each stored object really is a
        // function entry.
        auto* f = dynamic_cast<CFunExpresion*>(map->GetOrderedAt(i));
        ASSERT_NE(f, nullptr) << i;
        // Keywords pass this check too, since their evaluator is null and not the placeholder.
        EXPECT_NE(f->m_pfnEvaluate, &PlaceholderEvaluator) << map->FindFormulaKeyByValue(f).GetString();
    }
}

TEST_F(FunctionTableTest, UnbuiltFamiliesRefuseTheCall) {
    // Starting at 0 shows that the evaluator itself writes InvalidFormulaValue, even though its
    // result of 0 reports that the call gave no value.
    double value = 0;
    EXPECT_EQ(Find("MA")->CallEvaluator(nullptr, nullptr, nullptr, &value), 0);
    EXPECT_EQ(value, InvalidFormulaValue);
}

}  // namespace
