// The expression parser: a recursive-descent parser over the working text,
// one function per precedence level. Every problem becomes a numbered
// compile message; the first one ends the parse.
#include <cstdlib>
#include <cstring>

#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CFunExpresion.h"
#include "formula/CompileMessage.h"
#include "formula/ExpHolders.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaText.h"
#include "formula/OperatorTable.h"
#include "formula/ScriptHost.h"
#include "formula/CVqDataSource.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/StatementBlock.h"
#include "platform/Path.h"

namespace {

// Nesting of parse levels on this thread (nested compiles of referenced
// formulas count too, so a formula that refers to itself stops here).
thread_local int t_parseDepth = 0;

// Counts one parse level for its scope. The level is counted before Exceeded is asked and taken
// back by the destructor on each return path, so kMaxParseDepth levels pass and the next one
// reports -1002.
class ParseDepthGuard {
public:
    ParseDepthGuard() { ++t_parseDepth; }
    ~ParseDepthGuard() { --t_parseDepth; }
    ParseDepthGuard(const ParseDepthGuard&) = delete;
    ParseDepthGuard& operator=(const ParseDepthGuard&) = delete;
    bool Exceeded(CExpression* formula) const {
        if (t_parseDepth <= kMaxParseDepth) return false;
        formula->ReportAtPos(-1002, nullptr);
        return true;
    }
};

// Depth of a tree, without recursion.
int TreeDepth(const CExpToken* root) {
    // Walks the nodes with a stack of its own, since a long chain can be deeper than the parser's
    // recursion ever was. A single node has depth 1; 1+2+3 is (1+2)+3 and has depth 3.
    if (!root) return 0;
    struct Item {
        const CExpToken* node;
        int depth;
    };
    std::vector<Item> stack{{root, 1}};
    int deepest = 0;
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        if (item.depth > deepest) deepest = item.depth;
        if (item.node->m_pLeft) stack.push_back({item.node->m_pLeft, item.depth + 1});
        if (item.node->m_pRight) stack.push_back({item.node->m_pRight, item.depth + 1});
    }
    return deepest;
}

// The new node takes over both subtrees: from here on the caller frees only the node, not the
// children.
CExpToken* NewNode(BYTE code, CExpToken* left, CExpToken* right) {
    auto* node = new CExpToken;
    node->m_byCode = code;
    node->m_pLeft = left;
    node->m_pRight = right;
    return node;
}

CExpToken* NewNumber(double value) {
    auto* node = NewNode(CExpToken::kNumber, nullptr, nullptr);
    node->SetNumber(value);
    return node;
}

CExpToken* NewNamed(BYTE code, const char* text, BYTE extraFlags) {
    auto* node = NewNode(code, nullptr, nullptr);
    node->SetText(text);
    node->m_byFlags |= extraFlags;
    return node;
}

bool IsLead(unsigned char c) { return c >= 0x80; }

// A minus sign at pos is a negation when nothing but spaces stands before it,
// or when the nearest other character before it opens an operand.
bool IsNegationAt(const char* text, int pos) {
    // After an operator that is not listed, such as * or +, a minus opens no operand, so
    // ParsePrimary refuses it and the operator's own level reports the missing right side.
    int p = pos - 1;
    while (p >= 0 && text[p] == ' ') --p;
    if (p < 0) return true;
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    if (p >= 1 && IsLead(u[p - 1])) return FindInTable(UnaryLeadSymbols(), u + p - 1) >= 0;
    return u[p] < 0x80 && std::strchr("(,&|!-=><", text[p]) != nullptr;
}

CString OneChar(int code) { return CString(static_cast<char>(code)); }

// A symbol of the language in its full-width spelling stands at pos.
bool FullWidthSymbolAt(const char* text, int pos) {
    // A match width of 2 means the two-byte spelling; the ASCII form of the same bracket or quote
    // does not count here.
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    if (FindInTable(FullWidthSymbols(), u + pos) >= 0) return true;
    return MatchLeftBracket(text, pos) == 2 || MatchRightBracket(text, pos) == 2 || MatchSingleQuote(text, pos) == 2;
}

// Length of the name at pos. A name neither starts with nor runs over a
// full-width symbol, just as with its ASCII form: a Chinese input method types "MA（C，5）" and
// "DIF：EMA(C,12)", which read as the call and the definition they look like.
int NameLength(const char* text, int pos) {
    // Takes the scanned length and cuts it at the first full-width symbol: "MA（C，5）" gives 2, and
    // a symbol right at pos gives 0, which means no name. Two-byte characters are stepped over
    // whole, so that a second byte is not taken for the start of a character.
    const int length = ScanNameLength(text, pos);
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    for (int i = pos; i < pos + length;) {
        if (!IsLead(u[i])) {
            ++i;
            continue;
        }
        if (FullWidthSymbolAt(text, i)) return i - pos;
        i += 2;
    }
    return length;
}

// An operator found after a definition's name marker ("X:-1", "X:=*2") has
// no left operand: the statement fails with -1011 instead of building an
// operation on the marker, which would compile to nothing at all.
bool RefusedAsLeftOperand(CExpression* formula, CExpToken*& tree, const char* op) {
    // The tree comes by reference and is freed and cleared here, so a caller that gets true just
    // returns null and must not free it again.
    if (!tree->IsNameMarker()) return false;
    formula->ReportAtPos(-1011, op);
    CExpression::FreeTree(tree);
    tree = nullptr;
    return true;
}

}  // namespace

// Keeps the first problem only: later reports are dropped while the thread's list holds one, which
// lets each level report a missing operand without hiding the real cause. Only -1013 and -1034 are
// added behind an earlier message. The marked range runs from the current position to the end of
// the working text.
void CExpression::ReportAtPos(int code, const char* text) {
    if (HasCompileMessages() && code != -1013 && code != -1034) return;
    AddCompileMessage(code, m_nPos, m_strWork.GetLength(), text);
}

// --- compile entry points --------------------------------------------------------

BOOL CExpression::Compile() {
    // A formula that refers to itself asks for its own compile while it
    // compiles: refused, the reference then reports -1037.
    if (m_bCompiling) return 0;
    // Set only after the check above; Done clears it on each way out, so an early return cannot
    // leave the formula refusing all later compiles.
    m_bCompiling = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_bCompiling};
    {
        // Zero bytes at the end do not count as text; a formula with nothing else is refused with
        // 0 and no message.
        int length = m_strText.GetLength();
        while (length > 0 && m_strText[length - 1] == '\0') --length;
        if (length == 0) return 0;
    }
    if (!SplitScripts()) return 0;
    // A RunScript result of -1 ends the compile with 0, before DiscardCompiled and before any
    // parsing.
    if (!m_arScript.empty() && IsScriptEngineInstalled() && RunScript(nullptr, nullptr, CString(), 0) == -1) return 0;
    DiscardCompiled();
    m_nPos = 0;

    SkipBlanks(this);
    // The parse levels return null at once while this thread's message list holds anything, so the
    // list has to be empty when the parse starts.
    m_pRoot = ParseStatements();
    SkipBlanks(this);
    // A parse that stops before the end of the text has failed, even if it built a tree: the rest
    // is reported and the tree is dropped.
    if (m_strWork.GetString()[m_nPos] != '\0') {
        ReportAtPos(-1013, m_strWork.GetString() + m_nPos);
        FreeTree(m_pRoot);
        m_pRoot = nullptr;
    }
    // The depth guard bounds recursion only. The operator loops add a tree level per operator
    // without recursing, so a long 1+1+1+... passes the guard and is caught here by the same
    // limit.
    if (m_pRoot && TreeDepth(m_pRoot) > kMaxParseDepth) {
        ReportAtPos(-1002, nullptr);
        FreeTree(m_pRoot);
        m_pRoot = nullptr;
    }
    if (m_pRoot && HasCompileMessages()) {  // an open comment at the end, an error inside a statement
        FreeTree(m_pRoot);
        m_pRoot = nullptr;
    }
    if (m_pRoot) {
        if (!m_pVarMap && m_pRoot->m_byCode != CExpToken::kStatements) AddDefaultDrawLine(m_pRoot);
        // Success is -1, both as result and as position. A failed parse returns the position where
        // it stopped, which is often not 0 either, so callers must compare with -1 and not test
        // for nonzero.
        m_nPos = -1;
        return -1;
    }
    // A formula that failed keeps nothing of this compile: its statements
    // were registered while it compiled and share the freed tree's holders.
    DiscardCompiled();
    // -1034 is added even behind earlier messages, so a parse that fails ends its list with it.
    ReportAtPos(-1034, m_strWork.GetString() + m_nPos);
    return m_nPos;
}

// Null counts as empty text. The line break is added to every text, also to one that already ends
// in one.
int CExpression::CompileSource(const char* text) {
    CString body(text ? text : "");
    body += "\r\n";
    SetTextWithEndMark(body);
    return CompileText();
}

// --- binary levels --------------------------------------------------------------

CExpToken* CExpression::ParseItemList() {
    // The level that parentheses, bars and subscripts re-enter, hence the depth guard. Commas
    // group to the left: A,B,C becomes ((A,B),C), the chain that ParseCall later hands to
    // FlattenArguments. As in the levels below, null without a message means that no operand
    // starts here, and the caller decides whether that is an error.
    if (HasCompileMessages()) return nullptr;
    ParseDepthGuard guard;
    if (guard.Exceeded(this)) return nullptr;
    CExpToken* tree = ParseDefinition();
    if (!tree) return nullptr;
    for (;;) {
        SkipBlanks(this);
        const int width = MatchComma(m_strWork.GetString(), m_nPos);
        if (!width) break;
        m_nPos += width;
        CExpToken* right = ParseDefinition();
        if (!right) {
            // Has an effect only when the right side gave null without a message of its own, as
            // for a comma with nothing after it.
            ReportAtPos(-1025, OneChar(CExpToken::kComma));
            FreeTree(tree);
            return nullptr;
        }
        tree = NewNode(CExpToken::kComma, tree, right);
    }
    return tree;
}

namespace {
// Width of the or-operator at pos: two bars, or the word OR / 或.
int MatchOrOperator(const char* text, int pos) {
    // A single bar gives 0, because it closes an absolute value: in |A| the loop after A must stop
    // there and leave the bar to ParsePrimary. Two adjacent bars are taken as the operator.
    if (const int first = MatchBar(text, pos)) {
        const int second = MatchBar(text, pos + first);
        return second ? first + second : 0;
    }
    // The whole name is compared, so a name that merely begins with the word, such as ORDER, is no
    // operator.
    const int length = NameLength(text, pos);
    if (!length) return 0;
    const CString word = NormalizeName(CString(text + pos, length));
    return (word == "OR" || word == "或") ? length : 0;
}

// Width of the and-operator at pos: "&&", or the word AND / 并且.
int MatchAndOperator(const char* text, int pos) {
    // A single & is no operator. Reading one byte ahead is fine, because the text ends in a zero
    // byte.
    if (text[pos] == '&' && text[pos + 1] == '&') return 2;
    const int length = NameLength(text, pos);
    if (!length) return 0;
    const CString word = NormalizeName(CString(text + pos, length));
    return (word == "AND" || word == "并且") ? length : 0;
}
}  // namespace

// Operands come from ParseAnd, so AND binds tighter: A OR B AND C is A OR (B AND C). Equal
// operators group to the left.
CExpToken* CExpression::ParseOr() {
    if (HasCompileMessages()) return nullptr;
    CExpToken* tree = ParseAnd();
    if (!tree) return nullptr;
    for (;;) {
        SkipBlanks(this);
        const int width = MatchOrOperator(m_strWork.GetString(), m_nPos);
        if (!width) break;
        // Checked before the position moves on, so the message starts at the operator itself.
        if (RefusedAsLeftOperand(this, tree, "||")) return nullptr;
        m_nPos += width;
        CExpToken* right = ParseAnd();
        if (!right) {
            ReportAtPos(-1026, "||");
            FreeTree(tree);
            return nullptr;
        }
        tree = NewNode(CExpToken::kOr, tree, right);
    }
    return tree;
}

// Operands come from ParseRelation, so A>1 AND B<2 joins two finished comparisons without
// parentheses.
CExpToken* CExpression::ParseAnd() {
    if (HasCompileMessages()) return nullptr;
    CExpToken* tree = ParseRelation();
    if (!tree) return nullptr;
    for (;;) {
        SkipBlanks(this);
        const int width = MatchAndOperator(m_strWork.GetString(), m_nPos);
        if (!width) break;
        if (RefusedAsLeftOperand(this, tree, "&&")) return nullptr;
        m_nPos += width;
        CExpToken* right = ParseRelation();
        if (!right) {
            ReportAtPos(-1027, "&&");
            FreeTree(tree);
            return nullptr;
        }
        tree = NewNode(CExpToken::kAnd, tree, right);
    }
    return tree;
}

namespace {
// The relational operator at pos: its code and width, 0 when none.
int MatchRelation(const char* text, int pos, BYTE* code) {
    int width = 0;
    char first = 0;
    // A lone ! is no relation: it matches only with an = behind it, and otherwise stays for
    // ParseNot.
    if ((width = MatchLess(text, pos))) first = '<';
    else if ((width = MatchGreater(text, pos))) first = '>';
    else if ((width = MatchEqual(text, pos))) first = '=';
    else if ((width = MatchBang(text, pos)) && MatchEqual(text, pos + width)) first = '!';
    else return 0;
    // At most one more symbol joins the operator, and > is tried only when no = follows. For "<>"
    // the width is 1, equal is 0 and greater is 1: the result is kNotEqual with width 2.
    // Full-width symbols add their own widths in the same way.
    const int equal = MatchEqual(text, pos + width);
    const int greater = equal ? 0 : MatchGreater(text, pos + width);
    switch (first) {
    case '<':
        *code = equal ? CExpToken::kLessEqual : greater ? CExpToken::kNotEqual : CExpToken::kLess;
        return width + equal + greater;
    case '>':
        *code = equal ? CExpToken::kGreaterEqual : CExpToken::kGreater;
        return width + equal + greater;
    // "==" is read as one operator with the same code as "=".
    case '=':
        *code = CExpToken::kEqual;
        return width + equal + greater;
    // Only ! gets here, and the test above has already found its =, so equal holds that symbol's
    // width and is not 0.
    default:
        *code = CExpToken::kNotEqual;
        return width + equal;
    }
}
}  // namespace

// Operands are whole sums, so A+1>B compares A+1 with B. A chain groups to the left: A<B<C
// compares the result of A<B with C.
CExpToken* CExpression::ParseRelation() {
    if (HasCompileMessages()) return nullptr;
    CExpToken* tree = ParseSum();
    if (!tree) return nullptr;
    for (;;) {
        SkipBlanks(this);
        BYTE code = 0;
        const int width = MatchRelation(m_strWork.GetString(), m_nPos, &code);
        if (!width) break;
        if (RefusedAsLeftOperand(this, tree, OneChar(code))) return nullptr;
        m_nPos += width;
        CExpToken* right = ParseSum();
        if (!right) {
            ReportAtPos(-1024, OneChar(code));
            FreeTree(tree);
            return nullptr;
        }
        tree = NewNode(code, tree, right);
    }
    return tree;
}

// Groups to the left, which matters for minus: 10-3-2 is (10-3)-2 = 5. ParsePrimary also calls
// this level for the operand of a negation.
CExpToken* CExpression::ParseSum() {
    if (HasCompileMessages()) return nullptr;
    CExpToken* tree = ParseProduct();
    if (!tree) return nullptr;
    for (;;) {
        SkipBlanks(this);
        const char* text = m_strWork.GetString();
        BYTE code = CExpToken::kPlus;
        int width = MatchPlus(text, m_nPos);
        if (!width && (width = MatchMinus(text, m_nPos))) code = CExpToken::kMinus;
        if (!width) break;
        if (RefusedAsLeftOperand(this, tree, code == CExpToken::kPlus ? "+" : "-")) return nullptr;
        m_nPos += width;
        CExpToken* right = ParseProduct();
        if (!right) {
            ReportAtPos(code == CExpToken::kPlus ? -1014 : -1015, code == CExpToken::kPlus ? "+" : "-");
            FreeTree(tree);
            return nullptr;
        }
        tree = NewNode(code, tree, right);
    }
    return tree;
}

// Multiplication and division share one level and group to the left: 8/4*2 is (8/4)*2 = 4, not 1.
CExpToken* CExpression::ParseProduct() {
    if (HasCompileMessages()) return nullptr;
    CExpToken* tree = ParsePower();
    if (!tree) return nullptr;
    for (;;) {
        SkipBlanks(this);
        const char* text = m_strWork.GetString();
        BYTE code = CExpToken::kMultiply;
        int width = MatchStar(text, m_nPos);
        if (!width && (width = MatchSlash(text, m_nPos))) code = CExpToken::kDivide;
        if (!width) break;
        if (RefusedAsLeftOperand(this, tree, code == CExpToken::kMultiply ? "*" : "/")) return nullptr;
        m_nPos += width;
        CExpToken* right = ParsePower();
        if (!right) {
            ReportAtPos(code == CExpToken::kMultiply ? -1016 : -1017, code == CExpToken::kMultiply ? "*" : "/");
            FreeTree(tree);
            return nullptr;
        }
        tree = NewNode(code, tree, right);
    }
    return tree;
}

// Powers group to the left too: 2^3^2 is (2^3)^2 = 64, not 2^9 = 512.
CExpToken* CExpression::ParsePower() {
    if (HasCompileMessages()) return nullptr;
    CExpToken* tree = ParseSubscript();
    if (!tree) return nullptr;
    for (;;) {
        SkipBlanks(this);
        if (m_strWork.GetString()[m_nPos] != '^') break;
        if (RefusedAsLeftOperand(this, tree, "^")) return nullptr;
        ++m_nPos;
        CExpToken* right = ParseSubscript();
        if (!right) {
            ReportAtPos(-1018, "^");
            FreeTree(tree);
            return nullptr;
        }
        tree = NewNode(CExpToken::kPower, tree, right);
    }
    return tree;
}

// Binds tighter than a power, so 2^A[1] raises 2 to A[1]. Subscripts can follow each other:
// A[1][2] subscripts the result of A[1].
CExpToken* CExpression::ParseSubscript() {
    if (HasCompileMessages()) return nullptr;
    CExpToken* tree = ParseIf(FALSE);
    if (!tree) return nullptr;
    for (;;) {
        SkipBlanks(this);
        const int open = MatchLeftBracket(m_strWork.GetString(), m_nPos);
        if (!open) break;
        if (RefusedAsLeftOperand(this, tree, "[")) return nullptr;
        m_nPos += open;
        // The index is a whole item list, so it may hold commas and operators of any level.
        CExpToken* index = ParseItemList();
        if (!index) {
            // Shares its code with a missing power operand; the text "[" tells the two apart.
            ReportAtPos(-1018, "[");
            FreeTree(tree);
            return nullptr;
        }
        SkipBlanks(this);
        const int close = MatchRightBracket(m_strWork.GetString(), m_nPos);
        if (!close) {
            // The index is not yet linked to the tree, so both have to be freed.
            ReportAtPos(-1021, "]");
            FreeTree(tree);
            FreeTree(index);
            return nullptr;
        }
        m_nPos += close;
        tree = NewNode(CExpToken::kSubscript, tree, index);
    }
    return tree;
}

// Calls itself for its operand, so !!A negates twice, and the guard bounds a long run of marks.
// The operand is a primary and not a comparison: !A>1 is (!A)>1.
CExpToken* CExpression::ParseNot() {
    if (HasCompileMessages()) return nullptr;
    ParseDepthGuard guard;
    if (guard.Exceeded(this)) return nullptr;
    SkipBlanks(this);
    const char* text = m_strWork.GetString();
    // "!=" is left alone here, since it belongs to ParseRelation.
    if (text[m_nPos] == '!' && !MatchEqual(text, m_nPos + 1)) {
        ++m_nPos;
        CExpToken* operand = ParseNot();
        if (!operand) {
            ReportAtPos(-1030, "!");
            return nullptr;
        }
        // The operand hangs on the right with the left side null, unlike absolute values and the
        // mathematical functions, which hold theirs on the left.
        return NewNode(CExpToken::kNot, nullptr, operand);
    }
    return ParsePrimary();
}

// --- primary ---------------------------------------------------------------------

CExpToken* CExpression::ParsePrimary() {
    // Tries the forms by their first symbol: minus, parenthesis, bar, then whatever ParseName
    // reads. Null without a message means that no operand was found, which the operator level
    // above turns into its own error code.
    if (HasCompileMessages()) return nullptr;
    ParseDepthGuard guard;
    if (guard.Exceeded(this)) return nullptr;
    SkipBlanks(this);
    const char* text = m_strWork.GetString();

    if (const int minus = MatchMinus(text, m_nPos)) {
        // A minus that opens no operand is refused silently; the caller knows which operator lacks
        // its right side.
        if (!IsNegationAt(text, m_nPos)) return nullptr;
        m_nPos += minus;
        // The negation covers the whole sum that follows: -1+2 is -(1+2).
        CExpToken* operand = ParseSum();
        if (!operand) return nullptr;
        // Built as the product of -1 and the operand, so -1+2 comes out as -1*(1+2) = -3. In 3-1+2
        // the minus is taken by ParseSum instead, and the result is 4.
        return NewNode(CExpToken::kMultiply, NewNumber(-1), operand);
    }
    if (const int open = MatchLeftParen(text, m_nPos)) {
        m_nPos += open;
        // Parentheses leave no node of their own: (A,B) returns the bare comma chain, which is how
        // ParseCall gets a whole argument list from one primary.
        CExpToken* inner = ParseItemList();
        if (!inner) return nullptr;
        SkipBlanks(this);
        const int close = MatchRightParen(m_strWork.GetString(), m_nPos);
        if (!close) {
            ReportAtPos(-1021, "(");
            FreeTree(inner);
            return nullptr;
        }
        m_nPos += close;
        return inner;
    }
    if (const int bar = MatchBar(text, m_nPos)) {
        // Two bars in a row cannot open an absolute value, so an or-operator without a left
        // operand finds none here.
        if (MatchBar(text, m_nPos + bar)) return nullptr;  // the or-operator
        m_nPos += bar;
        CExpToken* inner = ParseItemList();
        if (!inner) return nullptr;
        SkipBlanks(this);
        const int close = MatchBar(m_strWork.GetString(), m_nPos);
        if (!close) {
            ReportAtPos(-1023, "|");
            FreeTree(inner);
            return nullptr;
        }
        m_nPos += close;
        return NewNode(CExpToken::kAbs, inner, nullptr);
    }
    return ParseName();
}

namespace {
// Names that compile to a node with a code of their own instead of a call. ParseName tries them
// before LookupName, so a variable with one of these names cannot be read, although the name is
// accepted in front of a colon.
struct MathFunction {
    const char* name;
    BYTE code;
};
constexpr MathFunction kMathFunctions[] = {
    {"SIN", 151}, {"COS", 152}, {"EXP", 153}, {"SQRT", kSquareRootCode}, {"LOGX", 155}, {"TG", 156},
    {"CTG", 157}, {"ASIN", 158}, {"ACOS", 159}, {"ATG", 160}, {"ATAN", 160},
};
}  // namespace

// Reads a number, a name or a quoted item. For a name the order decides: operator word,
// definition, IF keyword, line attribute, mathematical function, and only then the lookup. A
// definition therefore needs no known name, while any other name must be resolved by one of the
// later steps.
CExpToken* CExpression::ParseName() {
    if (HasCompileMessages()) return nullptr;
    SkipBlanks(this);
    const char* text = m_strWork.GetString();
    const int start = m_nPos;
    const auto c = static_cast<unsigned char>(text[start]);

    // A number.
    if (IsAsciiDigit(c) || NumberCharWidth(text, start)) {
        const int length = ScanNumberLength(text, start);
        const CString written(text + start, length);
        // Full-width digits are converted first, because strtod reads ASCII digits only; the
        // message below still shows them as written.
        const CString ascii = FullWidthDigitsToAscii(written);
        m_nPos = start + length;
        const int end = m_nPos;
        SkipBlanks(this);
        if (MatchColon(m_strWork.GetString(), m_nPos)) {
            // Added directly and not through ReportAtPos, so that the range covers just the number
            // and not the rest of the text.
            AddCompileMessage(-1012, start, end,
                              CString::Formatted("\" %s \"为非法字符! (\" %s \"前面必须有字母)", written.GetString(),
                                                 written.GetString()));
            return nullptr;
        }
        // Only the look ahead for a colon skipped the blanks; the position returns to the end of
        // the number.
        m_nPos = end;
        return NewNumber(std::strtod(ascii.GetString(), nullptr));
    }

    // A name.
    if (const int length = NameLength(text, start)) {
        const CString written(text + start, length);
        const CString name = NormalizeName(written);
        m_nPos = start + length;
        const int end = m_nPos;
        // AND or OR where an operand should start is no name. The position goes back to the word,
        // and the operator level that wanted the operand reports it.
        if (IsOperatorWord(name)) {
            m_nPos = start;
            return nullptr;
        }
        SkipBlanks(this);
        if (const int colon = MatchColon(m_strWork.GetString(), m_nPos)) {
            m_nPos += colon;
            SkipBlanks(this);
            // A name before a colon becomes a marker: "X:" is kOutput and "X:=" is kAssign, with
            // blanks allowed between the colon and the equal sign. The marker keeps the name as
            // written, while a reference further down keeps the normalized one.
            BYTE code = CExpToken::kOutput;
            if (const int equal = MatchEqual(m_strWork.GetString(), m_nPos)) {
                m_nPos += equal;
                code = CExpToken::kAssign;
            }
            SkipBlanks(this);
            return NewNamed(code, written, 0);
        }
        m_nPos = end;

        BOOL reserved = FALSE;
        if (CExpToken* keyword = MatchIfKeyword(name, &reserved)) return keyword;
        // A reserved word that yields no token here is handed back unread, so that the construct
        // it belongs to can still find it.
        if (reserved) {
            m_nPos = start;
            return nullptr;
        }
        if (CExpToken* attribute = LineAttributeToken(name)) return attribute;
        for (const MathFunction& f : kMathFunctions) {
            if (name != f.name) continue;
            // The argument is one primary, so SIN(A)+1 adds 1 to the sine. Without an operand the
            // result is null, and the level above reports it.
            CExpToken* operand = ParsePrimary();
            if (!operand) return nullptr;
            SkipBlanks(this);
            return NewNode(f.code, operand, nullptr);
        }
        int kind = 0;
        // Type -1 searches the tables, the variables and the parameters but not the formula
        // library. Kinds 2, 4 and 6 store only the name in the node, not the value found; kind 3
        // is a function, and its object goes on to ParseCall.
        CValue* value = LookupName(name, &kind, -1);
        switch (kind) {
        case 2:
        case 4:
        case 6:
            return NewNamed(CExpToken::kName, name, 0);
        case 3:
            return ParseCall(value, name, start, nullptr, CString());
        default:
            AddCompileMessage(-1010, start, end, name);
            return nullptr;
        }
    }

    // A quoted text constant.
    if (const int quote = MatchSingleQuote(text, start)) {
        // The search for the closing quote steps over two-byte characters whole, so that a second
        // byte is not mistaken for a quote, and it does not step past the end of the text. An
        // unclosed constant gives null with the position still on the opening quote.
        int p = start + quote;
        while (text[p] && !MatchSingleQuote(text, p)) p += (IsLead(static_cast<unsigned char>(text[p])) && text[p + 1]) ? 2 : 1;
        if (!text[p]) return nullptr;
        const CString constant(text + start + quote, p - start - quote);
        m_nPos = p + MatchSingleQuote(text, p);
        // The node code is the one for variables; only the kConstantText flag tells the two apart.
        // The text is kept exactly as written.
        return NewNamed(CExpToken::kName, constant, CExpToken::kConstantText);
    }

    if (MatchDoubleQuote(text, start)) return ParseQuotedReference(start);
    return nullptr;
}

// Takes ownership of otherSource: each failing path deletes it, and on success it passes to the
// data-source node. Null means a call on the formula's own data. The function object is only
// pointed to.
CExpToken* CExpression::ParseCall(CValue* function, const CString& name, int start, CVqDataSource* otherSource,
                                  const CString& sourceText) {
    // A function registered before its evaluator exists would evaluate to
    // nothing without a word: the call is refused until it is built.
    if (const auto* entry = dynamic_cast<const CFunExpresion*>(function);
        entry && entry->m_pfnEvaluate == PlaceholderEvaluator) {
        AddCompileMessage(-1009, start, m_nPos,
                          CString::Formatted("\" %s \" function not available", name.GetString()));
        delete otherSource;
        return nullptr;
    }
    // Null without a message is a call without arguments and goes on; CheckArgumentCount decides
    // whether the function allows that. Hence the test below asks for messages, not for a null
    // argument.
    CExpToken* argument = ParsePrimary();
    if (HasCompileMessages()) {
        FreeTree(argument);
        delete otherSource;
        return nullptr;
    }
    auto* holder = new CallHolder;
    holder->m_pFunction = function;
    holder->m_pArgs = new CArgumentList;
    // SCRIPT alone also gets the formula's joined script text in its argument list.
    if (path::EqualsNoCase(name.GetString(), "SCRIPT")) holder->m_pArgs->GetText() = JoinScripts();
    const auto* entry = dynamic_cast<const CFunExpresion*>(function);
    const int paramCount = entry ? entry->m_wParamCount : 0;
    // Functions with an open number of arguments, or with two or more parameters, have the comma
    // chain taken apart.
    if (function && function->TestValueFlags(CValue::kAtLeastArguments))
        FlattenArguments(argument, holder->m_pArgs, 1);
    else if (paramCount < 2) {
        // With fewer than two parameters the tree is added as it stands, so even a comma chain
        // counts as one argument.
        if (argument) holder->m_pArgs->Add(argument);
    } else {
        FlattenArguments(argument, holder->m_pArgs, 1);
    }
    if (!CheckArgumentCount(function, name, holder->m_pArgs)) {
        const CString description = function ? function->GetDescription() : CString();
        AddCompileMessage(-1012, start, m_nPos,
                          CString::Formatted("\" %s \"函数参数错误! %s", name.GetString(), description.GetString()));
        // The list only points to nodes of the argument tree, so the tree is freed separately from
        // the holder.
        delete holder;
        FreeTree(argument);
        delete otherSource;
        return nullptr;
    }
    auto* call = NewNamed(CExpToken::kCall, name, CExpToken::kOwnsCallHolder);
    call->m_pObject = holder;
    if (!otherSource) {
        call->m_pLeft = argument;
        return call;
    }
    // A call on another stock: the data-source node holds the arguments.
    auto* sourceHolder = new DataSourceHolder;
    sourceHolder->m_pSource = otherSource;
    auto* node = NewNamed(CExpToken::kOtherSource, sourceText, CExpToken::kOwnsSourceHolder);
    node->m_pObject = sourceHolder;
    // The call keeps no left child in this case: the argument tree must hang on one node only, or
    // it would be freed twice.
    node->m_pLeft = argument;
    node->m_pRight = call;
    return node;
}

// --- name resolution -------------------------------------------------------------

CValue* CExpression::LookupName(const char* name, int* kind, int type) {
    // Kinds: 1 formula library, 2 second table, 3 function table, 4 variable or script local, 6
    // parameter, 0 nothing found. Names are compared in upper case, and a null name counts as
    // empty.
    int found = 0;
    CValue* value = nullptr;
    CString key(name ? name : "");
    key.MakeUpper();
    // Does nothing once a name is found, so the order of the calls below is the priority: a
    // function hides a variable of the same name. An object that is no CValue counts as not found.
    auto look = [&](const CExpressionMap* map, int k) {
        if (found || !map) return;
        CObject* object = nullptr;
        if (map->Lookup(key, object) && object) {
            value = dynamic_cast<CValue*>(object);
            if (value) found = k;
        }
    };
    if (type == -1) {
        look(g_pSecondTable.load(std::memory_order_relaxed), 2);
        look(g_pFunctionTable.load(std::memory_order_relaxed), 3);
        look(m_pVarMap, 4);
        look(m_pParamMap, 6);
        if (!found && m_pScript) {
            int16_t local = 0;
            if (CValue* v = m_pScript->LookupLocal(key, &local)) value = v, found = 4;
        }
        // The outer formula is the last resort and searches in the same order, going on to its own
        // outer one; the kind reported is the one it found. A formula that is its own outer is
        // skipped, as the search would not end.
        if (!found && m_pOuter && m_pOuter != this) value = m_pOuter->LookupName(key, &found, type);
    } else if (const CExpressionMap* library = g_pFormulaLibrary.load(std::memory_order_relaxed)) {
        CObject* object = nullptr;
        // Any type other than -1 searches the library alone, so a variable or function is not
        // found this way.
        if (library->FindFormula(key, type, object) && object) {
            value = dynamic_cast<CValue*>(object);
            if (value) found = 1;
        }
    }
    if (kind) *kind = found;
    return found ? value : nullptr;
}

// Looks only at this formula's own variables, without parameters, script locals or the outer
// formula. Null also when the entry is no CExpValue.
CExpValue* CExpression::FindVariable(const char* name) {
    if (!m_pVarMap || !name) return nullptr;
    CString key(name);
    key.MakeUpper();
    CObject* object = nullptr;
    if (!m_pVarMap->Lookup(key, object)) return nullptr;
    return dynamic_cast<CExpValue*>(object);
}
