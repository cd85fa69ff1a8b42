#include <gtest/gtest.h>

#include <cstring>

#include "formula/CExpression.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaText.h"

namespace {

// Skips blanks and comments from position 0 of the text; returns the
// position reached (-1033 messages are left in the list).
int SkipFrom(const char* text) {
    CExpression f;
    f.m_strWork = text;
    f.m_strWork.Append("\0\0", 2);
    f.m_nPos = 0;
    SkipBlanks(&f);
    return f.m_nPos;
}

TEST(FormulaTextTest, CommentsCloseWithEitherCloser) {
    ClearCompileMessages();
    EXPECT_EQ(SkipFrom("/* a } X"), 7);
    EXPECT_EQ(SkipFrom("{ a */X"), 6);
    EXPECT_EQ(SkipFrom("{a}{b} \r\n X"), 10);
    EXPECT_EQ(SkipFrom("// note\r\nX"), 9);
    EXPECT_EQ(SkipFrom("　 X"), 3);  // full-width space
    // The trail byte of "亇" is the byte of "}"; it does not close the comment.
    EXPECT_EQ(SkipFrom("{亇}X"), 4);
    EXPECT_EQ(SkipFrom("/*亇*/X"), 6);
    EXPECT_FALSE(HasCompileMessages());

    SkipFrom("X:C; // last line");
    EXPECT_FALSE(HasCompileMessages());  // comments only where blanks are skipped
    SkipFrom("// last line");
    ASSERT_EQ(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1033);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nStart, 0);
    EXPECT_TRUE(GetCompileMessageAt(0)->m_strText1.IsEmpty());
    ClearCompileMessages();
}

TEST(FormulaTextTest, FullWidthSymbolsStandForAscii) {
    const struct {
        int (*match)(const char*, int);
        const char* ascii;
        const char* full;
    } cases[] = {
        {MatchLeftParen, "(", "（"}, {MatchRightParen, ")", "）"}, {MatchComma, ",", "，"},
        {MatchSemicolon, ";", "；"}, {MatchGreater, ">", "》"},    {MatchLess, "<", "〈"},
        {MatchDoubleQuote, "\"", "“"}, {MatchSingleQuote, "'", "’"}, {MatchBlank, " ", "　"},
        {MatchPoint, ".", "。"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.match(c.ascii, 0), 1) << c.ascii;
        EXPECT_EQ(c.match(c.full, 0), 2) << c.ascii;
        EXPECT_EQ(c.match("A", 0), 0);
    }
    // "＾" is no symbol of the language and cannot start a name either.
    EXPECT_EQ(IsNameDoubleByte("＾", 0), 0);
    EXPECT_EQ(ScanNameLength("＾", 0), 0);
    CExpression power;
    EXPECT_EQ(power.CompileSource("2^3"), 0);
    EXPECT_GT(power.CompileSource("2＾3"), 0);
    ClearCompileMessages();
}

TEST(FormulaTextTest, NamesAndNumbers) {
    EXPECT_EQ(ScanNameLength("MA_5", 0), 2);          // ends before the underscore
    EXPECT_EQ(ScanNameLength("均线5 x", 0), 5);       // may start with a Chinese character
    EXPECT_EQ(ScanNameLength("MA（C）", 0), 7);       // a full-width symbol right after joins the name
    EXPECT_EQ(ScanNameLength("MA　X", 0), 2);         // ends before a full-width space
    EXPECT_EQ(ScanNameLength("5MA", 0), 0);
    EXPECT_EQ(ScanNumberLength("１２．５+", 0), 8);
    EXPECT_EQ(FullWidthDigitsToAscii("１２．５"), "12.5");
    EXPECT_EQ(NormalizeName("　ＭＡ５ "), "MA5");
    EXPECT_EQ(NormalizeName(" ma\t"), "MA");
    EXPECT_TRUE(IsOperatorWord("and"));
    EXPECT_TRUE(IsOperatorWord("或"));
}

TEST(FormulaTextTest, TableCharactersMatchOnlyWhole) {
    // Bytes 2..3 of the digit table: the trail byte of "０" and the lead
    // byte of "１" are no table character.
    const char* digits = FullWidthDigits();
    const unsigned char straddling[2] = {static_cast<unsigned char>(digits[1]), static_cast<unsigned char>(digits[2])};
    EXPECT_EQ(FindInTable(digits, straddling), -1);
    EXPECT_EQ(FindInTable(digits, reinterpret_cast<const unsigned char*>("１")), 1);
    EXPECT_EQ(std::strlen(FullWidthSymbols()), 66u);  // 33 characters
}

TEST(FormulaTextTest, KeywordsMatchInAnyCaseButDoubleByteWhole) {
    EXPECT_TRUE(StartsWithNoCase("ElSe x", "else"));
    EXPECT_TRUE(StartsWithNoCase("if", "IF"));
    EXPECT_FALSE(StartsWithNoCase("el", "else"));  // text ends inside the word
    EXPECT_FALSE(StartsWithNoCase("", "if"));
    // "\xB0\x41" and "\xB0\x61" are two characters: their trail bytes are
    // never folded as letters.
    EXPECT_TRUE(StartsWithNoCase("\xB0\x41x", "\xB0\x41"));
    EXPECT_FALSE(StartsWithNoCase("\xB0\x61x", "\xB0\x41"));
}

TEST(FormulaTextTest, TrimTrailingZeros) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"12.500", "12.5"}, {"10.00", "10"}, {"1.0", "1"}, {"0.50", "0.5"}, {"05", "5"},
                 {"0.00", ""},       {"100", "100"}, {"0.5", "0.5"}, {"0", "0"}};
    for (const auto& c : cases) EXPECT_EQ(TrimTrailingZeros(c.in), c.out) << c.in;
}

TEST(FormulaTextTest, SplitAndSemicolon) {
    std::vector<CString> pieces;
    EXPECT_EQ(SplitString("a,,b,", ",", pieces), 4);
    EXPECT_EQ(pieces[1], "");
    EXPECT_EQ(pieces[3], "");
    EXPECT_EQ(SplitString("", ",", pieces), 1);
    CString text = "C";
    EnsureTrailingSemicolon(text);
    EXPECT_EQ(text, "C");
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"CC", "CC;"},
        {"X:C;", "X:C;"},
        {"X:C;\r\n", "X:C;\r\n"},  // the line break stays and no empty statement follows
        {"X:C； \n", "X:C； \n"},
        {"X:C\r\n", "X:C\r\n;"},
    };
    for (const auto& c : cases) {
        text = c.in;
        EnsureTrailingSemicolon(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(FormulaTextTest, KeywordsAreFoundAsWholeWords) {
    const struct {
        const char* text;
        int at;
    } cases[] = {
        {"input:n(5);", 0},
        {"x:dllinput('a@b')", -1},
        {"dllinput('a@b');input:n(1);", 16},
        {"myinput:=1;inputs:=2;", -1},
        {"价input:n(1);", 2},   // a double-byte character before the word
        {"input", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FindKeyword(CString(c.text), "input"), c.at) << c.text;
}

TEST(FormulaTextTest, PeriodKeywords) {
    int multiple = 0, unit = 0, kind = 0;
    EXPECT_EQ(ParsePeriod("min15", &multiple, &unit, &kind), 3);
    EXPECT_EQ(multiple, 3);
    EXPECT_EQ(unit, 48);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(ParsePeriod("MIN3", &multiple, &unit, &kind), 9);
    EXPECT_EQ(multiple, 3);
    EXPECT_EQ(unit, 192);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(ParseCustomPeriod("DAY2", &multiple, &unit, &kind), 9);
    EXPECT_EQ(unit, 16);
    EXPECT_EQ(ParseCustomPeriod("HOUR2", &multiple, &unit, &kind), 0);
    EXPECT_TRUE(IsPeriodKeyword("WEEK"));
    EXPECT_FALSE(IsPeriodKeyword("YEAR"));
}

TEST(FormulaTextTest, TruncateKeepsWholeCharacters) {
    int width = 3;
    CString rest;
    EXPECT_EQ(TruncateTextToWidth("A股\tB", &width, &rest), "A股");
    EXPECT_EQ(width, 3);
    EXPECT_EQ(rest, "B");
    width = 2;
    EXPECT_EQ(TruncateTextToWidth("A股B", &width, nullptr), "A股");  // may pass the width by a character
    EXPECT_EQ(width, 3);
}

}  // namespace
