// The quote board's tab set through the real window: with the strip's 设置
// button switched on in AdvanceFile.cfg, 设置 opens 定义常用TAB页 on the
// board's market; 自选板块 chosen in the tree and 添加 lists it, 确认 writes
// the set to ReportTabUsr.ini and the strip shows the new tab at once;
// 还原 and then 取消 leave the user file as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// The strip's 设置 button on the 1600 x 1000 display.
constexpr int kSettingsX = 1315, kSettingsY = 936;
// From the dialog's top-left corner: the tree's 自选板块, 添加, 还原, 确认, 取消.
constexpr int kOwnBlocksX = 85, kOwnBlocksY = 137, kAddX = 278, kAddY = 118, kRestoreX = 65, kRestoreY = 52;
constexpr int kOkX = 387, kOkY = 361, kCancelX = 465, kCancelY = 361;
constexpr int kTries = 3;

// The strip shows its settings button when this key is set.
void ShowTheSettingsButton(const std::string& home) {
    const std::string path = home + "/Setting/AdvanceFile.cfg";
    std::string text = e2e::ReadBytes(path);
    const std::string section = "[Tab设置]";
    const size_t at = text.find(section);
    ASSERT_NE(at, std::string::npos) << text;
    const size_t lineEnd = text.find('\n', at);
    ASSERT_NE(lineEnd, std::string::npos);
    text.insert(lineEnd + 1, "报价里是否显示设置市场=1\r\n");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool OpenDefinitions(e2e::Session& session, const std::string& title) {
    for (int attempt = 0; attempt < kTries && !session.HasWindow(title); ++attempt) {
        session.Click(kSettingsX, kSettingsY);
        session.WaitUntil([&] { return session.HasWindow(title); }, e2e::milliseconds(3000));
    }
    return session.HasWindow(title);
}

TEST(TabDefinitionScenario, AnOwnBlockTabAddedInTheDefinitionsShowsOnTheStripAndIsWritten) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    e2e::SessionOptions options;
    options.prepareHome = ShowTheSettingsButton;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string title = e2e::Utf8(u8"定义常用TAB页");
    ASSERT_TRUE(OpenDefinitions(session, title)) << session.Log();
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));
    session.Click(x + kOwnBlocksX, y + kOwnBlocksY);
    session.Click(x + kAddX, y + kAddY);
    session.Screenshot("tab-definitions");
    for (int attempt = 0; attempt < kTries && session.HasWindow(title); ++attempt) {
        session.Click(x + kOkX, y + kOkY);
        session.WaitUntil([&] { return !session.HasWindow(title); }, e2e::milliseconds(3000));
    }
    ASSERT_FALSE(session.HasWindow(title)) << session.Log();

    // GBK, as written and as the probe gives it.
    const std::string file = session.Path("Setting/ReportTabUsr.ini");
    EXPECT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(file).find("自选板块=82;300;;40") != std::string::npos; }))
        << e2e::ReadBytes(file);
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.tabs").find("自选板块@") != std::string::npos; }))
        << session.ProbeField("board.tabs");
    session.Screenshot("tab-definitions-strip");

    // 还原 offers the program's set; 取消 keeps the user's file.
    const std::string written = e2e::ReadBytes(file);
    ASSERT_TRUE(OpenDefinitions(session, title)) << session.Log();
    ASSERT_TRUE(session.WindowAt(title, x, y));
    session.Click(x + kRestoreX, y + kRestoreY);
    for (int attempt = 0; attempt < kTries && session.HasWindow(title); ++attempt) {
        session.Click(x + kCancelX, y + kCancelY);
        session.WaitUntil([&] { return !session.HasWindow(title); }, e2e::milliseconds(3000));
    }
    ASSERT_FALSE(session.HasWindow(title)) << session.Log();
    EXPECT_EQ(e2e::ReadBytes(file), written);
    EXPECT_NE(session.ProbeField("board.tabs").find("自选板块@"), std::string::npos) << session.ProbeField("board.tabs");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
