// The report server's answer as table rows, the template sections and the
// page around them; the information windows' grade stars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "info/InfoSharedTexts.h"
#include "info/reports/ReportTable.h"
#include "platform/BmpFormat.h"
#include "platform/Path.h"
#include "tools/demodata/DemoReportStyle.h"
#include "tests/support/TestSupport.h"

namespace {

using reporttable::TableBuild;

// A section runs from its bracketed name to the next [END], and the @@@ fields in it are filled in
// by the builder. CLASS stands without quotes, which is why the expected rows read class=lb5. The
// last section has no [END], for the test of cut sections.
const char* const kStyle =
    "[TABLE_TITLETD]<th>@@@CODE@@@</th>[END]\r\n"
    "[TABLE_CODETD]<td class=@@@CLASS@@@>@@@CODE@@@</td>[END]\r\n"
    "[TABLE_HREFTD]<td class=@@@CLASS@@@><a href=\"@@@HREFADDRESS@@@\">@@@CODE@@@</a></td>[END]\r\n"
    "[TABLE_TR]<tr>@@@CODE@@@</tr>[END]\r\n"
    "[BODY_TABLE]<table>@@@CODE@@@</table>[END]\r\n"
    "[HTML_BODY]<html><title>@@@TITLE@@@</title>@@@CODE@@@</html>[END]\r\n"
    "[NO_END]x";

class ReportTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        style = testsupport::MakeScratchDir("reporttable") + "Style_HTML.dat";
        testsupport::WriteFileBytes(style, kStyle);
        build.stylePath = style.c_str();
        build.status = [this](const CString& text) { statuses.push_back(text.GetString()); };
    }
    // [WJ] in the link address is replaced by the record's value in the WJ column. The call also
    // leaves its row count in build, which the tests read afterwards.
    std::string Table(const std::string& answer, const char* attachUrl = "") {
        return reporttable::BuildReportTable(build, answer.c_str(), "/f?wj=[WJ]", attachUrl).GetString();
    }
    // The data rows alone, one string each, without the line ends.
    std::vector<std::string> DataRows(const std::string& table) {
        std::vector<std::string> rows;
        // The search starts at the first </tr>, the end of the header row, so only data rows are
        // collected. For an empty table this is npos, the next find fails too and the result is
        // empty.
        size_t at = table.find("</tr>");
        while ((at = table.find("<tr>", at)) != std::string::npos) {
            const size_t end = table.find("</tr>", at);
            // The 5 is the length of "</tr>", so the closing tag stays in the row.
            std::string row = table.substr(at, end + 5 - at);
            std::erase(row, '\r');
            std::erase(row, '\n');
            rows.push_back(row);
            at = end;
        }
        return rows;
    }

    std::string style;
    TableBuild build;
    std::vector<std::string> statuses;
};

// A missing [END], a missing section and a missing file all give an empty text, so a caller cannot
// tell them apart. SplitFields keeps empty fields at the front and in the middle but drops the one
// after a final separator. A text without any separator gives no field at all, not one field.
TEST_F(ReportTableTest, SectionsAndFieldsAreCutAsTheFileAndTextGiveThem) {
    EXPECT_EQ(reporttable::LoadStyleSection("[TABLE_TR]", style.c_str()), "<tr>@@@CODE@@@</tr>");
    EXPECT_EQ(reporttable::LoadStyleSection("[NO_END]", style.c_str()), "");
    EXPECT_EQ(reporttable::LoadStyleSection("[MISSING]", style.c_str()), "");
    EXPECT_EQ(reporttable::LoadStyleSection("[TABLE_TR]", (style + ".none").c_str()), "");
    struct Case {
        const char* text;
        std::vector<CString> fields;
    } cases[] = {
        {"a,b", {"a", "b"}}, {"a,,b,", {"a", "", "b"}}, {",a", {"", "a"}}, {"ab", {}}, {",", {}}, {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<CString> fields;
        EXPECT_EQ(reporttable::SplitFields(c.text, ",", fields), static_cast<int>(c.fields.size())) << c.text;
        EXPECT_EQ(fields, c.fields) << c.text;
    }
}

TEST_F(ReportTableTest, AnswersWithoutUsableHeadersAreRefused) {
    // In turn: no text, a header line without a line end, only three column names, no BT column,
    // and no WJ column. The last two have four names, so counting the columns is not enough.
    for (const char* answer : {"", "WJ,BT,CC,ZZ", "WJ,BT,CC\r\n1,t,s", "WJ,CC,ZZ,PJ\r\n1,a,b,c", "BT,CC,ZZ,PJ\r\n1,a,b,c"}) {
        statuses.clear();
        EXPECT_EQ(Table(answer), "") << answer;
        ASSERT_FALSE(statuses.empty()) << answer;
        EXPECT_EQ(statuses.back(), "没有相应的标题数据！") << answer;
    }
}

TEST_F(ReportTableTest, RecordsBecomeRowsWithLinksClassesAndEscapedTexts) {
    const std::string table = Table(
        "WJ,BT,CC,ZZ\r\n"
        "123,\"标题,有逗号\",新华社\r\n"
        "124,<b>x,来源,作者\r\n"
        ",无文档,来源,作者\r\n"
        "125,,来源,作者\r\n");
    // The header has three cells for four columns: WJ is not shown and serves only to build the
    // links.
    EXPECT_EQ(table.substr(0, table.find("\r\n</tr>")),
              "<tr><th>标题</th>\r\n<th>出处</th>\r\n<th>作者</th>");
    const std::vector<std::string> rows = DataRows(table);
    ASSERT_EQ(rows.size(), 3u) << table;
    // The quotes keep the comma inside the title. The record has one value fewer than the header,
    // and its last cell is still written, but empty. The link is the address with 123 filled in,
    // followed by the marker, the number again and a closing 0.
    EXPECT_EQ(rows[0],
              "<tr><td class=lb5><a href=\"/f?wj=123&ZIDUROVQURL&123&0\">标题,有逗号</a></td>"
              "<td class=lb5>新华社</td><td class=lb5></td></tr>");
    // The classes lb5 and lb6 alternate from row to row, starting with lb5, and markup inside a
    // title is escaped.
    EXPECT_EQ(rows[1],
              "<tr><td class=lb6><a href=\"/f?wj=124&ZIDUROVQURL&124&0\">&lt;b&gt;x</a></td>"
              "<td class=lb6>来源</td><td class=lb6>作者</td></tr>");
    EXPECT_EQ(rows[2], "<tr><td class=lb5>来源</td><td class=lb5>作者</td></tr>") << "no document, no title cell";
    // The count includes the header row: 3 data rows and 1 header make 4. Record 125 has a number
    // but no title, so it gives no row and is not counted.
    EXPECT_EQ(build.rowCount, 4);
}

TEST_F(ReportTableTest, ATitleOverTwoLinesIsJoinedUnlessTheJoinGivesTooManyFields) {
    // The header names five columns. "7,上半" has two fields; joined with the next line it becomes
    // "7,上半下半,出处,作者,买入", exactly five, and is taken as one record.
    const std::vector<std::string> joined = DataRows(Table("WJ,BT,CC,ZZ,PJ\r\n7,上半\r\n下半,出处,作者,买入\r\n"));
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_NE(joined[0].find(">上半下半</a>"), std::string::npos) << joined[0];
    EXPECT_NE(joined[0].find(">买入<"), std::string::npos) << joined[0];
    // Joining here would give "7,半8,整,出处,作者,买入,多", seven fields for five columns. The short line
    // is dropped instead, and the next one stands as record 8 although it has one field too many.
    const std::vector<std::string> apart = DataRows(Table("WJ,BT,CC,ZZ,PJ\r\n7,半\r\n8,整,出处,作者,买入,多\r\n"));
    ASSERT_EQ(apart.size(), 1u);
    EXPECT_NE(apart[0].find("&ZIDUROVQURL&8&"), std::string::npos) << apart[0];
}

TEST_F(ReportTableTest, AttachmentsShowTheIconOfTheirKindAndLinksEndByTheQueryKind) {
    struct Case {
        int kind;
        const char* lx;
        const char* icon;
        const char* titleEnd;
    } cases[] = {
        {2, "3", "DOC", "&ZIDUROVQURL&9&0"}, {2, "7", "PDF", "&ZIDUROVQURL&9&0"},
        {2, "-1", "PDF", "&ZIDUROVQURL&9&0"}, {2, "", "TXT", "&ZIDUROVQURL&9&0"},
        {2, "x", "TXT", "&ZIDUROVQURL&9&0"}, {1, "3", "DOC", "&ZIDUROVQURL&9&3"},
        {3, "", "TXT", "&ZIDUROVQURL&9&0"},
    };
    // The icon follows LX: 3 gives DOC, 7 and -1 give PDF, and an empty or unreadable value gives
    // TXT. The title link ends in the LX value for kind 1 and in 0 for kinds 2 and 3.
    for (const Case& c : cases) {
        build.kind = c.kind;
        const std::string table =
            Table(std::string("WJ,BT,WZWJ,LX\r\n9,题,55,") + c.lx + "\r\n", "/a?wj=[WZWJ]&lx=[LX]\"");
        // An empty LX is written as 0 in the attachment link, while other text such as "x" is
        // passed on as it is.
        const std::string lx = *c.lx ? c.lx : "0";
        EXPECT_NE(table.find(std::string("图标") + c.icon + ".bmp"), std::string::npos) << c.lx << table;
        // The address template ends in a quotation mark, which must come out as %22. Written as it
        // is, it would close the href attribute early.
        EXPECT_NE(table.find("/a?wj=55&lx=" + lx + "%22&ZIDUROVQURL&9&" + lx + "\""), std::string::npos)
            << c.lx << table;
        EXPECT_NE(table.find(std::string(c.titleEnd) + "\""), std::string::npos) << c.kind << table;
    }
}

TEST_F(ReportTableTest, TheStatusGoesOutWhenItChangesAndAnEndedRunBuildsNothing) {
    std::string answer = "WJ,BT,CC,ZZ\r\n";
    for (int i = 0; i < 10000; ++i) answer += std::to_string(i) + ",题,源,者\r\n";
    Table(answer);
    // 10,000 records pass through the percentages 0 to 99, and each is reported once, so 100
    // records share one status.
    EXPECT_EQ(statuses.size(), 100u);
    EXPECT_EQ(statuses.front(), "获取标题数据0%...");
    EXPECT_EQ(build.rowCount, 10001);
    // With the run state at 3 the same answer gives an empty table, so a run that has ended does
    // no further work.
    std::atomic<int> state{3};
    build.runState = &state;
    EXPECT_EQ(Table(answer), "");
}

// The title is plain text and gets escaped, whereas the rows are finished markup and go in
// unchanged.
TEST_F(ReportTableTest, ThePageWrapsTheRowsAndTitle) {
    EXPECT_EQ(reporttable::BuildReportPage("<tr></tr>", "研报<检索>", style.c_str()),
              "<html><title>研报&lt;检索&gt;</title><table><tr></tr></table></html>");
}

}  // namespace

namespace {

TEST(DemoReportStyleTest, TheDemoTemplatesMakeAPageAndTheIconsAreBitmaps) {
    const std::string home = testsupport::MakeScratchDir("reportstyle");
    // Six files are the template file and the five icons checked below. The return value counts
    // files written, so a second run over the same folder gives 0.
    ASSERT_EQ(demodata::WriteDemoReportStyle(home), 6);
    EXPECT_EQ(demodata::WriteDemoReportStyle(home), 0) << "files already there stay";
    TableBuild build;
    build.stylePath = (home + "Setting/Style_HTML.dat").c_str();
    const CString rows = reporttable::BuildReportTable(build, "WJ,BT,CC,ZZ\r\n1,甲,源,者\r\n2,乙,源,者\r\n", "/f", "");
    const CString page = reporttable::BuildReportPage(rows, "研报检索", build.stylePath);
    for (const char* part : {"<title>研报检索</title>", "class=\"lb5\"", "class=\"lb6\"", ">甲</a>", ".lb6 {"})
        EXPECT_GE(page.Find(part), 0) << part << "\n" << page.GetString();
    for (const char* kind : {"TXT", "HTM", "PDF", "DOC", "XLS"}) {
        bmp::Image image;
        ASSERT_TRUE(bmp::Parse(testsupport::ReadFileBytes(path::ToNative(home + "Setting/images/图标" + kind + ".bmp")), image))
            << kind;
        EXPECT_EQ(image.info.biWidth, 16);
    }
}

// A star takes two bytes, so the entry at i has 2 * (i + 1) bytes of stars and blanks up to ten:
// for i = 1, four bytes of stars and six blanks. At i = 4 the search for other characters starts
// at the end of the text and finds nothing.
TEST(InfoSharedTextsTest, EveryStarTextIsTenBytesWithItsStarsFirst) {
    for (int i = 0; i < 5; ++i) {
        const std::string stars = infotexts::kGradeStars[i];
        EXPECT_EQ(stars.size(), 10u) << i;
        for (int s = 0; s <= i; ++s) EXPECT_EQ(stars.substr(2 * s, 2), "★") << i;
        EXPECT_EQ(stars.find_first_not_of(' ', 2 * (i + 1)), std::string::npos) << i;
    }
}

}  // namespace
