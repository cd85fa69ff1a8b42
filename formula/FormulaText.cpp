/*
 * Reads formula text that mixes ASCII with double-byte characters: it matches symbols in both
 * spellings, moves a formula's scan position past blanks and comments, measures names and numbers,
 * and converts text, periods and lists. A byte of 0x80 or more opens a two-byte character, and the
 * loops that walk text step by whole characters so that a second byte is not taken for ASCII.
 * Symbol matchers and length scanners answer widths in bytes, with 0 for no match. Only the
 * skipping functions change a formula, through its position; the rest work on the text they are
 * given.
 */
#include "formula/FormulaText.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "formula/CExpression.h"
#include "formula/CompileMessage.h"
#include "platform/Path.h"

namespace {
bool IsLead(unsigned char c) { return c >= 0x80; }

// Width of the symbol at text[pos]: its ASCII byte, or one of its
// full-width spellings.
int MatchForms(const char* text, int pos, char ascii, std::initializer_list<const char*> forms) {
    if (!text) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text + pos);
    if (ascii && p[0] == static_cast<unsigned char>(ascii)) return 1;
    // A lead byte right before the terminator is half a character and matches nothing.
    if (!IsLead(p[0]) || p[1] == 0) return 0;
    for (const char* form : forms)
        if (p[0] == static_cast<unsigned char>(form[0]) && p[1] == static_cast<unsigned char>(form[1])) return 2;
    return 0;
}
}  // namespace

const char* FullWidthSymbols() { return "！＠＃＄％＾＆＊（）｜｛｝：；＇＂“”＜＞《》〈〉，．。／？－＋＝"; }
const char* UnaryLeadSymbols() { return "（，＆｜！－＝＜＞《》〈〉"; }
// The position is the digit's value; the entries from index 10 on are points, which ToAsciiDigit
// relies on.
const char* FullWidthDigits() { return "０１２３４５６７８９．。"; }
const char* FullWidthLetters() { return "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"; }
const char* AsciiSymbols() { return "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ "; }

int FindInTable(const char* table, const unsigned char* character) {
    if (!table || !character) return -1;
    const size_t length = std::strlen(table);
    // Stepping by two keeps a match from straddling two table characters, and i / 2 turns the byte
    // offset into a character index: offset 14 in the digit table is index 7.
    for (size_t i = 0; i + 1 < length; i += 2)
        if (static_cast<unsigned char>(table[i]) == character[0] &&
            static_cast<unsigned char>(table[i + 1]) == character[1])
            return static_cast<int>(i / 2);
    return -1;
}

int MatchPlus(const char* t, int p) { return MatchForms(t, p, '+', {"＋"}); }
int MatchMinus(const char* t, int p) { return MatchForms(t, p, '-', {"－"}); }
int MatchStar(const char* t, int p) { return MatchForms(t, p, '*', {"＊"}); }
int MatchSlash(const char* t, int p) { return MatchForms(t, p, '/', {"／"}); }
int MatchBang(const char* t, int p) { return MatchForms(t, p, '!', {"！"}); }
int MatchLeftParen(const char* t, int p) { return MatchForms(t, p, '(', {"（"}); }
int MatchRightParen(const char* t, int p) { return MatchForms(t, p, ')', {"）"}); }
int MatchLeftBracket(const char* t, int p) { return MatchForms(t, p, '[', {"【"}); }
int MatchRightBracket(const char* t, int p) { return MatchForms(t, p, ']', {"】"}); }
int MatchBar(const char* t, int p) { return MatchForms(t, p, '|', {"｜"}); }
int MatchSemicolon(const char* t, int p) { return MatchForms(t, p, ';', {"；"}); }
int MatchComma(const char* t, int p) { return MatchForms(t, p, ',', {"，"}); }
int MatchColon(const char* t, int p) { return MatchForms(t, p, ':', {"："}); }
int MatchGreater(const char* t, int p) { return MatchForms(t, p, '>', {"＞", "》", "〉"}); }
int MatchLess(const char* t, int p) { return MatchForms(t, p, '<', {"＜", "《", "〈"}); }
int MatchEqual(const char* t, int p) { return MatchForms(t, p, '=', {"＝"}); }
int MatchPoint(const char* t, int p) { return MatchForms(t, p, '.', {"．", "。"}); }
int MatchDollar(const char* t, int p) { return MatchForms(t, p, '$', {"＄"}); }
int MatchHash(const char* t, int p) { return MatchForms(t, p, '#', {"＃"}); }
int MatchBlank(const char* t, int p) { return MatchForms(t, p, ' ', {"　"}); }
int MatchDoubleQuote(const char* t, int p) { return MatchForms(t, p, '"', {"＂", "“", "”"}); }
int MatchSingleQuote(const char* t, int p) { return MatchForms(t, p, '\'', {"＇", "‘", "’"}); }

// --- scanner -----------------------------------------------------------------

namespace {
// The end comes at the last byte, or at two zero bytes: in a text of five bytes position 4 already
// counts. Before the end text[pos + 1] can thus be read, as the two-byte tests of the scanner
// need.
bool AtEnd(const CString& text, int pos) {
    const int length = text.GetLength();
    if (pos + 1 >= length) return true;
    return text[pos] == '\0' && text[pos + 1] == '\0';
}
bool IsBlankByte(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
}  // namespace

BOOL AtTextEnd(const CExpression* formula) {
    return AtEnd(formula->m_strWork, formula->m_nPos);
}

void SkipComments(CExpression* formula) {
    const CString& text = formula->m_strWork;
    int& pos = formula->m_nPos;
    for (;;) {
        while (!AtEnd(text, pos) && IsBlankByte(text[pos])) ++pos;
        bool line = false;
        int openerLength = 0;
        if (text[pos] == '/' && text[pos + 1] == '*')
            openerLength = 2;
        else if (text[pos] == '{')
            openerLength = 1;
        else if (text[pos] == '/' && text[pos + 1] == '/')
            openerLength = 2, line = true;
        if (!openerLength) return;

        const int start = pos;
        int p = pos + openerLength;
        int closeLength = 0;
        while (!AtEnd(text, p)) {
            if (!line && text[p] == '*' && text[p + 1] == '/') closeLength = 2;
            else if (!line && text[p] == '}') closeLength = 1;
            else if (line && text[p] == '\r' && text[p + 1] == '\n') closeLength = 2;
            if (closeLength) break;
            // Step over whole characters: a trail byte is never a closer.
            p += IsLead(static_cast<unsigned char>(text[p])) ? 2 : 1;
            while (!AtEnd(text, p) && (text[p] == ' ' || text[p] == '\t' || (!line && (text[p] == '\r' || text[p] == '\n'))))
                ++p;
        }
        if (!closeLength) {
            pos = p;
            AddCompileMessage(-1033, start, p);  // the code names the fault; no texts
            return;
        }
        pos = p + closeLength;
    }
}

// Comments go first, then ASCII and full-width blanks. A comment behind a full-width blank is
// therefore still at the position on return.
void SkipBlanks(CExpression* formula) {
    SkipComments(formula);
    const CString& text = formula->m_strWork;
    int& pos = formula->m_nPos;
    while (!AtEnd(text, pos)) {
        if (IsBlankByte(text[pos])) {
            ++pos;
        } else if (MatchBlank(text, pos) == 2) {
            pos += 2;
        } else {
            break;
        }
    }
}

// An ASCII digit answers 0 here, so a caller has to test for it first, as ScanNumberLength does.
int NumberCharWidth(const char* text, int pos) {
    const auto* p = reinterpret_cast<const unsigned char*>(text + pos);
    if (!IsLead(p[0])) return p[0] == '.' ? 1 : 0;
    return FindInTable(FullWidthDigits(), p) >= 0 ? 2 : 0;
}

int IsNameDoubleByte(const char* text, int pos) {
    const auto* p = reinterpret_cast<const unsigned char*>(text + pos);
    if (!IsLead(p[0])) return 0;
    return FindInTable(FullWidthSymbols(), p) < 0 ? 1 : 0;
}

// Looks one byte back: 2 means that pos is on the second byte of a full-width blank, 1 that it is
// on some other byte of 0x80 or more.
int FullWidthSpaceAt(const char* text, int pos) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (!IsLead(p[pos])) return 0;
    if (pos >= 1 && MatchBlank(text, pos - 1) == 2) return 2;
    return 1;
}

BOOL IsAsciiAlpha(unsigned char c) { return c < 0x80 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')); }
BOOL IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int ScanNameLength(const char* text, int pos) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // A digit cannot open a name but can continue it: "MA5+" gives 3 and "5MA" gives 0. Full-width
    // symbols are refused only as the first character; later the full-width blank is the one
    // complete double-byte character that ends the name.
    if (!IsAsciiAlpha(p[pos]) && !IsNameDoubleByte(text, pos)) return 0;
    int i = pos;
    for (;;) {
        const unsigned char c = p[i];
        if (IsAsciiAlpha(c) || IsAsciiDigit(c)) {
            ++i;
        } else if (IsLead(c) && p[i + 1] != 0 && MatchBlank(text, i) != 2) {
            i += 2;
        } else {
            break;
        }
    }
    return i - pos;
}

// Points are not counted, so "12.5+" gives 4 and "1.2.3" gives 5. The result is a byte length, to
// which a full-width digit adds 2.
int ScanNumberLength(const char* text, int pos) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int i = pos;
    for (;;) {
        if (IsAsciiDigit(p[i])) {
            ++i;
            continue;
        }
        const int width = NumberCharWidth(text, i);
        if (!width) break;
        i += width;
    }
    return i - pos;
}

BOOL IsOperatorWord(const char* name) {
    if (!name) return FALSE;
    return path::EqualsNoCase(name, "AND") || path::EqualsNoCase(name, "OR") || std::strcmp(name, "并且") == 0 ||
           std::strcmp(name, "或") == 0;
}

bool StartsWithNoCase(const char* text, const char* word) {
    const std::string_view w(word);
    size_t n = 0;  // the text may end before the word's length
    while (n < w.size() && text[n]) ++n;
    return path::EqualsNoCase(std::string_view(text, n), w);
}

// --- conversions ----------------------------------------------------------------

BOOL ToAsciiLetter(CString& character) {
    if (character.GetLength() >= 2 && IsLead(static_cast<unsigned char>(character[0]))) {
        const int index = FindInTable(FullWidthLetters(), reinterpret_cast<const unsigned char*>(character.GetString()));
        if (index < 0) return FALSE;
        // The table runs from A to Z, so index 2 becomes 'C'. Full-width small letters are not in
        // it and stay as they were.
        character = CString(static_cast<char>('A' + index));
        return TRUE;
    }
    character.MakeUpper();
    return TRUE;
}

BOOL ToAsciiDigit(CString& character) {
    if (character.GetLength() < 2 || !IsLead(static_cast<unsigned char>(character[0]))) return FALSE;
    const int index = FindInTable(FullWidthDigits(), reinterpret_cast<const unsigned char*>(character.GetString()));
    if (index < 0) return FALSE;
    character = index >= 10 ? CString('.') : CString(static_cast<char>('0' + index));
    return TRUE;
}

namespace {
template <typename F>
CString MapCharacters(const char* text, F&& convert) {
    CString out;
    if (!text) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; p[i];) {
        // convert gets one whole character at a time and may change its length. A lead byte
        // without a partner passes as a single byte.
        const size_t width = (IsLead(p[i]) && p[i + 1]) ? 2 : 1;
        CString character(text + i, static_cast<int>(width));
        convert(character);
        out += character;
        i += width;
    }
    return out;
}
}  // namespace

CString FullWidthDigitsToAscii(const char* text) {
    return MapCharacters(text, [](CString& c) { ToAsciiDigit(c); });
}

// The two conversions do not get in each other's way: a letter already turned into one byte is too
// short for ToAsciiDigit.
CString FullWidthToAscii(const char* text) {
    CString out = MapCharacters(text, [](CString& c) {
        ToAsciiLetter(c);
        ToAsciiDigit(c);
    });
    out.MakeUpper();
    return out;
}

// Blanks at both ends go and those inside stay, so " ma 5 " becomes "MA 5".
CString NormalizeName(const char* text) {
    std::string s = FullWidthToAscii(text).str();
    auto blankAt = [&](size_t i) -> size_t {  // width of a blank at i
        if (i < s.size() && (s[i] == ' ' || s[i] == '\t')) return 1;
        if (i + 1 < s.size() && MatchBlank(s.c_str(), static_cast<int>(i)) == 2) return 2;
        return 0;
    };
    size_t start = 0;
    while (size_t w = blankAt(start)) start += w;
    s.erase(0, start);
    // Trailing blanks: walk whole characters to find where they start.
    size_t end = 0, i = 0;
    while (i < s.size()) {
        const size_t w = blankAt(i);
        if (w) {
            i += w;
            continue;
        }
        i += (IsLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
        // Moves only after a non-blank character, so after the walk it marks where the trailing
        // blanks begin, or 0 when nothing else was there.
        end = i;
    }
    s.erase(end);
    CString out(s);
    out.MakeUpper();
    return out;
}

// --- periods ------------------------------------------------------------------------

int PeriodKeywordIndex(const char* text) {
    static const char* const keywords[] = {"MIN1", "MIN5", "MIN15", "MIN30", "MIN60", "DAY", "WEEK", "MONTH"};
    if (!text) return 0;
    for (int i = 0; i < 8; ++i)
        if (path::EqualsNoCase(text, keywords[i])) return i + 1;
    return 0;
}

BOOL IsPeriodKeyword(const char* text) {
    if (PeriodKeywordIndex(text)) return TRUE;
    int multiple = 0, unit = 0, kind = 0;
    return ParseCustomPeriod(text, &multiple, &unit, &kind) != 0;
}

void PeriodToCycle(int period, int* multiple, int* barUnit) {
    // Row 0 is a filler because periods start at 1. The others are multiple and bar unit: MIN60 is
    // 12 bars of the MIN5 unit 48, and WEEK is 7 of the DAY unit 16.
    static const int table[][2] = {{0, 0}, {1, 192}, {1, 48}, {3, 48}, {6, 48}, {12, 48}, {1, 16}, {7, 16}, {30, 16}};
    if (period < 1 || period > 8) return;
    if (multiple) *multiple = table[period][0];
    if (barUnit) *barUnit = table[period][1];
}

int ParsePeriod(const char* text, int* multiple, int* barUnit, int* customKind) {
    // Keywords have to be tried first: "MIN5" is period 2 with multiple 1 and unit 48, while
    // ParseCustomPeriod would answer 9 with multiple 5 and unit 192.
    if (const int period = PeriodKeywordIndex(text)) {
        if (customKind) *customKind = -1;
        PeriodToCycle(period, multiple, barUnit);
        return period;
    }
    return ParseCustomPeriod(text, multiple, barUnit, customKind);
}

int ParseCustomPeriod(const char* text, int* multiple, int* barUnit, int* customKind) {
    if (!text) return 0;
    const size_t length = std::strlen(text);
    std::string unit(text, length > 3 ? 3 : length);
    // Written before the unit is known, so it changes even when the answer is 0. "MIN10" gives 10;
    // a bare unit or a tail that does not start with a number gives 0 and is still accepted.
    if (multiple) *multiple = length > 3 ? std::atoi(text + 3) : 0;
    int kind = -1, units = 0;
    if (path::EqualsNoCase(unit, "SEC")) kind = 2, units = 224;
    else if (path::EqualsNoCase(unit, "MIN")) kind = 1, units = 192;
    else if (path::EqualsNoCase(unit, "DAY")) kind = 0, units = 16;
    else return 0;
    if (customKind) *customKind = kind;
    if (barUnit) *barUnit = units;
    return 9;
}

// --- text helpers -------------------------------------------------------------------

int SplitString(const char* text, const char* separator, std::vector<CString>& pieces) {
    // The pieces are cleared before text is read, so text must not point into one of them. Empty
    // pieces are kept: "a;;b" split at ";" gives three, and an empty text gives one empty piece.
    pieces.clear();
    std::string_view s(text ? text : "");
    std::string_view sep(separator ? separator : "");
    if (sep.empty()) {
        pieces.emplace_back(s);
        return 1;
    }
    size_t from = 0;
    for (;;) {
        const size_t at = s.find(sep, from);
        if (at == std::string_view::npos) {
            pieces.emplace_back(s.substr(from));
            break;
        }
        pieces.emplace_back(s.substr(from, at - from));
        from = at + sep.size();
    }
    return static_cast<int>(pieces.size());
}

void EnsureTrailingSemicolon(CString& text) {
    const int length = text.GetLength();
    if (length < 2) return;
    // A text saved with a final line break keeps it; the ";" before it counts.
    int end = length;
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    if (end > 0 && text[end - 1] == ';') return;
    if (end >= 2 && text.Mid(end - 2, 2) == "；") return;
    // Added at the very end, behind any line break: "A" CR LF becomes "A" CR LF ";".
    text += ';';
}

namespace {
bool IsWordByte(unsigned char c) { return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '_'; }
}  // namespace

// Finds a whole word, case included, and answers its byte offset or -1. In "MAX MA" the word "MA"
// is refused at 0 because X follows, and found at 4.
int FindKeyword(const CString& text, const char* word) {
    const std::string_view s(text.GetString(), static_cast<size_t>(text.GetLength()));
    const std::string_view w(word);
    bool afterWordByte = false;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {  // a double-byte character is never part of an ASCII word
            i += i + 1 < s.size() ? 2 : 1;
            afterWordByte = false;
            continue;
        }
        if (!afterWordByte && s.compare(i, w.size(), w) == 0 &&
            (i + w.size() >= s.size() || !IsWordByte(static_cast<unsigned char>(s[i + w.size()]))))
            return static_cast<int>(i);
        afterWordByte = IsWordByte(c);
        ++i;
    }
    return -1;
}

CString TruncateTextToWidth(const char* text, int* width, CString* rest) {
    CString kept;
    if (rest) rest->Empty();
    if (!text || !width) return kept;
    // Keep letters, digits, ASCII punctuation and double-byte characters.
    std::vector<std::string> characters;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; p[i];) {
        if (IsLead(p[i]) && p[i + 1]) {
            characters.emplace_back(text + i, 2);
            i += 2;
            continue;
        }
        const char c = static_cast<char>(p[i]);
        if (IsAsciiAlpha(p[i]) || IsAsciiDigit(p[i]) || std::strchr(AsciiSymbols(), c)) characters.emplace_back(1, c);
        ++i;
    }
    // The limit is tested before a character is added, so a double-byte one can pass it by one
    // byte: with a width of 3, two of them are kept and the width becomes 4. rest receives the
    // filtered characters that remain.
    size_t index = 0;
    while (index < characters.size() && kept.GetLength() < *width) kept += characters[index++].c_str();
    *width = kept.GetLength();
    if (rest)
        for (; index < characters.size(); ++index) *rest += characters[index].c_str();
    return kept;
}

CString TrimTrailingZeros(const char* text) {
    std::string s(text ? text : "");
    int i = static_cast<int>(s.size()) - 1;
    if (s.find('.') != std::string::npos) {
        // Zeros go from the right until another character appears, and a point found there goes
        // too: "12.500" becomes "12.5" and "3.00" becomes "3". Without a point, as in "100", the
        // zeros stay.
        for (; i >= 1; --i) {
            if (s[static_cast<size_t>(i)] == '0') {
                s.erase(static_cast<size_t>(i));
                continue;
            }
            if (s[static_cast<size_t>(i)] == '.') s.erase(static_cast<size_t>(i));
            break;
        }
    }
    // After "0.00", whose point stood at index 1, i is 1 here, so the remaining "0" is removed and
    // the result is empty. "05" likewise becomes "5".
    if (i == 1 && !s.empty() && s[0] == '0') s.erase(0, 1);
    return CString(s);
}
