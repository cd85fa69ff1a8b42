// 系统 → 自动升级 through the real window: with the server's version list
// naming only files that are current the terminal says it is up to date;
// without the list it says the server does not support upgrades.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/e2e/E2ESession.h"

namespace {

// Menu places on the 1600 x 1000 display.
constexpr int kSystemMenuX = 113, kMenuBarY = 10;
constexpr int kUpgradeX = 134, kUpgradeY = 259;

class UpgradeScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    // Chooses 自动升级 and waits for the box of that title; closes it.
    bool UpgradeAnswers(const char8_t* title, const char* shot) {
        session.Click(kSystemMenuX, kMenuBarY);
        session.Click(kUpgradeX, kUpgradeY);
        if (!session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(title)); })) return false;
        session.Screenshot(shot);
        session.Key("Return");
        return session.WaitUntil([&] { return !session.HasWindow(e2e::Utf8(title)); });
    }
    e2e::Session session;
};

TEST_F(UpgradeScenario, TheUpgradeCommandTellsWhatItFound) {
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        std::ofstream(home + "/Setting/clientversion.ini") << "[version]\r\nCommunication.ini=9.00.00.00\r\n";
    };
    ASSERT_TRUE(session.Start(options)) << session.Error();
    EXPECT_TRUE(UpgradeAnswers(u8"自动升级提示", "upgrade-current")) << session.Log();

    std::remove(session.Path("Setting/clientversion.ini").c_str());
    EXPECT_TRUE(UpgradeAnswers(u8"自动升级失败", "upgrade-no-list")) << session.Log();
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
