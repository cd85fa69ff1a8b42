// A notice button of the top buttons beside the menu bar: a click opens the
// notice file under the button, a second click while it is open changes
// nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Profile.h"
#include "tests/e2e/E2ESession.h"

namespace {

// The sixth button of the menu bar's group (after 报价 分时 K线 分组 and the
// page list, which the group paints last) on the 1600 x 1000 display.
constexpr int kNoticeX = 1482, kNoticeY = 12;

TEST(TopBarNoticeScenario, TheNoticeButtonOpensItsNoticeUnderTheButtonOnce) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        // GBK, as every file of the program folder: a button "公告" (flags
        // 0x10000) and its notice file Face\1\30100\notice.txt.
        WritePrivateProfileString("Top", "6", ",65536,30100,notice.txt,,\xBD\xF1\xC8\xD5\xB9\xAB\xB8\xE6,\xB9\xAB\xB8\xE6",
                                  (home + "/Setting/TopTitleButton.cfg").c_str());
        std::filesystem::create_directories(home + "/Face/1/30100");
        std::ofstream(home + "/Face/1/30100/notice.txt") << "\xBD\xF1\xC8\xD5\xD0\xDD\xCA\xD0\xA1\xA3";
    };
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    EXPECT_EQ("", session.ProbeField("topbar.notice"));

    const auto open = [&] { return !session.ProbeField("topbar.notice").empty(); };
    session.Click(kNoticeX, kNoticeY);
    ASSERT_TRUE(session.WaitUntil(open)) << session.Log();
    const std::string notice = session.ProbeField("topbar.notice");
    EXPECT_NE(std::string::npos, notice.find(e2e::Utf8(u8"|今日休市。"))) << notice;
    int left = 0, top = 0;
    ASSERT_EQ(2, std::sscanf(notice.c_str(), "%d,%d", &left, &top)) << notice;
    // Under the button, at its left edge.
    EXPECT_LT(std::abs(left - kNoticeX), 40) << notice;
    EXPECT_GT(top, kNoticeY);
    EXPECT_LT(top, 60);
    session.Screenshot("top-bar-notice");

    session.Click(kNoticeX, kNoticeY);
    EXPECT_FALSE(session.WaitUntil([&] { return session.ProbeField("topbar.notice") != notice; },
                                   std::chrono::milliseconds(1500)))
        << "the open notice stays as it was: " << session.ProbeField("topbar.notice");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
