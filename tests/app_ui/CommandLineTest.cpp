#include "app/ui/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, AutoConnectOnlyForTheFirstSwitch) {
    struct Case {
        std::vector<std::string> args;
        bool autoConnect;
    } cases[] = {
        {{"corvelstar", "-StartAutoConnect"}, true},
        {{"corvelstar", "-startautoconnect"}, true},
        {{"corvelstar", "/STARTAUTOCONNECT"}, true},
        {{"corvelstar", "page.qte", "-StartAutoConnect"}, true},  // plain arguments are no switches
        {{"corvelstar", "StartAutoConnect"}, false},
        {{"corvelstar", "-SUPPER", "-StartAutoConnect"}, false},
        {{"corvelstar", "-StartAutoConnectX"}, false},
        {{"corvelstar"}, false},
        {{"-StartAutoConnect"}, false},  // the program name is never a switch
    };
    for (const Case& c : cases) {
        std::string text;
        for (const auto& a : c.args) text += a + " ";
        EXPECT_EQ(IsAutoConnectSwitch(c.args), c.autoConnect) << text;
    }
}

TEST(CommandLine, LauncherOptionsAreTakenOutBeforeTheSwitches) {
    const char* argv[] = {"corvelstar", "--home", "/data/cs", "--screenshot=/tmp/a.png", "-StartAutoConnect", "x"};
    LauncherOptions options = SplitLauncherOptions(6, argv);
    EXPECT_EQ(options.home, "/data/cs");
    EXPECT_EQ(options.screenshot, "/tmp/a.png");
    EXPECT_EQ(options.appArgs, (std::vector<std::string>{"corvelstar", "-StartAutoConnect", "x"}));
    EXPECT_TRUE(IsAutoConnectSwitch(options.appArgs));

    const char* argv2[] = {"corvelstar", "--home=/h", "--screenshot", "s.png"};
    options = SplitLauncherOptions(4, argv2);
    EXPECT_EQ(options.home, "/h");
    EXPECT_EQ(options.screenshot, "s.png");
    EXPECT_EQ(options.appArgs.size(), 1u);
}
