// Formula text and lexical rules. Formula texts are GBK: a byte of 0x80 or
// above and the byte after it form one character, and every symbol of the
// language may also be written in its full-width form ("（" for "(").
// The scanner reads the formula's working text from its position; the text
// ends with two NUL bytes so that looking one byte ahead never leaves it.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CExpression;

// Character tables (whole double-byte characters).
const char* FullWidthSymbols();   // 33 characters that cannot start a name
const char* UnaryLeadSymbols();   // after these a minus sign is a negation
const char* FullWidthDigits();    // "０".."９", "．", "。"
const char* FullWidthLetters();   // "Ａ".."Ｚ"
const char* AsciiSymbols();       // printable ASCII punctuation and space

// Index of the double-byte character at text[pos] in a table (matched only
// at even table offsets), or -1.
int FindInTable(const char* table, const unsigned char* character);

// Symbol matchers: width of the symbol at text[pos]: 1 for the ASCII form,
// 2 for a full-width form, 0 when absent.
int MatchPlus(const char* text, int pos);
int MatchMinus(const char* text, int pos);
int MatchStar(const char* text, int pos);
int MatchSlash(const char* text, int pos);
int MatchBang(const char* text, int pos);
int MatchLeftParen(const char* text, int pos);
int MatchRightParen(const char* text, int pos);
int MatchLeftBracket(const char* text, int pos);
int MatchRightBracket(const char* text, int pos);
int MatchBar(const char* text, int pos);
int MatchSemicolon(const char* text, int pos);
int MatchComma(const char* text, int pos);
int MatchColon(const char* text, int pos);
int MatchGreater(const char* text, int pos);
int MatchLess(const char* text, int pos);
int MatchEqual(const char* text, int pos);
int MatchPoint(const char* text, int pos);
int MatchDollar(const char* text, int pos);
int MatchHash(const char* text, int pos);
int MatchBlank(const char* text, int pos);
int MatchDoubleQuote(const char* text, int pos);
int MatchSingleQuote(const char* text, int pos);

// Scanner over a formula's working text and position.
BOOL AtTextEnd(const CExpression* formula);
void SkipComments(CExpression* formula);  // reports -1033 for an open comment
void SkipBlanks(CExpression* formula);

// Character predicates (byte at pos of text).
int NumberCharWidth(const char* text, int pos);
int IsNameDoubleByte(const char* text, int pos);
int FullWidthSpaceAt(const char* text, int pos);
BOOL IsAsciiAlpha(unsigned char c);
BOOL IsAsciiDigit(unsigned char c);

// Scans a name starting at pos (ASCII letter or a double-byte character that
// is not a full-width symbol); returns its length in bytes, 0 when none.
int ScanNameLength(const char* text, int pos);
// Scans a number (ASCII digits, ".", full-width digits); returns the byte
// length, 0 when none starts at pos.
int ScanNumberLength(const char* text, int pos);
// TRUE for AND, OR (any case), "并且" and "或": operators, never names.
BOOL IsOperatorWord(const char* name);
// TRUE when text begins with word, ASCII letters in any case (double-byte
// characters compare whole, as in path::EqualsNoCase).
bool StartsWithNoCase(const char* text, const char* word);

// Conversions.
BOOL ToAsciiLetter(CString& character);
BOOL ToAsciiDigit(CString& character);
CString FullWidthDigitsToAscii(const char* text);
CString FullWidthToAscii(const char* text);
CString NormalizeName(const char* text);

// Period keywords.
int PeriodKeywordIndex(const char* text);
BOOL IsPeriodKeyword(const char* text);
int ParsePeriod(const char* text, int* multiple, int* barUnit, int* customKind);
int ParseCustomPeriod(const char* text, int* multiple, int* barUnit, int* customKind);
void PeriodToCycle(int period, int* multiple, int* barUnit);

// Text helpers used throughout the program.
int SplitString(const char* text, const char* separator, std::vector<CString>& pieces);
// Appends ";" unless the text, trailing blanks and line breaks aside, already
// ends with one (ASCII or full-width).
void EnsureTrailingSemicolon(CString& text);
// Position of the first whole-word occurrence of a lower-case ASCII keyword in
// a GBK text ("input" is not found inside "dllinput"), or -1.
int FindKeyword(const CString& text, const char* word);
CString TruncateTextToWidth(const char* text, int* width, CString* rest);
CString TrimTrailingZeros(const char* text);
