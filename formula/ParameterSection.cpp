// The parameter section ("input: N(12,1,100), M(26);") and the script blocks
// ("<script>...</script>") that are cut out of a formula text before the
// expression parser reads it, and the texts built from parameter values.
#include "formula/ParameterSection.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaText.h"
#include "formula/ScriptHost.h"
#include "app/NumericUtil.h"

namespace {
// Drops only trailing NULs that count in the length, such as the end mark SplitScripts appends; a
// text of nothing but NULs becomes empty.
CString WithoutEndMark(const CString& text) {
    int length = text.GetLength();
    while (length > 0 && text[length - 1] == '\0') --length;
    return text.Left(length);
}

// The host used while no script engine is installed.
class UnavailableScriptHost : public ScriptHost {
public:
    void Init(const char*) override {}
    // Refusing the code makes RunScript return -1 and add the error text below as a message.
    bool AddCode(const char*) override { return false; }
    CString GetErrorText() const override { return CString("script engine unavailable"); }
};

ScriptHost* MakeUnavailableHost() { return new UnavailableScriptHost; }

std::atomic<ScriptHostFactory> g_scriptFactory{nullptr};
}  // namespace

// Returns the factory it replaces, so a caller can put it back later. Null switches back to the
// unavailable host.
ScriptHostFactory SetScriptHostFactory(ScriptHostFactory factory) { return g_scriptFactory.exchange(factory); }

// The caller owns the new host. Without a factory it still gets an object, one that refuses every
// script.
ScriptHost* CreateScriptHost() {
    const ScriptHostFactory factory = g_scriptFactory.load();
    return factory ? factory() : MakeUnavailableHost();
}

bool IsScriptEngineInstalled() { return g_scriptFactory.load() != nullptr; }

// Rebuilds m_strWork and m_arScript and leaves m_strText as it was. Returns 0 with both empty when
// there is no text or the input section is refused. Tags are found in the lower-cased copy but cut
// from the copy as written, so offsets in the two must stay equal.
int CExpression::SplitScripts() {
    m_strWork.Empty();
    m_arScript.clear();
    const CString original = WithoutEndMark(m_strText);
    if (original.IsEmpty()) return 0;
    CString asWritten = original;
    CString lower = original;
    lower.MakeLower();
    if (!ParseInputSection(lower, asWritten)) return 0;
    int scan = 0;
    for (;;) {
        const int open = lower.Find("<script", scan);
        if (open < 0) {
            m_strWork += asWritten.Mid(scan);
            break;
        }
        m_strWork += asWritten.Mid(scan, open - scan);
        const int close = lower.Find("</script>", open);
        if (close < 0) {
            m_strWork += asWritten.Mid(open);  // an unclosed block stays in the text
            break;
        }
        // The tag takes 8 characters and the closing tag 9. In "<script>ab</script>" open is 0 and
        // close is 10, so the block is the 2 characters from 8, and the scan goes on at 19.
        CString block = close > open + 8 ? asWritten.Mid(open + 8, close - open - 8) : CString();
        block += "\r\n";
        m_arScript.push_back(block);
        scan = close + 9;
    }
    // The end mark is two NULs counted in the length, hence the explicit size.
    // ParseQuotedReference ends its scan at the first one.
    m_strWork.Append("\0\0", 2);
    return 1;
}

// Returns 1 with the section cut out, or with both texts unchanged when there is no input word or
// no colon before the semicolon. Returns 0 after a message; parameters added before a bad
// declaration stay.
int CExpression::ParseInputSection(CString& lower, CString& original) {
    const int word = FindKeyword(lower, "input");
    if (word < 0) return 1;
    const int semicolon = lower.Find(';', word);
    if (semicolon < 0) {
        AddCompileMessage(-1013, word, -1, "input");
        return 0;
    }
    // For "input: n(12,1,100);" the semicolon is at 18, so the section is the 13 characters ":
    // n(12,1,100)".
    const CString section = lower.Mid(word + 5, semicolon - word - 5);
    const int colon = section.Find(':');
    if (colon < 0) return 1;  // left in the text for the parser
    int position = colon + 1;
    for (;;) {
        std::vector<CString> declaration;
        if (ParseParameterDecl(position, section, declaration) == -1) {
            AddCompileMessage(-1013, word, semicolon, "input定义错误");
            return 0;
        }
        // An argument given to this instance of a library formula stays.
        CObject* current = nullptr;
        // Without this test the default in the declaration, say 12, would overwrite a 20 passed by
        // the calling formula.
        const bool isArgument = m_pParamMap && m_pParamMap->Lookup(NormalizeName(declaration[0]), current) &&
                                dynamic_cast<CValue*>(current) &&
                                static_cast<CValue*>(current)->TestValueFlags(CValue::kCallArgument);
        if (!isArgument)
            if (CNumericValue* parameter = MakeParameter(declaration)) AddParameter(declaration[0], parameter);
        // The position is already past the closing parenthesis, so commas between the numbers are
        // not taken as separators. A trailing comma asks for one more declaration and ends in the
        // error above.
        const int comma = section.Find(',', position);
        if (comma < 0) break;
        position = comma + 1;
    }
    // The same range, semicolon included, leaves both copies, which keeps their offsets equal for
    // the script scan.
    lower.Delete(word, semicolon - word + 1);
    original.Delete(word, semicolon - word + 1);
    return 1;
}

// Turns "n(12,1,100)" into n, 12, 1, 100, the numbers still as text. The position moves only on
// success; a blank name or a missing parenthesis gives -1.
int CExpression::ParseParameterDecl(int& position, const CString& section, std::vector<CString>& declaration) {
    declaration.clear();
    const int open = section.Find('(', position);
    if (open < 0) return -1;
    CString name = section.Mid(position, open - position);
    name.Trim();
    if (name.IsEmpty()) return -1;
    const int close = section.Find(')', open);
    if (close < 0) return -1;
    SplitString(section.Mid(open + 1, close - open - 1), ",", declaration);
    declaration.insert(declaration.begin(), name);
    position = close + 1;
    return 1;
}

// Returns null when nothing follows the name. Missing numbers count as 0, a fifth is ignored, and
// text that is no number reads as 0. Full-width digits are converted first because strtod does not
// read them.
CNumericValue* CExpression::MakeParameter(const std::vector<CString>& declaration) {
    if (declaration.size() < 2) return nullptr;
    double numbers[4] = {0, 0, 0, 0};
    for (size_t i = 1; i < declaration.size() && i <= 4; ++i) {
        CString text = declaration[i];
        text.Trim();
        numbers[i - 1] = std::strtod(FullWidthDigitsToAscii(text), nullptr);
    }
    auto* parameter = new CNumericValue;
    parameter->SetValue(numbers[0]);
    parameter->SetMax(numbers[1]);
    parameter->SetMin(numbers[2]);
    parameter->SetStep(numbers[3]);
    return parameter;
}

// Blocks from SplitScripts already end in a line break, so the second one leaves an empty line
// between them.
CString CExpression::JoinScripts() const {
    CString joined;
    for (const CString& block : m_arScript) joined += block + "\r\n";
    return joined;
}

// An empty script means all blocks of the formula, and having none counts as success. A host
// passed in stays the caller's; one created here is destroyed on return.
int CExpression::RunScript(void* host, void*, CString script, int) {
    const CString code = script.IsEmpty() ? JoinScripts() : CString::Formatted("%s", script.GetString());
    if (code.IsEmpty()) return 0;
    auto* scriptHost = static_cast<ScriptHost*>(host);
    std::unique_ptr<ScriptHost> own;
    if (!scriptHost) {
        own.reset(CreateScriptHost());
        scriptHost = own.get();
    }
    scriptHost->Init("");
    if (scriptHost->AddCode(code)) return 0;
    AddCompileMessage(-1, 0, 0, scriptHost->GetErrorText());
    return -1;
}

// Values are truncated, so 12.9 and 26 give "12,26". The text is empty when no parameter map is
// found.
CString ParameterValuesText(const CExpression* formula) {
    CString text;
    if (!formula) return text;
    const CExpressionMap* map = formula->GetParamMap();
    // A formula without its own parameter map takes that of the nearest enclosing formula that has
    // one.
    for (const CExpression* outer = formula->GetOuter(); !map && outer; outer = outer->GetOuter())
        map = outer->GetParamMap();
    if (!map) return text;
    for (int i = 0; i < map->GetOrderedCount(); ++i) {
        auto* value = dynamic_cast<CValue*>(map->GetOrderedAt(i));
        if (!value) continue;
        // Testing the text rather than the index avoids a stray comma when an earlier entry was
        // skipped.
        if (!text.IsEmpty()) text += ",";
        text.AppendFormat("%d", TruncateToInt32(value->GetValue(nullptr)));
    }
    return text;
}

CString FirstStatementParameterText(const CExpression* formula) {
    if (!formula || !formula->m_pVarMap || formula->m_pVarMap->GetOrderedCount() == 0) return CString();
    auto* value = dynamic_cast<CValue*>(formula->m_pVarMap->GetOrderedAt(0));
    return value ? ParameterValuesText(value->GetExpression()) : CString();
}
