// The information and help menus through the real window: 资讯 lists the
// items of InfoTree.ini (keys without a value left out), and 帮助 → 帮助主题
// without a help file asks whether to fetch it, then says a connection is
// needed (the demo folder runs without a server).
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/E2ESession.h"

namespace {

// Menu places on the 1600 x 1000 display.
constexpr int kInfoMenuX = 369, kHelpMenuX = 561, kMenuBarY = 10;
constexpr int kHelpTopicsX = 590, kHelpTopicsY = 31;

class InfoMenuScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    bool BoxShows() {
        return session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(u8"提示")); });
    }
    bool BoxGoes() {
        return session.WaitUntil([&] { return !session.HasWindow(e2e::Utf8(u8"提示")); });
    }
    e2e::Session session;
};

TEST_F(InfoMenuScenario, HelpWithoutTheFileAsksThenNeedsAConnection) {
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        // GBK, as every INI file of the program folder.
        std::ofstream(home + "/Setting/InfoTree.ini")
            << "[\xC8\xAF\xC9\xCC\xD7\xCA\xD1\xB6]\r\n\xBF\xD5\xCF\xEE=\r\n"
               "\xC8\xAF\xC9\xCC\xD0\xC5\xCF\xA2\x31=http://127.0.0.1/broker.htm;url\r\n";
    };
    ASSERT_TRUE(session.Start(options)) << session.Error();
    session.Click(kInfoMenuX, kMenuBarY);
    session.Screenshot("info-menu");
    session.Key("Escape");
    session.Key("Escape");

    session.Click(kHelpMenuX, kMenuBarY);
    session.Click(kHelpTopicsX, kHelpTopicsY);
    ASSERT_TRUE(BoxShows()) << session.Log();
    session.Screenshot("help-ask");
    session.Key("Return");  // 是: fetch it
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(u8"提示")); })) << session.Log();
    session.Screenshot("help-needs-connection");
    session.Key("Return");
    EXPECT_TRUE(BoxGoes());
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
