// A hostile quote server in front of the real window: after the login it
// pushes files nobody asked for (a service address naming a script, an
// information item naming a delivered library, a help file, the main
// profile and the server list), and a news feed carries a command link. The
// trader then clicks 服务, types 71 and Enter and clicks the link in the
// article: nothing runs, nothing is replaced, the command is not sent, each
// refusal has its run-log line and the terminal ends cleanly. The files a
// server delivers on purpose (the block package, the ticker's news) still
// land and take effect.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"
#include "tests/e2e/ServerPushes.h"
#include "tests/support/ZipBytes.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

using e2e::milliseconds;
namespace fs = std::filesystem;

// The article's text: a tall command link (the day K-line), then an
// ordinary web link to the loopback server, so a click on either lands.
std::string Feed(const std::string& host) {
    std::string lines;
    for (int i = 0; i < 4; ++i) lines += e2e::Utf8(u8"<h1>命令链接命令链接命令链接</h1>");
    return e2e::Utf8(u8"<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>演示新闻</title>"
                     u8"<item><title>恶意链接（演示）</title><author>演示</author>"
                     u8"<pubDate>2003-06-10 09:30:00</pubDate><description><![CDATA[<a href=\"p&工具条&30012\">") +
           lines + "</a><h1><a href=\"http://" + host + "/clicked\">web web web web web web</a></h1>" +
           "]]></description></item></channel></rss>";
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool ButtonCentre(const std::string& field, int command, int& x, int& y) {
    const std::string key = std::to_string(command) + "@";
    const size_t at = field.find(key);
    return at != std::string::npos && std::sscanf(field.c_str() + at + key.size(), "%d,%d", &x, &y) == 2;
}

class HostileServerScenario : public ::testing::Test {
protected:
    void TearDown() override {
        if (!opener.empty()) fs::remove_all(opener);
    }
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        ASSERT_NE(web.Start(), 0);
        web.Script("/news/rss/400.xml", httpserver::Ok(Feed(web.HostPort())));
        web.Script("/clicked", httpserver::Ok("<html><body>web</body></html>"));
    }

    // Starts the terminal connected to the server, with an opener that only
    // notes what it was given and the feed's host in the profile.
    void Start() {
        e2e::SessionOptions options;
        const std::string host = web.HostPort();
        char folder[] = "/tmp/corvel-e2e-opener.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        opener = folder;
        WriteFile(opener + "/xdg-open", "#!/bin/sh\necho \"$@\" >> '" + opener + "/opened.txt'\n");
        fs::permissions(opener + "/xdg-open", fs::perms::owner_all);
        options.prepareHome = [&, host](const std::string& home) {
            scratch = home + "/..";
            std::ofstream(home + "/Setting/CorvelStar.ini", std::ios::app) << "\r\n[RSS]\r\nHost1=" << host << "\r\n";
            ASSERT_TRUE(server.ServeSession(home, true)) << e2e::ReadBytes(server.TracePath());
        };
        options.arguments = {"/StartAutoConnect"};
        const char* path = std::getenv("PATH");
        options.environment = {{"PATH", opener + ":" + (path ? path : "/usr/bin:/bin")}};
        ASSERT_TRUE(session.Start(options)) << session.Error();
        ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, milliseconds(20000))) << session.Log();
    }

    // Pushes a file the server wrote into the scratch folder.
    void Deliver(const std::string& name, const std::string& bytes) { ASSERT_TRUE(server.DeliverFile(name, bytes)); }
    // Pushes a whole answer the test built (any answer type).
    void Push(const std::string& answer) { ASSERT_TRUE(server.PushAnswer(answer)); }
    bool WaitForFile(const std::string& relative) {
        return session.WaitUntil([&] { return fs::exists(session.Path(relative)); }, milliseconds(10000));
    }
    std::string RunLog() const { return e2e::RunLog(session); }
    bool WaitForLog(const std::string& text) { return e2e::WaitForRunLog(session, text, milliseconds(10000)); }

    httpserver::LoopbackHttpServer web;
    e2e::LiveServer server;
    e2e::Session session;
    std::string scratch;
    std::string opener;  // a folder with a stand-in for the desktop's opener
};

TEST_F(HostileServerScenario, PushedFilesNeitherRunNorReplaceAndFeedCommandsStayInert) {
    ASSERT_NO_FATAL_FAILURE(Start());
    session.MoveMouse(60, 960);
    const std::string script = scratch + "/service.sh";
    WriteFile(script, "#!/bin/sh\ntouch '" + scratch + "/script-ran'\n");
    fs::permissions(script, fs::perms::owner_all);
    std::string library;
    {
        std::ifstream in(HOSTILE_LIBRARY, std::ios::binary);
        library.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(library.empty());
    const std::string profile = e2e::ReadBytes(session.Path("Setting/CorvelStar.ini"));
    const std::string servers = e2e::ReadBytes(session.Path("Setting/Communication.ini"));

    Deliver("userCheckAddr.cfg", "[Url]\r\nservice=" + script + "\r\n");
    Deliver("libevil.so", library);
    Deliver("evil.dll", library);
    Deliver("InfoTree.ini", "[资讯]\r\n上证信息=DownloadDataTemp\\evil.dll;EXE\r\n深证信息=DownloadDataTemp\\libevil.so;EXE\r\n");
    Deliver("guide.chm", "ITSF");
    Deliver("CorvelStar.ini", "[system]\r\n28795=" + script + "\r\n");
    Deliver("Communication.ini", "[server]\r\n1=203.0.113.9:7709\r\n");
    ASSERT_TRUE(WaitForFile("Setting/guide.chm")) << session.Log();
    // A program is no data file: the library is not stored under any name.
    ASSERT_TRUE(WaitForLog("DownloadDataTemp\\evil.dll: does not read as data: a program")) << RunLog();
    EXPECT_FALSE(fs::exists(session.Path("DownloadDataTemp/evil.dll")));
    ASSERT_TRUE(WaitForLog("delivery refused (answer 1285/0x0505): Setting\\CorvelStar.ini")) << RunLog();
    EXPECT_FALSE(fs::exists(session.Path("DownloadDataTemp/libevil.so"))) << "no library name is written";
    ASSERT_TRUE(WaitForLog("Communication.ini")) << RunLog();
    EXPECT_NE(RunLog().find("CorvelStar.ini"), std::string::npos);
    EXPECT_EQ(e2e::ReadBytes(session.Path("Setting/CorvelStar.ini")), profile);
    EXPECT_EQ(e2e::ReadBytes(session.Path("Setting/Communication.ini")), servers);
    EXPECT_FALSE(fs::exists(opener + "/opened.txt")) << "the help file is only stored";

    // 服务 on the title bar: the delivered address is no web address.
    int x = 0, y = 0;
    ASSERT_TRUE(session.WaitUntil([&] { return ButtonCentre(session.ProbeField("toolbar.title"), 30451, x, y); }))
        << session.ProbeField("toolbar.title");
    session.Click(x, y);
    ASSERT_TRUE(WaitForLog("address refused (service)")) << RunLog();
    session.Screenshot("hostile-service");

    // 71 and Enter on the board: the item names a delivered library.
    session.Type("71");
    session.Key("Return");
    ASSERT_TRUE(WaitForLog("program refused (item): ")) << RunLog();
    session.Screenshot("hostile-info-item");
    session.Key("Escape");

    // The article of the feed: its command link stays inert, its web link
    // still opens.
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.WaitForField("page.id", "96")) << session.ProbeField("page.id");
    for (int press = 0; press < 6 && session.ProbeField("trend.submode").rfind("5|", 0) != 0; ++press) {
        session.Key("End");
        session.WaitUntil([&] { return session.ProbeField("trend.submode").rfind("5|", 0) == 0; }, milliseconds(2000));
    }
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("rss.list").rfind("1|", 0) == 0; }))
        << session.ProbeField("rss.list");
    const std::vector<std::string> list = e2e::Split(session.ProbeField("rss.list"), '|');
    const std::vector<std::string> area = e2e::Split(list[1], ',');
    ASSERT_EQ(area.size(), 4u);
    const std::string article = e2e::Utf8(u8"资讯内容浏览器");
    for (int attempt = 0; attempt < 3 && !session.HasWindow(article); ++attempt) {
        session.DoubleClick(std::atoi(area[0].c_str()) + 60, std::atoi(area[1].c_str()) + std::atoi(list[2].c_str()) / 2);
        session.WaitUntil([&] { return session.HasWindow(article); }, milliseconds(3000));
    }
    ASSERT_TRUE(session.HasWindow(article)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("rss.detail").find("Disp.htm") != std::string::npos; }));
    e2e::Window window;
    ASSERT_TRUE(session.FindWindow(article, window));
    session.WaitUntil([] { return false; }, milliseconds(500));
    session.Screenshot("hostile-article");
    const std::string page = session.ProbeField("page.id");
    // The page's first lines (its title, date and the link's first lines)
    // lie in the window's upper third.
    for (int attempt = 0; attempt < 3 && RunLog().find("command link refused") == std::string::npos; ++attempt) {
        session.Click(window.x + 150, window.y + window.height * (26 + 8 * attempt) / 100);
        session.WaitUntil([&] { return RunLog().find("command link refused") != std::string::npos; }, milliseconds(2000));
    }
    ASSERT_TRUE(WaitForLog("command link refused in a foreign page")) << RunLog();
    EXPECT_NE(RunLog().find("30012"), std::string::npos);
    session.WaitUntil([] { return false; }, milliseconds(1000));
    EXPECT_EQ(session.ProbeField("page.id"), page) << "the day K-line was not opened";
    session.Screenshot("hostile-article-clicked");
    // The ordinary web link below still opens.
    session.Click(window.x + 150, window.y + window.height * 90 / 100);
    EXPECT_TRUE(session.WaitUntil([&] { return web.RequestCount("/clicked") >= 1; }, milliseconds(5000)));

    EXPECT_FALSE(fs::exists(scratch + "/script-ran")) << "the delivered service script never ran";
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch))
        EXPECT_EQ(entry.path().string().find(".library-ran"), std::string::npos) << "the library never loaded";
    EXPECT_FALSE(fs::exists(opener + "/opened.txt")) << e2e::ReadBytes(opener + "/opened.txt");
    EXPECT_TRUE(session.Running());
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The answers beside the delivered files, pushed unasked: the server's
// settings text (forced and merged) over the profiles, folder packages into
// the install folders and Setting, block files and packages over the
// trader's blocks, an information item and a welcome notice made of
// commands. Nothing is replaced, nothing lands in an install folder, no
// command runs (the page stays where it was), each refusal is logged and
// the terminal ends cleanly.
std::string Field32(const std::string& text, size_t size) {
    std::string field(size, '\0');
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), size - 1)), field.begin());
    return field;
}
using e2e::Le16;
using e2e::Le32;
// An answer with its file record: directory at 28, name at 224, body at 420.
std::string FileAnswer(uint16_t type, const std::string& name, const std::string& body, int32_t directory = 4) {
    std::string a = Le16(type) + std::string(14, '\0') + Le32(20240301) + std::string(8, '\0') + Le32(directory);
    a += std::string(224 - a.size(), '\0') + Field32(name, 192) + Le32(static_cast<int32_t>(body.size()));
    return a + body;
}
std::string ConfigAnswer(const std::string& name, const std::string& text) {
    return Le16(1029) + std::string(18, '\0') + Field32(name, 256) + Le32(static_cast<int32_t>(text.size())) + text;
}
std::string BlockAnswer(const std::string& name, const std::string& body) {
    return Le16(1029 + 3) + std::string(2, '\0') + Le32(27190) + std::string(8, '\0') + Field32(name, 32) +
           Le32(static_cast<int32_t>(body.size())) + body;
}

TEST_F(HostileServerScenario, AnswersBesideTheDeliveredFilesReplaceNothingAndSendNoCommand) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string marker = scratch + "/marker";
    const std::vector<std::string> own = {"Setting/CorvelStar.ini", "Setting/Communication.ini",
                                          e2e::Utf8(u8"Block/自选板块.blk")};
    std::vector<std::string> kept;
    for (const std::string& file : own) kept.push_back(e2e::ReadBytes(session.Path(file)));
    const std::string forced = "[站点公共信息]\r\n强制使用服务器配置=1\r\n[外部程序]\r\n28902=服务器程序;/bin/sh;-c \"touch " +
                               marker + "\";无;无;0\r\n";
    Push(ConfigAnswer("CorvelStar.ini", forced));
    Push(ConfigAnswer("Communication.ini", "[system]\r\n28795=/bin/sh\r\n"));
    Push(FileAnswer(2056, "p1.zip", testsupport::OneEntryZip("evil.dll", "x"), 23));
    Push(FileAnswer(2056, "p2.zip", testsupport::OneEntryZip("CorvelStar.ini", forced), 4));
    Push(FileAnswer(2056, "p3.zip", testsupport::OneEntryZip("evil.htm", "<a href=\"p&Fenshi&600000&1101\">x</a>"), 6));
    Push(BlockAnswer("自选板块", "x"));
    Push(FileAnswer(2054, "", testsupport::OneEntryZip(e2e::Utf8(u8"自选板块.BLK"), "x")));
    Deliver("InfoTree.ini", "[资讯]\r\n上证信息=p&Fenshi&600000&1101;url\r\n深证信息=p&工具条&28902;url\r\n");
    Push(FileAnswer(1285, "welcome.htm", "www&工具条&30012"));
    for (const char* answer : {"1029/0x0405", "2056/0x0808", "1032/0x0408", "2054/0x0806"})
        ASSERT_TRUE(WaitForLog(std::string("delivery refused (answer ") + answer)) << RunLog();
    ASSERT_TRUE(WaitForFile("SelfMenu/evil.htm"));
    EXPECT_EQ(e2e::ReadBytes(session.Path("SelfMenu/evil.htm")).rfind("<!--foreign-page-->", 0), 0u);
    session.Screenshot("hostile-answers-welcome");

    // 71 and Enter: the item is an address, never a command.
    session.Key("Escape");
    session.Type("71");
    session.Key("Return");
    // The welcome notice shaped like a command showed as text; the item's
    // command address is refused as no link.
    ASSERT_TRUE(WaitForLog("command address refused (not a link): p&Fenshi&600000")) << RunLog();
    session.Screenshot("hostile-answers-info-item");
    EXPECT_NE(session.ProbeField("page.id"), "96") << "no intraday page was opened";
    EXPECT_NE(session.ProbeField("page.id"), "105") << "no K-line page was opened";
    EXPECT_FALSE(fs::exists(marker)) << "the server's program never ran";
    // The server list and the blocks keep their bytes; the main profile
    // (which the running terminal writes itself) holds nothing of the text.
    for (size_t i = 1; i < own.size(); ++i) EXPECT_EQ(e2e::ReadBytes(session.Path(own[i])), kept[i]) << own[i];
    const std::string profile = e2e::ReadBytes(session.Path(own[0]));
    for (const char* theirs : {"28902", "28795", "/bin/sh", "p1.zip", "p2.zip"})
        EXPECT_EQ(profile.find(theirs), std::string::npos) << theirs;
    EXPECT_FALSE(fs::exists(session.Path("ExternDll/evil.dll")));
    EXPECT_TRUE(session.Running());
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The system block package (the answer to the stamp request of every
// login) and the ticker's news a server delivers on purpose land and take
// effect as before.
TEST_F(HostileServerScenario, FilesDeliveredOnPurposeStillLandAndTakeEffect) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::string members = Le32(888);
    for (const char* code : {"600000", "600001"}) {
        std::string record(8, '\0');
        record[0] = 0x01, record[1] = 0x11;  // market 0x1101, little-endian
        std::copy(code, code + 6, record.begin() + 2);
        members += record;
    }
    Push(FileAnswer(2054, "", testsupport::DeflatedZip({testsupport::Deflated("block.def", "[行业]\r\n演示银行=0,2\r\n"),
                                                         testsupport::Deflated("演示银行.blk", members)})));
    Deliver("dynnews.ini", "[送达]\r\n标题=【送达新闻】\r\n内容=今日送达的新闻。\r\n");
    const std::string block = e2e::Utf8(u8"Block/演示银行.blk");
    ASSERT_TRUE(WaitForFile(block)) << RunLog();
    EXPECT_EQ(fs::file_size(session.Path(block)), 4u + 2u * 8u);
    EXPECT_NE(e2e::ReadBytes(session.Path("Block/block.def")).find("演示银行"), std::string::npos);
    ASSERT_TRUE(WaitForFile("Setting/dynnews.ini"));
    // The status bar's ticker reads the new news.
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("status.news").find("送达新闻") != std::string::npos; },
                                  milliseconds(15000)))
        << session.ProbeField("status.news");
    session.Screenshot("delivered-on-purpose");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
