#include "data/InitialsTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "tests/support/TestSupport.h"

namespace {

// Fixture table: 中 Z, 国 G, 银 Y, 行 H or X (two readings), 长 C or Z,
// 发 F.
class InitialsTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string home = testsupport::MakeScratchDir("pyjc");
        SetProgramFolder(home.c_str());
        testsupport::WriteFileBytes(home + "Setting/pyjc.dat",
                                    "[C]\r\nC=长,车\r\n[F]\r\nF=发\r\n[G]\r\nG=国\r\n[H]\r\nH=行\r\n"
                                    "[X]\r\nX=行\r\n[Y]\r\nY=银\r\n[Z]\r\nZ=中,长\r\n");
        LoadInitialsTable();
    }
    void TearDown() override { ClearInitialsTable(); }

    // The name in a 16-byte field, as stock records hold it.
    static std::string Abbreviate(const char* name, int32_t length = 16) {
        char field[16] = {};
        std::memcpy(field, name, std::min(std::strlen(name), sizeof(field)));
        char out[16];
        std::memset(out, 0x7F, sizeof(out));
        MakeNameAbbreviation(field, out, length);
        return std::string(out, 16);
    }
    static std::string Groups(const char* g1, const char* g2 = "", const char* g3 = "", const char* g4 = "") {
        std::string out(16, '\0');
        for (int g = 0; g < 4; ++g) {
            const char* text = g == 0 ? g1 : g == 1 ? g2 : g == 2 ? g3 : g4;
            std::memcpy(out.data() + 4 * g, text, std::strlen(text));
        }
        return out;
    }
};

TEST_F(InitialsTableTest, LoaderMergesLettersOfSeveralSections) {
    EXPECT_EQ(7u, GetInitialsTable().Size());
    EXPECT_EQ("C,Z", GetInitialsTable().Lookup("长"));
    EXPECT_EQ("H,X", GetInitialsTable().Lookup("行"));
    EXPECT_EQ("", GetInitialsTable().Lookup("A"));

    // A missing file leaves the table empty.
    SetProgramFolder(testsupport::MakeScratchDir("nopyjc").c_str());
    LoadInitialsTable();
    EXPECT_EQ(0u, GetInitialsTable().Size());
}

TEST_F(InitialsTableTest, NameAbbreviations) {
    struct Case {
        const char* what;
        const char* name;
        std::string expected;
    } cases[] = {
        {"single readings", "中国银发", Groups("ZGYF")},
        {"one multi-reading character", "中长", Groups("ZC", "ZZ")},
        {"two multi-reading characters", "银行长", Groups("YHC", "YXZ", "YHZ", "YXC")},
        {"only the first four count", "中国银发长行", Groups("ZGYF")},
        {"latin letters and digits add nothing", "A中1国 ", Groups("ZG")},
        {"lead byte before a low byte stands alone", "\xD6" "A中", Groups("Z")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Abbreviate(c.name)) << c.what;
}

TEST_F(InitialsTableTest, LengthLimitsScanAndClearing) {
    // Only the first 2 bytes are scanned.
    EXPECT_EQ(Groups("Z"), Abbreviate("中国", 2));
    // A lead byte at the end of the scanned range is not joined to the next byte.
    EXPECT_EQ(Groups("Z"), Abbreviate("中国", 3));
    // The high half gives the number of bytes cleared first.
    char out[16];
    std::memset(out, 'x', sizeof(out));
    MakeNameAbbreviation("中", out, (4 << 16) | 2);
    EXPECT_EQ(std::string("Z\0\0\0xxxxxxxxxxxx", 16), std::string(out, 16));

    const char* name = "中A";
    int position = 0;
    auto first = NextNameCharInitials(name, position, 3);
    EXPECT_EQ(std::vector<std::string>{"Z"}, first);
    EXPECT_EQ(2, position);
    EXPECT_TRUE(NextNameCharInitials(name, position, 3).empty());
    EXPECT_EQ(3, position);
}

}  // namespace
