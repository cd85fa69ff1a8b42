#include "platform/CString.h"

#include <gtest/gtest.h>

TEST(CString, SearchStepsOverDoubleByteCharacters) {
    // "淺" is 9C 5C in GBK: its trail byte equals '\\' and must not match.
    CString s("\x9C\x5C" "a\\b");
    EXPECT_EQ(s.Find('\\'), 3);
    EXPECT_EQ(s.ReverseFind('\\'), 3);
    EXPECT_EQ(s.Find("\\b"), 3);
    CString t("\x81\x5C");
    EXPECT_EQ(t.Replace('\\', '/'), 0);
    EXPECT_EQ(t.TrimRight('\\').GetLength(), 2);
    // A character whose bytes both equal the trimmed byte stays whole.
    EXPECT_STREQ(CString("\x81\x81" "a").TrimLeft('\x81'), "\x81\x81" "a");
}

TEST(CString, ReverseKeepsDoubleByteCharactersWhole) {
    CString s("ab\xB1\xED" "c\x9C\x5C");
    EXPECT_STREQ(s.MakeReverse(), "\x9C\x5C" "c\xB1\xED" "ba");
    CString lone("a\x81");  // a lead byte at the very end is one byte
    EXPECT_STREQ(lone.MakeReverse(), "\x81" "a");
    CString empty;
    EXPECT_STREQ(empty.MakeReverse(), "");
}

TEST(CString, CaseChangesTouchAsciiOnly) {
    CString s("ab\xB1\xED" "cd");
    s.MakeUpper();
    EXPECT_STREQ(s, "AB\xB1\xED" "CD");
    EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    // Trail bytes 0x41 and 0x61 are different characters, never folded.
    EXPECT_NE(CString("\x81\x41").CompareNoCase("\x81\x61"), 0);
    EXPECT_EQ(CString("x\x81\x41Y").CompareNoCase("X\x81\x41y"), 0);
}

TEST(CString, SubstringsClampLikeTheClassLibrary) {
    CString s("hello");
    EXPECT_STREQ(s.Mid(1, 3), "ell");
    EXPECT_STREQ(s.Mid(9), "");
    EXPECT_STREQ(s.Left(99), "hello");
    EXPECT_STREQ(s.Right(2), "lo");
    EXPECT_STREQ(s.Right(-1), "");
}

TEST(CString, TrimReplaceFormat) {
    CString s("  x y \t");
    EXPECT_STREQ(s.Trim(), "x y");
    CString r("a,,b,");
    EXPECT_EQ(r.Replace(",", ";;"), 3);
    EXPECT_STREQ(r, "a;;;;b;;");
    CString f;
    f.Format("%05.2f|%s|%d", 3.14159, "\xB1\xED", -7);
    EXPECT_STREQ(f, "03.14|\xB1\xED|-7");
    CString big;
    big.Format("%s", std::string(1000, 'x').c_str());
    EXPECT_EQ(big.GetLength(), 1000);
}

TEST(CString, TokenizeSkipsEmptyPieces) {
    CString s("a,,b,");
    int pos = 0;
    EXPECT_STREQ(s.Tokenize(",", pos), "a");
    EXPECT_STREQ(s.Tokenize(",", pos), "b");
    EXPECT_STREQ(s.Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);
}
