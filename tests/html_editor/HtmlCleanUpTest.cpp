/*
 * Feeds small HTML snippets through the editor's clean-up and compares the body markup left behind
 * and the warning shown to the user. The fixture's document does the work: a load replaces its
 * content, the clean-up changes it in place, and elements are looked up afterwards in the same
 * document. Warnings reach the checks through the message handler, which collects them in a
 * vector. The last two tests need no document: they compare the strings built for clipboard data
 * and for new tables.
 */
#include <gtest/gtest.h>

#include "html/editor/HtmlCleanUp.h"
#include "html/editor/HtmlClipboardData.h"
#include "html/editor/HtmlParagraph.h"
#include "html/editor/HtmlStyle.h"
#include "html/editor/HtmlTable.h"
#include "html/editor/HtmlTableBuilder.h"
#include "tests/html_editor/EditorFixture.h"

namespace {
// An array rather than a pointer, because sizeof is used on it to find where the reported tags
// begin.
const char kRemovedPrefix[] = "The following tags have been removed as the Editor does not support them:\n";
}

class HtmlCleanUpTest : public EditorDocTest {
protected:
    // Loads, cleans and gives what was reported (empty: nothing shown).
    std::string Clean(const std::string& html) {
        // Attaches a fresh document each time, so calls within one test don't see each other's
        // content.
        Load(html);
        messages.clear();
        doc.CleanUpUnsupportedTags();
        if (messages.empty()) return {};
        // EXPECT rather than ASSERT, since a fatal gtest assertion returns void and can't be used
        // in a function that returns a string.
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Unsupported Tags");
        EXPECT_EQ(messages[0].type, htmledit::kIconWarning);
        // A reverse search limited to position 0 can match at the very start and nowhere else, so
        // this is a starts-with test.
        EXPECT_EQ(messages[0].text.rfind(kRemovedPrefix, 0), 0u);
        // sizeof counts the terminating zero, hence the minus one. What is left starts with a
        // blank, as in " <SCRIPT>".
        return messages[0].text.substr(sizeof kRemovedPrefix - 1);
    }
};

// Each case goes through load, clean-up and both comparisons, covering what disappears with its
// content, what is unwrapped and what leaves without being reported.
TEST_F(HtmlCleanUpTest, WhatGoesAndWhatIsReported) {
    struct Case {
        const char* name;
        const char* html;
        const char* body;      // the body afterwards, paragraphs left unstyled
        const char* reported;  // the removed tags, "" for no message
    };
    // The report isn't in source order: the inner X-Y comes before the CENTER around it, and
    // OBJECT before the IFRAME that precedes it in the markup. A tag removed twice, like SCRIPT in
    // the first case, is still named once.
    const Case cases[] = {
        {"scripts go with their content, reported once",
         "<div>a<script>x()</script><script>y()</script></div><script>z()</script>", "<DIV>a</DIV>", " <SCRIPT>"},
        {"a comment is unwrapped", "<div>a<!-- c -->b</div>", "<DIV>ab</DIV>", " <!>"},
        {"an empty B goes silently, one with text stays", "<div><b> </b><b>t</b></div>", "<DIV><B>t</B></DIV>", ""},
        {"unknown tags are unwrapped", "<div><center>c<x-y>d</x-y></center></div>", "<DIV>cd</DIV>",
         " <X-Y> <CENTER>"},
        {"a refresh META goes silently, another stays",
         "<head><meta http-equiv=Refresh content=1><meta name=a></head><div>x</div>", "<DIV>x</DIV>", ""},
        {"frames and objects go", "<div><iframe src=a></iframe><object>o</object>t</div>", "<DIV>t</DIV>",
         " <OBJECT> <IFRAME>"},
        {"event attributes and classes go, styles only where kept",
         "<div class=a onclick=f() style='color:red'><font style='color:red' onmouseover=g()>x</font></div>",
         "<DIV><FONT style=color:red>x</FONT></DIV>", ""},
    };
    for (const Case& c : cases) {
        // Has to come before the body check, because this call is what loads and cleans the case's
        // document.
        EXPECT_EQ(Clean(c.html), c.reported) << c.name;
        EXPECT_EQ(First("BODY").GetInnerHtml(), c.body) << c.name;
    }
}

// The emptied body gets its paragraph and that paragraph's alignment in a single run, unlike
// paragraphs made from headings, which wait for the next one.
TEST_F(HtmlCleanUpTest, ABlankDocumentGetsItsEmptyParagraphAndTheRulesNotice) {
    struct Owner : IHtmlDocumentOwner {
        std::vector<UINT> notices;
        void ScheduleCleanUp() override {}
        void Notify(UINT code) override { notices.push_back(code); }
        CWnd* GetMessageParent() override { return nullptr; }
    } owner;
    // Attached by hand because the fixture's Load passes a null owner, and the notice can be
    // observed only through an owner.
    doc.Attach(htmldom::Document::Create(), &owner);
    doc.LoadHtml("<style>p{}</style>");
    doc.CleanUpUnsupportedTags();
    // Comparing the whole vector also proves that the notice came once and that no other code was
    // sent.
    EXPECT_EQ(owner.notices, std::vector<UINT>{5003});
    EXPECT_FALSE(First("STYLE").IsValid());
    EXPECT_EQ(First("P").GetAttribute("align"), "left");
    EXPECT_TRUE(messages.empty());
}

TEST_F(HtmlCleanUpTest, HeadingsBecomeBoldParagraphs) {
    EXPECT_EQ(Clean("<h1>T<i>i</i></h1><h6>s</h6>"), "");
    EXPECT_EQ(First("BODY").GetInnerHtml(),
              "<P><FONT size=6><B>T<I>i</I></B></FONT></P><P><FONT size=1><B>s</B></FONT></P>");
    // The new paragraphs are styled by the next clean-up.
    doc.CleanUpUnsupportedTags();
    EXPECT_EQ(CHtmlParagraph(First("P")).GetAlign(), kAlignLeft);
}

// The source sets its own margin and alignment, which shows that the clean-up overwrites existing
// values and doesn't merely fill in absent ones: 9px becomes 1 and right becomes left.
TEST_F(HtmlCleanUpTest, ParagraphsGetTheEditorsPresentation) {
    Clean("<p align=right style='margin-top:9px'>x</p>");
    CHtmlStyle style = First("P").GetStyle();
    EXPECT_EQ(style.GetAttribute(kStyleMarginTop), "1");
    EXPECT_EQ(style.GetAttribute(kStyleMarginLeft), "1");
    EXPECT_EQ(style.GetAttribute(kStyleTextIndent), "20");
    EXPECT_EQ(style.GetAttribute(kStyleLineHeight), "1");
    EXPECT_EQ(style.GetAttribute(kStyleLetterSpacing), "0");
    EXPECT_EQ(First("P").GetAttribute("align"), "left");
}

TEST_F(HtmlCleanUpTest, TablesKeepTheirAttributesAndGetBorderCollapseInTheirStyle) {
    Clean("<table title=\"a b\" style=\"WIDTH: 50%\"><tr><td>x</td></tr></table>");
    CHtmlTable table(First("TABLE"));
    ASSERT_TRUE(table.IsValid());
    EXPECT_EQ(table.GetAttribute("title"), "a b");
    EXPECT_EQ(table.GetStyle().GetAttribute(kStyleWidth), "50%");
    // Read from the raw style text, because the style wrapper returns an empty string for
    // kStyleBorderCollapse even when asked by its id.
    EXPECT_EQ(htmldom::FindDeclaration(htmldom::ParseDeclarations(table.GetAttribute("style")), "border-collapse"),
              "collapse");
    EXPECT_EQ(table.GetRules(), kRulesAll);
    EXPECT_EQ(table.GetBorder(), "1");
    EXPECT_EQ(table.GetCellSpacing(), "1");
    EXPECT_EQ(table.GetCellPadding(), "1");
    EXPECT_EQ(table.GetAttribute("bgColor"), "#FFFFFF");
    EXPECT_EQ(table.GetBorderColor(), "#000000");
    // A second clean-up changes nothing more.
    const std::string once = table.GetOuterHtml();
    doc.CleanUpUnsupportedTags();
    EXPECT_EQ(table.GetOuterHtml(), once);
}

// Both TH cells are converted but named once in the report. Their text moves over without a
// paragraph being put around it.
TEST_F(HtmlCleanUpTest, HeaderCellsBecomeCellsAndTheHeaderRowStays) {
    EXPECT_EQ(Clean("<table><tr><th>h1</th><th>h2</th></tr><tr><td>a</td><td>b</td></tr></table>"), " <TH>");
    CHtmlTable table(First("TABLE"));
    ASSERT_EQ(table.GetRowCount(), 2);
    EXPECT_EQ(table.GetRow(0).GetInnerHtml(), "<TD>h1</TD><TD>h2</TD>");
}

// The offsets are byte positions from the start of the data. The header lines take 13 + 20 + 18 +
// 24 + 22 = 97 bytes, "<html><body>" with its line end brings the start marker to 111, and that
// marker line plus "abc" and its line end bring the end marker to 139.
TEST_F(HtmlCleanUpTest, ClipboardDataCarriesItsOffsets) {
    const std::string data = BuildHtmlClipboardData("abc");
    EXPECT_EQ(data,
              "Version:0.9\r\nStartHTML:00000097\r\nEndHTML:00000175\r\nStartFragment:00000111\r\n"
              "EndFragment:00000139\r\n<html><body>\r\n<!--StartFragment -->\r\nabc\r\n<!--EndFragment-->\r\n"
              "</body>\r\n</html>");
    EXPECT_EQ(data.size(), 175u);
    // A fragment that itself mentions the markers moves no offset.
    const std::string tricky = BuildHtmlClipboardData("<!--EndFragment--><html>");
    EXPECT_EQ(tricky.substr(tricky.find("StartHTML:") + 10, 8), "00000097");
    // 18 is the length of the marker. The fragment opens with the same text at 134, so this
    // comparison alone can't tell the two apart; the next check does.
    EXPECT_EQ(tricky.compare(std::stoul(tricky.substr(tricky.find("EndFragment:") + 12, 8)), 18,
                             "<!--EndFragment-->"),
              0);
    // From the closing marker to the end there are 20 + 9 + 7 = 36 bytes. Here the data is 196
    // bytes long and the offset is 160. stoul reads base 10, so the leading zeros don't matter.
    EXPECT_EQ(std::stoul(tricky.substr(tricky.find("EndFragment:") + 12, 8)), tricky.size() - 36);
}

TEST(HtmlTableBuilderTest, NewTables) {
    EXPECT_EQ(BuildPlainTableHtml(2, 2),
              "<TABLE border=1 cellpadding=3><TR><TD><P>&nbsp;</P></TD><TD><P>&nbsp;</P></TD></TR>"
              "<TR><TD><P>&nbsp;</P></TD><TD><P>&nbsp;</P></TD></TR></TABLE>");
    struct Case {
        const char* name;
        TableDialogValues values;
        const char* start;  // the start tag; null: nothing inserted
    };
    // Starts from one row and one column, which are enough for a table to be built, so a case
    // needs to name only the value it is about.
    auto with = [](auto change) {
        TableDialogValues v;
        v.rows = "1";
        v.columns = "1";
        change(v);
        return v;
    };
    // Without attributes a blank still follows the tag name, and a style brings a second one, so
    // the blanks in the expected tags matter. A colour that can't be used, like "zzz", leaves its
    // attribute out.
    const Case cases[] = {
        {"width in pixels", with([](auto& v) { v.width = "500"; }), "<TABLE  style=\"WIDTH: 500px;\">"},
        {"a percentage stops at 100", with([](auto& v) { v.width = "150%"; }), "<TABLE  style=\"WIDTH: 100%;\">"},
        {"one character is no width", with([](auto& v) { v.width = "5"; }), "<TABLE >"},
        {"px typed goes", with([](auto& v) { v.height = " 40px "; }), "<TABLE  style=\"HEIGHT: 40px;\">"},
        {"attributes in order", with([](auto& v) {
             v.spacing = "2"; v.padding = "3"; v.rules = 1; v.border = "4"; v.borderColor = "ff0"; v.background = "zzz";
         }), "<TABLE  cellSpacing=2 cellPadding=3 rules=rows border=4 borderColor=#ff0000>"},
        {"no rows", with([](auto& v) { v.rows = "0"; }), nullptr},
        {"101 columns", with([](auto& v) { v.columns = "101"; }), nullptr},
    };
    for (const Case& c : cases) {
        const std::string html = BuildDialogTableHtml(c.values);
        // Must be tested before the comparison below, as comparing a std::string with a null
        // pointer is undefined.
        if (!c.start) {
            EXPECT_EQ(html, "") << c.name;
            continue;
        }
        // Cuts at the first '>', so rows and cells stay out of the comparison. If there is none,
        // npos + 1 wraps to 0 and the check fails against an empty string.
        EXPECT_EQ(html.substr(0, html.find('>') + 1), c.start) << c.name;
    }
    // Three digits are padded with zeros, not doubled as in CSS: "ff0" becomes #ff0000. Digits
    // after the sixth are dropped, and a stray letter among digits counts as 0.
    const std::pair<const char*, const char*> colours[] = {
        {"ff0", "#ff0000"}, {"zzz", ""}, {"#12345678", "#123456"}, {"12g456", "#120456"}, {"", ""}, {"#", ""}};
    for (const auto& [typed, colour] : colours) EXPECT_EQ(NormaliseHtmlColor(typed), colour) << typed;
}
