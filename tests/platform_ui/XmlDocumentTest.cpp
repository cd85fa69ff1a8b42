/*
 * Checks how XmlDocument turns bytes into a tree of nodes and what it leaves behind when it
 * refuses them. Two helpers build the extreme inputs, deep nesting and an entity bomb, which the
 * table of bad documents feeds to Load with a byte limit per case. The other tests read the result
 * through Root, Text and Error, covering node order, GBK conversion, external entities and reuse
 * of one document.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/XmlDocument.h"

namespace {

using xml::NodeKind;
using xml::XmlDocument;
using xml::XmlNode;

// The depth counts the elements, not the text inside them: Nested(2) gives <e><e>x</e></e>.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    text += "x";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
}

// Ten entities, each expanding to ten of the one before.
std::string EntityBomb() {
    // e0 holds 10 characters and each level multiplies by ten, so e9 would expand to 10^10
    // characters from under a kilobyte of source. A limit on the input size alone does not stop
    // that.
    std::string text = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e0 \"0123456789\">";
    for (int level = 1; level < 10; ++level) {
        text += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) text += "&e" + std::to_string(level - 1) + ";";
        text += "\">";
    }
    return text + "]><r><item>&e9;</item></r>";
}

TEST(XmlDocumentTest, TheTreeKeepsKindsNamesOrderAndTheDescendantText) {
    XmlDocument doc;
    ASSERT_TRUE(doc.Load("<?xml version=\"1.0\"?>\n<!-- top --><rss v=\"2\"><a>one<b>two</b><![CDATA[<three>]]>"
                         "<!-- not text --></a><c/></rss>\n"))
        << doc.Error();
    ASSERT_EQ(doc.Root().kind, NodeKind::Document);
    ASSERT_EQ(doc.Root().children.size(), 2u) << "the comment and the element, no top-level white space";
    EXPECT_EQ(doc.Root().children[0].kind, NodeKind::Comment);
    const XmlNode& rss = doc.Root().children[1];
    EXPECT_EQ(rss.name, "rss");
    ASSERT_EQ(rss.children.size(), 2u);
    const XmlNode& a = rss.children[0];
    ASSERT_EQ(a.children.size(), 4u);
    EXPECT_EQ(a.children[0].kind, NodeKind::Text);
    EXPECT_EQ(a.children[1].name, "b");
    EXPECT_EQ(a.children[2].kind, NodeKind::CData);
    EXPECT_EQ(a.children[3].kind, NodeKind::Comment);
    // Text joins the descendants in document order: "one", then "two" from inside b, then the
    // CDATA with its angle brackets kept literally. The comment adds nothing.
    EXPECT_EQ(a.Text(), "onetwo<three>");
    EXPECT_EQ(rss.children[1].name, "c");
    EXPECT_TRUE(rss.children[1].children.empty());
    EXPECT_EQ(doc.Root().Text(), "onetwo<three>");
}

// The expected strings are compared byte by byte, so the Chinese literals here must be compiled as
// GBK. In the UTF-8 case 中 comes as raw bytes and 文 as a character reference; in the last, a
// four-byte character becomes a single question mark.
TEST(XmlDocumentTest, TextsComeInGbkWhateverTheDeclaredEncoding) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* text;
    } cases[] = {
        {"gb2312", "<?xml version=\"1.0\" encoding=\"gb2312\"?><t>\xd6\xd0\xce\xc4</t>", "中文"},
        {"gbk", "<?xml version=\"1.0\" encoding=\"GBK\"?><t>\xd6\xd0</t>", "中"},
        {"utf-8 by default", "<t>\xe4\xb8\xad&#x6587;&amp;</t>", "中文&"},
        {"a character gbk lacks", "<?xml version=\"1.0\" encoding=\"utf-8\"?><t>a\xf0\x9f\x98\x80z</t>", "a?z"},
    };
    for (const Case& c : cases) {
        XmlDocument doc;
        ASSERT_TRUE(doc.Load(c.bytes)) << c.what << ": " << doc.Error();
        EXPECT_EQ(doc.Root().Text(), c.text) << c.what;
    }
}

// Hostile or broken input fails the load quickly and leaves no tree.
TEST(XmlDocumentTest, HostileAndBrokenDocumentsFailTheLoad) {
    // The tags take 3 + 4 = 7 bytes, so the whole document is 1048577 bytes. Loading it under
    // limits of 1048576 and 1048577 shows that the limit is inclusive.
    const std::string big = "<r>" + std::string(1048577 - 7, 'x') + "</r>";
    ASSERT_EQ(big.size(), 1048577u);
    struct Case {
        const char* what;
        std::string bytes;
        size_t maxBytes;
        bool loads;
    } cases[] = {
        {"ten levels of ten entities", EntityBomb(), XmlDocument::kDefaultMaxBytes, false},
        {"nesting of 300", Nested(300), XmlDocument::kDefaultMaxBytes, false},
        {"nesting of 257", Nested(257), XmlDocument::kDefaultMaxBytes, false},
        {"nesting of 256", Nested(256), XmlDocument::kDefaultMaxBytes, true},
        {"one byte over the limit", big, 1048576, false},
        {"at the limit", big, 1048577, true},
        {"an unclosed element", "<rss><item><title>x</title></rss>", XmlDocument::kDefaultMaxBytes, false},
        {"no element", "", XmlDocument::kDefaultMaxBytes, false},
        {"text after the end", "<r/>junk", XmlDocument::kDefaultMaxBytes, false},
        {"an undeclared entity", "<r>&nope;</r>", XmlDocument::kDefaultMaxBytes, false},
    };
    for (const Case& c : cases) {
        XmlDocument doc;
        EXPECT_EQ(doc.Load(c.bytes, c.maxBytes), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_TRUE(doc.Root().children.empty()) << c.what;
            EXPECT_FALSE(doc.Error().empty()) << c.what;
        }
    }
}

TEST(XmlDocumentTest, AnExternalEntityIsNeverRead) {
    XmlDocument doc;
    // The result of Load is not checked, since refusing the document and dropping the reference
    // both pass. A line break in the text would betray the file's content.
    doc.Load("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY ext SYSTEM \"file:///etc/hostname\">]><r>a&ext;b</r>");
    EXPECT_EQ(doc.Root().Text().find('\n'), std::string::npos);
    if (doc.Error().empty()) {
        EXPECT_EQ(doc.Root().Text(), "ab");
    }
}

TEST(XmlDocumentTest, ALoadReplacesTheTreeOfTheLoadBefore) {
    XmlDocument doc;
    ASSERT_TRUE(doc.Load("<a>1</a>"));
    ASSERT_TRUE(doc.Load("<b>2</b>"));
    ASSERT_EQ(doc.Root().children.size(), 1u);
    EXPECT_EQ(doc.Root().children[0].name, "b");
    // The unclosed element fails after a good load, and the tree of <b> must go too, so a caller
    // never sees stale nodes.
    EXPECT_FALSE(doc.Load("<c>"));
    EXPECT_TRUE(doc.Root().children.empty());
}

}  // namespace
