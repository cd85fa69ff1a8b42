// Texts that must not compile: a statement whose operator has nothing on its
// left, and calls of functions whose evaluator is not built yet.
#include <string>

#include "formula/CFunExpresion.h"
#include "formula/FormulaText.h"
#include "formula/functions/FunctionFrame.h"
#include "tests/formula/EngineFixture.h"
#include "tests/formula/LibraryFormula.h"

namespace {

class CompileRefusalTest : public EngineTest {
protected:
    // A call with as many arguments as the function takes.
    static std::string CallText(const CFunExpresion& f) {
        std::string text = f.GetNameText().str();
        for (int i = 0; i < f.m_wParamCount; ++i) text += (i == 0 ? "(C" : ",1");
        if (f.m_wParamCount > 0) text += ")";
        return text + ";";
    }
    int FirstCode() const { return GetCompileMessageCount() ? GetCompileMessageAt(0)->m_nCode : 0; }
};

TEST_F(CompileRefusalTest, OperatorAfterADefinitionNameHasNoLeftOperand) {
    for (const char* text : {"X:-1;", "X:-C;", "X:=-1;", "X:+1;", "X:*2;", "X:=>1;", "Y:C;X:^2;"}) {
        ClearCompileMessages();
        auto formula = Compile(text);
        EXPECT_FALSE(formula->IsCompiled()) << text;
        EXPECT_EQ(FirstCode(), -1011) << text;
    }
    // A definition whose value starts with a negation in parentheses, and
    // full-width punctuation, still compile.
    for (const char* text : {"X:(-1);", "X:=0-C;Y:X;", "MA（C，5）", "X:MA(C,5)-1;"}) {
        ClearCompileMessages();
        auto formula = Compile(text);
        EXPECT_TRUE(formula->IsCompiled()) << text;
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
    }
}

TEST_F(CompileRefusalTest, EveryFunctionStillWithoutItsEvaluatorIsRefused) {
    int placeholders = 0, built = 0;
    for (int i = 0; i < functions->GetOrderedCount(); ++i) {
        auto* f = dynamic_cast<CFunExpresion*>(functions->GetOrderedAt(i));
        if (!f || !f->m_pfnEvaluate) continue;  // keywords read as values
        const std::string text = CallText(*f);
        ClearCompileMessages();
        auto formula = Compile(text.c_str());
        if (f->m_pfnEvaluate == PlaceholderEvaluator) {
            ++placeholders;
            EXPECT_FALSE(formula->IsCompiled()) << text;
            // A name the language cannot write ("BK_VOL") is never a call.
            const CString name = f->GetNameText();
            if (ScanNameLength(name.GetString(), 0) != name.GetLength()) continue;
            ASSERT_GT(GetCompileMessageCount(), 0) << text;
            const CompileMessage* m = GetCompileMessageAt(0);
            EXPECT_EQ(m->m_nCode, -1009) << text;
            EXPECT_NE(m->m_strText1.Find(f->GetNameText()), -1) << text;
            EXPECT_NE(m->m_strText1.Find("function not available"), -1) << text;
        } else {
            ++built;
            EXPECT_NE(FirstCode(), -1009) << text;
        }
    }
    EXPECT_GT(built, 0);
    std::printf("functions still without an evaluator: %d\n", placeholders);
}

// A statement is registered while the formula compiles; when a later one
// fails, nothing of that compile may stay to be calculated (its copies share
// the call holders of the tree the failure frees). Every way in that
// calculates is tried: the entry's value, its lines, a reference to it.
TEST_F(CompileRefusalTest, AFailedCompileLeavesNothingToCalculate) {
    UseCloses({10, 11, 12});
    testsupport::AddLibraryFormula(library, "HALF", CExpression::kIndicator, "A1:C;A2:BK_NUM;");
    CObject* object = nullptr;
    ASSERT_TRUE(library->FindFormula("HALF", CExpression::kIndicator, object));
    auto* entry = dynamic_cast<CExpValue*>(object);
    ASSERT_NE(entry, nullptr);
    CExpression* formula = entry->GetFormula();
    auto lineCount = [formula] { return formula->GetVarMap() ? formula->GetVarMap()->GetOrderedCount() : 0; };
    // Calculating every line, as a chart or a task does.
    auto calculateLines = [&] {
        for (int i = 0; i < lineCount(); ++i) {
            COutputLine line;
            line.m_pDataSource = &source;
            COutputLine* out = &line;
            if (auto* value = dynamic_cast<CExpValue*>(formula->GetVarMap()->GetOrderedAt(i)))
                value->Calc(&out, 0, 0, nullptr, nullptr);
        }
    };

    EXPECT_EQ(entry->GetCompiledExpression(), nullptr);  // compiles, and fails
    EXPECT_GT(GetCompileMessageCount(), 0);
    EXPECT_FALSE(formula->IsCompiled());
    EXPECT_EQ(lineCount(), 0);
    calculateLines();
    FormulaSeries context;
    context.m_pDataSource = &source;
    EXPECT_EQ(entry->GetValue(&context), kNone);
    COutputLine line;
    line.m_pDataSource = &source;
    COutputLine* out = &line;
    entry->Calc(&out, 0, 0, nullptr, nullptr);
    EXPECT_EQ(line.GetCount(), 0);
    ClearCompileMessages();
    auto reference = Compile("X:\"HALF.A1\";");
    EXPECT_FALSE(reference->IsCompiled());
    EXPECT_GT(GetCompileMessageCount(), 0);

    // A compile that succeeds has exactly its own lines, also the second
    // time; a failure after it leaves none.
    ClearCompileMessages();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(formula->SetTextAndCompile("A1:C;A2:C*2;\r\n"), 0);
        EXPECT_EQ(lineCount(), 2);
    }
    EXPECT_GT(formula->SetTextAndCompile("A1:C;A2:BK_NUM;\r\n"), 0);
    EXPECT_EQ(lineCount(), 0);
    calculateLines();
    ClearCompileMessages();
}

}  // namespace
