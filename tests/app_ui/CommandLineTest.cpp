/*
 * Checks the three steps that sort out the command line. SplitLauncherOptions takes out --home and
 * --screenshot with their values, IsAutoConnectSwitch looks at the arguments that remain, and
 * FindBadArgument names an argument the program does not take. The order matters: the switch test
 * expects the list after the launcher options are gone.
 */
#include "app/ui/CommandLine.h"

#include <gtest/gtest.h>

// A switch starts with "-" or "/" and must match as a whole word, in any case. Only the first one
// counts, so -SUPPER in front turns the result to false, while a plain argument in front does not.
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
        // The joined arguments serve only to name the failing case.
        std::string text;
        for (const auto& a : c.args) text += a + " ";
        EXPECT_EQ(IsAutoConnectSwitch(c.args), c.autoConnect) << text;
    }
}

TEST(CommandLine, LauncherOptionsAreTakenOutBeforeTheSwitches) {
    const char* argv[] = {"corvelstar", "--home", "/data/cs", "--screenshot=/tmp/a.png", "-StartAutoConnect", "x"};
    // Both spellings are covered, the value as the next argument and after "=". Of the six
    // arguments --home uses two and --screenshot one, which leaves three in their old order.
    LauncherOptions options = SplitLauncherOptions(6, argv);
    EXPECT_EQ(options.home, "/data/cs");
    EXPECT_EQ(options.screenshot, "/tmp/a.png");
    EXPECT_EQ(options.appArgs, (std::vector<std::string>{"corvelstar", "-StartAutoConnect", "x"}));
    EXPECT_TRUE(IsAutoConnectSwitch(options.appArgs));

    const char* argv2[] = {"corvelstar", "--home=/h", "--screenshot", "s.png"};
    options = SplitLauncherOptions(4, argv2);
    EXPECT_EQ(options.home, "/h");
    EXPECT_EQ(options.screenshot, "s.png");
    // Only the program name is left: "s.png" went with its option and is not mistaken for a page
    // file.
    EXPECT_EQ(options.appArgs.size(), 1u);
}

// An argument the program does not take is named (it made the program end at
// once with status 0 and no word); what it takes passes.
TEST(CommandLine, UnknownOrMalformedArgumentsAreNamed) {
    // A folder for --home must exist, hence "/" in the good case, whereas the screenshot file need
    // not exist yet.
    struct Case {
        std::vector<const char*> argv;
        const char* bad;  // the start of the answer; "" for none
    } cases[] = {
        {{"corvelstar"}, ""},
        {{"corvelstar", "-StartAutoConnect"}, ""},
        {{"corvelstar", "/startautoconnect", "--home", "/"}, ""},
        {{"corvelstar", "--home", "/no/such/folder"}, "--home: no such folder: /no/such/folder"},
        {{"corvelstar", "--home=/no/such/folder"}, "--home: no such folder"},
        {{"corvelstar", "--screenshot=/tmp/s.png"}, ""},
        {{"corvelstar", "StartAutoConnect"}, "StartAutoConnect: no such page file"},
        {{"corvelstar", "-StartAutoConnectX"}, "-StartAutoConnectX: unknown switch"},
        {{"corvelstar", "--home"}, "--home: the value is missing"},
        {{"corvelstar", "--screenshot="}, "--screenshot=: the value is missing"},
        {{"corvelstar", "-platform"}, "-platform: unknown switch"},
    };
    for (const Case& c : cases) {
        const std::string bad = FindBadArgument(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(bad.substr(0, std::string(c.bad).size()), c.bad) << c.argv.back();
        // An empty prefix matches every answer, so the check above cannot fail a case that expects
        // none. This one makes sure that nothing was named.
        EXPECT_EQ(bad.empty(), std::string(c.bad).empty()) << c.argv.back();
    }
}
