/*
 * Recognises the keywords of IF statements in formula text and evaluates the statement blocks
 * built from them. The matchers return how many characters they matched, with 0 for no match. A
 * StatementBlock walks its three branches in order, and each branch pairs its statement nodes with
 * the values they assign. The StatementHolder owns the blocks and looks up the names defined
 * inside them.
 */
#include "formula/functions/StatementBlock.h"

#include <cstring>

#include "app/OutputLine.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/CValue.h"
#include "formula/FormulaText.h"

namespace {
int TextLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }
}  // namespace

// The byte after the keyword must exist but may be anything, so "endpoint" also matches "end".
bool KeywordAt(const char* text, int position, const char* keyword) {
    const int length = static_cast<int>(std::strlen(keyword));
    if (!text || position < 0 || position + length >= TextLength(text)) return false;
    return StartsWithNoCase(text + position, keyword);
}

int FindNoCase(const char* text, int position, const char* word) {
    if (!text || !word) return -1;
    CString haystack(text), needle(word);
    haystack.MakeLower();
    needle.MakeLower();
    return haystack.Find(needle, position);
}

// A full-width semicolon counts only when no ASCII one follows the position.
int FindStatementEnd(const char* text, int position) {
    if (!text) return -1;
    const CString s(text);
    const int semicolon = s.Find(';', position);
    if (semicolon >= 0) return semicolon;
    return s.Find("；", position);
}

int MatchIfThen(void*, const char* text, const int* position) {
    if (!position || !KeywordAt(text, *position, "if")) return 0;
    const int then = FindNoCase(text, *position, "then");
    const int end = FindStatementEnd(text, *position);
    // In "if c then x:=1;" THEN is at 5 and the semicolon at 14, so the match is 2, the length of
    // IF alone. An IF with no THEN before its semicolon gives 0.
    return (then >= 0 && end >= 0 && then < end) ? 2 : 0;
}

int MatchThen(void*, const char* text, const int* position) {
    return position && KeywordAt(text, *position, "then") ? 4 : 0;
}

int MatchElseIf(void*, const char* text, const int* position) {
    if (!position || !KeywordAt(text, *position, "else")) return 0;
    // KeywordAt has made sure a byte follows ELSE, and the terminator stops the loop. Only spaces
    // are skipped: "else  if x" with two spaces gives 8, "elseif x" gives 6.
    int p = *position + 4;
    while (text[p] == ' ') ++p;
    if (!KeywordAt(text, p, "if")) return 0;
    return p + 2 - *position;
}

// Gives 4 for an ELSE IF as well, so telling the two apart takes MatchElseIf first.
int MatchElse(void*, const char* text, const int* position) {
    return position && KeywordAt(text, *position, "else") ? 4 : 0;
}

int MatchBegin(void*, const char* text, const int* position) {
    return position && KeywordAt(text, *position, "begin") ? 5 : 0;
}

int MatchEnd(void*, const char* text, const int* position) {
    return position && KeywordAt(text, *position, "end") ? 3 : 0;
}

// --- blocks ------------------------------------------------------------------------

namespace {
// The values are dropped from the list but not deleted, since the branch does not own them.
void DeleteLines(StatementBranch& branch) {
    for (COutputLine* line : branch.m_Lines) delete line;
    branch.m_Lines.clear();
    branch.m_Values.clear();
}
}  // namespace

StatementBlock::~StatementBlock() {
    DeleteLines(m_Then);
    DeleteLines(m_ElseIf);
    DeleteLines(m_Else);
    // The branch lists own their statement trees.
    m_Then.m_Nodes.FreeAll();
    m_ElseIf.m_Nodes.FreeAll();
    m_Else.m_Nodes.FreeAll();
}

int StatementBlock::EvaluateBranch(CExpression* formula, int barCount, StatementBranch& branch,
                                   FormulaSeries* condition) {
    if (!formula) return 0;
    size_t k = 0;
    int handled = 0;
    for (int i = 0; i < branch.m_Nodes.GetCount(); ++i) {
        CExpToken* node = branch.m_Nodes.GetAt(i);
        if (!node) continue;
        if (static_cast<size_t>(i) >= branch.m_Lines.size()) branch.m_Lines.push_back(new COutputLine);
        COutputLine* line = branch.m_Lines[static_cast<size_t>(i)];
        if (i == 0 && condition) {
            const double v = formula->Evaluate(node, condition);
            // A constant condition leaves no series behind, so its single value is spread over all
            // bars.
            if (!condition->GetValues()) condition->Alloc(barCount, v);
            continue;
        }
        // A nested IF takes no slot in m_Values, so k stays put. With nodes condition, assignment,
        // IF, assignment, the last node uses value 1, not value 3.
        if (node->m_byCode == CExpToken::kIf) {
            formula->Evaluate(node, &branch.m_Series);
            continue;
        }
        if (k >= branch.m_Values.size()) continue;
        CValue* value = branch.m_Values[k++];
        if (!value) continue;
        if (node->m_byCode == CExpToken::kAssign || node->m_byCode == CExpToken::kOutput)
            value->Calc(&line, 0, 0, nullptr, nullptr);
        ++handled;
    }
    return handled;
}

int StatementBlock::EvaluateBlock(void*, CExpression* formula, int barCount, FormulaSeries*) {
    if (barCount <= 0 || !m_pHolder) return 0;
    int handled = EvaluateBranch(formula, barCount, m_Then, &m_Condition);
    handled += EvaluateBranch(formula, barCount, m_ElseIf, &m_Condition);
    // An ELSE has no condition, so its node 0 is an ordinary statement.
    handled += EvaluateBranch(formula, barCount, m_Else, nullptr);
    return handled;
}

StatementHolder::~StatementHolder() {
    DeleteBlocks();
    DestroyMap(&m_Names, FALSE);
}

// Kind 4 means the name was found, but the pointer can still be null when the stored object is not
// a CValue.
CValue* StatementHolder::LookupLocal(const char* name, int16_t* kind) const {
    CObject* object = nullptr;
    if (m_Names.Lookup(name, object) && object) {
        if (kind) *kind = 4;
        return dynamic_cast<CValue*>(object);
    }
    if (kind) *kind = 0;
    return nullptr;
}

void StatementHolder::DeleteBlocks() {
    for (StatementBlock* block : m_Blocks) delete block;
    // Emptying the list keeps the destructor from deleting the same blocks again after an earlier
    // call.
    m_Blocks.clear();
}
