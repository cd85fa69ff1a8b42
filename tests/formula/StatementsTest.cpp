/*
 * Checks how formula text is split into statements and what each kind turns into: named and
 * unnamed lines, line attributes, IF blocks, the input section, script blocks and quoted
 * references to other formulas. A test compiles a text, then reads the global compile messages and
 * the maps of the resulting expression. Those messages belong to the latest compile, so they have
 * to be read before the next one. Some tests go on to evaluate the lines against loaded closes.
 */
#include "formula/CExpToken.h"
#include "formula/CValue.h"
#include "formula/DataNeed.h"
#include "formula/ParameterSection.h"
#include "formula/ScriptHost.h"
#include "formula/Statements.h"
#include "formula/functions/StatementBlock.h"
#include "tests/formula/EngineFixture.h"
#include "tests/formula/LibraryFormula.h"

namespace {

class StatementsTest : public EngineTest {
protected:
    // Walks the values in stored order and finds each name by reverse lookup. An expression
    // without a variable map gives an empty list.
    std::vector<std::string> Names(const CExpression& f) {
        std::vector<std::string> names;
        for (int i = 0; f.m_pVarMap && i < f.m_pVarMap->GetOrderedCount(); ++i)
            names.push_back(f.m_pVarMap->FindFormulaKeyByValue(f.m_pVarMap->GetOrderedAt(i)).str());
        return names;
    }
    // Gives nullptr when the name is unknown or its object is not a CValue. The expression must
    // have a variable map.
    CValue* Value(const CExpression& f, const char* name) {
        CObject* object = nullptr;
        f.m_pVarMap->Lookup(name, object);
        return dynamic_cast<CValue*>(object);
    }
};

TEST_F(StatementsTest, UnnamedLinesAndDefinitions) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // An unnamed first statement gets the empty name, and a later unnamed one gets
    // DEFAULTDRAWLINE0, whether or not the first line had a name.
    const Case cases[] = {
        {"C;O;", {"", "DEFAULTDRAWLINE0"}},
        {"C", {""}},  // one statement without ";"
        {"A:C;C+1;", {"A", "DEFAULTDRAWLINE0"}},
        {"X:=C;Y:C+X;", {"X", "Y"}},
    };
    for (const Case& c : cases) {
        auto f = Compile(c.text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << c.text;
        EXPECT_EQ(Names(*f), c.names) << c.text;
    }
    auto f = Compile("X:=C;Y:C+X;");
    // Both forms define a name, but := makes a helper value and only the plain colon makes a drawn
    // line.
    EXPECT_FALSE(Value(*f, "X")->TestValueFlags(CValue::kDrawnLine));
    EXPECT_TRUE(Value(*f, "Y")->TestValueFlags(CValue::kDrawnLine));
}

TEST_F(StatementsTest, LineAttributesBecomeArgumentsOfTheLine) {
    auto f = Compile("MA5:MA(C,5),COLORRED,LINETHICK2;");
    ASSERT_EQ(GetCompileMessageCount(), 0);
    auto* line = dynamic_cast<CExpValue*>(Value(*f, "MA5"));
    ASSERT_NE(line->GetArgumentMap(), nullptr);
    ASSERT_EQ(line->GetArgumentMap()->GetOrderedCount(), 2);
    // The chart reads each attribute with a series whose index starts at -1.
    std::map<int, double> byKind;
    for (int i = 0; i < 2; ++i) {
        auto* attribute = dynamic_cast<CValue*>(line->GetArgumentMap()->GetOrderedAt(i));
        FormulaSeries series;
        // GetValue writes the attribute's kind into m_nIndex and returns its value, so the index
        // works as an output here. A fresh series for each attribute keeps the kinds apart.
        series.m_nIndex = -1;
        const double v = attribute->GetValue(&series);
        byKind[series.m_nIndex] = v;
    }
    EXPECT_EQ(byKind[1], 255);
    EXPECT_EQ(byKind[0x80000], 2);
}

TEST_F(StatementsTest, LineAttributeKeywords) {
    struct Case {
        const char* name;
        int found;
        int32_t kind;
        double value;
    };
    // Digits after the keyword become the value, and LINETHICK with no digit is not an attribute.
    // A short colour is filled up on the right: COLOR00FF reads as 00FF00, which is 0xFF00.
    const Case cases[] = {
        {"LINETHICK3", 1, 0x80000, 3}, {"LINETHICK", 0, 0, 0},       {"COLORFF0000", 1, 1, 0xFF0000},
        {"COLOR00FF", 1, 1, 0xFF00},   {"LINEDASHDOT", 1, 2, 3},     {"DASHDOT", 1, 2, 3},
        {"DOTLINE", 1, 2, 2},          {"DASHDOTDOT", 1, 2, 4},      {"LAYER5", 1, 32, 5},
        {"DECX", 1, 0x100000, 0},      {"MA", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Both outputs start at -1 so that the rows with found 0 prove that a failed parse writes
        // 0 to them.
        double value = -1;
        int32_t kind = -1;
        EXPECT_EQ(ParseLineAttribute(&value, c.name, &kind), c.found) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST_F(StatementsTest, IfStatements) {
    UseCloses({1, 2, 3});
    // An IF at the end without ";" gets one inserted.
    auto f = Compile("IF C>2 THEN X:=1 ELSE X:=2");
    EXPECT_EQ(GetCompileMessageCount(), 0);
    EXPECT_NE(f->m_strWork.Find(';'), -1);
    ASSERT_EQ(f->m_pScript->m_Blocks.size(), 1u);
    EXPECT_EQ(f->m_pScript->m_Blocks[0]->m_Then.m_Values.size(), 1u);
    EXPECT_EQ(f->m_pScript->m_Blocks[0]->m_Else.m_Values.size(), 1u);
    // A definition inside a branch is found by later statements.
    int kind = 0;
    EXPECT_NE(f->LookupName("X", &kind, -1), nullptr);
    EXPECT_EQ(kind, 4);

    Compile("IF C>2 THEN BEGIN X:=1; ELSE X:=2;");
    ASSERT_GE(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1018);
    EXPECT_EQ(GetCompileMessageAt(0)->m_strText1, "begin...end 中缺少 end 错误");

    // The ELSE IF branch is stored in m_ElseIf of the same first block. Each branch's nodes begin
    // with its condition, hence 3 nodes for two statements and 2 for one.
    auto block = Compile("IF C>2 THEN BEGIN X:=1; Y:=2; END ELSE IF C>1 THEN X:=3 ELSE X:=4;");
    EXPECT_EQ(GetCompileMessageCount(), 0);
    EXPECT_EQ(block->m_pScript->m_Blocks[0]->m_Then.m_Nodes.GetCount(), 3);    // condition + 2
    EXPECT_EQ(block->m_pScript->m_Blocks[0]->m_ElseIf.m_Nodes.GetCount(), 2);  // condition + 1

    // Without THEN before the statement end, IF is an ordinary name: the
    // three-argument function here.
    Compile("IF;");
    ASSERT_GE(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1012);
}

TEST_F(StatementsTest, InputSection) {
    // Names are stored in upper case: Short is found as SHORT, and the formula's own SHORT refers
    // to it.
    auto f = Compile("Input: Short(12,2,200), Long(26,10), Mid(9.5);  DIF:EMA(C,SHORT)-EMA(C,LONG);");
    EXPECT_EQ(GetCompileMessageCount(), 0);
    ASSERT_EQ(f->GetParamCount(), 3);
    CObject* object = nullptr;
    ASSERT_TRUE(f->m_pParamMap->Lookup("SHORT", object));
    auto* shortParam = dynamic_cast<CNumericValue*>(object);
    EXPECT_EQ(shortParam->GetValue(nullptr), 12);
    EXPECT_EQ(shortParam->GetMax(), 2);  // the second number is the maximum
    EXPECT_EQ(shortParam->GetMin(), 200);
    ASSERT_TRUE(f->m_pParamMap->Lookup("LONG", object));
    // Long gives only two numbers, and its step stays 0.
    EXPECT_EQ(dynamic_cast<CNumericValue*>(object)->GetStep(), 0);
    // The fraction is dropped in this text, so Mid's 9.5 appears as 9.
    EXPECT_EQ(ParameterValuesText(f.get()), "12,26,9");
    EXPECT_EQ(FirstStatementParameterText(f.get()), "12,26,9");

    // A parameter name cannot be defined again.
    Compile("input:N(5); N:=C;");
    ASSERT_GE(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1031);

    // In turn these lack the closing semicolon, the parentheses and the name; all three report the
    // same code.
    for (const char* bad : {"input: N(5)", "input: N 5;", "input: (5);"}) {
        Compile(bad);
        ASSERT_GE(GetCompileMessageCount(), 1) << bad;
        EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1013) << bad;
    }
}

TEST_F(StatementsTest, ScriptBlocksAreCutOut) {
    auto f = Compile("<SCRIPT>function a()\r\nend function</script>C+1;<script>x=1</script>");
    EXPECT_EQ(GetCompileMessageCount(), 0);  // no engine: the rest still compiles
    ASSERT_EQ(f->m_arScript.size(), 2u);
    // The tags match in either case and are not kept. Each stored block gets a line break at its
    // end, and JoinScripts adds another after each block, hence the empty lines in the joined
    // text.
    EXPECT_EQ(f->m_arScript[0], "function a()\r\nend function\r\n");
    EXPECT_EQ(f->JoinScripts(), "function a()\r\nend function\r\n\r\nx=1\r\n\r\n");
    // Running them without an engine reports it.
    EXPECT_EQ(f->RunScript(nullptr, nullptr, CString(), 0), -1);
    ASSERT_EQ(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_strText1, "script engine unavailable");
    // An unclosed block stays in the text (and fails there).
    auto open = Compile("C;<script>x=1");
    EXPECT_GE(GetCompileMessageCount(), 1);
    EXPECT_TRUE(open->m_arScript.empty());
}

class QuotedReferenceTest : public EngineTest {
protected:
    void AddLibraryFormula(const char* name, const char* text, int type = CExpression::kIndicator) {
        testsupport::AddLibraryFormula(library, name, type, text);
    }
};

TEST_F(QuotedReferenceTest, LinesOfOtherFormulas) {
    UseCloses({10, 11, 12, 13, 14, 15});
    AddLibraryFormula("TWO", "input: N(2); A:C*N; B:C+N;");
    // The last line by default, a named line, and arguments for parameters.
    ExpectSeries(Lines("X:\"TWO\"+1;")["X"], {13, 14, 15, 16, 17, 18}, "last line");
    ExpectSeries(Lines("X:\"TWO.A\";")["X"], {20, 22, 24, 26, 28, 30}, "named line");
    // The argument replaces the default of N: 10 * 3 = 30 on bar 0.
    ExpectSeries(Lines("X:\"TWO.A\"(3);")["X"], {30, 33, 36, 39, 42, 45}, "with an argument");
    ExpectSeries(Lines("X:“TWO．A”;")["X"], {20, 22, 24, 26, 28, 30}, "full-width spelling");

    // Three different failures have their own codes: a known formula without that line, an unknown
    // formula, and a quote that is never closed.
    Compile("X:\"TWO.Z\";");
    ASSERT_GE(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1037);
    EXPECT_NE(GetCompileMessageAt(0)->m_strText1.Find("里无"), -1);
    Compile("X:\"NOSUCH.A\";");
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1010);
    Compile("X:\"TWO.A;");
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1036);
}

TEST_F(QuotedReferenceTest, FormulaReferringToItselfIsRefused) {
    UseCloses({1, 2, 3});
    AddLibraryFormula("SELF", "A:\"SELF.A\"+1;");
    CObject* object = nullptr;
    ASSERT_TRUE(library->FindFormula("SELF", 1, object));
    auto* value = dynamic_cast<CExpValue*>(object);
    // The library entry can still be found, but it holds no compiled expression, so evaluation has
    // nothing to recurse into.
    EXPECT_EQ(value->GetCompiledExpression(), nullptr);
}

TEST_F(QuotedReferenceTest, OtherPeriodsAndStocksAddDataNeeds) {
    AddLibraryFormula("TWO", "A:C*2;");
    auto week = Compile("X:\"TWO.A#WEEK\";");
    EXPECT_EQ(GetCompileMessageCount(), 0);
    // Naming another period records one need that the host must supply. A week is 7 of the same
    // unit 16 of which the stock reference further down asks for 1.
    ASSERT_EQ(week->GetDataNeedCount(), 1);
    EXPECT_EQ(week->GetDataNeedAt(0)->m_nKind, 2);
    EXPECT_EQ(week->GetDataNeedAt(0)->m_nMultiple, 7);
    EXPECT_EQ(week->GetDataNeedAt(0)->m_nBarUnit, 16);
    auto fullWidth = Compile("X:“TWO．A＃WEEK”;");
    EXPECT_EQ(GetCompileMessageCount(), 0);
    EXPECT_EQ(fullWidth->GetDataNeedCount(), 1);

    Compile("X:\"TWO.A#FORTNIGHT\";");
    ASSERT_GE(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1038);

    // The code stands before the backquote, the market after it in hexadecimal digits, and the
    // wanted field after the dollar sign.
    auto stock = Compile("X:\"600000`1100$CLOSE\";");
    EXPECT_EQ(GetCompileMessageCount(), 0);
    ASSERT_EQ(stock->GetDataNeedCount(), 1);
    const DataNeed* need = stock->GetDataNeedAt(0);
    EXPECT_EQ(need->m_nKind, 1);
    EXPECT_EQ(need->m_code.GetCode(), "600000");
    EXPECT_EQ(need->m_code.m_wMarket, 0x1100);
    EXPECT_EQ(need->m_nMultiple, 1);
    EXPECT_EQ(need->m_nBarUnit, 16);
    // A recompile frees the old needs.
    stock->CompileText();
    EXPECT_EQ(stock->GetDataNeedCount(), 1);
}

}  // namespace
