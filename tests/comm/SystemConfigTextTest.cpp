#include "comm/SystemConfigText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/ErrorFilter.h"
#include "app/MainProfile.h"
#include "app/PacketRecords.h"
#include "app/ProfileIni.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

namespace {

std::string LoginAnswer(uint16_t type, const std::string& text, int16_t result = 0) {
    std::string b(24, '\0');
    std::memcpy(b.data(), &type, 2);
    std::memcpy(b.data() + 16, &result, 2);
    const int32_t length = static_cast<int32_t>(text.size());
    std::memcpy(b.data() + 20, &length, 4);
    return b + text + std::string(1, '\0');
}

class SystemConfigTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = testsupport::MakeScratchDir("configtext");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(m_folder.c_str());
        m_profile = Setting("CorvelStar.ini");
        SetMainProfilePath(m_profile.c_str());
        SetRightsMarkets({});
    }
    void TearDown() override {
        SetMainProfilePath("CorvelStar.ini");
        SetRightsMarkets({});
        ResetDirectoryCachesForTesting();
    }
    std::string Setting(const char* name) { return std::string((GetDirectory(DIR_SETTING) + name).GetString()); }
    std::string Read(const char* file, const char* section, const char* key) {
        return GetPrivateProfileCString(section, key, "", Setting(file).c_str()).GetString();
    }
    int Apply(uint16_t type, const std::string& text, SystemConfigOutcome& out, int16_t result = 0) {
        const std::string answer = LoginAnswer(type, text, result);
        return ApplySystemConfigText(reinterpret_cast<const BYTE*>(answer.data()), static_cast<int>(answer.size()), out);
    }

    std::string m_folder, m_profile;
};

TEST_F(SystemConfigTextTest, SplitKeepsEmptyPieces) {
    EXPECT_EQ((std::vector<std::string>{"a", "", "b", ""}), SplitPieces("a;;b;", ";"));
    EXPECT_EQ(std::vector<std::string>{""}, SplitPieces("", ";"));
}

TEST_F(SystemConfigTextTest, FullLoginWritesEverySection) {
    const std::string text =
        "[首页超文本]\r\n首页超文本=welcome.htm\r\n"
        "[标题按钮]\r\nb=1\r\n"
        "[认证服务器地址]\r\nAddress3=host1:7001,1\r\nAddress4=host1\r\n"
        "[行情服务器地址]\r\n期货-主站=host2:8001,0,u\r\n行情主站=host9:1,1\r\n"
        "[用户权限]\r\n限制查看=market=1100; 1200|FunList=11;13|QQ=12345|Class=7|market=;\r\n"
        "[用户分组]\r\n用户分组=vip\r\n"
        "[jinbiStatus]\r\njinbistatus=a=1\r\n"
        "[jinbistatus]\r\njinbistatus=a=5|b|c=9\r\n"
        "[资讯路径-研报]\r\np=1\r\n"
        "[新闻]\r\nn=2\r\nempty=\r\n"
        "[实时解盘]\r\nk=v\r\n";
    SystemConfigOutcome out;
    ASSERT_EQ(1, Apply(258, text, out));

    EXPECT_EQ("welcome.htm", out.homePage);
    EXPECT_EQ("welcome.htm", std::string(GetPrivateProfileCString("首页超文本", "首页超文本", "", m_profile.c_str()).GetString()));
    EXPECT_EQ("welcome.htm", Read("InfoTree.ini", "首页超文本", "首页超文本"));
    EXPECT_EQ("2", Read("InfoTree.ini", "新闻", "n"));
    EXPECT_EQ("", Read("InfoTree.ini", "标题按钮", "b"));
    EXPECT_EQ("", Read("InfoTree.ini", "新闻", "empty"));
    EXPECT_EQ("1", Read("infopath.ini", "研报", "p"));
    EXPECT_EQ("v", Read("serversetting.ini", "实时解盘-258", "k"));

    EXPECT_EQ("host1", Read("userCheckAddr.cfg", "TCP/IP", "Address3"));
    EXPECT_EQ("7001", Read("userCheckAddr.cfg", "TCP/IP", "Port3"));
    EXPECT_EQ("3", Read("userCheckAddr.cfg", "TCP/IP", "默认项"));
    EXPECT_EQ("", Read("userCheckAddr.cfg", "TCP/IP", "Address4"));

    CProfileIni comm;
    const std::string commFile = Setting("Communication.ini");
    CommSettings record{};
    ASSERT_TRUE(comm.LoadServerRecord("期货-主站", record, 2, commFile.c_str()));
    EXPECT_STREQ("host2", record.m_szAddress);
    EXPECT_EQ(8001, record.m_wPort);
    EXPECT_STREQ("u", record.m_szUser);
    EXPECT_STREQ("", record.m_szPassword);
    EXPECT_FALSE(comm.LoadServerRecord("行情主站", record, 20, commFile.c_str()));

    EXPECT_TRUE(out.hasUserGroup);
    EXPECT_EQ("vip", out.userGroup);
    EXPECT_EQ((std::map<std::string, int64_t>{{"a", 5}, {"c", 9}}), out.coinStatus);
    EXPECT_EQ((std::vector<WORD>{0x1100, 0x1200}), out.restrictedMarkets);
    EXPECT_EQ((std::vector<int>{11, 13}), out.functionIds);
    EXPECT_EQ(12345, out.chatNumber);
    EXPECT_EQ(7, out.classValue);

    RightsTable table;
    table.functionIds = {99};
    table.moniMoney = "old";
    ApplyConfigRights(out, table);
    EXPECT_TRUE(table.IsAllowed(11));
    EXPECT_FALSE(table.IsAllowed(99));  // a full login starts from no function ids
    EXPECT_EQ(12345, table.chatNumber);
    EXPECT_TRUE(table.moniMoney.IsEmpty());
    EXPECT_TRUE(IsMarketInRightsMap(0x1200));
    EXPECT_FALSE(IsMarketInRightsMap(0x1300));
}

TEST_F(SystemConfigTextTest, PartialLoginKeepsTheFullLoginFiles) {
    testsupport::WriteFileBytes(m_folder + "Setting/InfoTree.ini", "[old]\r\nx=1\r\n");
    testsupport::WriteFileBytes(m_folder + "Setting/infopath.ini", "[old]\r\ny=1\r\n");
    SystemConfigOutcome out;
    ASSERT_EQ(1, Apply(264, "[新闻]\r\nn=2\r\n[资讯路径-研报]\r\np=1\r\n", out));
    EXPECT_EQ("2", Read("baseinfotree.ini", "新闻", "n"));
    EXPECT_EQ("1", Read("secrettree.ini", "研报", "p"));
    EXPECT_EQ("1", Read("InfoTree.ini", "old", "x"));
    EXPECT_EQ("1", Read("infopath.ini", "old", "y"));
}

TEST_F(SystemConfigTextTest, ErrorsAndEmptyTextsApplyNothing) {
    testsupport::WriteFileBytes(m_folder + "Setting/InfoTree.ini", "[old]\r\nx=1\r\n");
    SystemConfigOutcome out;
    EXPECT_EQ(0, Apply(258, "[新闻]\r\nn=2\r\n", out, -1));
    EXPECT_EQ(1, Apply(258, "", out));
    EXPECT_EQ(0, ApplySystemConfigText(nullptr, 0, out));
    EXPECT_EQ("1", Read("InfoTree.ini", "old", "x"));
    // A text length past the answer reads only what is there.
    std::string answer = LoginAnswer(258, "[新闻]\r\nn=2\r\n");
    const int32_t lying = 1 << 30;
    std::memcpy(answer.data() + 20, &lying, 4);
    EXPECT_EQ(1, ApplySystemConfigText(reinterpret_cast<const BYTE*>(answer.data()), static_cast<int>(answer.size()), out));
    EXPECT_EQ("2", Read("InfoTree.ini", "新闻", "n"));
}

TEST_F(SystemConfigTextTest, SyncKeyKeepsOnlyTheSiteBlockAndTheListedServers) {
    const std::string commFile = Setting("Communication.ini");
    CProfileIni comm;
    SiteBlock site{};
    std::strcpy(site.m_szCurrent[0], "行情-旧");
    ASSERT_TRUE(comm.SaveSiteInfo(site, commFile.c_str()));
    CommSettings old{};
    std::strcpy(old.m_szName, "行情-旧");
    std::strcpy(old.m_szAddress, "old");
    old.m_wPort = 1;
    ASSERT_TRUE(comm.SaveServerRecord("行情-旧", old, commFile.c_str()));

    SystemConfigOutcome out;
    ASSERT_EQ(1, Apply(258, "[行情服务器地址]\r\n行情-客户端所有地址和服务器同步=1\r\n行情-新=host:7000,1\r\n", out));
    CommSettings record{};
    EXPECT_FALSE(comm.LoadServerRecord("行情-旧", record, 1, commFile.c_str()));
    EXPECT_TRUE(comm.LoadServerRecord("行情-新", record, 1, commFile.c_str()));
    SiteBlock loaded{};
    ASSERT_TRUE(comm.LoadSiteInfo(loaded, commFile.c_str()));
    EXPECT_STREQ("行情-新", loaded.m_szCurrent[0]);
}

}  // namespace
