/*
 * Tests the SCRIPT function of formulas and the CScriptHost class, which runs JavaScript. In the
 * fixture tests a formula starts with a script block; SCRIPT(name, count, ...) turns that many
 * arguments into bar arrays, adds the last bar index and spreads the answer over the output. They
 * need the engine that SetUp installs. The ScriptHost tests build a host directly and drive it
 * through Init, AddCode, Run and Reset, without bars or formulas.
 */
#include "formula/functions/ScriptFunction.h"

#include <algorithm>
#include <string>

#include "DrawingFixture.h"
#include "formula/CompileMessage.h"
#include "formula/functions/FunctionFrame.h"
#include "platform/ScriptEngine.h"
#include "tests/support/TestSupport.h"

namespace {

// Info answers what it was given: both array lengths, the last bar index,
// a[0], b[1] and the number of arguments.
constexpr const char* kProc =
    "<script>\n"
    "function MyProc(a, b, last) { return 7; }\n"
    "function Info(a, b, last) { return [a.length, b.length, last, a[0], b[1], arguments.length]; }\n"
    "</script>";

class ScriptFunctionTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // The engine and the time limit are set outside the fixture object, so TearDown sets them
        // again; a later test would otherwise inherit them.
        InstallScriptEngine(&CreateScriptEngine);
        SetScriptTimeLimit(10000);
        // Six bars match the default length of Every and make 5 the last bar index.
        UseUpBars(6, {1, 3, 5});
    }
    void TearDown() override {
        InstallScriptEngine(nullptr);
        SetScriptTimeLimit(10000);
        DrawingTest::TearDown();
    }
    // Line X of "<script>...</script>X:<call>;".
    std::vector<double> Line(const std::string& script, const std::string& call) {
        return Lines((script + "X:" + call + ";").c_str())["X"];
    }
    static std::vector<double> Every(double v, int n = 6) { return std::vector<double>(static_cast<size_t>(n), v); }
    static bool NoValues(const std::vector<double>& line) {
        return std::all_of(line.begin(), line.end(), [](double v) { return v == kNone; });
    }
};

CScriptHost Host() { return CScriptHost(&CreateScriptEngine); }

}  // namespace

TEST_F(ScriptFunctionTest, ProcedureGetsBarArraysAndTheLastIndex) {
    EXPECT_EQ(Line(kProc, "SCRIPT('MYPROC', 2, C, O)"), Every(7)) << "MYPROC finds MyProc";
    // Info's six answers fall on the six bars: 6 values in each array, last index 5, the first
    // close, the second open, and 3 arguments (two arrays plus last). The checks below therefore
    // read bar 4 for b[1] and bar 5 for the argument count.
    EXPECT_EQ(Line(kProc, "SCRIPT('info', 2, C, O)"), (std::vector<double>{6, 6, 5, Field(4, 0), Field(1, 1), 3}));
    // A count above the arguments given: the missing array holds no values.
    EXPECT_EQ(Line(kProc, "SCRIPT('info', 2, C)")[4], kNone);
    EXPECT_EQ(Line(kProc, "SCRIPT('info', 2.9, C, O)")[5], 3) << "the count is truncated";
    EXPECT_EQ(Line(kProc, "SCRIPT('info', 2, 4, O)")[3], 4) << "a constant fills its array";
}

TEST_F(ScriptFunctionTest, AnswersFillTheOutput) {
    // The count is 0 in each call, so the functions receive just the last index. Arr runs to i <=
    // last and gives 6 values.
    const std::string script =
        "<script>\n"
        "function Arr(last) { var r = []; for (var i = 0; i <= last; ++i) r.push(i * 10); return r; }\n"
        "function Nested(last) { return [0, 1, 2, [9], 4, 5]; }\n"
        "function Long(last) { var r = []; for (var i = 0; i < 100; ++i) r.push(i); return r; }\n"
        "function Short(last) { return [1, 2]; }\n"
        "function Text(last) { return 'abc'; }\n"
        "function Nothing(last) { }\n"
        "function Yes(last) { return true; }\n"
        "</script>";
    const double n = kNone;
    // An array gives one value per bar: extra elements are dropped, while bars past its end and a
    // nested array get kNone. A single answer fills all bars, as text (0) or true (-1); no answer
    // or an unknown name leaves them at kNone.
    struct Case {
        const char* call;
        std::vector<double> line;
    } cases[] = {
        {"SCRIPT('arr', 0)", {0, 10, 20, 30, 40, 50}},
        {"SCRIPT('nested', 0)", {0, 1, 2, n, 4, 5}},
        {"SCRIPT('long', 0)", {0, 1, 2, 3, 4, 5}},
        {"SCRIPT('short', 0)", {1, 2, n, n, n, n}},
        {"SCRIPT('text', 0)", Every(0)},
        {"SCRIPT('nothing', 0)", Every(n)},
        {"SCRIPT('yes', 0)", Every(-1)},
        {"SCRIPT('unknown', 0)", Every(n)},
    };
    for (const Case& c : cases) EXPECT_EQ(Line(script, c.call), c.line) << c.call;
}

// The engine of a formula is kept between calls: each call still starts
// as on a fresh engine, whatever the last call left in the globals.
TEST_F(ScriptFunctionTest, EveryCallStartsFromTheLoadedScript) {
    // Step returns 1 on a fresh engine and at least 2 if its state survived. The scripts keep that
    // state in different places, because undoing a plain var need not undo a top-level let or a
    // property on the function.
    struct Case {
        const char* name;
        const char* code;
    } cases[] = {
        {"a var counter", "var n = 0;\nfunction Step(last) { n = n + 1; return n; }"},
        {"a global made by the call", "function Step(last) { if (typeof made == 'undefined') { made = 1; return 1; } return 2; }"},
        {"an array changed in place", "var a = [];\nfunction Step(last) { a.push(1); return a.length; }"},
        {"a top-level let", "let m = 0;\nfunction Step(last) { m = m + 1; return m; }"},
        {"a function's own property", "function Step(last) { Step.k = (Step.k || 0) + 1; return Step.k; }"},
    };
    for (const Case& c : cases) {
        // X, Y and Z stand in one formula so that they share its engine; a leaked counter would
        // show as 2 on Y.
        const auto lines = Lines((std::string("<script>\n") + c.code + "\n</script>X:SCRIPT('step', 0);Y:SCRIPT('step', 0);Z:SCRIPT('step', 0);").c_str());
        for (const char* line : {"X", "Y", "Z"}) EXPECT_EQ(lines.at(line), Every(1)) << c.name << " " << line;
    }
}

TEST_F(ScriptFunctionTest, RefusedCallsAndCounts) {
    // NoValues rather than Every is used here, so the length of the line is left open.
    for (const char* call : {"SCRIPT('myproc', -1)", "SCRIPT('myproc', 65)", "SCRIPT('myproc', 1000000000)",
                             "SCRIPT('myproc', C)", "SCRIPT('myproc', NULL)"})
        EXPECT_TRUE(NoValues(Line(kProc, call))) << call;
    // Without script lines the value is 0.
    FormulaSeries out;
    EXPECT_EQ(EvalInto("SCRIPT('myproc', 0)", out), 0);

    int status = CallStatusNone;
    FormulaNumber result;
    // With null for everything but the result and the status, the refusal must still be stored in
    // both.
    EvalScript(&result, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(status, CallStatusInvalid);
    EXPECT_EQ(result.m_dValue, kNone);
}

TEST_F(ScriptFunctionTest, ASyntaxErrorIsACompileMessage) {
    Compile("<script>\nvar x = ;\n</script>X:1;");
    ASSERT_EQ(GetCompileMessageCount(), 1);
    const CompileMessage* m = GetCompileMessageAt(0);
    EXPECT_EQ(m->m_nCode, -1);
    const std::string text = m->m_strText1.GetString();
    EXPECT_EQ(text.rfind("Error: SyntaxError", 0), 0u) << text;
    // The message quotes the source line and adds its own semicolon, hence two in a row. Counting
    // starts at the line of the opening tag, which makes the faulty line number 2.
    EXPECT_NE(text.find(", var x = ;; in line 2"), std::string::npos) << text;
}

TEST_F(ScriptFunctionTest, AnEndlessLoopIsStopped) {
    SetScriptTimeLimit(200);
    const std::string script = "<script>\nfunction Loop(last) { for (;;) {} }\n</script>";
    EXPECT_EQ(Line(script, "SCRIPT('loop', 0)"), Every(kNone));
}

TEST(ScriptHost, ProceduresCodeAndErrors) {
    CScriptHost host = Host();
    EXPECT_FALSE(host.AddCode("function a() {}")) << "no engine before Init";
    host.Init("");
    EXPECT_STREQ(host.GetLanguage(), "JavaScript");
    ASSERT_TRUE(host.AddCode("function Beta() { return 2; }\nfunction alpha(x) { return x + 1; }\nvar v = 3;"));
    // The variable v is not listed. Procedures keep their order and spelling, and an index past
    // the end gives an empty name.
    ASSERT_EQ(host.GetProcedureCount(), 2);
    EXPECT_EQ(host.GetProcedureName(0), "Beta");
    EXPECT_EQ(host.GetProcedureName(1), "alpha");
    EXPECT_TRUE(host.GetProcedureName(2).IsEmpty());
    EXPECT_EQ(host.FindProcedure("Beta"), "Beta");
    EXPECT_TRUE(host.FindProcedure("beta").IsEmpty()) << "exact";
    EXPECT_EQ(host.FindProcedureNoCase("BETA"), "Beta");

    ScriptVariant answer;
    EXPECT_TRUE(host.Run("alpha", {ScriptVariant::Number(4)}, answer));
    EXPECT_EQ(VariantToDouble(answer), 5);
    EXPECT_FALSE(host.Run("gamma", {}, answer));
    EXPECT_TRUE(host.ExecuteStatement("v = v * 2;"));
    EXPECT_FALSE(host.ExecuteStatement("v = ;"));
    EXPECT_NE(host.GetErrorText().Find("Error: SyntaxError"), -1);
    EXPECT_TRUE(host.GetErrorText().IsEmpty()) << "reading the error clears it";

    // A run that throws still answers TRUE; the error stays with the engine.
    ASSERT_TRUE(host.AddCode("function Thrower() { throw new Error('bad'); }"));
    EXPECT_TRUE(host.Run("Thrower", {}, answer));
    // The 5 that alpha left in answer must not survive a run that throws.
    EXPECT_EQ(answer.kind, ScriptVariant::Kind::Empty);
    EXPECT_NE(host.GetErrorText().Find("bad"), -1);

    EXPECT_TRUE(host.Reset());
    EXPECT_EQ(host.GetProcedureCount(), 0);
    EXPECT_FALSE(host.Run("alpha", {}, answer));
}

TEST(ScriptHost, ErrorTextIsCutAtWholeCharactersAnd256Bytes) {
    CScriptHost host = Host();
    host.Init("");
    // 14 bytes of prefix and 200 two-byte characters make 414 bytes, well over the limit. A cut at
    // 256 leaves 121 whole characters (14 + 242); 255 is allowed for a cut that steps back from
    // half a character.
    std::string code = "throw new Error('";
    for (int i = 0; i < 200; ++i) code += "错";
    code += "');";
    EXPECT_FALSE(host.AddCode(code.c_str()));
    const CString text = host.GetErrorText();
    EXPECT_LE(text.GetLength(), 256);
    EXPECT_GE(text.GetLength(), 255);
    EXPECT_EQ(text.Left(14), "Error: Error: ");
    // The cut never leaves half of a double-byte character.
    int bytes = 0;
    // Both bytes of this character are 0x81 or above in GBK and the rest of the text is ASCII, so
    // an odd number means a split pair. A character with a lower second byte would break this
    // check.
    for (int i = 0; i < text.GetLength(); ++i) bytes += (static_cast<unsigned char>(text[i]) >= 0x81) ? 1 : 0;
    EXPECT_EQ(bytes % 2, 0);
}

TEST(ScriptHost, FilesAndResources) {
    const std::string dir = testsupport::MakeScratchDir("scripthost");
    testsupport::WriteFileBytes(dir + "/code.js", "function FromFile() { return 1; }");
    CScriptHost host = Host();
    host.Init("");
    EXPECT_TRUE(host.AddCodeFromFile((dir + "/code.js").c_str()));
    EXPECT_FALSE(host.AddCodeFromFile((dir + "/missing.js").c_str()));
    EXPECT_FALSE(host.AddCodeFromResource("#1", "#300", nullptr)) << "no reader installed";
    SetScriptResourceReader([](const char* name, const char*, std::string& code) {
        if (std::string(name) != "#1") return false;
        code = "function FromResource() {}";
        return true;
    });
    EXPECT_TRUE(host.AddCodeFromResource("#1", "#300", nullptr));
    EXPECT_FALSE(host.AddCodeFromResource("#2", "#300", nullptr));
    // Removing the reader keeps it out of later tests; the check made before its installation
    // relies on there being none.
    SetScriptResourceReader(nullptr);
    EXPECT_EQ(host.FindProcedure("FromFile"), "FromFile");
    EXPECT_EQ(host.FindProcedure("FromResource"), "FromResource");
}

TEST(ScriptHost, VariantsAsNumbers) {
    ScriptVariant yes;
    yes.kind = ScriptVariant::Kind::Boolean;
    yes.boolean = true;
    ScriptVariant no = yes;
    no.boolean = false;
    ScriptVariant text;
    text.kind = ScriptVariant::Kind::Text;
    text.text = "12";
    ScriptVariant object;
    object.kind = ScriptVariant::Kind::Object;
    EXPECT_EQ(VariantToDouble(ScriptVariant::Number(2.5)), 2.5);
    // True is -1, as in COM's VARIANT_TRUE. Text is not parsed, so "12" counts as 0.
    EXPECT_EQ(VariantToDouble(yes), -1);
    EXPECT_EQ(VariantToDouble(no), 0);
    EXPECT_EQ(VariantToDouble(text), 0);
    EXPECT_EQ(VariantToDouble(object), 0);
    EXPECT_EQ(VariantToDouble(ScriptVariant{}), 0);
}
