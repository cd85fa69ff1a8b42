/*
 * Checks the Windows-style profile functions on INI files, byte for byte. Tests write raw bytes to
 * a file in a scratch folder, read or change it through the profile functions, and compare the
 * return values and the bytes left on disk. Behind those functions lies a cache, so some tests
 * change the file from outside or clear the cache to prove that answers still match the file. The
 * last test works on IniDocument and StripQuotes directly, in memory.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::MakeScratchDir;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Reads one value as a string. The default "DEF" occurs in none of the test files, so a missing
// key can be told from one that is present but empty.
std::string Read(const char* section, const char* key, const std::string& file, const char* def = "DEF") {
    return GetPrivateProfileCString(section, key, def, file.c_str()).str();
}

// A file as people and older versions of the program leave them.
const char kMessy[] =
    "; settings\r\n"
    "[Main]\r\n"
    "  Name = first value  \r\n"
    "name=second\r\n"
    "Empty=\r\n"
    "Quoted=\" padded \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "NoEquals\r\n"
    ";Hidden=1\r\n"
    "\r\n"
    "[ 选项 ]\r\n"
    "自动启动预警=1\r\n"
    "[main]\r\n"
    "Later=only here\r\n"
    "[Last]\r\n"
    "tail=no newline";

TEST(IniFileTest, ReadsAsWindowsDoes) {
    const std::string dir = MakeScratchDir("ini-read");
    const std::string f = dir + "messy.ini";
    WriteFileBytes(f, kMessy);
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"Main", "Name", "first value"},       // blanks trimmed, first of duplicates wins
        {"MAIN", "NAME", "first value"},       // names without regard to case
        {"Main", "Empty", ""},                 // present but empty: not the default
        {"Main", "Quoted", " padded "},        // matching quotes removed
        {"Main", "Single", "x"},
        {"Main", "Half", "\"open"},            // unmatched quote kept
        {"Main", "NoEquals", "DEF"},           // a key without '=' reads as absent
        {"Main", "Hidden", "DEF"},             // comment line
        {"Main", "Later", "DEF"},              // a second section of that name is not read
        {"选项", "自动启动预警", "1"},         // GBK names, blanks inside brackets trimmed
        {"Last", "tail", "no newline"},
        {"Nope", "tail", "DEF"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.section, c.key, f), c.expected) << c.section << "/" << c.key;

    // The list comes from the first [Main] alone and shows duplicates in their own spelling. The
    // comment line, the line without "=" and the second section's key are absent.
    EXPECT_EQ(GetProfileKeyNames("main", f.c_str()),
              (std::vector<CString>{"Name", "name", "Empty", "Quoted", "Single", "Half"}));
    // The section list, unlike lookups, does show the second section of the same name.
    EXPECT_EQ(GetProfileSectionNames(f.c_str()), (std::vector<CString>{"Main", "选项", "main", "Last"}));
    EXPECT_EQ(GetPrivateProfileInt("选项", "自动启动预警", 7, f.c_str()), 1u);
}

TEST(IniFileTest, EmptyAndMissingFilesReadAsEmpty) {
    const std::string dir = MakeScratchDir("ini-empty");
    WriteFileBytes(dir + "empty.ini", "");
    for (const std::string& f : {dir + "empty.ini", dir + "missing.ini"}) {
        EXPECT_EQ(Read("a", "b", f, "dflt  "), "dflt");  // trailing blanks of the default dropped
        EXPECT_TRUE(GetProfileSectionNames(f.c_str()).empty());
        // Filled beforehand, so the zeros checked below prove that the call wrote both terminators
        // of an empty list.
        char buf[8] = {'x', 'x', 'x'};
        EXPECT_EQ(GetPrivateProfileSectionNames(buf, sizeof buf, f.c_str()), 0u);
        EXPECT_EQ(buf[0], '\0');
        EXPECT_EQ(buf[1], '\0');
    }
    // Reading must not create the file.
    EXPECT_FALSE(std::filesystem::exists(dir + "missing.ini"));
}

TEST(IniFileTest, IntegersAndBufferLimits) {
    const std::string dir = MakeScratchDir("ini-int");
    const std::string f = dir + "n.ini";
    WriteFileBytes(f, "[n]\nneg=-5\nmin=-2147483648\nmixed=102abc\nblank=\ntext=abc\nlong=0123456789\n[m]\nk1=1\nk2=2\n");
    // Reading a number stops at the first character that is no digit, so "102abc" gives 102 and
    // "abc" gives 0. An empty value counts as missing and gives the default 77, and negative
    // numbers come back wrapped to unsigned.
    struct Case {
        const char* key;
        UINT expected;
    } ints[] = {{"neg", static_cast<UINT>(-5)}, {"min", 0x80000000u}, {"mixed", 102u},
                {"blank", 77u},                  {"text", 0u},         {"missing", 77u}};
    for (const Case& c : ints) EXPECT_EQ(GetPrivateProfileInt("n", c.key, 77, f.c_str()), c.expected) << c.key;

    char buf[16];
    // Four characters and the terminating zero fill the 5 bytes; the returned count leaves the
    // zero out.
    EXPECT_EQ(GetPrivateProfileString("n", "long", "", buf, 5, f.c_str()), 4u);  // size - 1
    EXPECT_STREQ(buf, "0123");
    EXPECT_EQ(GetPrivateProfileString("n", "long", "", buf, 16, f.c_str()), 10u);
    // A list that fits: each name ends with a zero and one more closes it.
    EXPECT_EQ(GetPrivateProfileString("m", nullptr, "", buf, 16, f.c_str()), 6u);
    // The count of 6 covers both names with their zeros, but not the seventh byte, which closes
    // the list.
    EXPECT_EQ(std::string(buf, 7), std::string("k1\0k2\0\0", 7));
    // A list that does not: the last name is cut, two zeros, size - 2.
    EXPECT_EQ(GetPrivateProfileString("m", nullptr, "", buf, 6, f.c_str()), 4u);
    // Six bytes less two closing zeros leave room for 4: "k1", its zero and the "k" of the second
    // name.
    EXPECT_EQ(std::string(buf, 6), std::string("k1\0k\0\0", 6));
    EXPECT_EQ(GetPrivateProfileSectionNames(buf, 16, f.c_str()), 4u);
    // A section-name list that exactly fills the buffer counts as cut.
    EXPECT_EQ(GetPrivateProfileSectionNames(buf, 5, f.c_str()), 3u);
    // All five bytes are right, yet the count is 3 and not 4, so a caller who takes size - 2 as
    // "cut" will retry with a larger buffer.
    EXPECT_EQ(std::string(buf, 5), std::string("n\0m\0\0", 5));
    // A null section name asks for the list of sections and follows the same rule.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buf, 5, f.c_str()), 3u);
    // One spare byte is enough for the list to count as complete.
    EXPECT_EQ(GetPrivateProfileSectionNames(buf, 6, f.c_str()), 4u);
    EXPECT_EQ(GetPrivateProfileSection("m", buf, 16, f.c_str()), 10u);
    EXPECT_EQ(std::string(buf, 11), std::string("k1=1\0k2=2\0\0", 11));
}

TEST(IniFileTest, LinesWithoutEqualsAreNotKeys) {
    const std::string dir = MakeScratchDir("ini-bare");
    const std::string f = dir + "bare.ini";
    WriteFileBytes(f, "[s]\r\nname1=a\r\nname3\r\nname2=b\r\n");
    EXPECT_EQ(GetProfileKeyNames("s", f.c_str()), (std::vector<CString>{"name1", "name2"}));
    char buf[64];
    // Two names of five letters with a zero each make 12; name3 is left out because it has no "=".
    EXPECT_EQ(GetPrivateProfileString("s", nullptr, "", buf, sizeof buf, f.c_str()), 12u);
    EXPECT_EQ(std::string(buf, 13), std::string("name1\0name2\0\0", 13));
    EXPECT_EQ(GetProfileSectionPairs("s", f.c_str()).size(), 2u);
    // The whole-section read and the file keep the line.
    EXPECT_EQ(GetPrivateProfileSection("s", buf, sizeof buf, f.c_str()), 22u);
    EXPECT_EQ(std::string(buf, 23), std::string("name1=a\0name3\0name2=b\0\0", 23));
    ASSERT_TRUE(WritePrivateProfileString("s", "name4", "d", f.c_str()));
    // The new key goes after the last line of the section, and the bare line stays where it was.
    EXPECT_EQ(ReadFileBytes(f), "[s]\r\nname1=a\r\nname3\r\nname2=b\r\nname4=d\r\n");
}

TEST(IniFileTest, LineBreaksInNamesAndValuesAreRefused) {
    const std::string dir = MakeScratchDir("ini-breaks");
    const std::string f = dir + "b.ini";
    const std::string before = "[s]\r\nk=1\r\n";
    WriteFileBytes(f, before);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"s", "k", "x\r\n[t]\r\nk2=y"},  // a value that would forge a section
        {"s", "k", "x\ny"},
        {"s", "k", "x\r"},
        {"s", "k\nz", "v"},
        {"s\r\n[u]", "k", "v"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, f.c_str())) << c.value;
        // Checking the bytes and then reading through the functions shows that a refused write
        // left neither the file nor the cached copy changed.
        EXPECT_EQ(ReadFileBytes(f), before);
        EXPECT_EQ(Read("s", "k", f), "1");
        EXPECT_EQ(GetProfileSectionNames(f.c_str()), (std::vector<CString>{"s"}));
    }
    // The lines are separated by zeros and the literal's own final zero closes the list. One bad
    // line refuses the whole block, so the good "a=1" is not written either.
    EXPECT_FALSE(WritePrivateProfileSection("s", "a=1\0b=2\nc=3\0", f.c_str()));
    EXPECT_FALSE(WritePrivateProfileSection("s\n", "a=1\0", f.c_str()));
    EXPECT_EQ(ReadFileBytes(f), before);
    // What the cache answers after a write is what the file says.
    ASSERT_TRUE(WritePrivateProfileString("s", "q", "\"quoted\"", f.c_str()));
    // Reading strips the quotes that were written. If the cache kept the value as passed in, this
    // answer would differ from the one after ClearCache.
    const std::string cached = Read("s", "q", f);
    ini::ClearCache();
    EXPECT_EQ(Read("s", "q", f), cached);
}

TEST(IniFileTest, WritesKeepTheRestOfTheFile) {
    const std::string dir = MakeScratchDir("ini-write");
    const std::string f = dir + "w.ini";
    WriteFileBytes(f,
                   "; keep me\r\n[A]\r\nx = 1 ; not a comment\r\n;c=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n\r\n[A]\r\nx=dup\r\n");
    // The text after the semicolon belongs to the value and goes with it. The "x" in the second
    // [A] stays, since lookups never reach it.
    ASSERT_TRUE(WritePrivateProfileString("a", "X", "10", f.c_str()));   // in place, key spelling kept
    ASSERT_TRUE(WritePrivateProfileString("A", "new", "n", f.c_str()));  // after the section's last key
    // A null value deletes the key's line but leaves the section header, even when the section is
    // then empty.
    ASSERT_TRUE(WritePrivateProfileString("B", "z", nullptr, f.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("C", "c", "新", f.c_str()));   // new section at the end
    EXPECT_EQ(ReadFileBytes(f),
              "; keep me\r\n[A]\r\nx=10\r\n;c=1\r\ny=2\r\nnew=n\r\n\r\n[B]\r\n\r\n[A]\r\nx=dup\r\n[C]\r\nc=新\r\n");
    // Deleting a section removes every section of that name with its lines.
    ASSERT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, f.c_str()));
    // The comment and blank line inside [A] went with it, while the comment ahead of the first
    // section belongs to none and stays.
    EXPECT_EQ(ReadFileBytes(f), "; keep me\r\n[B]\r\n\r\n[C]\r\nc=新\r\n");
    // Deleting what is not there changes nothing and succeeds.
    EXPECT_TRUE(WritePrivateProfileString("Q", "q", nullptr, f.c_str()));
    EXPECT_EQ(Read("C", "c", f), "新");
}

TEST(IniFileTest, UnixLineEndsAndMissingFinalNewline) {
    const std::string dir = MakeScratchDir("ini-lf");
    const std::string f = dir + "lf.ini";
    WriteFileBytes(f, "[s]\nk=v");
    ASSERT_TRUE(WritePrivateProfileString("s", "k2", "v2", f.c_str()));
    // New lines follow the file's own line ends, and the last line is closed first; otherwise the
    // new key would run on into "k=v".
    EXPECT_EQ(ReadFileBytes(f), "[s]\nk=v\nk2=v2\n");
}

TEST(IniFileTest, MissingFileIsCreatedOnFirstWriteAndWritesReportFailure) {
    const std::string dir = MakeScratchDir("ini-create");
    const std::string f = dir + "new.ini";
    EXPECT_TRUE(WritePrivateProfileString("s", nullptr, nullptr, f.c_str()));
    EXPECT_FALSE(std::filesystem::exists(f));  // a delete never creates the file
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", f.c_str()));
    // A file with no line ends to follow gets CR LF.
    EXPECT_EQ(ReadFileBytes(f), "[s]\r\nk=v\r\n");
    // The folder is missing and is not created, so the write reports failure to the caller.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", (dir + "no\\such\\folder.ini").c_str()));
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", nullptr));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", f.c_str()));
}

TEST(IniFileTest, ValuesOfAnyLength) {
    const std::string dir = MakeScratchDir("ini-long");
    const std::string f = dir + "l.ini";
    // Far longer than a fixed buffer would be likely to hold, so a cut on either the write or the
    // read would show.
    const std::string big(200000, 'v');
    ASSERT_TRUE(WritePrivateProfileString("s", "big", big.c_str(), f.c_str()));
    EXPECT_EQ(Read("s", "big", f), big);
}

TEST(IniFileTest, ReplacingASection) {
    const std::string dir = MakeScratchDir("ini-section");
    const std::string f = dir + "s.ini";
    WriteFileBytes(f, "[a]\nold=1\n;note\n\n[b]\nk=v\n");
    ASSERT_TRUE(WritePrivateProfileSection("A", "n1=1\0n2=2\0", f.c_str()));
    // The old key and the note are gone, but the header keeps its spelling and the blank line
    // before [b] survives.
    EXPECT_EQ(ReadFileBytes(f), "[a]\nn1=1\nn2=2\n\n[b]\nk=v\n");
    ASSERT_TRUE(WritePrivateProfileSection("c", "z=9\0", f.c_str()));
    EXPECT_EQ(Read("c", "z", f), "9");
}

TEST(IniFileTest, ChangesByOthersAreSeen) {
    const std::string dir = MakeScratchDir("ini-cache");
    const std::string f = dir + "c.ini";
    WriteFileBytes(f, "[s]\nk=1\n");
    EXPECT_EQ(Read("s", "k", f), "1");
    // Same size, later modification time.
    WriteFileBytes(f, "[s]\nk=2\n");
    // Contents of equal size written in quick succession may carry the same time stamp, so it is
    // moved forward to make the change visible to the cache.
    std::filesystem::last_write_time(f, std::filesystem::last_write_time(f) + std::chrono::seconds(5));
    EXPECT_EQ(Read("s", "k", f), "2");
    WriteFileBytes(f, "[s]\nk=three\n");
    // Here the size differs as well, so no help with the time stamp is needed.
    EXPECT_EQ(Read("s", "k", f), "three");
    std::filesystem::remove(f);
    // Once the file is gone the default must come back, not the last cached value.
    EXPECT_EQ(Read("s", "k", f), "DEF");
}

TEST(IniFileTest, ConcurrentWritersLoseNothing) {
    const std::string dir = MakeScratchDir("ini-threads");
    const std::string f = dir + "t.ini";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                // Keys are distinct per thread and round, 4 x 25 = 100. If two writers started
                // from the same old contents, the later one would drop the other's key and the
                // count below would fall short.
                WritePrivateProfileString("s", key.c_str(), "v", f.c_str());
                Read("s", key.c_str(), f);
            }
        });
    // The count is meaningful only after the last writer has finished.
    for (auto& th : threads) th.join();
    EXPECT_EQ(GetProfileKeyNames("s", f.c_str()).size(), 100u);
}

TEST(IniFileTest, DocumentParseSerializeRoundTrip) {
    // The added tail mixes CR LF, a bare LF and a bare CR, which must come back unchanged rather
    // than be made uniform.
    const std::string text = std::string(kMessy) + "\r\n\n\r";
    EXPECT_EQ(ini::IniDocument::Parse(text).Serialize(), text);
    EXPECT_EQ(ini::StripQuotes("\"\""), "");
    // A single quote mark is not a pair, so it stays; of doubled quotes, one layer is removed.
    EXPECT_EQ(ini::StripQuotes("\""), "\"");
    EXPECT_EQ(ini::StripQuotes("''x''"), "'x'");
}

}  // namespace
