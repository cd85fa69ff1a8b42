/*
 * Checks the editor's text helpers directly, without a document: characters to entities and back,
 * small value conversions, stripping of tags and affixes, and the search between delimiters. Text
 * moves between UTF-16, ASCII with hexadecimal entities, and GBK bytes, so the expected strings
 * are often written as escapes. Several helpers use their arguments both ways, taking a capacity
 * or settings in and giving a count or position back.
 */
#include "html/editor/HtmlEditText.h"

#include <gtest/gtest.h>

#include <string>

TEST(HtmlEditTextTest, EncodingWritesEveryCharacterAbove126AsAnEntity) {
    EXPECT_EQ(BstrToEscapedText(u"a\u4E2Db"), "a&#x4E2D;b");
    EXPECT_EQ(BstrToEscapedText(u"\u007F~"), "&#x007F;~");
    EXPECT_EQ(BstrToEscapedText(u""), "");
    // A zero ends the text; a small buffer keeps room for one entity and the
    // terminator, and says how far it got.
    const char16_t source[] = u"ab\u4E2Dcd";
    // Goes in as the number of characters offered and comes back as the number consumed; size
    // likewise turns from capacity into bytes written. After "ab" and the 8-byte entity, 2 of 12
    // bytes are left, fewer than the 9 kept for an entity and the terminator, so 'c' is not
    // written although it would fit.
    int count = 5;
    char buffer[12];
    int size = sizeof buffer;
    EncodeNonAscii(source, count, buffer, size);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(size)), "ab&#x4E2D;");
    // Both were overwritten by the first call and must be set again.
    count = 5;
    size = sizeof buffer;
    EncodeNonAscii(u"a\0b", count, buffer, size);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(size, 1);
}

TEST(HtmlEditTextTest, DecodingTurnsEntitiesBackIntoCharacters) {
    struct Case {
        const char* text;
        std::u16string decoded;
    };
    const Case cases[] = {
        {"a&#x4E2D;b", u"a\u4E2Db"},
        {"ends&#x4E2D;", u"ends\u4E2D"},   // an entity right at the end
        {"&#x4G2D;", u"\u402D"},           // a non-digit counts as 0
        {"&#x4E2D", u"&#x4E2D"},           // no semicolon: plain bytes
        {"&amp;", u"&amp;"},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        // Decoding never needs more characters than there are bytes, so the text's own size is
        // enough for the result.
        std::u16string buffer(text.size() + 1, u'\0');
        int length = static_cast<int>(text.size());
        int count = static_cast<int>(text.size());
        DecodeEntities(text.data(), length, buffer.data(), count);
        // The buffer is longer than the result, so it is cut to the returned count before
        // comparing.
        EXPECT_EQ(buffer.substr(0, static_cast<size_t>(count)), c.decoded) << c.text;
    }
    EXPECT_EQ(DecodeEntityText("&#x4E2D;&#x6587;"), "\xD6\xD0\xCE\xC4");  // 中文 in GBK
    EXPECT_EQ(DecodeEntityText(""), "");
}

TEST(HtmlEditTextTest, SmallConversions) {
    EXPECT_EQ(HexDigitValue('7'), 7);
    EXPECT_EQ(HexDigitValue('b'), 11);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('g'), 0);
    EXPECT_EQ(VariantToText(HtmlVariant::Int(-12)), "-12");
    // True is -1 because an automation boolean has all its bits set.
    EXPECT_EQ(VariantToText(HtmlVariant::Bool(true)), "-1");
    EXPECT_EQ(VariantToText(HtmlVariant::Text(u"\u4E2D")), "\xD6\xD0");
    EXPECT_EQ(VariantToText(HtmlVariant::NullText()), "");
    EXPECT_EQ(VariantToText(HtmlVariant()), "");
    // An escape that is cut short or has a non-hex digit stays as typed, unlike the entity
    // decoder, which reads such a digit as 0.
    EXPECT_EQ(PercentDecode("a%2Fb%2"), "a/b%2");
    EXPECT_EQ(PercentDecode("%4g%41%"), "%4gA%");
    EXPECT_EQ(StripOuterTag("\r\n <p class=x>t</P> ", "p"), "t");
    EXPECT_EQ(StripOuterTag("  plain\t", "p"), "plain");
    EXPECT_EQ(StripOuterTag("<P></P>", "P"), "");
    // The last argument picks the end: TRUE strips at the back, FALSE at the front. Case is
    // ignored.
    EXPECT_EQ(StripAffix("x&nbsp;", "&NBSP;", TRUE), "x");
    EXPECT_EQ(StripAffix("&nbsp;x", "&nbsp;", FALSE), "x");
    EXPECT_EQ(StripAffix("x", "&nbsp;", TRUE), "x");
    EXPECT_EQ(StripAffix("x&nbsp;", "", TRUE), "x&nbsp;");
}

TEST(HtmlEditTextTest, DelimitedSearch) {
    struct Case {
        const char* text;
        const char* open;
        const char* close;
        uint32_t flags;
        int part;
        const char* found;  // null: not found
        int begin;
    };
    // With flag 1 the innermost pair wins; with 2, openings and closings are balanced. Part 1 is
    // the text between the delimiters and part 0 includes them, so begin moves from 1 to 0. With
    // 0x20000 added case is ignored, and the text found comes back in lower case.
    const Case cases[] = {
        {"<a<b>c>", "<", ">", 1, 1, "b", 3},
        {"<a<b>c>", "<", ">", 2, 1, "a<b>c", 1},
        {"<a<b>c>", "<", ">", 2, 0, "<a<b>c>", 0},
        {"<a<b<c>", "<", ">", 2, 1, nullptr, -1},       // closings run out
        {"<TABLE Style=\"X\">", "<table", ">", 0x20001, 1, " style=\"x\"", 6},
        {"<TABLE>", "<table", ">", 1, 1, nullptr, -1},  // case counts without the flag
        {"abc", "<", ">", 1, 1, nullptr, -1},
    };
    for (const Case& c : cases) {
        DelimitedSearch search;
        search.opening = c.open;
        search.closing = c.close;
        search.flags = c.flags;
        std::string result = "unchanged";
        // The search object is also an output: foundBegin holds the position of the returned part,
        // or -1.
        const BOOL found = ExtractDelimited(c.text, search, result, c.part);
        EXPECT_EQ(found != FALSE, c.found != nullptr) << c.text;
        if (c.found) {
            EXPECT_EQ(result, c.found) << c.text;
        }
        EXPECT_EQ(search.foundBegin, c.begin) << c.text;
    }
    DelimitedSearch unset;  // no delimiters, no nesting mode
    std::string result;
    EXPECT_FALSE(IsValidSearch(unset));
    EXPECT_FALSE(ExtractDelimited("<a>", unset, result, 1));
}
