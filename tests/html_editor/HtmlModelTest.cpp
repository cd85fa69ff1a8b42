/*
 * Exercises the wrappers around the document tree: elements, inline styles, style sheets,
 * paragraphs, rules and images. A wrapper refers to a live node, so a change made through one is
 * visible through another, and the tests rely on this when they write with one object and read
 * with a second. Text goes in as GBK; element markup comes back with entities, while attribute
 * values and the whole document come back as GBK.
 */
#include <gtest/gtest.h>

#include "html/editor/HtmlEditText.h"
#include "html/editor/HtmlParagraph.h"
#include "html/editor/HtmlStyle.h"
#include "tests/html_editor/EditorFixture.h"

using HtmlModelTest = EditorDocTest;

// Blanks and line ends count as nothing, so with TRUE the whitespace is replaced by an empty
// paragraph.
TEST_F(HtmlModelTest, ABlankBodyGetsAnEmptyParagraph) {
    Load("<body> \r\n\t</body>");
    CHtmlElement body = doc.GetBodyElement(TRUE);
    ASSERT_TRUE(body.IsValid());
    EXPECT_EQ(body.GetInnerHtml(), "<P></P>");
    Load("<p>x</p>");
    EXPECT_EQ(doc.GetBodyElement(FALSE).GetInnerHtml(), "<P>x</P>");
}

TEST_F(HtmlModelTest, ElementsReadAndWriteTheirAttributesAndHtml) {
    // The two bytes are the GBK form of U+4E2D, which the element's markup and text show as an
    // entity.
    Load("<p id=a>\xD6\xD0<b>b</b></p><p>z</p>");
    CHtmlElement p = First("P");
    EXPECT_EQ(p.GetTagName(), "P");
    EXPECT_EQ(p.GetInnerHtml(), "&#x4E2D;<B>b</B>");
    EXPECT_EQ(p.GetInnerText(), "&#x4E2D;b");
    // Removing an absent attribute reports failure. The lines after it show that attribute names
    // match in any case.
    EXPECT_FALSE(p.RemoveAttribute("title"));
    EXPECT_TRUE(p.RemoveAttribute("ID"));
    EXPECT_TRUE(p.SetAttribute("title", "\xD6\xD0"));
    EXPECT_EQ(p.GetAttribute("TITLE"), "\xD6\xD0");
    EXPECT_EQ(p.GetOuterHtml(), "<P title=&#x4E2D;>&#x4E2D;<B>b</B></P>");
    EXPECT_EQ(First("B").FindAncestorByTag("P").Node(), p.Node());
    // Unlike attribute names, the tag is compared exactly, and tag names are held in upper case,
    // so "p" finds nothing.
    EXPECT_FALSE(First("B").FindAncestorByTag("p").IsValid());
    EXPECT_EQ(First("B").FindAncestorNotInList("<FONT><B><I>").Node(), p.Node());
    EXPECT_EQ(p.GetNextSiblingElement().GetInnerHtml(), "z");
    EXPECT_FALSE(p.GetPreviousSiblingElement().IsValid());
    // The four insert positions.
    CHtmlElement b = First("B");
    // The first flag picks the front or the back, the second whether the text goes inside the
    // element. The digits therefore read 1, tag, 2, b, 3, end tag, 4.
    EXPECT_TRUE(b.InsertAdjacentHtml("1", TRUE, FALSE));
    EXPECT_TRUE(b.InsertAdjacentHtml("2", TRUE, TRUE));
    EXPECT_TRUE(b.InsertAdjacentHtml("3", FALSE, TRUE));
    EXPECT_TRUE(b.InsertAdjacentHtml("4", FALSE, FALSE));
    EXPECT_EQ(p.GetInnerHtml(), "&#x4E2D;1<B>2b3</B>4");
    // The whole document is written with raw GBK bytes instead of entities. Equal positions show
    // that the first P is the one carrying the title.
    EXPECT_EQ(doc.GetDocumentHtml().find("<P title=\xD6\xD0>\xD6\xD0"), doc.GetDocumentHtml().find("<P"));
    CHtmlElement added = p.AppendNewChild("i");
    EXPECT_EQ(added.GetTagName(), "I");
    // FALSE takes away just the element and leaves its children in place; TRUE further down takes
    // the subtree with it.
    EXPECT_TRUE(b.RemoveNode(FALSE));
    EXPECT_EQ(p.GetInnerHtml(), "&#x4E2D;12b34<I></I>");
    // A removed element stays usable, outside the document.
    EXPECT_TRUE(p.RemoveNode(TRUE));
    EXPECT_EQ(p.GetInnerHtml(), "&#x4E2D;12b34<I></I>");
    EXPECT_EQ(Body(), "<P>z</P>");
}

TEST_F(HtmlModelTest, DesignModeIsOnInAnyCase) {
    Load("");
    for (const char* mode : {"on", "ON", "On"}) {
        doc.SetDesignModeText(mode);
        EXPECT_TRUE(doc.IsDesignMode()) << mode;
    }
    doc.SetDesignMode(FALSE);
    EXPECT_FALSE(doc.IsDesignMode());
}

// The clean-up is scheduled once for each load, whether or not it worked, so two loads give two.
TEST_F(HtmlModelTest, AFailedLoadLeavesTheDocumentAndStillSchedulesTheCleanUp) {
    struct Owner : IHtmlDocumentOwner {
        int scheduled = 0;
        void ScheduleCleanUp() override { ++scheduled; }
        void Notify(UINT) override {}
        CWnd* GetMessageParent() override { return nullptr; }
    } owner;
    doc.Attach(htmldom::Document::Create(), &owner);
    ASSERT_TRUE(doc.LoadHtml("<p>kept</p>"));
    // One byte over the parser's limit, so the load is refused and the earlier content remains.
    EXPECT_FALSE(doc.LoadHtml(std::string(htmldom::kMaxInputBytes + 1, 'x')));
    EXPECT_EQ(owner.scheduled, 2);
    EXPECT_EQ(Body(), "<P>kept</P>");
}

TEST_F(HtmlModelTest, InlineStylesByAttributeId) {
    Load("<p style='margin-top: 3px; WIDTH: 50%'>x</p>");
    CHtmlStyle style = First("P").GetStyle();
    ASSERT_TRUE(style.IsValid());
    EXPECT_EQ(style.GetAttribute(kStyleMarginTop), "3px");
    EXPECT_EQ(style.GetAttribute(kStyleWidth), "50%");
    // This id is refused on an inline style and also reads as empty; id 20 is refused too. Neither
    // attempt leaves anything in the style text checked at the end.
    EXPECT_FALSE(style.SetAttribute(kStyleBorderCollapse, "collapse"));
    EXPECT_EQ(style.GetAttribute(kStyleBorderCollapse), "");
    EXPECT_FALSE(style.SetAttribute(20, "x"));
    EXPECT_TRUE(style.SetAttribute(kStyleTextIndent, "20"));
    EXPECT_TRUE(style.SetAttribute(kStyleWidth, "70%"));
    // A changed property keeps its place and a new one goes to the end, with names written in
    // upper case.
    EXPECT_EQ(First("P").GetAttribute("style"), "MARGIN-TOP: 3px; WIDTH: 70%; TEXT-INDENT: 20");
}

TEST_F(HtmlModelTest, DocumentRulesGoIntoTheDocumentsOwnSheet) {
    // Only a linked sheet: the first rule makes a STYLE element in HEAD.
    Load("<head><link rel=stylesheet href=a.css></head><body><p>x</p></body>");
    ASSERT_TRUE(doc.SetDocumentRule("body", kStyleFontSize, "16"));
    CHtmlStyleSheet sheet = doc.GetStyleSheet();
    ASSERT_TRUE(sheet.IsValid());
    EXPECT_EQ(sheet.Element().GetParentElement().GetTagName(), "HEAD");
    EXPECT_NE(sheet.GetText().find("body { font-size:16 }"), std::string::npos);
    // A second setting changes the rule; the selector is found in any case.
    ASSERT_TRUE(doc.SetDocumentRule("BODY", kStyleFontSize, "12"));
    ASSERT_TRUE(doc.SetDocumentRule("Body", kStyleFontFamily, "\xCB\xCE\xCC\xE5"));
    // The sheet's text is GBK but the parser expects UTF-8, hence the conversion. Three settings
    // under three spellings of the selector must still leave a single rule.
    EXPECT_EQ(htmldom::ParseRules(htmledit::GbkToUtf8(sheet.GetText())).size(), 1u);
    CHtmlStyle rule = sheet.FindRule("BODY");
    ASSERT_TRUE(rule.IsValid());
    EXPECT_EQ(rule.GetAttribute(kStyleFontSize), "12");
    EXPECT_EQ(rule.GetAttribute(kStyleFontFamily), "\xCB\xCE\xCC\xE5");
    EXPECT_FALSE(sheet.FindRule("table").IsValid());
    // Rules serve ids 0 to 9 only.
    EXPECT_FALSE(sheet.AddRule("p", kStyleMarginTop, "1"));
    EXPECT_FALSE(rule.SetAttribute(kStyleMarginTop, "1"));
    EXPECT_EQ(rule.GetAttribute(kStyleMarginTop), "");
    EXPECT_EQ(doc.GetBodyFontSize(), -1);
}

TEST_F(HtmlModelTest, WithoutAHeadThereIsNoSheet) {
    Load("<p>x</p>");
    // Takes the HEAD out with its content, which leaves no place for a new STYLE element, so
    // setting a rule fails as well.
    First("HEAD").RemoveNode(TRUE);
    EXPECT_FALSE(doc.GetStyleSheet().IsValid());
    EXPECT_FALSE(doc.SetDocumentRule("body", kStyleFontSize, "16"));
}

TEST_F(HtmlModelTest, ParagraphAlignment) {
    Load("<p align=Center>a</p><p>b</p><p align=middle>c</p><div>d</div>");
    const auto ps = All("P");
    EXPECT_EQ(CHtmlParagraph(ps[0]).GetAlign(), kAlignCenter);
    // An absent attribute and an unknown word both give -1, while the known word "Center" is
    // accepted in any case.
    EXPECT_EQ(CHtmlParagraph(ps[1]).GetAlign(), -1);
    EXPECT_EQ(CHtmlParagraph(ps[2]).GetAlign(), -1);
    CHtmlParagraph p(ps[0]);
    // The out-of-range 7 is not refused: the call succeeds and the alignment reads back as
    // kAlignNone.
    EXPECT_TRUE(p.SetAlign(7));
    EXPECT_EQ(p.GetAlign(), kAlignNone);
    EXPECT_FALSE(CHtmlParagraph(First("DIV")).IsValid());
}

TEST_F(HtmlModelTest, RuleAttributesAndShading) {
    Load("<hr><hr color=#ff0000 size=3 width=50% noshade>");
    const auto rules = All("HR");
    CHtmlHr plain(rules[0]), set(rules[1]);
    // These are defaults supplied on reading. They are never written to the element, as its outer
    // HTML below shows.
    EXPECT_EQ(plain.GetAttribute(kHrSize), "2");
    EXPECT_EQ(plain.GetAttribute(kHrWidth), "100%");
    EXPECT_EQ(plain.GetAttribute(kHrColor), "");
    EXPECT_TRUE(plain.IsShaded());
    // The getter gives colours in upper case, but the markup keeps them as they were set, as in
    // #00ff00 below.
    EXPECT_EQ(set.GetAttribute(kHrColor), "#FF0000");
    EXPECT_EQ(set.GetAttribute(kHrSize), "3");
    EXPECT_FALSE(set.IsShaded());
    plain.SetShaded(FALSE);
    plain.SetAttribute(kHrColor, "#00ff00");
    EXPECT_FALSE(plain.IsShaded());
    EXPECT_EQ(plain.GetOuterHtml(), "<HR noShade color=#00ff00>");
    set.SetShaded(TRUE);
    EXPECT_TRUE(set.IsShaded());
}

TEST_F(HtmlModelTest, ImageAddresses) {
    Load("<img src=pic/a.gif>");
    CHtmlImage image(First("IMG"));
    ASSERT_TRUE(image.IsValid());
    // A base that can't resolve a relative address leaves it as it is. With an http base, the part
    // after the last slash gives way to the image's address.
    EXPECT_EQ(image.GetHref("about:blank"), "pic/a.gif");
    EXPECT_EQ(image.GetHref("http://host/dir/page.htm"), "http://host/dir/pic/a.gif");
    EXPECT_TRUE(image.SetSrc("b.png"));
    EXPECT_EQ(image.GetOuterHtml(), "<IMG src=b.png>");
}
