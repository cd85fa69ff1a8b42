/*
 * Checks the text-level helpers that read HTML and page addresses without building a tree:
 * decoding references, resolving links, splitting addresses, converting page bytes to GBK, and
 * picking out the body, link targets and marquee texts. They take strings and return strings,
 * offsets or maps, so the tests are independent and largely tables of input and expected output.
 * String literals here are GBK text, which is why UTF-8 input is made with gbk::ToUtf8.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/GbkText.h"
#include "platform/HtmlText.h"

namespace {

TEST(HtmlTextTest, CharacterReferencesAreDecodedAndAnythingElseStays) {
    // Names match in upper or lower case, and numbers may be decimal or hexadecimal with x or X:
    // &#38; and &#x26; both give "&". An unknown name or a number without valid digits stays as
    // written.
    struct Case {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"a&amp;b&AMP;c", "a&b&c"},
        {"&lt;&gt;&quot;&apos;&nbsp;", "<>\"' "},
        {"&#38;&#x26;&#X41;", "&&A"},
        {"&#x4E2D;", "中"},
        {"a&b&c", "a&b&c"},           // not references
        {"&unknown;&#;&#xZZ;", "&unknown;&#;&#xZZ;"},
        {"|b||c%41", "|b||c%41"},      // no URL rewriting
        {"中&amp;文", "中&文"},
    };
    for (const Case& c : cases) EXPECT_EQ(htmltext::DecodeCharRefs(c.text), c.decoded) << c.text;
}

TEST(HtmlTextTest, LinksResolveAgainstTheirPageAsABrowserGivesThem) {
    // The link replaces what follows the last separator of the base, once any query is cut off:
    // "/d/a.htm?q=1" leaves "/d/". A bare host gains a "/", a link with its own scheme stands
    // alone, and a base without a folder leaves the link unchanged.
    struct Case {
        const char* base;
        const char* link;
        const char* resolved;
    } cases[] = {
        {"\\home\\SelfMenu\\webmenu.htm", "p&Fenshi&600000", "\\home\\SelfMenu\\p&Fenshi&600000"},
        {"C:\\x\\a.htm", "sub/b.htm", "C:\\x\\sub/b.htm"},
        {"file:///home/x/a.htm", "b.htm", "/home/x/b.htm"},
        {"http://h.cn:81/d/a.htm?q=1", "b.htm", "http://h.cn:81/d/b.htm"},
        {"http://h.cn/d/a.htm", "/r/b.htm", "http://h.cn/r/b.htm"},
        {"http://h.cn", "b.htm", "http://h.cn/b.htm"},
        {"\\x\\a.htm", "https://o.cn/", "https://o.cn/"},
        {"\\x\\a.htm", "res:t.htm", "res:t.htm"},
        {"about:blank", "b.htm", "b.htm"},
        {"", "b.htm", "b.htm"},
    };
    for (const Case& c : cases) EXPECT_EQ(htmltext::ResolveLink(c.base, c.link), c.resolved) << c.base << " " << c.link;
}

TEST(HtmlTextTest, SchemesHostsAndLocalAddresses) {
    // A single letter before the colon is a drive, not a scheme.
    EXPECT_EQ(htmltext::SchemeOf("C:\\a.htm"), "");
    EXPECT_EQ(htmltext::SchemeOf("HTTP://a"), "http");
    EXPECT_EQ(htmltext::SchemeOf("p&url&x:y"), "");
    // The user part and the port are dropped and the host is put in lower case.
    EXPECT_EQ(htmltext::HostOf("http://User@WWW.A.com:8080/x"), "www.a.com");
    EXPECT_EQ(htmltext::HostOf("https://b.cn?x"), "b.cn");
    EXPECT_EQ(htmltext::HostOf("\\a\\b.htm"), "");
    EXPECT_TRUE(htmltext::IsLocalAddress("\\a\\b.htm"));
    EXPECT_TRUE(htmltext::IsLocalAddress("res:x"));
    EXPECT_TRUE(htmltext::IsLocalAddress("about:blank"));
    EXPECT_FALSE(htmltext::IsLocalAddress("http://a"));
    EXPECT_EQ(htmltext::FilePathOf("file:///C:/a.htm"), "C:/a.htm");
}

TEST(HtmlTextTest, PageBytesTakeTheirDeclaredCharset) {
    std::string gbk;
    ASSERT_TRUE(htmltext::PageBytesToGbk(gbk::ToUtf8("<meta http-equiv=Content-Type content=\"text/html; charset=UTF-8\">中"), gbk));
    EXPECT_NE(gbk.find("中"), std::string::npos);
    // The byte order mark decides without a charset declaration and is not passed on into the
    // text.
    ASSERT_TRUE(htmltext::PageBytesToGbk("\xEF\xBB\xBF" + gbk::ToUtf8("中"), gbk));
    EXPECT_EQ(gbk, "中");
    ASSERT_TRUE(htmltext::PageBytesToGbk("<meta charset=gb2312>中", gbk));
    // gb2312 is a subset of GBK, so the bytes pass through unchanged.
    EXPECT_EQ(gbk, "<meta charset=gb2312>中");
    // These two bytes are not valid UTF-8, since D0 cannot continue D6, so the conversion fails
    // rather than guessing another charset.
    EXPECT_FALSE(htmltext::PageBytesToGbk("<meta charset=utf-8>\xD6\xD0", gbk));
}

TEST(HtmlTextTest, TheBodyLiesBetweenItsTagsOrIsTheWholePage) {
    size_t b = 0, e = 0;
    const std::string page = "<html><BODY bgcolor=red>in</body></html>";
    // The result is a pair of offsets into `page`, from just after the opening tag up to the
    // closing one.
    htmltext::FindBody(page, b, e);
    EXPECT_EQ(page.substr(b, e - b), "in");
    const std::string bare = "<p>x</p>";
    htmltext::FindBody(bare, b, e);
    EXPECT_EQ(bare.substr(b, e - b), bare);
    // "<bodyx" is no body tag.
    const std::string odd = "<bodyx>a<body>b";
    htmltext::FindBody(odd, b, e);
    EXPECT_EQ(odd.substr(b, e - b), "b");
}

TEST(HtmlTextTest, LinkTargetsAndMarqueeTextsComeFromTheSource) {
    const auto targets = htmltext::LinkTargets(
        "<a href=\"a.htm\" target=\"_blank\">a</a><A TARGET=main HREF='b.htm?x=1&amp;y=2'>b</A>"
        "<a href=c.htm>c</a><a target=\"\" href=d.htm>d</a><abbr href=e.htm target=x>e</abbr>"
        "<a href=\"a.htm\" target=\"other\">again</a>");
    // Six elements leave two entries: c.htm has no target, d.htm has an empty one, and abbr is not
    // a link although its name starts with "a".
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets.at("a.htm"), "_blank") << "the first link of an href decides";
    EXPECT_EQ(targets.at("b.htm?x=1&amp;y=2"), "main") << "kept as written";

    const auto texts = htmltext::MarqueeTexts(
        "<td><MARQUEE scrollamount=2>  <b>新闻</b>\r\n  一 &amp; 二 </MARQUEE></td><marquee> </marquee><marquee>尾");
    // The marquee holding just a blank gives no entry. In the others tags are removed, runs of
    // blanks and line breaks become one blank, and references are decoded.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "新闻 一 & 二");
    EXPECT_EQ(texts[1], "尾") << "an unclosed marquee runs to the end";
}

}  // namespace
