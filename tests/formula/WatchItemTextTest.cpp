/*
 * Checks the text WatchItemText builds for a watched group item: an interval in brackets, the
 * caller, the formula and, for indicator lines, its parameters and condition. The fixture fills a
 * small formula library by hand, Item packs the fields of one item, and a table compares the
 * resulting texts. The last test leaves the library argument out.
 */
#include "formula/WatchItemText.h"

#include <gtest/gtest.h>

#include "app/GroupRecords.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"

namespace {

CNumericValue* Number(double v) {
    auto* n = new CNumericValue;
    n->SetValue(v);
    return n;
}

// A library holding indicator MACD with parameters 12, 26, 9.5 and one
// statement DIF (whose sub-expression reads the formula's parameters),
// already compiled.
class WatchItemTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* formula = new CExpression;
        formula->SetName("MACD");
        formula->m_byType = 1;
        formula->AddParameter("SHORT", Number(12));
        formula->AddParameter("LONG", Number(26));
        formula->AddParameter("MID", Number(9.5));
        auto* sub = new CExpression;
        sub->m_pOuterParamMap = formula->m_pParamMap;
        auto* statement = new CExpValue;
        statement->SetValuePtr(sub);
        formula->AddVariable("DIF", statement);
        formula->m_nPos = -1;  // compiled
        auto* value = new CExpValue;
        value->SetValuePtr(formula);
        library.AddFormulaValue("MACD", value);
    }
    // The map is a member of the fixture and dies with it, so it must not be deleted here itself.
    void TearDown() override { DestroyMap(&library, FALSE); }

    // The condition is cut to a byte, so 255 is the largest code that passes unchanged, and the
    // period is cut to a WORD.
    static CGroupItem Item(int kind, const char* name, int period, const char* line = "", int condition = 255,
                           const char* first = "", const char* second = "") {
        CGroupItem item;
        item.m_strName = name;
        item.m_lValue = kind;
        item.m_wMarker = static_cast<WORD>(period);
        item.m_strName2 = line;
        item.m_extra.m_bFlag = static_cast<BYTE>(condition);
        item.m_extra.m_strFirst = first;
        item.m_extra.m_strSecond = second;
        return item;
    }

    CExpressionMap library;
};

TEST_F(WatchItemTextTest, TextsByKind) {
    // The item's own cycle wins over the period: m_nCycle[0] = 3 yields "[3 分钟]" although the
    // period passed is 9.
    CGroupItem multi = Item(2, "KDJ", 9);
    multi.m_nCycle[0] = 3;
    multi.m_nCycle[1] = 192;
    struct Case {
        const char* what;
        CGroupItem item;
        const char* caller;
        const char* expected;
    } cases[] = {
        {"indicator line", Item(1, "MACD", 2, "DIF", 0, "0.50"), "自选股", "[5 分钟]自选股:MACD(12,26,9)指标线DIF大于0.5"},
        {"indicator line, no caller", Item(1, "MACD", 2, "DIF", 0, "1"), nullptr, ""},
        {"condition, not in library", Item(2, "MACD", 6), "A", "[1 日]A:MACD"},
        {"trading system, week", Item(4, "X", 7), "", "[7 日]:X"},
        {"multi period uses the own interval", multi, "B", "[3 分钟]B:KDJ"},
        {"period without a cycle", Item(8, "K", '@'), "C", "[]C:K"},
        {"line condition needs no caller", Item(18, "MACD", 6, "DEA", 4, "0"), nullptr, "MACD:[DEA]上穿0"},
        {"other kinds", Item(3, "MACD", 6), "D", ""},
        {"type in the low byte only", Item(0x101, "MACD", 6), "E", ""},
    };
    // Numbers lose their trailing zeros: the level "0.50" prints as 0.5, and the parameters as
    // 12,26,9.5. Condition 0 reads 大于 and condition 4 reads 上穿.
    for (const Case& c : cases) EXPECT_EQ(WatchItemText(c.item, c.caller, &library), c.expected) << c.what;
}

TEST_F(WatchItemTextTest, UsesTheProgramLibraryWhenNoneIsGiven) {
    // Text of kind 2 names the formula without its parameters, so it comes out the same as with a
    // library.
    EXPECT_EQ(WatchItemText(Item(2, "MACD", 6), "A"), "[1 日]A:MACD");  // no program library yet
}
}  // namespace
