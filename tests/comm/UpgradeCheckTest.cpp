/*
 * Checks how two version texts are ordered and how a settings folder is judged against the
 * server's list in clientversion.ini. Modules are compared with the records passed in; data files
 * take their version from themselves, then from the profile, then from a default. The fixture's
 * Check passes its current fields on, so a test rewrites files or moves the settings folder and
 * simply calls it again.
 */
#include "comm/UpgradeCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Path.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(VersionIsOlderTest, PiecesCompareAsNumbersAndCountsDecide) {
    const struct {
        const char* local;
        const char* server;
        bool older;
    } cases[] = {
        {"4.00.03.20", "4.00.03.21", true},
        {"4.00.03.21", "4.00.03.20", false},
        {"4.00.03.20", "4.00.03.20", false},
        {"4.00.03.20", "4.0.3.21", true},     // joined digits would read 40321 < 4000320
        {"4.0.3.21", "4.00.03.20", false},
        {"8.00.03.20", "10.00.00.00", true},  // a text comparison puts 8 after 1
        {"10.00.00.00", "8.00.03.20", false},
        {"4.00.03.20", "4.00.03", true},      // different piece counts always upgrade
        {"4.00.03", "4.00.03.20", true},
        {"99999999999999999999.1", "99999999999999999999.2", true},  // beyond 64 bits
    };
    for (const auto& c : cases) EXPECT_EQ(VersionIsOlder(c.local, c.server), c.older) << c.local << " vs " << c.server;
}

class UpgradeCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path ends in a separator, since file names are appended to it directly.
        folder = testsupport::MakeScratchDir("upgrade");
        setting = path::FromNative(folder).c_str();
        profile = setting + "Corvel.ini";
    }
    // Each call replaces the whole list, so entries from an earlier call are gone.
    void ServerList(const std::string& lines) {
        testsupport::WriteFileBytes(folder + "clientversion.ini", "[version]\r\n" + lines);
    }
    UpgradeNeed Check() { return CheckClientVersions(setting, modules, profile); }

    std::string folder;
    CString setting;
    CString profile;
    std::vector<ModuleVersionRecord> modules{{"corvelstar.exe", "E018.00.03.20"}, {"Comp.dll", "E014.00.03.20"}};
};

TEST_F(UpgradeCheckTest, WithoutAServerListNothingIsDecided) {
    EXPECT_EQ(Check(), UpgradeNeed::NoServerList);
    // A list with no entries counts the same as a missing file.
    ServerList("");
    EXPECT_EQ(Check(), UpgradeNeed::NoServerList);
}

TEST_F(UpgradeCheckTest, ModulesAreComparedWithTheirRecords) {
    ServerList("Communication.ini=9.99.99.99\r\n");
    EXPECT_EQ(Check(), UpgradeNeed::UpToDate);
    // Names match without regard to case or surrounding blanks, and equal versions need nothing.
    ServerList("Communication.ini=9.99.99.99\r\n comp.DLL =4.00.03.20\r\nCorvelStar.exe=8.00.03.20\r\n");
    EXPECT_EQ(Check(), UpgradeNeed::UpToDate);
    ServerList("Comp.dll=4.00.03.21\r\n");
    EXPECT_EQ(Check(), UpgradeNeed::Needed);
    ServerList("Comp.dll=4.0.3.21\r\n");
    EXPECT_EQ(Check(), UpgradeNeed::Needed);
    ServerList("Zip.dll=1.00.00.00\r\n");  // a module the folder lacks
    EXPECT_EQ(Check(), UpgradeNeed::Needed);
}

TEST_F(UpgradeCheckTest, DataFilesNameTheirOwnVersionThenTheProfilesThenTheDefault) {
    ServerList("Market.cfg=4.00.00.00\r\n");
    EXPECT_EQ(Check(), UpgradeNeed::UpToDate);  // no version anywhere: 4.00.00.00
    ServerList("Market.cfg=4.00.00.01\r\n");
    EXPECT_EQ(Check(), UpgradeNeed::Needed);
    testsupport::WriteFileBytes(folder + "Corvel.ini", "[站点公共信息]\r\nMarket.cfg=4.00.00.01\r\n");
    EXPECT_EQ(Check(), UpgradeNeed::UpToDate);
    testsupport::WriteFileBytes(folder + "Market.cfg", "[站点公共信息]\r\n当前版本号=4.00.00.00\r\n");
    EXPECT_EQ(Check(), UpgradeNeed::Needed);  // the file's own version comes first
}

TEST_F(UpgradeCheckTest, ADataFileNameThatLeavesTheSettingsFolderIsNotRead) {
    // The settings folder one level down; a file beside it claims to be new.
    const std::string inner = folder + "Setting/";
    std::filesystem::create_directories(inner);
    // Only the settings folder moves; the profile path set in SetUp stays.
    setting = path::FromNative(inner).c_str();
    // Were this file read, its version would equal the listed one and the result would be
    // UpToDate, so Needed proves that it was not. Both kinds of slash are tried.
    testsupport::WriteFileBytes(folder + "Outside.cfg", "[站点公共信息]\r\n当前版本号=4.00.00.01\r\n");
    for (const char* name : {"../Outside.cfg", "..\\Outside.cfg"}) {
        testsupport::WriteFileBytes(inner + "clientversion.ini",
                                    std::string("[version]\r\n") + name + "=4.00.00.01\r\n");
        EXPECT_EQ(Check(), UpgradeNeed::Needed) << name;  // the default 4.00.00.00, not the outside file's
    }
}

}  // namespace
