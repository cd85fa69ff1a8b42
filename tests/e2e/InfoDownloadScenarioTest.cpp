// The file download window through the real window on a live market:
// 资讯 → 演示资讯 → 券商研报, the report with an attachment, its link opens
// 下载附件, which connects on its own; 下载 fetches the file and saves it.
// And 信息列表 (the status bar's information icon): a received item's row,
// double-clicked, has its column's titles fetched by the title-list window
// into the information tree page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

// Menu places on the 1600 x 1000 display.
constexpr int kInfoMenuX = 369, kMenuBarY = 10;
constexpr int kDemoGroupX = 420, kDemoGroupY = 77, kReportColumnX = 560, kReportColumnY = 117;
constexpr int kThirdRowX = 200, kThirdRowY = 131;
constexpr int kInfoIconX = 1524, kInfoIconY = 990;  // the status bar's information icon

// 资讯 → 演示资讯 → 券商研报: the tree page with the column's reports.
bool OpenReportColumn(e2e::Session& session) {
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(kInfoMenuX, kMenuBarY);
        session.Click(kDemoGroupX, kDemoGroupY);
        session.Click(kReportColumnX, kReportColumnY);
        opened = session.WaitUntil([&] {
            return session.ProbeField("info.browse").rfind("演示资讯-券商研报|3|", 0) == 0;
        });
        if (!opened) session.Key("Escape");
    }
    return opened;
}

e2e::SessionOptions LiveOptions(e2e::LiveServer& server, const std::function<void(const std::string&)>& more = {}) {
    e2e::SessionOptions options;
    options.prepareHome = [&server, more](const std::string& home) {
        if (more) more(home);
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
    };
    return options;
}

TEST(InfoDownloadScenario, AnAttachmentLinkOpensTheDownloadWindowWhichFetchesTheFile) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::Session session;
    ASSERT_TRUE(session.Start(LiveOptions(server))) << session.Error();
    session.Key("Escape");
    ASSERT_TRUE(OpenReportColumn(session)) << session.ProbeField("info.browse") << session.Log();

    // The oldest report carries the attachment; its text ends with the link.
    const std::string title = "（演示）年度策略：稳中求进";
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        session.Click(kThirdRowX, kThirdRowY);
        shown = session.WaitUntil(
            [&] { return session.ProbeField("info.browse").find("|  " + title + "|") != std::string::npos; });
    }
    ASSERT_TRUE(shown) << session.ProbeField("info.browse");
    session.Screenshot("info-attachment-item");

    // The link: the text's third line, at the left.
    const std::string connected = "10289|下载附件|年度策略摘要.txt|链接成功...|0";
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(70, 287);
        opened = session.WaitUntil([&] {
            const std::string probe = session.ProbeField("info.download");
            return probe == connected || !session.ProbeField("info.download.saved").empty();
        }, e2e::milliseconds(15000));
    }
    ASSERT_TRUE(opened) << session.ProbeField("info.download") << session.Log();
    session.Screenshot("info-download");
    if (session.ProbeField("info.download") == connected) {
        // Without a program for the file the trader starts the download.
        int x = 0, y = 0;
        ASSERT_TRUE(session.WindowAt(e2e::Utf8(u8"下载附件"), x, y)) << session.Log();
        session.Click(x + 207, y + 196);  // 下载
    }
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("info.download.saved").empty(); },
                                  e2e::milliseconds(15000)))
        << session.ProbeField("info.download") << session.Log();
    EXPECT_TRUE(session.WaitForField("info.download", "")) << "the window closes once the file is saved";
    const std::string saved = session.ProbeField("info.download.saved");
    EXPECT_EQ(saved.substr(saved.size() - 4), ".txt") << saved;
    std::string native = saved;
    for (char& c : native)
        if (c == '\\') c = '/';
    EXPECT_NE(e2e::ReadBytes(native).find("年度策略摘要（演示）"), std::string::npos) << native;
    server.Stop();
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Two letters a byte, as the program writes its records into profile values.
std::string NibbleLetters(const std::string& bytes) {
    std::string out;
    for (const char byte : bytes) {
        const int b = static_cast<signed char>(byte);
        out += static_cast<char>(65 + b % 16);
        out += static_cast<char>(65 + b / 16);
    }
    return out;
}

// PrompList.dat of the demo user with one received item of the report
// column (index 0 of the column's list: the oldest report), and the
// column's titles and texts under the system section, where the server
// keeps pushed columns.
void WriteReceivedItem(const std::string& home) {
    std::string record(340, '\0');
    const int32_t index = 0, date = 20241218, time = 80000;
    std::memcpy(record.data() + 16, &index, 4);
    const std::string path = "InfoData\\演示资讯\\券商研报.txt";
    std::memcpy(record.data() + 20, path.data(), path.size());
    std::memcpy(record.data() + 87, &date, 4);
    std::memcpy(record.data() + 91, &time, 4);
    const std::string title = "（演示）年度策略：稳中求进";
    std::memcpy(record.data() + 95, title.data(), title.size());
    WriteFile(home + "/Temp/demo/2/PrompList.dat",
              "[PROMP]\r\nLISTCOUNT=20\r\nLIST=1\r\n0=" + NibbleLetters(record) + "\r\n");
    const std::string column = home + e2e::Utf8(u8"/InfoData/演示资讯/券商研报/notices.idx");
    const std::string pushed = home + e2e::Utf8(u8"/InfoData/_系统信息_/券商研报/");
    WriteFile(pushed + e2e::Utf8(u8"券商研报"), e2e::ReadBytes(column));
    for (const char* text : {"notice-3-1.txt", "notice-3-2.txt", "notice-3-3.txt", "9001"})
        WriteFile(pushed + text, e2e::ReadBytes(home + e2e::Utf8(u8"/InfoData/演示资讯/券商研报/") + text));
    // The server knows the column under the system section as the terminal
    // writes it when the row is opened.
    const std::string tree = home + "/Setting/InfoTree.ini";
    WriteFile(tree, e2e::ReadBytes(tree) + "\r\n[_系统信息_]\r\n券商研报=券商研报\\券商研报;券商研报\\%s\r\n");
}

TEST(InfoDownloadScenario, AReceivedItemsRowFetchesItsColumnsTitlesIntoTheTreePage) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::Session session;
    ASSERT_TRUE(session.Start(LiveOptions(server, &WriteReceivedItem))) << session.Error();
    session.Key("Escape");
    bool listed = false;
    for (int attempt = 0; attempt < 3 && !listed; ++attempt) {
        session.Click(kInfoIconX, kInfoIconY);
        listed = session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(u8"信息列表")); });
    }
    ASSERT_TRUE(listed) << session.Log();
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(e2e::Utf8(u8"信息列表"), x, y));
    session.Screenshot("info-prompt-list");
    session.DoubleClick(x + 150, y + 30);  // the one row
    // The received item is selected in its column's list.
    const std::string item = "_系统信息_-券商研报|3|2024年12月18日08:00:00  （演示）年度策略：稳中求进|";
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("info.browse").rfind(item, 0) == 0; },
                                  e2e::milliseconds(15000)))
        << session.ProbeField("info.browse") << "|" << session.ProbeField("info.download") << session.Log();
    EXPECT_TRUE(session.WaitForField("info.download", "")) << "the title-list window closed";
    session.Screenshot("info-prompt-titles");
    server.Stop();
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
