/*
 * Checks the HTML tree from text to nodes and back: a page is loaded into a Document, nodes are
 * found by upper-case tag, changed in place, and the result is compared as written HTML or as
 * counts. The limits on input size and tree depth are tried on both sides of their edge. The last
 * test covers the style helpers, which work on plain lists of declarations and rules without a
 * Document. Node pointers belong to the tree they came from, so the tests fetch them again after a
 * new Load.
 */
#include "platform/HtmlDom.h"

#include <gtest/gtest.h>

#include <string>

using htmldom::Document;
using htmldom::Node;

namespace {

// Gives the first BODY element, or null when the document has none.
Node* Body(const std::shared_ptr<Document>& doc) {
    const auto bodies = doc->ElementsByTag("BODY");
    return bodies.empty() ? nullptr : bodies.front();
}

// Opens `levels` elements and closes none, so Nested(2) is "<div><div>x"; the parser closes them
// at the end of the text. The tree gets `levels` elements plus the text inside the innermost one.
std::string Nested(int levels, const char* tag = "div") {
    std::string html;
    for (int i = 0; i < levels; ++i) html += std::string("<") + tag + ">";
    return html + "x";
}

}  // namespace

TEST(HtmlDomTest, ParsesAsABrowserAndWritesUpperCaseTagsWithBareOrQuotedValues) {
    auto doc = Document::Create();
    ASSERT_TRUE(doc->Load("<p class=a title='two words'>x &amp; y<br>z&nbsp;<!--note--><b>b"));
    // The open P and B are closed by the parser, and the character references come out escaped
    // again. A value gets quotes when it holds a blank, as the title does, while "a" stays bare.
    EXPECT_EQ(Document::InnerHtml(Body(doc)),
              "<P class=a title=\"two words\">x &amp; y<BR>z&nbsp;<!--note--><B>b</B></P>");
    // The HEAD is absent from the input and supplied by the parser.
    EXPECT_EQ(Document::OuterHtml(doc->Root()).substr(0, 25), "<HTML><HEAD></HEAD><BODY>");
    // A comment is the element "!" and counts among the children.
    Node* p = doc->ElementsByTag("P").front();
    // Children counts elements and leaves text out: BR, the comment and B make 3, though the P
    // also holds two runs of text.
    ASSERT_EQ(Document::Children(p).size(), 3u);
    EXPECT_EQ(Document::Children(p)[1]->tag, "!");
}

TEST(HtmlDomTest, AttributesAreFoundInAnyCaseAndClassNameIsClass) {
    auto doc = Document::Create();
    ASSERT_TRUE(doc->Load("<td ColSpan=2 class=x>"));
    Node* td = doc->ElementsByTag("TD").empty() ? nullptr : doc->ElementsByTag("TD").front();
    // A cell outside a table is no cell: the parser drops the tag.
    EXPECT_EQ(td, nullptr);
    ASSERT_TRUE(doc->Load("<table><tr><td ColSpan=2 class=x>a</td></tr></table>"));
    td = doc->ElementsByTag("TD").front();
    EXPECT_EQ(td->GetAttribute("COLSPAN"), "2");
    EXPECT_EQ(td->GetAttribute("className"), "x");
    td->SetAttribute("colSpan", "3");
    // The attribute keeps its place ahead of class when its value changes, and its name is written
    // in lower case whichever spelling set it.
    EXPECT_EQ(Document::OuterHtml(td), "<TD colspan=3 class=x>a</TD>");
    EXPECT_TRUE(td->RemoveAttribute("CLASSNAME"));
    // The line before removed the same attribute under its other name, so nothing is left to
    // remove.
    EXPECT_FALSE(td->RemoveAttribute("class"));
}

TEST(HtmlDomTest, FragmentsParseInTheContextOfTheirElement) {
    auto doc = Document::Create();
    ASSERT_TRUE(doc->Load("<table><tr><td>a</td></tr></table><p>x</p>"));
    Node* row = doc->ElementsByTag("TR").front();
    // The TR is the context for the parse. The same cells parsed in a plain body would lose their
    // tags, as the attribute test above shows.
    ASSERT_TRUE(doc->SetInnerHtml(row, "<td>1</td><td>2</td>"));
    EXPECT_EQ(Document::OuterHtml(row), "<TR><TD>1</TD><TD>2</TD></TR>");
    Node* p = doc->ElementsByTag("P").front();
    ASSERT_TRUE(doc->InsertAdjacentHtml(p, "afterEnd", "<hr>"));
    ASSERT_TRUE(doc->InsertAdjacentHtml(p, "afterBegin", "<i>0</i>"));
    ASSERT_TRUE(doc->SetOuterHtml(doc->ElementsByTag("TABLE").front(), "<u>t</u>"));
    EXPECT_EQ(Document::InnerHtml(Body(doc)), "<U>t</U><P><I>0</I>x</P><HR>");
    EXPECT_FALSE(doc->InsertAdjacentHtml(p, "nowhere", "x"));
}

TEST(HtmlDomTest, TooBigOrTooDeepTextIsRefusedAndTheDocumentStays) {
    auto doc = Document::Create();
    ASSERT_TRUE(doc->Load("<p>kept</p>"));
    std::string big(htmldom::kMaxInputBytes + 1, 'a');
    EXPECT_FALSE(doc->Load(big));
    // One byte less brings the text to exactly kMaxInputBytes, which is still accepted.
    big.pop_back();
    EXPECT_TRUE(doc->Load(big));
    ASSERT_TRUE(doc->Load("<p>kept</p>"));
    // HTML, BODY and the text take three of the levels.
    EXPECT_FALSE(doc->Load(Nested(htmldom::kMaxDepth)));
    // A refused Load must leave the earlier tree in place, not an empty or half-built one.
    EXPECT_EQ(Document::InnerHtml(Body(doc)), "<P>kept</P>");
    // With HTML, BODY and the text, kMaxDepth - 3 divs reach kMaxDepth exactly.
    EXPECT_TRUE(doc->Load(Nested(htmldom::kMaxDepth - 3)));
    // A fragment may not push the tree past the limit either.
    Node* deepest = doc->ElementsByTag("DIV").back();
    // The innermost div sits at level kMaxDepth - 1. The B would take the last level and its text
    // one more, which is too deep; plain text alone just fits.
    EXPECT_FALSE(doc->SetInnerHtml(deepest, "<b>x</b>"));
    EXPECT_TRUE(doc->SetInnerHtml(deepest, "plain"));
}

TEST(HtmlDomTest, DeepTreesAreWrittenAndWalkedWithoutRecursion) {
    auto doc = Document::Create();
    ASSERT_TRUE(doc->Load(Nested(htmldom::kMaxDepth - 3, "span")));
    const std::string html = Document::InnerHtml(Body(doc));
    // Each level writes 13 characters, "<SPAN></SPAN>", and the final 1 is the x.
    EXPECT_EQ(html.size(), (htmldom::kMaxDepth - 3) * std::string("<SPAN></SPAN>").size() + 1);
    EXPECT_EQ(doc->ElementsByTag("SPAN").size(), static_cast<size_t>(htmldom::kMaxDepth - 3));
    EXPECT_EQ(Document::InnerText(Body(doc)), "x");
}

TEST(HtmlDomTest, TableRowsCellsAndSpans) {
    auto doc = Document::Create();
    ASSERT_TRUE(doc->Load("<table><tfoot><tr><td>f</td></tr></tfoot><tbody><tr><td colspan=x>b</td>"
                          "<th colspan=0>h</th><td colspan=99999>w</td></tr></tbody>"
                          "<thead><tr><td>h</td></tr></thead></table>"));
    Node* table = doc->ElementsByTag("TABLE").front();
    const auto rows = Document::TableRows(table);
    ASSERT_EQ(rows.size(), 3u);
    // Rows come in display order, head, body, foot, although the source gives the foot first and
    // the head last.
    EXPECT_EQ(Document::InnerText(rows[0]), "h");
    EXPECT_EQ(Document::InnerText(rows[2]), "f");
    EXPECT_EQ(Document::RowIndex(rows[1]), 1);
    const auto cells = Document::RowCells(rows[1]);
    ASSERT_EQ(cells.size(), 3u);
    // A span that is no number or is 0 counts as 1, and 99999 is cut to 1000, so a page cannot
    // demand a huge grid.
    EXPECT_EQ(Document::Span(cells[0], "colSpan"), 1);
    EXPECT_EQ(Document::Span(cells[1], "colSpan"), 1);
    EXPECT_EQ(Document::Span(cells[2], "colSpan"), 1000);
    Node* added = doc->InsertRow(table, -1);
    ASSERT_NE(added, nullptr);
    // Index -1 adds at the end of the body section, not after the foot row that comes last in the
    // row list.
    EXPECT_EQ(added->parent, rows[1]->parent);
    EXPECT_EQ(doc->InsertRow(table, 9), nullptr);
    EXPECT_NE(doc->InsertCell(added, 0), nullptr);
    // The row holds one cell by now, so position 5 lies past its end and nothing is inserted.
    EXPECT_EQ(doc->InsertCell(added, 5), nullptr);
    EXPECT_TRUE(doc->DeleteRow(table, 0));
    EXPECT_FALSE(doc->DeleteRow(table, 7));
    // Three rows plus the inserted one less the deleted one; the failed delete of row 7 changed
    // nothing.
    EXPECT_EQ(Document::TableRows(table).size(), 3u);
}

TEST(HtmlDomTest, DeclarationsAndRules) {
    auto decl = htmldom::ParseDeclarations(" width : 50% ;COLOR:red;;bad");
    // Blanks around names and values are trimmed, the empty entry between ";;" is skipped and
    // "bad", having no colon, is dropped.
    ASSERT_EQ(decl.size(), 2u);
    EXPECT_EQ(htmldom::FindDeclaration(decl, "color"), "red");
    htmldom::SetDeclaration(decl, "Width", "10px");
    // An empty value removes the declaration, which is why COLOR is missing from the text written
    // below.
    htmldom::SetDeclaration(decl, "color", "");
    htmldom::SetDeclaration(decl, "border-collapse", "collapse");
    EXPECT_EQ(htmldom::WriteDeclarations(decl), "WIDTH: 10px; BORDER-COLLAPSE: collapse");
    const auto rules = htmldom::ParseRules("<!-- BODY { font-size:16; color: red } P{margin:0} -->");
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].selector, "BODY");
    EXPECT_EQ(htmldom::FindDeclaration(rules[1].declarations, "margin"), "0");
    // The comment marks around the rules are gone. Unlike WriteDeclarations, this form puts no
    // blank after the colon.
    EXPECT_EQ(htmldom::WriteRules(rules), "\r\nBODY { font-size:16; color:red }\r\nP { margin:0 }\r\n");
}
