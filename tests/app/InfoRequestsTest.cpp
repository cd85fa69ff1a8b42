/*
 * Checks the request packets for information trees, single files and configuration files, and the
 * lookups behind them. Each test writes the INI files it needs into a scratch folder; provider,
 * market name and key then lead to a path template, which is filled in and placed in the packet at
 * fixed positions. An empty packet means that nothing is to be asked. Program folder, main profile
 * path and current provider are shared by the whole process, so the fixture sets them before each
 * test and resets them afterwards.
 */
#include "app/InfoRequests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/DirectoryTable.h"
#include "app/InfoTreeCompany.h"
#include "app/MainProfile.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

namespace {

class InfoRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = testsupport::MakeScratchDir("inforequests");
        // The order matters: cached directories are dropped before the new program folder is set,
        // and GetDirectory can name the profile inside the scratch folder only after that.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(m_home.c_str());
        SetMainProfilePath((GetDirectory(DIR_SETTING) + "CorvelStar.ini").GetString());
        SetCurrentInfoProvider("", false);
    }
    void TearDown() override {
        SetCurrentInfoProvider("", false);
        SetMainProfilePath("CorvelStar.ini");
        ResetDirectoryCachesForTesting();
    }
    std::string m_home;
};

TEST_F(InfoRequestsTest, MarketNamesByProvider) {
    // The same market has different names by provider: 0x1204 is a fund market for one and plain
    // 深证 for the other. An unlisted market gives 未知.
    EXPECT_EQ("上证基金", GetInfoMarketName(0x1204, "巨潮资讯"));
    EXPECT_EQ("深证", GetInfoMarketName(0x1204, "其他"));
    EXPECT_EQ("上证权证", GetInfoMarketName(0x110A, "巨潮资讯"));
    EXPECT_EQ("港股", GetInfoMarketName(0x2101));
    EXPECT_EQ("未知", GetInfoMarketName(0x7000));
}

TEST_F(InfoRequestsTest, TreeRequestsResolveTheirPathOrGiveNothing) {
    EXPECT_TRUE(GetCurrentInfoProvider().IsEmpty());  // no infopath.ini
    testsupport::WriteFileBytes(m_home + "Setting/infopath.ini", "[甲]\r\n深证F10资讯路径=F10/$jys/$code/%s.HTM\r\n");
    // The empty answer given before the file existed is not remembered; the next call finds the
    // new section.
    EXPECT_EQ("甲", GetCurrentInfoProvider());
    StockCode code{};
    code.m_wMarket = 0x1201;
    // Copies six characters without a terminator; the field around them was zeroed by the
    // initialiser.
    std::memcpy(code.m_szCode, "000001", 6);
    const std::vector<BYTE> packet = MakeInfoTreeRequest(&code, 9, 0x0501, "%sF10资讯路径", 77, nullptr, "", "",
                                                         "infopath.ini");
    ASSERT_EQ(static_cast<size_t>(kInfoTreeRequestSize), packet.size());
    EXPECT_EQ(9, packet[2]);
    EXPECT_EQ(1, packet[3] >> 2);
    // Market 0x1201 turns the key into 深证F10资讯路径. In its template $jys becomes sznse, $code and %s
    // become 000001, and the result is in lower case.
    EXPECT_EQ("f10/sznse/000001/000001.htm", std::string(reinterpret_cast<const char*>(packet.data() + 228)));
    // The path fields travel along at 36, joined by semicolons; the empty key is sent as a single
    // blank.
    EXPECT_EQ("%sF10资讯路径;甲; ;infopath.ini", std::string(reinterpret_cast<const char*>(packet.data() + 36)));

    // A key the file lacks is left in it, empty, and nothing is asked.
    code.m_wMarket = 0x1101;
    EXPECT_TRUE(MakeInfoTreeRequest(&code, 9, 0x0501, "%sF10资讯路径", 0, nullptr, "", "", "infopath.ini").empty());
    // The default "?" tells the two cases apart: an empty result means that the key now exists
    // without a value, a missing key would give "?".
    EXPECT_EQ(1u, GetPrivateProfileCString("甲", "上证F10资讯路径", "?", GetDirectory(DIR_SETTING) + "infopath.ini")
                      .IsEmpty());
    EXPECT_TRUE(MakeInfoTreeRequest(&code, 0, 0x0505, "", 0, nullptr, "", "", "").empty());
    EXPECT_TRUE(MakeInfoTreeRequest(&code, 0, 0x0600, "", 0, nullptr, "", "", "").empty());
    EXPECT_TRUE(MakeInfoTreeRequest(nullptr, 0, 0x0504, "a.txt", 0, nullptr, "", "", "").empty());
}

// Nothing chosen yet: the first provider of infopath.ini is taken, and the
// main profile is not written for it.
TEST_F(InfoRequestsTest, TheFirstListedProviderIsTakenWithoutBeingStored) {
    testsupport::WriteFileBytes(m_home + "Setting/infopath.ini", "[甲]\r\na=1\r\n[乙]\r\na=2\r\n");
    EXPECT_EQ("甲", GetCurrentInfoProvider());
    EXPECT_FALSE(files::Exists(GetMainProfilePath().view()));
}

TEST_F(InfoRequestsTest, ItemRequestsCarryTheItemsTextAndPath) {
    testsupport::WriteFileBytes(m_home + "Setting/infopath.ini", "[甲]\r\n上证特色资讯路径=x;News/$jys/%s;html\r\n");
    StockCode code{};
    code.m_wMarket = 0x1101;
    std::memcpy(code.m_szCode, "600000", 6);
    std::vector<BYTE> item(256, 0);
    const std::string title = "公告", file = "2024\\0101\\n1.txt";
    // The item record has its title at 11, its file at 75, offset and length at 155 and 159, and
    // the server type at 254.
    std::memcpy(item.data() + 11, title.data(), title.size());
    std::memcpy(item.data() + 75, file.data(), file.size());
    const int32_t offset = 100, length = 50;
    const uint16_t server = 264;
    std::memcpy(item.data() + 155, &offset, 4);
    std::memcpy(item.data() + 159, &length, 4);
    std::memcpy(item.data() + 254, &server, 2);
    // Reads up to the first zero byte, so it relies on the packet having one behind each text.
    auto text = [](const std::vector<BYTE>& p, size_t at) { return std::string(reinterpret_cast<const char*>(p.data() + at)); };
    auto i32 = [](const std::vector<BYTE>& p, size_t at) {
        int32_t v;
        std::memcpy(&v, p.data() + at, 4);
        return v;
    };

    // With an INI file the template takes the name part of the item's file.
    const std::vector<BYTE> named =
        MakeInfoTreeRequest(&code, 3, 0x0503, "%s特色资讯路径", 5, item.data(), "", "", "infopath.ini");
    ASSERT_EQ(static_cast<size_t>(kInfoTreeRequestSize), named.size());
    // The second field of the INI value is the template. $jys becomes shase for market 0x1101, and
    // %s takes n1.txt, the part of the item's file after the last backslash.
    EXPECT_EQ("news/shase/n1.txt", text(named, 228));
    EXPECT_EQ(title, text(named, 164));
    EXPECT_EQ("%s特色资讯路径;甲; ;infopath.ini", text(named, 36));
    EXPECT_EQ(0, std::memcmp(named.data() + 8, &code, 8));
    // The packet carries start and end, not start and length: 100 and 100 + 50 = 150.
    EXPECT_EQ(std::make_pair(100, 150), std::make_pair(i32(named, 24), i32(named, 28)));
    EXPECT_EQ(1, named[3] >> 2);

    // The live commentary without an INI file: the whole file name, asked of
    // the item's own server.
    const std::vector<BYTE> live = MakeInfoTreeRequest(nullptr, 3, 0x0507, "", 5, item.data(), "实时解盘", "k", "");
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(file, text(live, 228));
    EXPECT_EQ(2, live[3] >> 2);  // server type 264 is class 2
    // The same item under another provider is asked of class 1, so the item's server type counts
    // only with the live commentary here.
    const std::vector<BYTE> other = MakeInfoTreeRequest(nullptr, 3, 0x0507, "", 5, item.data(), "乙", "k", "");
    EXPECT_EQ(1, other[3] >> 2);

    // A key with a single field resolves nothing.
    testsupport::WriteFileBytes(m_home + "Setting/infopath.ini", "[甲]\r\n上证特色资讯路径=x\r\n");
    // The value "x" has no second field and so no template.
    EXPECT_TRUE(MakeInfoTreeRequest(&code, 3, 0x0503, "%s特色资讯路径", 5, item.data(), "", "", "infopath.ini").empty());
}

TEST_F(InfoRequestsTest, FileRequestsAndFileDates) {
    const std::string setting = GetDirectory(DIR_SETTING).GetString();
    BYTE block[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    testsupport::WriteFileBytes(m_home + "Setting/a.ini", "x");
    ASSERT_TRUE(WriteFileStateBlock(block, setting.c_str(), "a.ini"));
    std::vector<BYTE> p = MakeInfoFileRequest((setting + "a.ini").c_str(), 3, false, 0, 0);
    ASSERT_EQ(static_cast<size_t>(kInfoFileRequestSize), p.size());
    // Of the 16 stored bytes the first 12 are sent, at 20 to 31; the number 1 follows at 32.
    EXPECT_EQ(0, std::memcmp(p.data() + 20, block, 12));
    int32_t one;
    std::memcpy(&one, p.data() + 32, 4);
    EXPECT_EQ(1, one);
    // A missing file sends no state and forgets the stored one.
    p = MakeInfoFileRequest((setting + "b.ini").c_str(), 3, false, 0, 0);
    for (int i = 20; i < 32; ++i) EXPECT_EQ(0, p[i]);
    EXPECT_TRUE(MakeInfoFileRequest("", 3, false, 0, 0).empty());

    EXPECT_EQ(0, GetFileDateYmd((setting + "none").c_str()));
    // The date is one decimal number, year, month, day, so dates compare as numbers; 0 stands for
    // a missing file. The check relies on the machine's clock, as the file was just written.
    EXPECT_GT(GetFileDateYmd((setting + "a.ini").c_str()), 20200101);
}

}  // namespace

TEST_F(InfoRequestsTest, NamesLeavingTheInformationFolderResolveNothing) {
    // The section [..] exists and its value has two fields, so the provider name ".." is refused
    // for itself and not for lack of an entry.
    testsupport::WriteFileBytes(m_home + "Setting/infopath.ini",
                                "[甲]\r\n上证特色资讯路径=x;News/%s;txt\r\n[..]\r\n上证特色资讯路径=a;b\r\n");
    std::string item(256, '\0');
    std::memcpy(item.data() + 75, "srv\\a.txt", 9);
    const BYTE* itemBytes = reinterpret_cast<const BYTE*>(item.data());
    StockCode code{};
    code.m_wMarket = 0x1101;
    std::memcpy(code.m_szCode, "600000", 6);
    CString path, folder;
    const struct {
        const char* provider;
        const char* key;
    } outside[] = {{"..", ""}, {"甲", "..\\..\\x"}, {"\\tmp", "k"}};
    for (const auto& o : outside) {
        EXPECT_FALSE(ResolveInfoPath(&code, itemBytes, "%s特色资讯路径", &path, &folder, nullptr, o.provider, o.key,
                                     "infopath.ini"))
            << o.provider << o.key;
    }
    EXPECT_FALSE(files::Exists((GetDirectory(DIR_INFO_DATA) + "..\\上证特色资讯路径").view()));
    std::string climbing = item;
    // Eleven bytes are the ten characters and the terminating zero, which replace the shorter old
    // name completely.
    std::memcpy(climbing.data() + 75, "..\\..\\evil", 11);
    EXPECT_FALSE(ResolveInfoPath(&code, reinterpret_cast<const BYTE*>(climbing.data()), "", &path, nullptr, nullptr,
                                 "甲", "k", ""));
    // The same call with the unchanged item succeeds, which pins the refusal above on the file
    // name. Without an INI file the name is returned as it stands.
    ASSERT_TRUE(ResolveInfoPath(&code, itemBytes, "", &path, nullptr, nullptr, "甲", "k", ""));
    EXPECT_EQ(CString("srv\\a.txt"), path);
}

TEST_F(InfoRequestsTest, ConfigFileRequestsCarryTheFilesVersion) {
    testsupport::WriteFileBytes(m_home + "Setting/site.ini", "[站点公共信息]\r\n当前版本号=42\r\n");
    const std::string path = (GetDirectory(DIR_SETTING) + "site.ini").GetString();
    const struct {
        WORD type;
        bool noVersion;
        int32_t version;
    } cases[] = {{0x0405, false, 42}, {0x0405, true, 0}, {0x0406, false, 0}};
    // The version comes from the file's own entry 当前版本号 and is sent only for type 0x0405 without
    // noVersion, otherwise as 0. The first two bytes are 05 04 for type 0x0406 too.
    for (const auto& c : cases) {
        const std::vector<BYTE> packet = MakeConfigFileRequest(path.c_str(), 4, 7, c.type, c.noVersion);
        ASSERT_EQ(308u, packet.size());
        EXPECT_EQ(0x05, packet[0]);
        EXPECT_EQ(0x04, packet[1]);
        EXPECT_EQ(4, packet[2]);
        EXPECT_EQ(35, packet[16]);
        EXPECT_EQ(7, packet[20]);
        int32_t version = -1;
        std::memcpy(&version, packet.data() + 24, 4);
        EXPECT_EQ(c.version, version) << c.type << c.noVersion;
        EXPECT_EQ(path, std::string(reinterpret_cast<const char*>(packet.data() + 36)));
    }
    EXPECT_TRUE(MakeConfigFileRequest("", 0, 0, 0x0405, false).empty());
}

TEST_F(InfoRequestsTest, CompanyEntriesOfTheInformationTree) {
    EXPECT_FALSE(HasInfoTreeCompanyItems());
    testsupport::WriteFileBytes(m_home + "Setting/InfoTree.ini",
                                "[网上个股资料1]\r\n甲=1\r\n乙=2\r\n[其他]\r\n丙=3\r\n[深市网上个股资料]\r\n丁=4\r\n");
    std::vector<CString> sections, keys;
    // A section counts when its name contains 网上个股资料, with text before or after it, so [其他] and
    // its key 丙 are left out. The sections found are the input for the key lookup, which keeps the
    // file's order.
    EXPECT_EQ(2, GetInfoTreeCompanySections(sections));
    EXPECT_EQ(3, GetInfoTreeCompanyKeys(sections, keys));
    EXPECT_EQ((std::vector<CString>{"甲", "乙", "丁"}), keys);
    EXPECT_TRUE(HasInfoTreeCompanyItems());
}
