// 系统 → 数据下载 through the real window against the loopback quote server
// on the session's folder: the window asks the server for its markets,
// and a ticked market downloaded with 全部补充 brings back a day file the
// terminal's folder had lost, shows the server's notice in a prompt and
// stores the file the server sends by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

// Places on the 1600 x 1000 display and inside the download window.
constexpr int kSystemMenuX = 113, kMenuBarY = 10;
constexpr int kDownloadItemX = 146, kDownloadItemY = 122;
constexpr int kFirstMarketX = 56, kFirstMarketY = 37;
constexpr int kFillAllX = 293, kFillAllY = 106;
constexpr int kStartX = 513, kStartY = 22;

// The day file of 600000 (names as the file system holds them: UTF-8).
const std::string kLostFile = e2e::Utf8(u8"data/国内股票-上证证券/day/600000.day");

constexpr const char* kNotice = "today's notice";
constexpr const char* kNamedFile = "served-note.txt";

void WriteText(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// A file of that name the terminal wrote below its folder (not the
// server's own), or empty.
std::string FindFile(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().filename() == name &&
            it->path().string().find("/ServerDownload/") == std::string::npos)
            return it->path().string();
    return {};
}

class DownloadScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    e2e::LiveServer server;
    e2e::Session session;
};

TEST_F(DownloadScenario, ATickedMarketDownloadsItsDayFiles) {
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        // What the server hands out beside the bars: a notice and a named file.
        std::filesystem::create_directories(home + "/ServerDownload/files");
        WriteText(home + "/ServerDownload/notice.txt", kNotice);
        WriteText(home + "/ServerDownload/files/" + kNamedFile, "named");
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
        // The server serves its own copy; the terminal's folder loses a file.
        ASSERT_EQ(std::remove((home + "/" + kLostFile).c_str()), 0);
    };
    ASSERT_TRUE(session.Start(options)) << session.Error();
    session.Click(kSystemMenuX, kMenuBarY);
    session.Click(kDownloadItemX, kDownloadItemY);
    const std::string title = e2e::Utf8(u8"从 127.0.0.1:") + std::to_string(server.Port()) + e2e::Utf8(u8" 下载");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(title); })) << session.Log();
    ASSERT_TRUE(session.WaitForField("download.items", "2")) << session.ProbeField("download.status");
    e2e::Window window;
    session.FindWindow(title, window);
    const int x = window.x, y = window.y;
    session.Click(x + kFirstMarketX, y + kFirstMarketY);
    session.Click(x + kFillAllX, y + kFillAllY);
    session.Click(x + kStartX, y + kStartY);
    // Probe values are the program's GBK text, as this file's plain literals.
    EXPECT_TRUE(session.WaitForField("download.status", "顺利完成", std::chrono::milliseconds(20000)));
    session.Screenshot("download-done");
    const std::string files = session.ProbeField("download.files");
    EXPECT_EQ(files.substr(0, files.find('/')), files.substr(files.find('/') + 1)) << files;
    EXPECT_FALSE(e2e::ReadBytes(session.Path(kLostFile)).empty());
    // The notice showed in a prompt of its own, and the named file landed in
    // the real-time data folder.
    EXPECT_TRUE(session.HasWindow(e2e::Utf8(u8"信息提示"))) << session.Log();
    EXPECT_TRUE(session.WaitUntil([&] { return !FindFile(session.Home(), kNamedFile).empty(); }));
    EXPECT_EQ(e2e::ReadBytes(FindFile(session.Home(), kNamedFile)), "named");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
