/*
 * Checks the validators for form fields, the loading of list files and the search for a string
 * without regard to case. One table drives the three validators, with the kind in each row
 * choosing the function. The file test works in a scratch folder because loading a missing list
 * creates it from the default text, and its later steps build on what the earlier ones left on
 * disk.
 */
#include "info/service/InputValidators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(InputValidatorsTest, FormFieldsAsATable) {
    struct Case {
        const char* kind;
        std::string text;
        int limit;
        BOOL anyPrefix;
        BOOL valid;
    };
    const std::vector<Case> cases = {
        {"phone", "13912345678", 11, FALSE, TRUE},
        {"phone", "16912345678", 11, FALSE, FALSE},
        {"phone", "139-1234-5678", 11, FALSE, TRUE},
        {"phone", "6543210", 7, TRUE, TRUE},
        {"phone", "654321", 7, TRUE, FALSE},
        {"phone", "1391234567a", 11, FALSE, FALSE},
        {"phone", "", 0, TRUE, FALSE},
        {"name", "张三", 0, FALSE, TRUE},
        {"name", "张三1", 0, FALSE, FALSE},
        {"name", "张三李四王", 10, FALSE, FALSE},
        {"name", "张三李四", 10, FALSE, TRUE},
        {"mail", "a@x.cn", 0, FALSE, FALSE},
        {"mail", "ab@c", 0, FALSE, FALSE},
        {"mail", "ab@x.c", 0, FALSE, TRUE},
        {"mail", "ab@x.cn@y", 0, FALSE, FALSE},
        {"mail", "ab@xcn", 0, FALSE, FALSE},
        {"mail", "ab@x.cn", 7, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        const std::string kind = c.kind;
        const BOOL got = kind == "phone"  ? IsValidPhone(c.text, c.limit, c.anyPrefix)
                         : kind == "name" ? IsValidPersonName(c.text, c.limit)
                                          : IsValidEmail(c.text, c.limit);
        EXPECT_EQ(c.valid, got) << c.kind << " " << c.text;
    }
}

TEST(InputValidatorsTest, ListFilesDropCommentsAndAMissingOneTakesItsDefault) {
    const std::string folder = testsupport::MakeScratchDir("validators");
    const std::string list = folder + "/list.cfg";
    // The last line has no line break and still counts.
    testsupport::WriteFileBytes(list, ";comment\r\na\r\n；full\r\nc");
    std::vector<std::string> lines;
    EXPECT_EQ(1, LoadTextLines(lines, list, ""));
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), lines);

    // A read-only list reads as well.
    ASSERT_TRUE(files::SetReadOnly(list, true));
    EXPECT_EQ(1, LoadTextLines(lines, list, "x"));
    EXPECT_EQ(2u, lines.size());
    files::SetReadOnly(list, false);

    const std::string missing = folder + "/new.cfg";
    // The first load reports 0 and gives no lines, but it writes the default. The second load then
    // reads that file, so its own default is not used.
    EXPECT_EQ(0, LoadTextLines(lines, missing, "p\r\nq"));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(1, LoadTextLines(lines, missing, "ignored"));
    EXPECT_EQ((std::vector<std::string>{"p", "q"}), lines);

    // A buffer that already holds memory is refused, though the file exists.
    std::unique_ptr<char[]> held(new char[1]);
    int length = 0;
    EXPECT_EQ(0, ReadFileBytes(held, length, list));
    std::unique_ptr<char[]> none;
    EXPECT_EQ(0, ReadFileBytes(none, length, ""));
}

// Index 1 starts after "abc" and index 2 lies past the end. A negative start or an empty search
// text finds nothing.
TEST(InputValidatorsTest, FindStringNoCaseStartsWhereAsked) {
    const std::vector<std::string> strings = {"abc", "x"};
    EXPECT_EQ(0, FindStringNoCase(strings, "ABC", 0));
    EXPECT_EQ(-1, FindStringNoCase(strings, "ABC", 1));
    EXPECT_EQ(-1, FindStringNoCase(strings, "ABC", 2));
    EXPECT_EQ(-1, FindStringNoCase(strings, "", 0));
    EXPECT_EQ(-1, FindStringNoCase(strings, "x", -1));
}

}  // namespace
