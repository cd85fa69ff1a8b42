// The statement level of the compiler: statement lists, definitions, default
// drawing lines, IF statements with their branches, and line attributes.
#include "formula/Statements.h"

#include <cstdlib>
#include <cstring>

#include "app/FormulaSeries.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaText.h"
#include "formula/functions/StatementBlock.h"

namespace {
// "then" before the end of the statement that starts at pos.
bool ThenFollows(const CString& text, int pos) {
    const int then = FindNoCase(text, pos, "then");
    if (then < 0) return false;
    const int end = FindStatementEnd(text, pos);
    // Without a statement end the text runs out inside this statement, so a later "then" still
    // counts. With one, a "then" beyond it belongs to another statement.
    return end < 0 || then < end;
}

// Width of "else", spaces and "if" at pos; 0 when not there.
int ElseIfWidth(const CString& text, int pos) {
    if (!StartsWithNoCase(text.GetString() + pos, "else")) return 0;
    // The spaces may be missing: "elseif" gives 6, "else if" gives 7.
    int p = pos + 4;
    while (text[p] == ' ') ++p;
    return StartsWithNoCase(text.GetString() + p, "if") ? p + 2 - pos : 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

// --- statement list ----------------------------------------------------------------

void CExpression::EvaluateAtCompile(CExpToken* statement) {
    // The series lives only for this evaluation and the result is dropped; the call is made for
    // its side effects, such as error reports.
    FormulaSeries context(FormulaSeries::kReportErrors | 0x2);
    Evaluate(statement, &context);
}

// The tree leans left: "A;B;C" becomes a list node whose left is the list of A and B and whose
// right is C. A lone statement without a semicolon is returned bare, with neither a default line
// nor an evaluation here.
CExpToken* CExpression::ParseStatements() {
    CExpToken* tree = ParseItemList();
    if (!tree) return nullptr;
    for (;;) {
        SkipBlanks(this);
        const int width = MatchSemicolon(m_strWork.GetString(), m_nPos);
        if (!width) break;
        auto* list = new CExpToken;
        list->m_byCode = CExpToken::kStatements;
        list->m_pLeft = tree;
        // From the second round on the tree is a list whose statements have been handled, so this
        // step serves the first statement.
        if (tree->m_byCode != CExpToken::kStatements) {
            AddDefaultDrawLine(tree);
            EvaluateAtCompile(tree);
        }
        // The list becomes the tree before the next statement is parsed, so after a trailing
        // semicolon or a failed parse the earlier statements are still returned, with the right
        // side null.
        tree = list;
        m_nPos += width;
        CExpToken* next = ParseItemList();
        if (!next) break;
        list->m_pRight = next;
        AddDefaultDrawLine(next);
        EvaluateAtCompile(next);
    }
    return tree;
}

// Parses a name with its ":=" or ":" and the expression after it, or passes a plain expression
// through unchanged. An earlier compile message stops it before it reads anything.
CExpToken* CExpression::ParseDefinition() {
    if (HasCompileMessages()) return nullptr;
    CExpToken* marker = ParseOr();
    if (!marker) return nullptr;
    const BYTE code = marker->m_byCode;
    if (!marker->IsNameMarker()) return marker;
    auto* node = new CExpToken;
    node->m_byCode = code;
    node->m_pLeft = marker;
    node->m_pRight = ParseOr();
    if (!node->m_pRight) {
        ReportAtPos(code == CExpToken::kAssign ? -1028 : -1029, code == CExpToken::kAssign ? ":=" : ":");
        FreeTree(node);
        return nullptr;
    }
    // The flag is set for this one evaluation only; left on, later evaluations of the same node
    // would also count as compile-time definitions.
    node->m_byFlags |= CExpToken::kCompileTimeDefinition;
    Evaluate(node, nullptr);
    node->m_byFlags &= static_cast<BYTE>(~CExpToken::kCompileTimeDefinition);
    return node;
}

// Gives a statement without a definition a drawable value of its own. A tree that holds one of the
// definition codes anywhere is left alone.
void CExpression::AddDefaultDrawLine(CExpToken* statement) {
    if (!statement) return;
    int count = 0;
    const BYTE* codes = GetDefinitionCodes(&count);
    if (TreeHasCode(statement, codes, count)) return;
    auto* sub = new CExpression;
    // The sub-expression gets a copy because the statement itself stays in the caller's tree.
    sub->AttachToOuter(this, CopyTree(statement));
    auto* value = new CExpValue;
    value->AddValueFlags(CValue::kDrawnLine | CValue::kOwnFormulaLine);
    value->SetValuePtr(sub);
    CString name;
    if (m_pVarMap) {
        name.Format("DEFAULTDRAWLINE%i", m_nDrawLines++);
    } else {
        m_pVarMap = new CExpressionMap;
        // The counter restarts with a new map, so the next default line that finds this map is
        // named DEFAULTDRAWLINE0.
        m_nDrawLines = 0;
    }
    name = FullWidthToAscii(name);
    name.MakeUpper();
    // Mode 1 is set by ParseIf. Lines made inside an IF go to the branch being parsed and to the
    // script's names, not to the formula's own map. While a condition is parsed there is no
    // current branch, so only the name is entered.
    if (m_pScript && m_pScript->m_nMode == 1) {
        if (m_pScript->m_pCurrentBranch) m_pScript->m_pCurrentBranch->push_back(value);
        m_pScript->m_Names.SetAtChained(name, value);
    } else {
        m_pVarMap->SetAtChained(name, value);
    }
}

// --- IF statements -----------------------------------------------------------------

CExpToken* CExpression::MatchIfKeyword(const CString& word, BOOL* reserved) {
    if (reserved) *reserved = FALSE;
    if (word.CompareNoCase("IF") == 0) {
        // Without a "then" in its statement the word is no IF statement. The null comes with
        // reserved still FALSE, which tells the caller apart from a misplaced THEN, ELSE, BEGIN or
        // END.
        if (!ThenFollows(m_strWork, m_nPos)) return nullptr;
        auto* node = new CExpToken;
        node->m_byCode = CExpToken::kIf;
        node->SetText("IF");
        return node;
    }
    for (const char* keyword : {"THEN", "ELSE", "BEGIN", "END"})
        if (word.CompareNoCase(keyword) == 0) {
            if (reserved) *reserved = TRUE;
            return nullptr;
        }
    return nullptr;
}

// Takes one separator at most, then blanks. Blanks in front of the separator are not skipped, so
// callers must already stand on it.
void CExpression::SkipSemicolon() {
    if (const int width = MatchSemicolon(m_strWork.GetString(), m_nPos)) m_nPos += width;
    SkipBlanks(this);
}

// Doubles as an ordinary expression level: unless ParseNot yields a bare IF token, without
// children or object, its result is returned as it is.
CExpToken* CExpression::ParseIf(BOOL nested) {
    CExpToken* keyword = ParseNot();
    if (!keyword || keyword->m_byCode != CExpToken::kIf || keyword->m_pLeft || keyword->m_pRight ||
        keyword->m_pObject)
        return keyword;
    if (!m_pScript) return keyword;
    // Only the outermost IF switches the mode on and off. A nested one that cleared it would send
    // the rest of the outer branch to the formula's map.
    if (!nested) m_pScript->m_nMode = 1;
    auto* block = new StatementBlock(m_pScript);
    m_pScript->m_Blocks.push_back(block);
    auto* node = new CExpToken;
    node->m_byCode = CExpToken::kIf;
    node->m_pObject = block;
    node->m_pLeft = keyword;
    // A null message means ParseBranch has already reported the error. The keyword hangs below the
    // node, so freeing the node covers it too.
    auto fail = [&](const char* message) -> CExpToken* {
        if (message) ReportAtPos(-1018, message);
        FreeTree(node);
        if (!nested) m_pScript->m_nMode = 0;
        return nullptr;
    };
    auto skipThen = [&] {
        SkipBlanks(this);
        if (KeywordAt(m_strWork, m_nPos, "then")) m_nPos += 4;
        SkipBlanks(this);
    };

    CExpToken* condition = ParseItemList();
    if (!condition) return fail("if expr1 then expr2 中 expr1 错误");
    // The condition is the first entry of the list and the branch's statements follow it.
    block->m_Then.m_Nodes.Add(condition);
    skipThen();
    if (!ParseBranch(&block->m_Then.m_Values, &block->m_Then.m_Nodes, "if expr1 then expr2 中 expr2 错误"))
        return fail(nullptr);
    SkipSemicolon();
    // Tested before the plain "else", which would match the same text. All these branches share
    // one list in source order: "else if c then d else if e then f" adds c, d, e, f.
    while (const int width = ElseIfWidth(m_strWork, m_nPos)) {
        m_nPos += width;
        condition = ParseItemList();
        if (!condition) return fail("else if expr1 then expr2 中 expr1 错误");
        block->m_ElseIf.m_Nodes.Add(condition);
        skipThen();
        if (!ParseBranch(&block->m_ElseIf.m_Values, &block->m_ElseIf.m_Nodes,
                         "if expr1 then expr2 else if expr3 中 expr3 错误"))
            return fail(nullptr);
    }
    SkipBlanks(this);
    if (StartsWithNoCase(m_strWork.GetString() + m_nPos, "else")) {
        m_nPos += 4;
        if (!ParseBranch(&block->m_Else.m_Values, &block->m_Else.m_Nodes, "if expr1 then expr2 else expr3 中 expr3 错误"))
            return fail(nullptr);
    }
    SkipBlanks(this);
    // The statement list continues after the IF statement.
    if (!MatchSemicolon(m_strWork.GetString(), m_nPos)) m_strWork.Insert(m_nPos, ';');
    if (!nested) m_pScript->m_nMode = 0;
    return node;
}

// Parses one statement, or several between "begin" and "end". Parse trees go to trees, while
// default lines made on the way reach values through m_pCurrentBranch. On 0 the message has been
// reported.
int CExpression::ParseBranch(std::vector<CValue*>* values, CArgumentList* trees, const char* message) {
    SkipSemicolon();
    bool block = false;
    if (KeywordAt(m_strWork, m_nPos, "begin")) {
        m_nPos += 5;
        block = true;
    }
    SkipBlanks(this);
    for (;;) {
        CExpToken* tree = nullptr;
        // An "if" without "then" is left to ParseItemList as part of an expression.
        if (KeywordAt(m_strWork, m_nPos, "if") && ThenFollows(m_strWork, m_nPos + 2)) {
            tree = ParseIf(TRUE);
            if (!tree) {
                ReportAtPos(-1018, "if expr then 嵌套错误");
                return 0;
            }
        } else {
            // Set around this call only: a nested IF chooses its own branches, and a condition
            // parsed later must not add lines to this one.
            m_pScript->m_pCurrentBranch = values;
            tree = ParseItemList();
            m_pScript->m_pCurrentBranch = nullptr;
            if (!tree) {
                ReportAtPos(-1018, message);
                return 0;
            }
        }
        trees->Add(tree);
        SkipSemicolon();
        if (!block) break;
        // A nested IF has already taken its own "else", so one found here interrupts the open
        // block.
        if (StartsWithNoCase(m_strWork.GetString() + m_nPos, "else")) {
            ReportAtPos(-1018, "begin...end 中缺少 end 错误");
            return 0;
        }
        // Looked for only after a statement, so a block needs at least one.
        if (KeywordAt(m_strWork, m_nPos, "end")) {
            m_nPos += 3;
            SkipBlanks(this);
            break;
        }
    }
    return 1;
}

// --- line attributes ---------------------------------------------------------------

int ParseLineAttribute(double* value, const char* name, int32_t* kind) {
    struct NumberKeyword {
        const char* word;
        int32_t kind;
    };
    // Each kind is a separate bit, and no word here is the beginning of another, so the order of
    // the table does not matter.
    static constexpr NumberKeyword kNumbers[] = {
        {"LINETHICK", 0x80000}, {"LAYER", 32},     {"MOVE", 64},         {"PRECIS", 128},     {"VALIGN", 256},
        {"ALIGN", 512},         {"PXDN", 1024},    {"PXUP", 2048},       {"PXLEFT", 0x20000}, {"PXRIGHT", 0x40000},
        {"SHIFT", 4096},        {"TFILTER", 8192}, {"DEC", 0x100000},
    };
    double v = 0;
    int32_t k = 0;
    int found = FALSE;
    const char* n = name ? name : "";
    auto starts = [n](const char* word) { return std::strncmp(n, word, std::strlen(word)) == 0; };
    bool decided = false;
    for (const NumberKeyword& keyword : kNumbers) {
        if (!starts(keyword.word)) continue;
        // A bare keyword such as "LINETHICK" is decided but not found, which gives FALSE and
        // zeros. "LINETHICK3" gives 3 with kind 0x80000.
        decided = true;
        const size_t length = std::strlen(keyword.word);
        if (std::strlen(n) > length) {
            v = static_cast<double>(std::atol(n + length));
            k = keyword.kind;
            found = TRUE;
        }
        break;
    }
    if (!decided) {
        // Must come before the LINEDASH test, which would also match this word and give style 1
        // instead of 3.
        if (starts("LINEDASHDOT")) v = 3, k = 2, found = TRUE;
        else if (starts("DASHLINE") || starts("LINEDASH")) v = 1, k = 2, found = TRUE;
        else if (starts("DOTLINE") || starts("LINEDOT")) v = 2, k = 2, found = TRUE;
        else if (starts("DASHDOTDOT")) v = 4, k = 2, found = TRUE;
        else if (std::strcmp(n, "DASHDOT") == 0) v = 3, k = 2, found = TRUE;
        else if (starts("COLOR") && n[5]) {
            // Up to three hexadecimal pairs: bits 16-23, 8-15, 0-7.
            int colour = 0;
            const char* p = n + 5;
            for (int shift = 16; shift >= 0; shift -= 8) {
                const int hi = HexDigit(p[0]);
                const int lo = hi >= 0 ? HexDigit(p[1]) : -1;
                // An incomplete or non-hexadecimal pair ends the colour but keeps the pairs before
                // it: "COLORFF" gives 0xFF0000. The keyword still counts as found, even with no
                // valid pair at all.
                if (hi < 0 || lo < 0) break;
                colour |= (hi * 16 + lo) << shift;
                p += 2;
            }
            v = colour, k = 1, found = TRUE;
        }
    }
    if (value) *value = v;
    if (kind) *kind = k;
    return found;
}

CExpToken* CExpression::LineAttributeToken(const char* name) {
    double value = 0;
    int32_t kind = 0;
    // The parse is only a test here; the token carries the text, not the value or the kind.
    if (!ParseLineAttribute(&value, name, &kind)) return nullptr;
    auto* node = new CExpToken;
    node->m_byCode = CExpToken::kName;
    node->SetText(name);
    node->m_byFlags |= CExpToken::kConstantText;
    return node;
}

int StatementStart(const CExpression* formula) {
    if (!formula) return 0;
    const CString& text = formula->m_strWork;
    for (int p = formula->m_nPos - 1; p >= 0; --p) {
        const char c = text[p];
        if (c == ';' || c == ',' || c == '\r' || c == '\n' || c == '/') return p + 1;
        // Here p is the second byte of a two-byte separator, so the statement starts right after
        // it.
        if (p >= 1 && (MatchSemicolon(text, p - 1) == 2 || MatchComma(text, p - 1) == 2)) return p + 1;
    }
    return 0;
}

CValue* CExpression::GetStatementAt(int index) {
    if (!m_pVarMap || !m_pVarMap->GetOrderArray()) return nullptr;
    const int count = m_pVarMap->GetOrderedCount();
    // -1 asks for the last entry. With an empty map it stays -1 and the range check below returns
    // null.
    if (index == -1) index = count - 1;
    if (index < 0 || index >= count) return nullptr;
    return dynamic_cast<CValue*>(m_pVarMap->GetOrderedAt(index));
}
