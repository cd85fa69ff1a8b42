// The environment's two-level profile access: a primary file with a second
// file laid over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/MainProfile.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

// Each test writes its own setting files and then asks env. Nothing is shared beyond the path
// helpers and the conversion of result lists.
class TwoLevelProfileTest : public EnvironmentFixture {
protected:
    // SettingPath's result is a temporary, so the path is handed out as a CString by value and not
    // as a pointer into it.
    CString Primary() const { return SettingPath("primary.ini").c_str(); }
    CString Second() const { return SettingPath("second.ini").c_str(); }
    // No test writes this file, so the path stands for a file that does not exist. The write test
    // also checks that it still does not exist afterwards.
    CString Missing() const { return SettingPath("missing.ini").c_str(); }
    // Turns the list into standard strings so that a whole result, order and empty entries
    // included, can be compared with one literal vector.
    static std::vector<std::string> Strings(const std::vector<CString>& v) {
        std::vector<std::string> out;
        for (const CString& s : v) out.push_back(s.str());
        return out;
    }
    CEnvironment env;
};

// The second file overrides key by key, and only with a value that is not empty. k is in both
// files and gives "xyz"; only is absent from the second and blank is empty there, so both give the
// primary's "p". A second file that is missing, or an empty path, leaves the primary's "abc".
TEST_F(TwoLevelProfileTest, SecondFilesNonEmptyValueWins) {
    WriteSetting("primary.ini", "[s]\nk=abc\nonly=p\nblank=p\n");
    WriteSetting("second.ini", "[s]\nk=xyz\nblank=\n");
    struct Case {
        const char* key;
        CString second;
        const char* expected;
    };
    for (const Case& c : {Case{"k", Second(), "xyz"}, Case{"only", Second(), "p"}, Case{"blank", Second(), "p"},
                          Case{"k", Missing(), "abc"}, Case{"k", CString(), "abc"}}) {
        // Set anew for each case, so a read that stores nothing shows up as "default" and not as
        // the previous case's value.
        CString value = "default";
        EXPECT_TRUE(env.ReadProfileString("s", c.key, value, Primary(), c.second)) << c.key;
        EXPECT_EQ(value, c.expected) << c.key;
    }
    CString value = "default";
    // A key found in neither file returns false and leaves the caller's value alone, so callers
    // can preset a default.
    EXPECT_FALSE(env.ReadProfileString("s", "absent", value, Primary(), Second()));
    EXPECT_EQ(value, "default");
}

// The second file and the main profile hold different values for the same key, so the value read
// tells which file was used.
TEST_F(TwoLevelProfileTest, FileResolution) {
    WriteSetting("second.ini", "[s]\nk=second\n");
    WriteSetting("CorvelStar.ini", "[s]\nk=main\n");
    // It is not reset between the reads. The expected values alternate between "second" and
    // "main", so a read that left it untouched would fail the comparison after it.
    CString value;
    // Only a second file: it is the primary; the main profile is not consulted.
    EXPECT_TRUE(env.ReadProfileString("s", "k", value, CString(), Second()));
    EXPECT_EQ(value, "second");
    // Neither: the main profile.
    EXPECT_TRUE(env.ReadProfileString("s", "k", value));
    EXPECT_EQ(value, "main");
    // Missing primary: the second alone.
    EXPECT_TRUE(env.ReadProfileString("s", "k", value, Missing(), Second()));
    EXPECT_EQ(value, "second");
    // A primary that is named but missing does not fall back to the main profile, although that
    // file holds k.
    EXPECT_FALSE(env.ReadProfileString("s", "k", value, Missing()));
    // An empty main profile path fails everything.
    SetMainProfilePath("");
    // From here on the calls name no file, so they depend on the main profile path just emptied.
    // Reading a value, writing one and reading a section must each report failure.
    EXPECT_FALSE(env.ReadProfileString("s", "k", value));
    EXPECT_FALSE(env.WriteProfileString("s", "k", "v"));
    std::vector<CString> lines;
    EXPECT_FALSE(env.ReadProfileSection("s", lines));
}

TEST_F(TwoLevelProfileTest, LongValuesAreReadWhole) {
    // 300 characters do not fit a 256-byte buffer, so a read cut off at such a size would come
    // back shorter than what was written.
    const std::string longValue(300, 'v');
    WriteSetting("primary.ini", "[s]\nk=" + longValue + "\n");
    CString value;
    EXPECT_TRUE(env.ReadProfileString("s", "k", value, Primary()));
    EXPECT_EQ(value.str(), longValue);
}

TEST_F(TwoLevelProfileTest, WritesNeverCreateTheMissingPrimary) {
    WriteSetting("second.ini", "[s]\n");
    // The write counts as done because the second file takes the value, even though the primary is
    // missing and stays so.
    EXPECT_TRUE(env.WriteProfileString("s", "k", "v", Missing(), Second()));
    EXPECT_FALSE(SettingExists("missing.ini"));
    CString value;
    // The second file is passed as the primary here, to read it back without any layering.
    EXPECT_TRUE(env.ReadProfileString("s", "k", value, Second()));
    EXPECT_EQ(value, "v");
    // With no second file there is nowhere to write, so the call fails and still creates nothing.
    EXPECT_FALSE(env.WriteProfileString("s", "k", "v", Missing()));
    EXPECT_FALSE(SettingExists("missing.ini"));
}

TEST_F(TwoLevelProfileTest, WritesGoToBothFilesAndReportFailure) {
    WriteSetting("primary.ini", "[s]\n");
    WriteSetting("second.ini", "[s]\n");
    EXPECT_TRUE(env.WriteProfileString("s", "k", "both", Primary(), Second()));
    // Looks at the raw text of each file. A layered read would be satisfied by a value in just one
    // of them.
    EXPECT_NE(ReadSetting("primary.ini").find("k=both"), std::string::npos);
    EXPECT_NE(ReadSetting("second.ini").find("k=both"), std::string::npos);
    // A primary that is a folder cannot be written.
    std::filesystem::create_directories(m_setting + "folder.ini");
    EXPECT_FALSE(env.WriteProfileString("s", "k", "v", SettingPath("folder.ini").c_str()));
}

TEST_F(TwoLevelProfileTest, SectionKeysOrRawLinesAreAppended) {
    // The profile API lists no key for a section of comment lines; the line
    // scan returns them as written.
    WriteSetting("primary.ini", "[keys]\na=1\nb=2\n[raw]\n;line one\n\n;line three\n[next]\nx=1\n");
    WriteSetting("second.ini", "[keys]\nc=3\n");
    // The entry already in the list must survive, which shows that results are appended and the
    // caller has to clear the list.
    std::vector<CString> lines{"kept"};
    EXPECT_TRUE(env.ReadProfileSection("keys", lines, Primary(), Second()));
    // Keys come without their values, the primary's first and then the second file's, each in file
    // order.
    EXPECT_EQ(Strings(lines), (std::vector<std::string>{"kept", "a", "b", "c"}));

    lines.clear();
    // The section name matches without regard to case. The scan keeps the blank line as an empty
    // entry and stops at the next header.
    EXPECT_TRUE(env.ReadProfileSection("RAW", lines, Primary()));
    EXPECT_EQ(Strings(lines), (std::vector<std::string>{";line one", "", ";line three"}));

    // A header with trailing blanks is not recognised by the line scan.
    WriteSetting("primary.ini", "[raw] \n;line\n");
    lines.clear();
    // The result is true with no lines, so true alone does not tell a caller that anything was
    // found.
    EXPECT_TRUE(env.ReadProfileSection("raw", lines, Primary()));
    EXPECT_TRUE(lines.empty());
}

TEST_F(TwoLevelProfileTest, SectionOfBareLinesIsReadAsWritten) {
    // Lines without "=" are no keys, so the line scan takes the section.
    WriteSetting("primary.ini", "[raw]\r\nline one\r\n\r\n  line three \r\n[next]\r\nx=1\r\n");
    std::vector<CString> lines;
    EXPECT_TRUE(env.ReadProfileSection("raw", lines, Primary()));
    // Only the line end is removed, carriage return included. Leading and trailing blanks stay,
    // and an empty line remains an entry.
    EXPECT_EQ(Strings(lines), (std::vector<std::string>{"line one", "", "  line three "}));
}

TEST_F(TwoLevelProfileTest, EmptyPrimarySectionReadHandsOverToTheSecondAndFails) {
    WriteSetting("primary.ini", "");
    WriteSetting("second.ini", "[s]\nk=1\n");
    std::vector<CString> lines;
    // The result is false although the list receives the second file's key. A caller that drops
    // the list on false loses that key.
    EXPECT_FALSE(env.ReadProfileSection("s", lines, Primary(), Second()));
    EXPECT_EQ(Strings(lines), (std::vector<std::string>{"k"}));
}

TEST_F(TwoLevelProfileTest, IntegersAndIntegerLists) {
    WriteSetting("primary.ini", "[s]\nn=42\nlist=5;;17;x\n");
    int n = -1;
    EXPECT_TRUE(env.ReadProfileInt("s", "n", n, Primary()));
    EXPECT_EQ(n, 42);
    // An absent key in an existing file counts as a successful read of 0 and overwrites the 42.
    // This differs from the string read, which fails and keeps the old value.
    EXPECT_TRUE(env.ReadProfileInt("s", "absent", n, Primary()));
    EXPECT_EQ(n, 0);
    n = 7;
    // Only a missing file makes the integer read fail, and then n keeps its 7.
    EXPECT_FALSE(env.ReadProfileInt("s", "n", n, Missing()));
    EXPECT_EQ(n, 7);

    std::vector<int> values;
    EXPECT_TRUE(env.ReadProfileIntList("s", "list", values, Primary()));
    // From "5;;17;x" the empty item between the two semicolons is skipped, while "x", which is no
    // number, becomes 0.
    EXPECT_EQ(values, (std::vector<int>{5, 17, 0}));
    values.clear();
    EXPECT_FALSE(env.ReadProfileIntList("s", "absent", values, Primary()));

    EXPECT_TRUE(env.WriteProfileIntList("s", "out", {12, 7}, Primary()));
    CString text;
    env.ReadProfileString("s", "out", text, Primary());
    // A separator follows the last number too. Reading the text back gives two numbers, so the
    // closing semicolon adds no extra 0.
    EXPECT_EQ(text, "12;7;");
    values.clear();
    env.ReadProfileIntList("s", "out", values, Primary());
    EXPECT_EQ(values, (std::vector<int>{12, 7}));
}

TEST_F(TwoLevelProfileTest, SectionValuesAndSectionLines) {
    WriteSetting("primary.ini", "[s]\na=one\nb=two\n[t]\nc=three\n");
    WriteSetting("second.ini", "[s]\nz=last\n");
    std::vector<CString> values;
    EXPECT_TRUE(env.ReadSectionValues("s", values, Primary(), Second()));
    // Values come without their keys, the primary's before the second file's; [t] belongs to
    // another section and is left out.
    EXPECT_EQ(Strings(values), (std::vector<std::string>{"one", "two", "last"}));

    std::vector<CString> lines;
    // Returns the number of lines, not a success flag, and gives the whole "key=value" text. "S"
    // finds [s].
    EXPECT_EQ(env.ReadSectionLines("S", lines, Primary()), 2);
    EXPECT_EQ(Strings(lines), (std::vector<std::string>{"a=one", "b=two"}));
    // A missing file and a null path both count as zero lines.
    EXPECT_EQ(env.ReadSectionLines("s", lines, Missing()), 0);
    EXPECT_EQ(env.ReadSectionLines("s", lines, nullptr), 0);
}

TEST_F(TwoLevelProfileTest, ReplaceLineInFileReplacesOrDropsWholeLines) {
    WriteSetting("f.txt", "first\r\nold\r\nkeep old\r\nold\r\nlast\r\n");
    EXPECT_TRUE(env.ReplaceLineInFile("old", "new", SettingPath("f.txt").c_str()));
    // Both lines that are exactly "old" change, while "keep old" merely contains the word and
    // stays.
    EXPECT_EQ(ReadSetting("f.txt"), "first\r\nnew\r\nkeep old\r\nnew\r\nlast\r\n");
    // An empty replacement removes the line together with its line end, so no blank line is left
    // behind.
    EXPECT_TRUE(env.ReplaceLineInFile("new", "", SettingPath("f.txt").c_str()));
    EXPECT_EQ(ReadSetting("f.txt"), "first\r\nkeep old\r\nlast\r\n");
    // Unlike the profile writes, this call creates a missing file and reports success.
    EXPECT_TRUE(env.ReplaceLineInFile("x", "y", SettingPath("created.txt").c_str()));
    EXPECT_TRUE(SettingExists("created.txt"));
}

}  // namespace
