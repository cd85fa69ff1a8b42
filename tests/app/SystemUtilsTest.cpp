/*
 * Checks the helpers for splitting text, cleaning file names, numbering paths, dating files,
 * creating fonts and finding processes, along with the error filter and the rights lookups. The
 * path tests use real files in scratch directories. The error filter and the rights markets are
 * shared settings, so their test sets them before each group of queries and clears them
 * afterwards.
 */
#include "app/SystemUtils.h"
#include "app/ErrorFilter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utime.h>

#include "platform/GdiObjects.h"
#include "platform/Process.h"
#include "platform/Time.h"
#include "tests/support/TestSupport.h"

TEST(SystemUtils, SplitTextKeepsEmptyPieces) {
    struct Case {
        const char* text;
        const char* sep;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {""}},
        {"a<>b<>", "<>", {"a", "b", ""}},
        {"a,b", "", {"a,b"}},
        // "淺" (9C 5C) holds a trail byte equal to the separator '\'.
        {"\x9C\x5C\\x", "\\", {"\x9C\x5C", "x"}},
    };
    for (const auto& c : cases) {
        // The old entry has to vanish: the pieces replace the contents of the vector and are not
        // appended.
        std::vector<CString> out{"stale"};
        // The result is one more than the number of separators found: "a,,b," has three commas and
        // gives four pieces. An empty separator splits nothing.
        EXPECT_EQ(SplitText(c.text, c.sep, out), static_cast<int>(c.pieces.size())) << c.text;
        std::vector<std::string> got;
        for (const auto& p : out) got.push_back(p.str());
        EXPECT_EQ(got, c.pieces) << c.text;
    }
}

TEST(SystemUtils, SanitizeFileNameCutsTheNameOnly) {
    // The name behind the last slash or backslash is cut at its first forbidden character, and its
    // extension is put back: "ab?c.txt" becomes "ab.txt". The dot in "/a.b/" belongs to a folder
    // and starts no extension. In "c:x:y" the drive colon stays and the second colon cuts.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ab?c", "ab"},
        {"c:\\dir\\ab?c.txt", "c:\\dir\\ab.txt"},
        {"\\a\\b\\x*y<z", "\\a\\b\\x"},
        {"/a.b/na|me.dat", "/a.b/na.dat"},
        {"c:x:y", "c:x"},
        {"plain.txt", "plain.txt"},
        {"\xB1\xED|x", "\xB1\xED"},  // a double-byte character is kept whole
    };
    for (const auto& c : cases) {
        CString s(c.in);
        // The result is true for a name that needed no change as well.
        EXPECT_TRUE(SanitizeFileName(s));
        EXPECT_STREQ(s, c.out) << c.in;
    }
}

TEST(SystemUtils, NextNumberedPathIsOneAboveTheHighestNumber) {
    std::string dir = testsupport::MakeScratchDir("numbered");
    EXPECT_STREQ(MakeNextNumberedPath(dir.c_str()), (dir + "1").c_str());
    // A missing folder counts like an empty one, so numbering starts at 1.
    EXPECT_STREQ(MakeNextNumberedPath((dir + "missing/").c_str()), (dir + "missing/1").c_str());
    testsupport::WriteFileBytes(dir + "7.dat", "x");
    testsupport::WriteFileBytes(dir + "notes.txt", "x");
    // "7.dat" counts as 7 without its extension, and "notes.txt" has no number, so the next is 8.
    EXPECT_STREQ(MakeNextNumberedPath(dir.c_str()), (dir + "8").c_str());
    // Name order lists "10" before "9": the highest number still wins.
    testsupport::WriteFileBytes(dir + "9.dat", "x");
    testsupport::WriteFileBytes(dir + "10.dat", "x");
    std::filesystem::create_directories(dir + "99");  // folders do not count
    EXPECT_STREQ(MakeNextNumberedPath(dir.c_str()), (dir + "11").c_str());
}

TEST(SystemUtils, FileDateNumberIsTheLocalModificationDate) {
    std::string dir = testsupport::MakeScratchDir("filedate");
    std::string file = dir + "f.dat";
    testsupport::WriteFileBytes(file, "x");
    // 2009-05-12 23:30 in Shanghai is still the 12th there, the 12th in UTC too;
    // 00:30 on the 13th is the 12th in UTC.
    utimbuf times{};
    // CTime takes local time, so the file carries a moment whose local and UTC dates differ. A
    // date taken in UTC would give 20090512.
    times.actime = times.modtime = CTime(2009, 5, 13, 0, 30, 0).GetTime();
    ASSERT_EQ(utime(file.c_str(), &times), 0);
    // The date is packed as year * 10000 + month * 100 + day. A missing file or a null path gives
    // 0, which is no valid date.
    EXPECT_EQ(GetFileDateNumber(file.c_str()), 20090513);
    EXPECT_EQ(GetFileDateNumber((dir + "missing").c_str()), 0);
    EXPECT_EQ(GetFileDateNumber(nullptr), 0);
}

TEST(SystemUtils, CreateFontObjectAppliesFlagsAndTheDefaultFace) {
    std::unique_ptr<CFont> def(CreateFontObject("", 30, 2));
    ASSERT_TRUE(def);
    EXPECT_STREQ(def->LogFont().lfFaceName, "宋体");
    // The requested 30 comes out as 16, while the 12 below is kept. The minus sign makes GDI read
    // it as character height, not cell height.
    EXPECT_EQ(def->LogFont().lfHeight, -16);
    EXPECT_EQ(def->LogFont().lfWeight, FW_NORMAL);
    // The flags combine as bits. With 2 alone the weight stayed normal above, so bold comes from
    // the added bits.
    std::unique_ptr<CFont> f(CreateFontObject("Arial", 12, 2 | 4 | 8));
    EXPECT_STREQ(f->LogFont().lfFaceName, "Arial");
    EXPECT_EQ(f->LogFont().lfHeight, -12);
    EXPECT_EQ(f->LogFont().lfWeight, FW_BOLD);
    EXPECT_EQ(f->LogFont().lfItalic, 1);
    EXPECT_EQ(f->LogFont().lfUnderline, 1);
    EXPECT_EQ(f->LogFont().lfCharSet, DEFAULT_CHARSET);
}

TEST(SystemUtils, ErrorFilterAndRights) {
    SetErrorFilter("");
    EXPECT_FALSE(IsErrorCodeFiltered(0x1A, "any"));
    // Entries stand between bars and hold the code in hexadecimal. An entry with a dash also asks
    // for its text, so 0xFF01 matches with "timeout" in either case but not without it, and the
    // text alone does not match either.
    SetErrorFilter("x|1A|y|FF01-TIMEOUT|");
    EXPECT_TRUE(IsErrorCodeFiltered(0x1A, ""));
    EXPECT_FALSE(IsErrorCodeFiltered(0x1B, ""));
    EXPECT_TRUE(IsErrorCodeFiltered(0xFF01, "timeout"));
    EXPECT_FALSE(IsErrorCodeFiltered(0xFF01, ""));
    EXPECT_FALSE(IsErrorCodeFiltered(0, "timeout"));
    SetErrorFilter("ERRORFILTER");
    // This word filters a code that no entry lists, and a null text is accepted. Code 0 still
    // passes.
    EXPECT_TRUE(IsErrorCodeFiltered(0x1234, nullptr));
    EXPECT_FALSE(IsErrorCodeFiltered(0, nullptr));
    SetErrorFilter("");

    SetRightsMarkets({0x1100, 0});
    EXPECT_TRUE(IsMarketInRightsMap(0x1100));
    EXPECT_FALSE(IsMarketInRightsMap(0x1200));
    // The 0 in the list above gives no right to market 0.
    EXPECT_FALSE(IsMarketInRightsMap(0));
    SetRightsMarkets({});

    RightsTable all, some, none;
    all.flags = 0x1000;
    some.AddFunction(20);
    none.AddFunction(21);
    // Flag 0x1000 or function 20 is enough for option 48. A table with function 21 alone gets 53,
    // the same as no table.
    EXPECT_EQ(GetRightsRequestOption(&all), 48);
    EXPECT_EQ(GetRightsRequestOption(&some), 48);
    EXPECT_EQ(GetRightsRequestOption(&none), 53);
    EXPECT_EQ(GetRightsRequestOption(nullptr), 53);
}

TEST(SystemUtils, FindProcessesByNameListsEachMatchOnce) {
    std::vector<CString> paths{"stale"};
    std::vector<DWORD> ids;
    // The test's own process is the one program sure to be running, so its file name serves as the
    // search text.
    std::string self = process::CurrentExecutablePath();
    std::string name = self.substr(self.rfind('/') + 1);
    // Both fragments match this process; it is listed once.
    int n = FindProcessesByName({CString(name), CString(name.substr(0, 3))}, paths, ids);
    // Paths and ids are parallel lists, and the return value is their common length.
    EXPECT_EQ(n, static_cast<int>(paths.size()));
    EXPECT_EQ(ids.size(), paths.size());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), static_cast<DWORD>(process::CurrentProcessId())), 1);
    EXPECT_EQ(FindProcessesByName({CString("no-such-program-name-xyz")}, paths, ids), 0);
    // A search without a match also drops the paths of the search before it.
    EXPECT_TRUE(paths.empty());
}
