// Texts that must not compile: a statement whose operator has nothing on its
// left, and calls of functions whose evaluator is not built yet.
#include <string>

#include "formula/CFunExpresion.h"
#include "formula/FormulaText.h"
#include "formula/functions/FunctionFrame.h"
#include "tests/formula/EngineFixture.h"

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

}  // namespace
