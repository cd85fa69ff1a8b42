/*
 * Covers what the editor needs around a selection: a read-only memory stream, font sizes in
 * pixels, the block a caret stands in, and the marks that show where a selection starts and ends.
 * The stream and length tests stand alone; the others change a loaded document and read the result
 * back from its tree.
 */
#include <gtest/gtest.h>

#include "html/editor/HtmlMemoryStream.h"
#include "html/editor/HtmlSelection.h"
#include "tests/html_editor/EditorFixture.h"

using HtmlSelectionTest = EditorDocTest;

TEST(HtmlMemoryStreamTest, ReadsItsCopyOnceThenSaysSFalse) {
    CHtmlMemoryStream stream;
    std::string text = "abcdef";
    stream.SetData(text);
    text[0] = 'X';  // the stream holds its own copy
    char buffer[4] = {};
    // Set to a value no read returns, so the check proves that the call wrote it.
    ULONG got = 99;
    EXPECT_EQ(stream.Read(buffer, 4, &got), kStreamOk);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // A short read still reports success. The end is signalled by the next call, which has nothing
    // left to give.
    EXPECT_EQ(stream.Read(buffer, 4, &got), kStreamOk);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(stream.Read(buffer, 4, &got), kStreamFalse);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(stream.Read(nullptr, 4, &got), kStreamBadPointer);
    // A read of nothing starts over.
    EXPECT_EQ(stream.Read(buffer, 0, &got), kStreamFalse);
    EXPECT_EQ(stream.ReadAll(), "abcdef");
    EXPECT_EQ(stream.Write(buffer, 1, nullptr), kStreamNotImplemented);
}

TEST(HtmlSelectionLengthTest, CssLengthsInPixels) {
    // Based on 96 pixels to the inch: 12pt is 12 * 96 / 72 = 16, and 10mm is 37.8, rounded to 38.
    // A bare number counts as pixels, and a word gives 0.
    const std::pair<const char*, int> cases[] = {{"12pt", 16}, {"10mm", 38}, {"1cm", 38}, {"2pc", 32}, {"1in", 96},
                                                 {"13px", 13}, {"13", 13},   {"larger", 0}, {"", 0}};
    for (const auto& [text, pixels] : cases) EXPECT_EQ(CssLengthToPixels(text), pixels) << text;
    EXPECT_EQ(FontSizeToPixels(2), 14);
    EXPECT_EQ(FontSizeToPixels(7), 48);
    EXPECT_EQ(FontSizeToPixels(9), 0);
}

TEST_F(HtmlSelectionTest, FontSizesAtAnElement) {
    Load("<font size=5><font size=9><b id=a>x</b></font></font><font size=2 id=b>y</font>"
         "<font style='font-size: 20px' size=1><i id=c>z</i></font><p id=d>w</p>");
    // Walks the elements in the document; an invalid element comes back when no id matches.
    auto byId = [this](const char* id) {
        for (const CHtmlElement& e : All("*"))
            if (e.GetAttribute("id") == id) return e;
        return CHtmlElement();
    };
    EXPECT_EQ(GetFontSizeAt(doc, byId("a")), 24);  // size 9 defers to its parent
    EXPECT_EQ(GetFontSizeAt(doc, byId("b")), 14);
    EXPECT_EQ(GetFontSizeAt(doc, byId("c")), 20);  // the style before the size
    EXPECT_EQ(GetFontSizeAt(doc, byId("d")), 16);  // no BODY rule
    doc.SetDocumentRule("BODY", kStyleFontSize, "12pt");
    EXPECT_EQ(GetFontSizeAt(doc, byId("d")), 16);
    // The 12pt rule gives 16, the same as having no rule, so a second size is needed to show that
    // the rule is read.
    doc.SetDocumentRule("BODY", kStyleFontSize, "30px");
    EXPECT_EQ(GetFontSizeAt(doc, byId("d")), 30);
    // Reaches nested FONT elements too and replaces both kinds of size: the attribute goes and the
    // style takes the given length.
    ConvertFontSizes(First("BODY"), "20px");
    for (const CHtmlElement& font : All("FONT")) {
        EXPECT_EQ(font.GetAttribute("size"), "");
        EXPECT_EQ(font.GetStyle().GetAttribute(kStyleFontSize), "20px");
    }
}

TEST_F(HtmlSelectionTest, BlocksOfACaret) {
    Load("<table><tr><td>a<b>b</b></td></tr></table><p><i>p</i></p><ul><li>l</li></ul>");
    // From the B the search climbs to the cell. Since the cell has no paragraph, its whole content
    // is put into one, not just the B.
    CHtmlElement cell = EnsureBlockParagraph(First("B"));
    EXPECT_EQ(cell.GetTagName(), "TD");
    EXPECT_EQ(cell.GetInnerHtml(), "<P>a<B>b</B></P>");
    EXPECT_EQ(EnsureBlockParagraph(First("I")).GetTagName(), "P");
    EXPECT_EQ(EnsureBlockParagraph(First("LI")).GetInnerHtml(), "<P>l</P>");
    // BODY itself is not treated as a block, so nothing is wrapped.
    EXPECT_FALSE(EnsureBlockParagraph(First("BODY")).IsValid());
    // The outer DIV gives way to the given tags, which are inserted exactly as written.
    EXPECT_EQ(WrapSelectionHtml("<DIV class=x>a<b>b</b></div>", "<Nobr>", "</Nobr>"), "<Nobr>a<b>b</b></Nobr>");
    EXPECT_EQ(WrapSelectionHtml("a\xD6\xD0", "<Nobr>", "</Nobr>"), "<Nobr>a&#x4E2D;</Nobr>");
}

TEST_F(HtmlSelectionTest, TheMarksNameTheSelectionAndLeaveWithoutTrace) {
    // The marks are UTF-8: the document gets them as the surface writes them.
    Load("");
    // Goes straight to the tree's loader, because the fixture's Load takes GBK. The empty load
    // before it provides the attached document.
    ASSERT_TRUE(doc.Doc()->Load(std::string("<p>a<b>b") + kSelectionStartUtf8 + "c</b>d" + kSelectionEndUtf8 + "</p>"));
    EXPECT_EQ(GetSelectionElement(doc).GetTagName(), "B");
    EXPECT_EQ(GetSelectionEndElement(doc).GetTagName(), "P");
    RemoveSelectionMarks(doc);
    // The text on both sides of a mark closes up again, so the markup equals what it was without
    // marks.
    EXPECT_EQ(Body(), "<P>a<B>bc</B>d</P>");
    EXPECT_FALSE(GetSelectionElement(doc).IsValid());
}
