#include "platform/ForeignPage.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

TEST(ForeignPage, TheMarkGoesAfterTheByteOrderMarkInThePagesEncoding) {
    const struct Case {
        const char* name;
        std::string page;
        size_t bom;
    } cases[] = {
        {"plain", "<html>x</html>", 0},
        {"empty", "", 0},
        {"utf-8", "\xEF\xBB\xBF<html>", 3},
        {"utf-16le", std::string("\xFF\xFE<\0h\0", 6), 2},
        {"utf-16be", std::string("\xFE\xFF\0<\0h", 6), 2},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(foreignpage::IsMarked(c.page)) << c.name;
        const std::string marked = foreignpage::Mark(c.page);
        EXPECT_TRUE(foreignpage::IsMarked(marked)) << c.name;
        EXPECT_EQ(marked.substr(0, c.bom), c.page.substr(0, c.bom)) << c.name;  // the BOM stays first
        EXPECT_EQ(foreignpage::Mark(marked), marked) << c.name;         // marked once
        const std::string tail = c.page.substr(c.bom);
        EXPECT_EQ(marked.compare(marked.size() - tail.size(), tail.size(), tail), 0) << c.name;  // the page follows
    }
    // A page that only quotes the mark further on is not marked.
    EXPECT_FALSE(foreignpage::IsMarked("<p>" + foreignpage::Mark("")));
}

TEST(ForeignPage, CommandsRunOnlyFromOwnLocalPagesAndTheProgramsHost) {
    const std::string dir = testsupport::MakeScratchDir("foreignpage");
    testsupport::WriteFileBytes(dir + "own.htm", "<a href=\"p&x&1\">x</a>");
    testsupport::WriteFileBytes(dir + "feed.htm", foreignpage::Mark("<a href=\"p&x&1\">x</a>"));
    const struct Case {
        std::string address;
        const char* programHost;
        bool trusted;
    } cases[] = {
        {dir + "own.htm", "", true},
        {"file://" + dir + "own.htm", "", true},
        {dir + "feed.htm", "", false},
        {"file://" + dir + "feed.htm", "", false},
        {"file://" + dir + "feed.htm#top", "", false},
        {dir + "missing.htm", "", true},
        {"http://quotes.example/a.htm", "quotes.example", true},
        {"http://other.example/a.htm", "quotes.example", false},
        {"javascript:alert(1)", "", false},
        {"data:text/html,x", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foreignpage::IsTrustedPage(c.address, c.programHost), c.trusted) << c.address;
}
