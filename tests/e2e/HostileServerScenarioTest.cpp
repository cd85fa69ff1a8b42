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
        const std::string why = e2e::Session::Unavailable();
        if (!why.empty()) GTEST_SKIP() << "no end-to-end run: " << why;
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
    void Deliver(const std::string& name, const std::string& bytes) {
        const std::string path = scratch + "/deliver-" + std::to_string(++delivered);
        WriteFile(path, bytes);
        ASSERT_TRUE(server.Command("deliver " + name + " " + path));
    }
    bool WaitForFile(const std::string& relative) {
        return session.WaitUntil([&] { return fs::exists(session.Path(relative)); }, milliseconds(10000));
    }
    std::string RunLog() const { return e2e::ReadBytes(session.Path("Setting/runlog.dat")); }
    bool WaitForLog(const std::string& text) {
        return session.WaitUntil([&] { return RunLog().find(text) != std::string::npos; }, milliseconds(10000));
    }

    httpserver::LoopbackHttpServer web;
    e2e::LiveServer server;
    e2e::Session session;
    std::string scratch;
    std::string opener;  // a folder with a stand-in for the desktop's opener
    int delivered = 0;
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
    ASSERT_TRUE(WaitForFile("DownloadDataTemp/libevil.so"));
    ASSERT_TRUE(WaitForLog("下载文件不能替换用户设置")) << RunLog();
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
    ASSERT_TRUE(WaitForLog("program outside the install folders refused")) << RunLog();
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

// The block package and the ticker's news a server delivers on purpose land
// and take effect as before.
TEST_F(HostileServerScenario, FilesDeliveredOnPurposeStillLandAndTakeEffect) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::string codes;
    for (const char* code : {"600000", "600001"}) {
        std::string record(12, '\0');
        record[0] = 0x01, record[1] = 0x11;  // market 0x1101, little-endian
        std::copy(code, code + 6, record.begin() + 2);
        codes += record;
    }
    Deliver("sysblock.dat", codes);
    Deliver("sysblock.ini", "[行业]\r\n演示银行=0,2\r\n");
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
