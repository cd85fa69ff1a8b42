/*
 * Drives the table commands (merge, split, insert and delete) and checks the grid they leave,
 * mostly through a compact string of column spans. Rows may hold different numbers of cells as
 * long as their spans add up to the same column count. Tables that break this, or that use row
 * spans, lead to an error message, which the fixture collects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "html/editor/HtmlTable.h"
#include "tests/html_editor/EditorFixture.h"

namespace {

// A table of rows x columns whose cells hold their row and column ("r0c1").
std::string Grid(int rows, int columns) {
    std::string html = "<table>";
    for (int r = 0; r < rows; ++r) {
        html += "<tr>";
        for (int c = 0; c < columns; ++c) html += "<td>r" + std::to_string(r) + "c" + std::to_string(c) + "</td>";
        html += "</tr>";
    }
    return html + "</table>";
}

}  // namespace

// The helpers are public because the case table's lambdas reach them through a reference to this
// class, where protected members would be out of bounds.
class HtmlTableTest : public EditorDocTest {
public:
    // Looks the table up afresh on each call, so the helpers see the structure after a command or
    // another load.
    CHtmlTable Table() { return CHtmlTable(First("TABLE")); }
    // The index counts cells, not columns: after a cell that spans two columns, index 1 is the
    // third column.
    CHtmlTableCell Cell(int row, int index) { return Table().GetRow(row).GetCell(index); }
    // Each row's column spans: "2|1 1".
    std::string Spans() {
        std::string out;
        CHtmlTable table = Table();
        for (int r = 0; r < table.GetRowCount(); ++r) {
            if (r) out += "|";
            CHtmlTableRow row = table.GetRow(r);
            for (int k = 0; k < row.GetCellCount(); ++k)
                out += (k ? " " : "") + std::to_string(row.GetCell(k).GetColSpan());
        }
        return out;
    }
};

// Each command may change spans in rows it wasn't aimed at, so the whole grid is compared, not
// just the cell acted on.
TEST_F(HtmlTableTest, StructuralCommandsKeepTheColumnGrid) {
    struct Case {
        const char* name;
        std::string html;
        std::function<void(HtmlTableTest&)> act;
        const char* spans;
    };
    // A column exists as long as some cell starts in it. One merge in a 2x2 leaves row 1 starting
    // a cell in the second column, so the span of 2 stays. Merging both rows leaves that column
    // without a start, so it goes and the spans drop to 1. Splitting a cell of span 1 adds a
    // column, which the cells above and below cover by growing to 2. An odd span gives the larger
    // half to the new cell: 5 becomes 2 and 3.
    const Case cases[] = {
        {"one merge in a 2x2 removes no column", Grid(2, 2),
         [](HtmlTableTest& t) { EXPECT_TRUE(t.Cell(0, 0).MergeWithNext()); }, "2|1 1"},
        {"merging both rows leaves spans 1", Grid(2, 2),
         [](HtmlTableTest& t) {
             t.Cell(0, 0).MergeWithNext();
             t.Cell(1, 0).MergeWithNext();
         },
         "1|1"},
        {"splitting a span-1 cell widens the covering cells", Grid(3, 2),
         [](HtmlTableTest& t) { t.Cell(1, 0).Split(); }, "2 1|1 1 1|2 1"},
        {"span 5 splits 2 + 3", "<table><tr><td colspan=5>a</td></tr></table>",
         [](HtmlTableTest& t) { t.Cell(0, 0).Split(); }, "2 3"},
        {"a column inside a span-2 cell widens it", "<table><tr><td colspan=2>a</td></tr><tr><td>b</td><td>c</td></tr></table>",
         [](HtmlTableTest& t) { EXPECT_TRUE(t.Table().InsertColumn(1)); }, "3|1 1 1"},
        {"a row above takes the column count", "<table><tr><td colspan=2>a</td><td>b</td></tr></table>",
         [](HtmlTableTest& t) { EXPECT_TRUE(t.Table().InsertRow(0, -1).IsValid()); }, "1 1 1|2 1"},
        {"deleting a column narrows a spanning cell", "<table><tr><td colspan=2>a</td></tr><tr><td>b</td><td>c</td></tr></table>",
         [](HtmlTableTest& t) { EXPECT_TRUE(t.Table().DeleteColumn(0)); }, "1|1"},
        {"the last cell's merge changes nothing", Grid(1, 2),
         [](HtmlTableTest& t) { EXPECT_FALSE(t.Cell(0, 1).MergeWithNext()); }, "1 1"},
    };
    for (const Case& c : cases) {
        // Replaces the previous case's table, so the cases don't build on each other.
        Load(c.html);
        c.act(*this);
        EXPECT_EQ(Spans(), c.spans) << c.name;
        EXPECT_TRUE(messages.empty()) << c.name;
    }
}

TEST_F(HtmlTableTest, MergingJoinsTheContentAroundOneBlank) {
    // The left cell ends in a blank and the right one begins with one, and a single blank must
    // remain. The bare text from the right cell goes into the left cell's paragraph.
    Load("<table><tr><td><p>a&nbsp;</p></td><td>&nbsp;b</td></tr></table>");
    ASSERT_TRUE(Cell(0, 0).MergeWithNext());
    // One row: the merged cell's second column starts nothing and goes.
    EXPECT_EQ(Table().GetRow(0).GetInnerHtml(), "<TD colSpan=1><P>a&nbsp;b</P></TD>");
}

TEST_F(HtmlTableTest, RowSpansAndRaggedRowsAreReportedNotNormalised) {
    Load("<table><tr><td rowspan=2>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr></table>");
    // The merge is still carried out and returns success; the message comes in addition to it.
    EXPECT_TRUE(Cell(0, 1).MergeWithNext());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Cells which span over multiple rows are NOT supported !");
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[0].type, htmledit::kIconError);
    // The following checks expect an empty list, so the message just verified has to go.
    messages.clear();
    Load("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>");
    EXPECT_TRUE(Table().DeleteRow(0) == TRUE);
    EXPECT_EQ(Spans(), "1");
    // What counts is the table after the deletion: without the first row, the other two have one
    // column each and nothing is reported.
    Load("<table><tr><td>a</td><td>b</td><td>x</td></tr><tr><td>c</td></tr><tr><td>d</td></tr></table>");
    EXPECT_TRUE(Table().DeleteRow(0));
    EXPECT_TRUE(messages.empty());
    Load("<table><tr><td>a</td></tr><tr><td>b</td><td>c</td></tr><tr><td>d</td></tr></table>");
    // The rows left have one and two columns, so the message appears, yet the deletion itself
    // succeeds.
    EXPECT_TRUE(Table().DeleteRow(2));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "All rows must contain the same amount of columns!");
}

TEST_F(HtmlTableTest, DeletingTheLastRowOrColumnRemovesTheTable) {
    // The paragraph beside the table shows that removing the table leaves its surroundings alone.
    Load("<p>x</p>" + Grid(1, 2));
    EXPECT_TRUE(Table().DeleteRow(0));
    EXPECT_FALSE(First("TABLE").IsValid());
    Load(Grid(2, 1) + "<p>x</p>");
    EXPECT_TRUE(Table().DeleteColumn(0));
    EXPECT_FALSE(First("TABLE").IsValid());
    EXPECT_EQ(Body(), "<P>x</P>");
}

TEST_F(HtmlTableTest, NewCellsHoldAnEmptyParagraph) {
    Load(Grid(1, 1));
    // A row index of -1 appends, and 2 is the number of cells. The row above has a single cell, so
    // the count asked for is used rather than the table's own.
    CHtmlTableRow row = Table().InsertRow(-1, 2);
    ASSERT_TRUE(row.IsValid());
    EXPECT_EQ(row.GetRowIndex(), 1);
    EXPECT_EQ(row.GetOuterHtml(), "<TR><TD><P>&nbsp;</P></TD><TD><P>&nbsp;</P></TD></TR>");
    EXPECT_EQ(Cell(1, 1).GetColumnPosition(), 1);
    EXPECT_EQ(Cell(1, 1).GetRowIndex(), 1);
    // The flag helps with the column alone: column 7 falls back to the row's last cell, while a
    // row that doesn't exist gives an invalid cell even with TRUE.
    EXPECT_FALSE(Table().GetCellAt(5, 0, TRUE).IsValid());
    EXPECT_EQ(Table().GetCellAt(1, 7, TRUE).Node(), Cell(1, 1).Node());
    EXPECT_FALSE(Table().GetCellAt(1, 7, FALSE).IsValid());
}

TEST_F(HtmlTableTest, TableAttributesAndTheirDefaults) {
    Load("<table rules=ALL bordercolor=#abcdef><tr><td>a</td></tr></table>");
    CHtmlTable table = Table();
    // None of these three attributes is in the markup, so the getters supply the defaults. Rules
    // and border colour are present and are read in any case, with the colour given in upper case.
    EXPECT_EQ(table.GetCellSpacing(), "2");
    EXPECT_EQ(table.GetCellPadding(), "1");
    EXPECT_EQ(table.GetBorder(), "0");
    EXPECT_EQ(table.GetRules(), kRulesAll);
    EXPECT_EQ(table.GetBorderColor(), "#ABCDEF");
    // Ends with kRulesAll, so the attribute is set when the next step passes a value outside the
    // known ones. That call succeeds and clears it.
    for (int rules : {kRulesRows, kRulesCols, kRulesNone, kRulesAll}) {
        EXPECT_TRUE(table.SetRules(rules));
        EXPECT_EQ(table.GetRules(), rules);
    }
    EXPECT_TRUE(table.SetRules(9));
    EXPECT_EQ(table.GetAttribute("rules"), "");
    EXPECT_TRUE(table.SetCellSpacing("4"));
    EXPECT_EQ(table.GetCellSpacing(), "4");
    CHtmlTableRow row = table.GetRow(0);
    EXPECT_TRUE(row.SetBackgroundColor("#ff0000"));
    // The row gives the colour back as it was set, without the upper case used for the table's
    // border colour.
    EXPECT_EQ(row.GetBackgroundColor(), "#ff0000");
    EXPECT_TRUE(Cell(0, 0).SetBackgroundColor("red"));
    EXPECT_EQ(Cell(0, 0).GetAttribute("bgcolor"), "red");
}
