// 工具 → 页签设置 → 右侧页签设置... through the real window, on 600000's
// intraday page: the stocks' label is chosen, 添加 offers the panel tabs and
// the tab chosen is listed and written to RightTabFile.cfg at once.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kToolsMenuX = 433, kMenuBarY = 10, kTabSettingsX = 460, kTabSettingsY = 477;
constexpr int kRightTabsX = 700, kRightTabsY = 522, kTries = 3;
// From the settings window's top-left corner: 添加.
constexpr int kAddX = 565, kAddY = 138;
// From the add window's top-left corner: the function list, its third entry (势), 确定.
constexpr int kFunctionX = 239, kFunctionY = 56, kThirdEntryX = 102, kThirdEntryY = 101, kOkX = 247, kOkY = 191;

TEST(RightTabSettingScenario, ATabAddedForTheStocksLabelIsListedAndWritten) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    const std::string title = e2e::Utf8(u8"底部指标列表设置...");
    const std::string add = e2e::Utf8(u8"添加...");
    bool opened = false;
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        if (attempt > 0) session.Keys({"Escape", "Escape"});
        session.Click(kToolsMenuX, kMenuBarY);
        session.Click(kTabSettingsX, kTabSettingsY);
        session.Click(kRightTabsX, kRightTabsY);
        opened = session.WaitUntil([&] { return session.HasWindow(title); }, e2e::milliseconds(4000));
    }
    ASSERT_TRUE(opened) << session.Log();
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));
    for (int attempt = 0; attempt < kTries && !session.HasWindow(add); ++attempt) {
        session.Click(x + kAddX, y + kAddY);
        session.WaitUntil([&] { return session.HasWindow(add); }, e2e::milliseconds(3000));
    }
    int ax = 0, ay = 0;
    ASSERT_TRUE(session.WindowAt(add, ax, ay)) << session.Log();
    session.Click(ax + kFunctionX, ay + kFunctionY);
    session.Click(ax + kThirdEntryX, ay + kThirdEntryY);
    session.Click(ax + kOkX, ay + kOkY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(add); })) << session.Log();
    const std::string file = session.Path("Setting/RightTabFile.cfg");
    // The intraday page (kind 96) carries the flag 1; 势 (GBK CA C6) is the panel's tab 40003.
    const std::string expected = "1-1000=40003-\xca\xc6;";
    EXPECT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(file).find(expected) != std::string::npos; }))
        << e2e::ReadBytes(file);
    session.Screenshot("right-tab-setting");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
