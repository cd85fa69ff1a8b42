/*
 * Exercises the formula parser from text to result through the Compile and Eval helpers of
 * EngineTest. Tables of short formulas fix operator precedence, full-width input, comments and the
 * codes reported for faulty text. Further tests cover message positions, where names end, a limit
 * on nesting depth and the wording of the messages. The message list is shared state, so loops
 * that call Eval clear it first, and the error tests read it straight after compiling.
 */
#include <string>

#include "formula/CExpToken.h"
#include "formula/FormulaText.h"
#include "formula/OperatorTable.h"
#include "tests/formula/EngineFixture.h"

namespace {

class ExpressionParserTest : public EngineTest {};

TEST_F(ExpressionParserTest, ScalarExpressions) {
    struct Case {
        const char* text;
        double value;
    };
    // Several rows would give another result with other grouping. "2^3^2" is (2^3)^2 = 64, not 2^9
    // = 512, and "1<2=1" is (1<2)=1, which is 1, where 1<(2=1) would be 0. In "|-3|" the same
    // character opens and closes the absolute value, and the minus is accepted because it stands
    // at the start of an operand.
    const Case cases[] = {
        {"-1+2", -3},              // the negation covers the whole sum
        {"2-3-4", -5},             // left-associative
        {"2^3^2", 64},             // "^" too
        {"2*3^2", 18},             // "^" binds tighter than "*"
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"（2＋3）＊4", 20},          // full-width symbols
        {"５．５+1", 6.5},           // full-width digits
        {"5/0", 0},                // division by zero gives 0
        {"1+2>2", 1},
        {"3>=3 AND 2<>2", 0},
        {"0 or 2", 1},
        {"1 并且 0", 0},
        {"1 或(0)", 1},
        {"!0", 1},
        {"!!5", 1},
        {"|0-3|", 3},
        {"|-3|", 3},
        {"1<2=1", 1},
        {"2 != 3", 1},
        {"SQRT(16)+ATAN(0)", 4},
        {"1 /* note */ + {note} 2", 3},
        {"1 + 2 // trailing", 3},
        {"'text'", kNone},
    };
    UseCloses({1, 2, 3});
    for (const Case& c : cases) {
        ClearCompileMessages();
        const std::vector<double> v = Eval(c.text);
        // A formula built from constants gives one value, not one for each of the three bars.
        ASSERT_EQ(v.size(), 1u) << c.text;
        EXPECT_EQ(v[0], c.value) << c.text;
    }
}

TEST_F(ExpressionParserTest, CompileMessages) {
    struct Case {
        const char* text;
        std::vector<int> codes;  // leading codes of the list
        const char* firstText;
    };
    const Case cases[] = {
        {"2*-3", {-1016}, "*"},         // no negation right after an operator
        {"2+-3", {-1014}, "+"},
        {"2^-3", {-1018}, "^"},
        {"FOO+1", {-1010}, "FOO"},
        {"1+2)", {-1013, -1034}, nullptr},
        {"5:C", {-1012}, nullptr},
        {"MA(C)", {-1012}, nullptr},    // two parameters, one operand
        {"(1+2", {-1021}, "("},
        {"|1+2", {-1023}, "|"},
        {"1+2 /* open", {-1033}, nullptr},
        {"1 >", {-1024}, ">"},
        {"A:=", {-1028}, ":="},
        {"A:", {-1029}, ":"},
        {"1,", {-1025}, nullptr},
        {"X:=1;-2", {-1013, -1034}, nullptr},  // a later statement cannot start with a minus sign
    };
    UseCloses({1, 2, 3});
    for (const Case& c : cases) {
        auto formula = Compile(c.text);
        const std::vector<int> codes = MessageCodes();
        // Only the leading codes are compared, since one mistake may bring further messages after
        // it. The size is asserted first because the loop below indexes the list.
        ASSERT_GE(codes.size(), c.codes.size()) << c.text;
        for (size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(codes[i], c.codes[i]) << c.text;
        // A null firstText means the row leaves the message text unchecked.
        if (c.firstText) {
            EXPECT_EQ(GetCompileMessageAt(0)->m_strText1, c.firstText) << c.text;
        }
        EXPECT_FALSE(formula->IsCompiled()) << c.text;
    }
}

TEST_F(ExpressionParserTest, NumberBeforeColonNamesTheProblem) {
    Compile("12:C");
    ASSERT_GE(GetCompileMessageCount(), 1);
    const CompileMessage* m = GetCompileMessageAt(0);
    EXPECT_EQ(m->m_nCode, -1012);
    EXPECT_EQ(m->m_nStart, 0);
    // The end position is one past the last character: "12" takes up positions 0 and 1.
    EXPECT_EQ(m->m_nEnd, 2);
    // The text must contain the Chinese phrase for "is an illegal character"; Find returns -1 when
    // it does not.
    EXPECT_NE(m->m_strText1.Find("为非法字符"), -1);
}

TEST_F(ExpressionParserTest, FunctionArgumentsAndNames) {
    UseCloses({1, 2, 3, 4});
    // A one-parameter function takes a parenthesised pair as its one argument.
    auto abs = Compile("ABS((1,2))");
    EXPECT_EQ(GetCompileMessageCount(), 0);
    // Full-width symbols end a name as their ASCII forms do; other Chinese
    // characters continue it.
    for (const char* text : {"ABS（C）", "ABS （C ）", "MAX（C，O）", "X：C；Y：＝X＋1；Y", "REF（C，1）＞＝C",
                             "C【1】", "C＞O OR（C＜1）"}) {
        Compile(text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
    }
    // The name runs through the Chinese characters and stops at the full-width plus, so the
    // unknown name reported is the three characters without the sign.
    Compile("均线甲＋1");
    ASSERT_GE(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1010);
    EXPECT_STREQ(GetCompileMessageAt(0)->m_strText1, "均线甲");
    // A definition may take a function's name; defining it is refused.
    Compile("MA:C;");
    ASSERT_GE(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1031);
}

// Input nested too deeply must end in message -1002 and a null root instead of exhausting the
// stack.
TEST_F(ExpressionParserTest, DeepNestingIsRefusedNotFatal) {
    const std::string parens = std::string(5000, '(') + "1" + std::string(5000, ')');
    const std::string bangs = std::string(5000, '!') + "1";
    std::string chain = "1";
    // This text has no brackets, but left association makes it deep all the same: 1+1+1 is
    // (1+1)+1, so each further term adds a level to the tree.
    for (int i = 0; i < 20000; ++i) chain += "+1";
    for (const std::string& text : {parens, bangs, chain}) {
        auto formula = Compile(text.c_str());
        const std::vector<int> codes = MessageCodes();
        ASSERT_FALSE(codes.empty());
        // The failure text shows just the first ten characters, as the inputs are thousands long.
        EXPECT_EQ(codes[0], -1002) << text.substr(0, 10);
        EXPECT_EQ(formula->GetRoot(), nullptr);
    }
    // Depths real formulas use still compile.
    const std::string fine = std::string(200, '(') + "1" + std::string(200, ')');
    EXPECT_EQ(Eval(fine.c_str()), std::vector<double>{1});
}

TEST_F(ExpressionParserTest, MessageTexts) {
    EXPECT_EQ(GetCompileMessageText(-1001), "被 0 除");
    EXPECT_EQ(GetCompileMessageText(-1016), "+乘号右边错误");
    EXPECT_EQ(GetCompileMessageText(-1038), "不能识别的周期");
    // A number inside the range but without a message, and the numbers just beyond either end
    // (-1000 and -1039), all give an empty text.
    EXPECT_EQ(GetCompileMessageText(-1020), "");
    EXPECT_EQ(GetCompileMessageText(-1000), "");
    EXPECT_EQ(GetCompileMessageText(-1039), "");
}

}  // namespace
