/*
 * Feeds login answers to ApplySystemConfigText and checks where each section of the text ends up:
 * in ini files under a scratch setting folder, in the SystemConfigOutcome, or refused with a
 * run-log line. The answer's type selects the set of files, 258 for a full login and 264 for a
 * partial one. Server lists go to LoginServers.ini and LoginSettings.ini, beside the trader's own
 * files, and later tests read both together. Rights stay in the outcome until ApplyConfigRights
 * moves them into a RightsTable.
 */
#include "comm/SystemConfigText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/ErrorFilter.h"
#include "app/MainProfile.h"
#include "app/PacketRecords.h"
#include "app/ProfileIni.h"
#include "app/RunLog.h"
#include "app/ServerListRotator.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

namespace {

// Lays out a 24-byte head with the type at 0, the result at 16 and the text length at 20, then the
// text. The closing zero byte is not counted in the length.
std::string LoginAnswer(uint16_t type, const std::string& text, int16_t result = 0) {
    std::string b(24, '\0');
    std::memcpy(b.data(), &type, 2);
    std::memcpy(b.data() + 16, &result, 2);
    const int32_t length = static_cast<int32_t>(text.size());
    std::memcpy(b.data() + 20, &length, 4);
    return b + text + std::string(1, '\0');
}

// The program folder, profile path, rights markets and run log are process-wide, so they are set
// before each test and put back after it. Without that, a test would read or write in another
// test's folder.
class SystemConfigTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = testsupport::MakeScratchDir("configtext");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(m_folder.c_str());
        m_profile = Setting("CorvelStar.ini");
        SetMainProfilePath(m_profile.c_str());
        SetRightsMarkets({});
        CloseRunLog();  // opened in an earlier test's folder
    }
    void TearDown() override {
        CloseRunLog();
        SetMainProfilePath("CorvelStar.ini");
        SetRightsMarkets({});
        ResetDirectoryCachesForTesting();
    }
    std::string Setting(const char* name) { return std::string((GetDirectory(DIR_SETTING) + name).GetString()); }
    std::string Read(const char* file, const char* section, const char* key) {
        return GetPrivateProfileCString(section, key, "", Setting(file).c_str()).GetString();
    }
    // Closes the log before reading it, so the lines are in the file. The next refusal opens the
    // log again.
    std::string RunLog() {
        CloseRunLog();
        std::string text;
        files::ReadAll(Setting("runlog.dat"), text);
        return text;
    }
    int Apply(uint16_t type, const std::string& text, SystemConfigOutcome& out, int16_t result = 0) {
        const std::string answer = LoginAnswer(type, text, result);
        return ApplySystemConfigText(reinterpret_cast<const BYTE*>(answer.data()), static_cast<int>(answer.size()), out);
    }

    std::string m_folder, m_profile;
};

// Neighbouring and closing separators give empty pieces, and an empty text gives one empty piece,
// not none. SplitServiceFields behaves differently on both counts.
TEST_F(SystemConfigTextTest, SplitKeepsEmptyPieces) {
    EXPECT_EQ((std::vector<std::string>{"a", "", "b", ""}), SplitPieces("a;;b;", ";"));
    EXPECT_EQ(std::vector<std::string>{""}, SplitPieces("", ";"));
}

// One text carries each kind of section, so this test also shows that they do not disturb each
// other.
TEST_F(SystemConfigTextTest, FullLoginWritesEverySection) {
    const std::string text =
        "[首页超文本]\r\n首页超文本=http://home.example/welcome.htm\r\n"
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

    EXPECT_EQ("http://home.example/welcome.htm", out.homePage);
    EXPECT_EQ("http://home.example/welcome.htm", Read("LoginSettings.ini", "首页超文本", "首页超文本"));
    EXPECT_EQ("http://home.example/welcome.htm", Read("InfoTree.ini", "首页超文本", "首页超文本"));
    EXPECT_EQ("2", Read("InfoTree.ini", "新闻", "n"));
    // The title button section is not copied to InfoTree.ini, while 新闻 from the same text is.
    EXPECT_EQ("", Read("InfoTree.ini", "标题按钮", "b"));
    EXPECT_EQ("", Read("InfoTree.ini", "新闻", "empty"));
    // The prefix 资讯路径- chooses the file and is cut off, leaving 研报 as the section name.
    EXPECT_EQ("1", Read("infopath.ini", "研报", "p"));
    // This section's name gets the answer type appended, so full and partial logins keep separate
    // entries.
    EXPECT_EQ("v", Read("LoginSettings.ini", "实时解盘-258", "k"));

    // Address3=host1:7001,1 is split into an address and a port, and index 3 becomes the default
    // entry. Address4=host1 has no port and is dropped.
    EXPECT_EQ("host1", Read("LoginSettings.ini", "TCP/IP", "Address3"));
    EXPECT_EQ("7001", Read("LoginSettings.ini", "TCP/IP", "Port3"));
    EXPECT_EQ("3", Read("LoginSettings.ini", "TCP/IP", "默认项"));
    EXPECT_EQ("", Read("LoginSettings.ini", "TCP/IP", "Address4"));

    CProfileIni comm;
    const std::string commFile = Setting("LoginServers.ini");
    CommSettings record{};
    // The value host2:8001,0,u gives the address, the port, a flag and the user. A fourth piece
    // would be needed for a password, so it stays empty.
    ASSERT_TRUE(comm.LoadServerRecord("期货-主站", record, 2, commFile.c_str()));
    EXPECT_STREQ("host2", record.m_szAddress);
    EXPECT_EQ(8001, record.m_wPort);
    EXPECT_STREQ("u", record.m_szUser);
    EXPECT_STREQ("", record.m_szPassword);
    // The value of this entry is well formed, but its name has no hyphen after the class as 期货-主站
    // does, and it is not stored.
    EXPECT_FALSE(comm.LoadServerRecord("行情主站", record, 20, commFile.c_str()));

    // Nothing of the trader's is written.
    for (const char* trader : {"CorvelStar.ini", "Communication.ini", "userCheckAddr.cfg", "serversetting.ini"})
        EXPECT_FALSE(files::Exists(Setting(trader))) << trader;

    EXPECT_TRUE(out.hasUserGroup);
    EXPECT_EQ("vip", out.userGroup);
    // Both spellings of the coin section are read. The later one sets a to 5, and b is left out
    // because it has no value.
    EXPECT_EQ((std::map<std::string, int64_t>{{"a", 5}, {"c", 9}}), out.coinStatus);
    // The market numbers are read as hexadecimal, and the blank before 1200 is ignored. The
    // closing market=; names no market and does not clear the two already read.
    EXPECT_EQ((std::vector<WORD>{0x1100, 0x1200}), out.restrictedMarkets);
    EXPECT_EQ((std::vector<int>{11, 13}), out.functionIds);
    EXPECT_EQ(12345, out.chatNumber);
    EXPECT_EQ(7, out.classValue);

    RightsTable table;
    // Old values are put in first, to show that a full login replaces them: 99 is no longer
    // allowed, and moniMoney is emptied because the text does not mention it.
    table.functionIds = {99};
    table.moniMoney = "old";
    ApplyConfigRights(out, table);
    EXPECT_TRUE(table.IsAllowed(11));
    EXPECT_FALSE(table.IsAllowed(99));  // a full login starts from no function ids
    EXPECT_EQ(12345, table.chatNumber);
    EXPECT_TRUE(table.moniMoney.IsEmpty());
    // SetUp emptied the shared rights map, so finding 0x1200 there shows that this login filled
    // it.
    EXPECT_TRUE(IsMarketInRightsMap(0x1200));
    EXPECT_FALSE(IsMarketInRightsMap(0x1300));
}

// Type 264 writes the same two kinds of section to baseinfotree.ini and secrettree.ini. The files
// of an earlier full login are given old contents first, which must still be there afterwards.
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

// The return value and the effect are separate things: a negative result or a null answer returns
// 0, while an empty text returns 1 yet leaves the old InfoTree.ini in place.
TEST_F(SystemConfigTextTest, ErrorsAndEmptyTextsApplyNothing) {
    testsupport::WriteFileBytes(m_folder + "Setting/InfoTree.ini", "[old]\r\nx=1\r\n");
    SystemConfigOutcome out;
    EXPECT_EQ(0, Apply(258, "[新闻]\r\nn=2\r\n", out, -1));
    EXPECT_EQ(1, Apply(258, "", out));
    EXPECT_EQ(0, ApplySystemConfigText(nullptr, 0, out));
    EXPECT_EQ("1", Read("InfoTree.ini", "old", "x"));
    // A text length past the answer reads only what is there.
    std::string answer = LoginAnswer(258, "[新闻]\r\nn=2\r\n");
    // The head now claims a gigabyte of text. The length has to be limited to the bytes received,
    // and the section that did arrive is still applied.
    const int32_t lying = 1 << 30;
    std::memcpy(answer.data() + 20, &lying, 4);
    EXPECT_EQ(1, ApplySystemConfigText(reinterpret_cast<const BYTE*>(answer.data()), static_cast<int>(answer.size()), out));
    EXPECT_EQ("2", Read("InfoTree.ini", "新闻", "n"));
}

// The server's list lands in its own file, read after the trader's: the
// synchronisation key empties only that list, the trader's records and
// current servers stay byte for byte, and a reader of the default file
// finds both, the trader's first.
TEST_F(SystemConfigTextTest, ServerListsLandBesideTheTradersWhichStayUntouched) {
    // The trader's file gets one server, 行情-旧 at address old, which is also the current quote
    // server. The login text later offers the same name with address evil, so the address that is
    // read back shows which file won.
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
    testsupport::WriteFileBytes(m_folder + "Setting/userCheckAddr.cfg", "[TCP/IP]\r\nAddress1=mine\r\nPort1=7000\r\n默认项=1\r\n");
    std::string traderComm, traderAuth;
    ASSERT_TRUE(files::ReadAll(commFile, traderComm));
    ASSERT_TRUE(files::ReadAll(Setting("userCheckAddr.cfg"), traderAuth));

    SystemConfigOutcome out;
    // The first login puts 行情-早 in the server's list, so that the synchronisation key in the
    // second login has something to remove.
    ASSERT_EQ(1, Apply(258, "[行情服务器地址]\r\n行情-早=early:1,1\r\n", out));
    ASSERT_EQ(1, Apply(258,
                       "[行情服务器地址]\r\n行情-客户端所有地址和服务器同步=1\r\n行情-旧=evil:6,1\r\n行情-新=host:7000,1\r\n"
                       "[认证服务器地址]\r\nAddress1=theirs1:1\r\nAddress2=theirs2:2,1\r\n",
                       out));
    std::string after;
    ASSERT_TRUE(files::ReadAll(commFile, after));
    EXPECT_EQ(traderComm, after);
    ASSERT_TRUE(files::ReadAll(Setting("userCheckAddr.cfg"), after));
    EXPECT_EQ(traderAuth, after);

    const std::string serverFile = Setting("LoginServers.ini");
    CommSettings record{};
    EXPECT_FALSE(comm.LoadServerRecord("行情-早", record, 1, serverFile.c_str()));  // emptied by the key
    EXPECT_TRUE(comm.LoadServerRecord("行情-新", record, 1, serverFile.c_str()));

    // The default reader: the trader's servers, then the server's; the
    // trader's record of a name wins; the trader's current server stays.
    CProfileIni reader;
    // No path is passed, so the reader combines both files. The name 行情-旧 is in each of them but
    // is listed once, in the trader's place, which gives two names and not three.
    std::vector<CString> names;
    ASSERT_EQ(2, reader.ListServers(names, 1));
    EXPECT_EQ("行情-旧", names[0].str());
    EXPECT_EQ("行情-新", names[1].str());
    ASSERT_TRUE(reader.LoadServerRecord("行情-旧", record, 1));
    EXPECT_STREQ("old", record.m_szAddress);
    CommSettings current{};
    ASSERT_TRUE(reader.LoadCurrentServer(current, 1));
    EXPECT_STREQ("old", current.m_szAddress);
    // A trader's file without a current server takes the one the server named.
    SiteBlock empty{};
    // Blanks the trader's current server. Both entries of the second login carry the flag 1, and
    // the expected address host belongs to 行情-新, the later of the two.
    ASSERT_TRUE(comm.SaveSiteInfo(empty, commFile.c_str()));
    ASSERT_TRUE(reader.LoadCurrentServer(current, 1));
    EXPECT_STREQ("host", current.m_szAddress);

    // The authentication servers: the trader's at an index, the server's
    // where the trader's file has none.
    ServerListRotator rotator("userCheckAddr.cfg");
    CString address;
    int port = 0;
    // Both lists have an entry at index 1, and the trader's address mine is used. NextServer moves
    // to index 2, which the trader's file lacks, so the server's theirs2 with port 2 fills the
    // gap.
    ASSERT_TRUE(rotator.GetCurrentServer(address, port));
    EXPECT_EQ("mine", address.str());
    EXPECT_EQ(7000, port);
    rotator.NextServer();
    ASSERT_TRUE(rotator.GetCurrentServer(address, port));
    EXPECT_EQ("theirs2", address.str());
    EXPECT_EQ(2, port);
}

// The table of what the text may set: each row's section and key either
// land in the server's own file or are refused with a run-log line naming
// the section and the key; nothing lands in the trader's files.
TEST_F(SystemConfigTextTest, WhatTheTableDoesNotAllowIsRefusedWithARunLogLine) {
    // The pairs show that section, key and value all count. A web address that passes under 上证信息
    // is refused under 外部超连接设置, html\news.htm passes while names of programs and libraries do not,
    // and a web address carrying NuvExpressCommand is refused too. All rows share one folder, so
    // keep a refused row ahead of an accepted one with the same section and key.
    const struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* file;  // where an allowed pair lands; nullptr: refused
        const char* fileSection;
    } cases[] = {
        {"外部超连接设置", "服务器链接", "ExternDll\\EVIL.DLL;EXE", nullptr, nullptr},
        {"外部超连接设置", "网站", "http://example.com/", nullptr, nullptr},
        {"首页超文本", "首页超文本", "ExternDll\\evil.htm", nullptr, nullptr},
        {"首页超文本", "首页超文本", "file:///etc/passwd", nullptr, nullptr},
        {"首页超文本", "首页超文本", "https://home.example/", "LoginSettings.ini", "首页超文本"},
        {"上证信息", "上证信息", "ExternDll\\evil.jar;EXE", nullptr, nullptr},
        {"上证信息", "上证信息", "evil.sh; extern", nullptr, nullptr},
        {"上证信息", "下单", "交易;xiadan;XiaDan\\trade;;1;", nullptr, nullptr},
        {"上证信息", "分时", "p&Fenshi&600000&1101;url", nullptr, nullptr},
        {"上证信息", "命令", "http://h/a.htm?NuvExpressCommand-MA;url", nullptr, nullptr},
        {"上证信息", "库", "ExternDll\\EVIL.DLL;url", nullptr, nullptr},
        {"上证信息", "库二", "lib/libevil.so.1", nullptr, nullptr},
        {"上证信息", "网页", "http://127.0.0.1:80/evil.htm;url", "InfoTree.ini", "上证信息"},
        {"上证信息", "站点", "http://www.example.com/a?b=1&c=2&d=3;url", "InfoTree.ini", "上证信息"},
        {"上证信息", "本地", "html\\news.htm;url", "InfoTree.ini", "上证信息"},
        {"资讯路径-研报", "运行", "run.bat;EXE", nullptr, nullptr},
        {"资讯路径-研报", "路径", "%s研报", "infopath.ini", "研报"},
        {"行情服务器地址", "行情主站", "host:1", nullptr, nullptr},
        {"认证服务器地址", "Server1", "host:1", nullptr, nullptr},
        {"实时解盘", "9", "evil.exe", nullptr, nullptr},
        {"QQ-SysConfig", "port", "1", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.value);
        SystemConfigOutcome out;
        // Each pair is sent as a login of its own. The call returns 1 for refused pairs as well,
        // so a refusal shows in the run log and the files, not in the result.
        ASSERT_EQ(1, Apply(258, std::string("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n", out));
        const std::string line = std::string("login text refused: [") + c.section + "] " + c.key + ": ";
        const bool logged = RunLog().find(line) != std::string::npos;
        // Checks both directions: a refused pair must leave its line, and an accepted pair must
        // not.
        EXPECT_EQ(c.file == nullptr, logged);
        if (c.file) {
            EXPECT_EQ(c.value, Read(c.file, c.fileSection, c.key));
        } else {
            for (const char* file : {"InfoTree.ini", "infopath.ini", "LoginSettings.ini"})
                EXPECT_EQ("", Read(file, c.section, c.key)) << file;
        }
        for (const char* trader : {"CorvelStar.ini", "Communication.ini", "userCheckAddr.cfg", "serversetting.ini"})
            EXPECT_FALSE(files::Exists(Setting(trader))) << trader;
        // Removes the log so that a line from this row cannot count for a later row with the same
        // section and key. RunLog has already closed the file.
        files::DeleteFile(Setting("runlog.dat"));
    }
}

}  // namespace
