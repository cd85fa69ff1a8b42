/*
 * Runs the INI helpers against files in a scratch folder, then the text parser and the number,
 * colour and market parsers on plain strings. File-based tests write known bytes, call a helper
 * with the path and compare both the return value and the output argument, since a failed read
 * clears the output in some cases and leaves it untouched in others. Many tests preset the output
 * with a marker such as 99 or "stale" to tell the two apart. The last test changes the program
 * folder shared by the whole process and must reset the directory caches afterwards.
 */
#include "app/ProfileHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "app/DirectoryTable.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

class ProfileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testsupport::MakeScratchDir("profile-helpers"); }
    // Writes the bytes unchanged, line ends included, and returns the full path. The name is
    // joined to m_dir directly, so m_dir has to end with a separator.
    std::string File(const std::string& name, const std::string& bytes) {
        WriteFileBytes(m_dir + name, bytes);
        return m_dir + name;
    }
    std::string m_dir;
};

TEST_F(ProfileHelpersTest, IntegersTreatTheSentinelAsAbsent) {
    // The value of min equals INT_MIN, which the helpers use to mean "no value". A key storing
    // exactly that number therefore reads as absent: ReadIniInt returns false and sets 0, and
    // GetIniInt returns the caller's default 5.
    const std::string f = File("i.ini", "[s]\nmin=-2147483648\nv=-17\nempty=\n");
    int v = 99;
    EXPECT_FALSE(ReadIniInt("s", "min", v, f.c_str()));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(GetIniInt("s", "min", 5, f.c_str()), 5);
    // Section and key names match whatever their case here: "S" and "V" find [s] and v.
    EXPECT_TRUE(ReadIniInt("S", "V", v, f.c_str()));
    EXPECT_EQ(v, -17);
    v = 99;
    // When the file exists but the key does not, the output is overwritten with 0, so a caller
    // cannot keep a preset default in v.
    EXPECT_FALSE(ReadIniInt("s", "absent", v, f.c_str()));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(GetIniInt("s", "empty", 6, f.c_str()), 6);
    v = 99;
    EXPECT_FALSE(ReadIniInt("s", "v", v, (m_dir + "missing.ini").c_str()));
    EXPECT_FALSE(ReadIniInt("s", "v", v, nullptr));
    EXPECT_EQ(v, 99);  // a missing file leaves the output alone
}

TEST_F(ProfileHelpersTest, StringsAndDefaults) {
    // 300 letters show that neither reader cuts a long value short.
    const std::string longValue(300, 'L');
    const std::string f = File("s.ini", "[s]\nempty=\nname = 值 \nlong=" + longValue + "\n");
    CString out = "untouched";
    // A key present with an empty value returns false and clears the output without using the
    // default. GetIniStringDefault does fall back to the default for the same key.
    EXPECT_FALSE(ReadIniString("s", "empty", out, f.c_str(), "dflt"));
    EXPECT_EQ(out, "");
    EXPECT_EQ(GetIniStringDefault("s", "empty", f.c_str(), "dflt"), "dflt");
    EXPECT_TRUE(ReadIniString("s", "name", out, f.c_str()));
    // Blanks around the equals sign and at the end of the line are not part of the value.
    EXPECT_EQ(out, "值");
    EXPECT_TRUE(ReadIniString("s", "long", out, f.c_str()));
    EXPECT_EQ(out.GetLength(), 300);
    EXPECT_EQ(ReadIniStringAnyLength("s", "long", "", f.c_str()).str(), longValue);
    // An absent key in an existing file yields the default and counts as success, unlike the empty
    // key above.
    EXPECT_TRUE(ReadIniString("s", "absent", out, f.c_str(), "dflt"));
    EXPECT_EQ(out, "dflt");

    out = "untouched";
    // With no file at all even the default is not stored in the output. Only GetIniStringDefault
    // still returns it, and neither read may create the file.
    EXPECT_FALSE(ReadIniString("s", "name", out, (m_dir + "missing.ini").c_str(), "dflt"));
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(GetIniStringDefault("s", "name", (m_dir + "missing.ini").c_str(), "dflt"), "dflt");
    EXPECT_FALSE(std::filesystem::exists(m_dir + "missing.ini"));
}

TEST_F(ProfileHelpersTest, WritesReturnTheRealResult) {
    const std::string f = m_dir + "w.ini";
    EXPECT_TRUE(WriteIniInt("s", "n", -42, f.c_str()));
    EXPECT_TRUE(WriteIniString("s", "t", "text", f.c_str()));
    // The first write creates the file and the section header. Keys follow in the order written,
    // and lines end in CR LF.
    EXPECT_EQ(ReadFileBytes(f), "[s]\r\nn=-42\r\nt=text\r\n");
    // A null value deletes the key but leaves its section header in place.
    EXPECT_TRUE(WriteIniString("s", "t", nullptr, f.c_str()));
    EXPECT_EQ(ReadFileBytes(f), "[s]\r\nn=-42\r\n");
    EXPECT_FALSE(WriteIniString("s", "k", "v", nullptr));
    EXPECT_FALSE(WriteIniString("s", "k", "v", (m_dir + "no\\folder\\w.ini").c_str()));
    EXPECT_FALSE(WriteIniInt("s", "k", 1, (m_dir + "no\\folder\\w.ini").c_str()));
}

TEST_F(ProfileHelpersTest, KeyNamesAndSectionValues) {
    const std::string f = File("k.ini", "[b]\nz=1\ny=\"q\"\nz=2\n[a]\nx=9\n");
    std::vector<CString> names{"stale"};
    // The old list content is replaced, not extended. Names come in file order and a repeated key
    // is listed each time it occurs.
    EXPECT_TRUE(GetIniKeyNames("B", names, f.c_str()));
    EXPECT_EQ(names, (std::vector<CString>{"z", "y", "z"}));
    // A null section asks for the section names instead of keys; GetIniSectionValues below follows
    // the same rule.
    EXPECT_TRUE(GetIniKeyNames(nullptr, names, f.c_str()));
    EXPECT_EQ(names, (std::vector<CString>{"b", "a"}));
    // Surrounding quotes are removed, so "q" in the file gives q.
    EXPECT_TRUE(GetIniSectionValues("b", names, f.c_str()));
    EXPECT_EQ(names, (std::vector<CString>{"1", "q", "1"}));  // duplicates read as the first
    EXPECT_TRUE(GetIniSectionValues(nullptr, names, f.c_str()));
    EXPECT_EQ(names, (std::vector<CString>{"b", "a"}));

    const std::string empty = File("empty.ini", "");
    names = {"stale"};
    // An empty file counts as failure, and the list is cleared all the same.
    EXPECT_FALSE(GetIniKeyNames("b", names, empty.c_str()));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(GetIniKeyNames("b", names, (m_dir + "none.ini").c_str()));
}

TEST(ParseIniTextTest, ListsAndFinds) {
    // Of the lines under [A] only "x = 1" is a key. Lines starting with ; # , or $ are skipped,
    // and so are those without an equals sign or without a name before it.
    const std::string text =
        "  \r\n[A]\r\nx = 1\r\n; y=commented\r\n# z=hashed\r\n,c=1\r\n$d=1\r\nnoequals\r\n= nokey\r\n"
        "[B]\r\ny=22\r\n[a]\r\nw=lower\r\n";
    std::vector<CString> names;
    EXPECT_TRUE(ParseIniText("A", nullptr, nullptr, &names, text.c_str(), static_cast<int>(text.size())));
    EXPECT_EQ(names, std::vector<CString>{"x"});
    EXPECT_TRUE(ParseIniText(nullptr, nullptr, nullptr, &names, text.c_str(), static_cast<int>(text.size())));
    EXPECT_EQ(names, (std::vector<CString>{"A", "B", "a"}));  // section names match case-sensitively
    CString value;
    EXPECT_TRUE(ParseIniText("B", "y", &value, nullptr, text.c_str(), static_cast<int>(text.size())));
    EXPECT_EQ(value, "22");
    // Key names are case-sensitive in this parser too, unlike in the file helpers above, and a
    // failed lookup clears the value.
    EXPECT_FALSE(ParseIniText("B", "Y", &value, nullptr, text.c_str(), static_cast<int>(text.size())));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(ParseIniText("C", nullptr, nullptr, &names, text.c_str(), static_cast<int>(text.size())));
    EXPECT_TRUE(names.empty());
    // Null text fails even with a length of 10, and so does a length of 0 with real text.
    EXPECT_FALSE(ParseIniText("A", nullptr, nullptr, &names, nullptr, 10));
    EXPECT_FALSE(ParseIniText("A", nullptr, nullptr, &names, text.c_str(), 0));
}

TEST(ParseIniTextTest, UnterminatedLastLineIsReadWhole) {
    // Callers pass the text length or one more for the zero: both read "22".
    const char text[] = "[B]\ny=22";
    // The text has 8 characters, so n is 8 and then 9. Dropping a last character on the assumption
    // that it is a line end or a zero would give "2" for the first length.
    for (int n : {static_cast<int>(sizeof text) - 1, static_cast<int>(sizeof text)}) {
        CString value;
        EXPECT_TRUE(ParseIniText("B", "y", &value, nullptr, text, n)) << n;
        EXPECT_EQ(value, "22") << n;
    }
    // A zero inside the length ends the text there.
    const char withZero[] = "[B]\ny=22\0[C]\nq=1";
    std::vector<CString> names;
    EXPECT_TRUE(ParseIniText(nullptr, nullptr, nullptr, &names, withZero, static_cast<int>(sizeof withZero)));
    EXPECT_EQ(names, std::vector<CString>{"B"});
}

TEST_F(ProfileHelpersTest, HelpTexts) {
    const std::string f = File("HelpID.cfg", "[corvelstar-100]\r\n\r\nFirst help\r\nline two\r\n[corvelstar-200]\r\n");
    // The blank line after the header is dropped, and the text runs to the next header with its
    // line ends kept.
    EXPECT_EQ(GetHelpText(f.c_str(), "[corvelstar-100]"), "First help\r\nline two\r\n");
    EXPECT_EQ(GetHelpText(f.c_str(), "[corvelstar-200]"), "这是什么?");  // an entry without text

    const std::string before = ReadFileBytes(f);
    // An unknown id returns the fallback text and adds an empty entry to the file. The second
    // lookup finds that entry, so the file must not grow again.
    EXPECT_EQ(GetHelpText(f.c_str(), "[corvelstar-300]"), "这是什么?");
    EXPECT_EQ(ReadFileBytes(f), before + "\r\n[corvelstar-300]\r\n");
    EXPECT_EQ(GetHelpText(f.c_str(), "[corvelstar-300]"), "这是什么?");
    EXPECT_EQ(ReadFileBytes(f), before + "\r\n[corvelstar-300]\r\n");  // appended once

    // Only an existing file gets the new entry; a missing one is not created.
    EXPECT_EQ(GetHelpText((m_dir + "none.cfg").c_str(), "[x-1]"), "这是什么?");
    EXPECT_FALSE(std::filesystem::exists(m_dir + "none.cfg"));
    EXPECT_EQ(GetHelpText(f.c_str(), ""), "这是什么?");
}

TEST(ProfileNumberTest, ParseClampedIntReadsLeadingDigitsWithinInt) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"12abc", 12},         {" -7", -7},           {"abc", 0},
        {"", 0},               {nullptr, 0},          {"2147483647", INT_MAX},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    // The message swaps in a word for the null case because streaming a null char pointer is
    // undefined. Parsing skips the leading blank, stops at the first character that is not a digit
    // and limits large values to the int range.
    for (const Case& c : cases) EXPECT_EQ(ParseClampedInt(c.text), c.expected) << (c.text ? c.text : "null");
}

// Missing parts count as 0, a fourth part is ignored, and each part is cut to a byte: 300 - 256 =
// 44. Empty or null text returns the default passed in, here 0x123456.
TEST(ProfileColourTest, ParseRGBText) {
    struct Case {
        const char* text;
        COLORREF expected;
    } cases[] = {
        {"255,128", RGB(255, 128, 0)},
        {"300,0,0", RGB(44, 0, 0)},
        {"219,30,30", RGB(219, 30, 30)},
        {"", 0x123456},
        {nullptr, 0x123456},
        {"1,2,3,4", RGB(1, 2, 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRGBText(c.text, 0x123456), c.expected) << (c.text ? c.text : "null");
}

TEST(ProfileColourTest, MarketHexList) {
    EXPECT_TRUE(IsMarketInHexList({"1200", "1101"}, 0x1101));
    // 0x11101 & 0xFFFF is 0x1101, so a longer entry can match.
    EXPECT_TRUE(IsMarketInHexList({"11101"}, 0x1101));  // cut to 16 bits
    EXPECT_FALSE(IsMarketInHexList({"1100", "zz"}, 0x1101));
    EXPECT_FALSE(IsMarketInHexList({}, 0x1101));
}

TEST(ProfileColourTest, AdvanceFileFollowsTheProgramFolder) {
    const std::string dir = testsupport::MakeScratchDir("advance");
    SetProgramFolder(dir.c_str());
    EXPECT_EQ(GetAdvanceFileCfgPath(), (path::FromNativeToSystem(dir) + "Setting\\AdvanceFile.cfg").c_str());
    // Drops the cached folders so that later tests do not work with this scratch folder.
    ResetDirectoryCachesForTesting();
}

}  // namespace
