// The pocket bar through the real window: 工具 → 收藏栏 opens it on the left
// with its folders 功能, 公式 and 股票; a double click on a function leaf
// runs its command on the page in front (技术分析 opens the K-line), the
// stock folder lists the market categories and blocks and a double click on
// one shows it on the board; digits typed in the bar stay there; the close
// box hides the bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kToolsMenuX = 433, kMenuBarY = 10;
constexpr int kPocketItemX = 449, kPocketItemY = 523;

// The screen centre written after "<name>@" in the probe, from the part
// after the given '|' (1: the folders, 2: the tree items).
bool CentreOf(const std::string& field, int part, const std::string& name, int& x, int& y) {
    size_t from = 0;
    for (int i = 0; i < part; ++i) {
        from = field.find('|', from);
        if (from == std::string::npos) return false;
        ++from;
    }
    for (const std::string& key : {name + "@", name + "*@"}) {
        size_t at = field.find(key, from);
        while (at != std::string::npos && at > from && field[at - 1] != ';' && field[at - 1] != '|')
            at = field.find(key, at + 1);
        if (at != std::string::npos) return std::sscanf(field.c_str() + at + key.size(), "%d,%d", &x, &y) == 2;
    }
    return false;
}

class PocketBarScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    std::string Bar() { return session.ProbeField("pocket.bar"); }
    bool Shows(const std::string& text) {
        return session.WaitUntil([&] { return Bar().find(text) != std::string::npos; },
                                 std::chrono::milliseconds(4000));
    }
    // Opens 工具 and clicks 收藏栏, at most three times, until the bar is
    // as wanted.
    bool TogglePocketBar(bool shown) {
        for (int i = 0; i < 3; ++i) {
            session.Click(kToolsMenuX, kMenuBarY);
            session.Click(kPocketItemX, kPocketItemY);
            if (session.WaitUntil([&] { return Bar().empty() != shown; }, std::chrono::milliseconds(3000)))
                return true;
        }
        return false;
    }
    // Double-clicks the tree item (part 2 of the probe) until the check
    // holds, at most three times.
    bool DoubleClickItem(const std::string& name, const std::function<bool()>& done) {
        for (int i = 0; i < 3; ++i) {
            int x = 0, y = 0;
            if (!CentreOf(Bar(), 2, name, x, y)) return false;
            session.DoubleClick(x, y);
            if (session.WaitUntil(done, std::chrono::milliseconds(4000))) return true;
        }
        return false;
    }
    e2e::Session session;
};

TEST_F(PocketBarScenario, TheFunctionAndStockTreesCommandThePageAndTheCloseBoxHidesTheBar) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    EXPECT_EQ("", Bar());
    ASSERT_TRUE(TogglePocketBar(true)) << session.Log();
    std::string bar = Bar();
    EXPECT_EQ(0u, bar.find("0,180|")) << bar;
    EXPECT_NE(std::string::npos, bar.find(e2e::Utf8(u8"|功能*@"))) << bar;
    EXPECT_NE(std::string::npos, bar.find(e2e::Utf8(u8";公式@"))) << bar;
    EXPECT_NE(std::string::npos, bar.find(e2e::Utf8(u8";股票@"))) << bar;
    EXPECT_NE(std::string::npos, bar.find(e2e::Utf8(u8";交易委托@"))) << bar;

    // The formula folder shows the plug-in's tree in the bar's colours, not
    // on a white ground: a column through its lower half is nearly all the
    // information background.
    int formulaX = 0, formulaY = 0, stockX = 0, stockY = 0;
    bool formulaOpen = false;
    for (int i = 0; i < 3 && !formulaOpen; ++i) {
        ASSERT_TRUE(CentreOf(Bar(), 1, e2e::Utf8(u8"公式"), formulaX, formulaY)) << Bar();
        session.Click(formulaX, formulaY);
        formulaOpen = Shows(e2e::Utf8(u8";公式*@"));
    }
    ASSERT_TRUE(formulaOpen) << Bar();
    // The open folder's header moved to the top.
    ASSERT_TRUE(CentreOf(Bar(), 1, e2e::Utf8(u8"公式"), formulaX, formulaY)) << Bar();
    ASSERT_TRUE(CentreOf(Bar(), 1, e2e::Utf8(u8"股票"), stockX, stockY)) << Bar();
    const ImageData formulaShot = session.Screenshot("pocket-bar-formula");
    int white = 0, sampled = 0;
    for (int y = (formulaY + stockY) / 2; y < stockY - 15; ++y, ++sampled)
        white += (formulaShot.Pixel(formulaX, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(sampled, 20) << Bar();
    EXPECT_LT(white, sampled / 4) << white << " of " << sampled << " pixels white";
    bool functionsOpen = false;
    for (int i = 0; i < 3 && !functionsOpen; ++i) {
        int x = 0, y = 0;
        ASSERT_TRUE(CentreOf(Bar(), 1, e2e::Utf8(u8"功能"), x, y)) << Bar();
        session.Click(x, y);
        functionsOpen = Shows(e2e::Utf8(u8"|功能*@"));
    }
    ASSERT_TRUE(functionsOpen) << Bar();

    // A folder opens on a double click; 技术分析 opens the K-line page.
    const std::string leaf = e2e::Utf8(u8"技术分析");
    ASSERT_TRUE(DoubleClickItem(e2e::Utf8(u8"即时分析"), [&] { return Bar().find(";" + leaf + "@") != std::string::npos; }))
        << Bar();
    session.Screenshot("pocket-bar");
    // Digits typed in the bar open no keyboard wizard on the page.
    session.Type("600");
    EXPECT_FALSE(session.WaitUntil([&] { return session.ProbeField("wizard.visible") == "1"; },
                                   std::chrono::milliseconds(1500)));
    ASSERT_TRUE(DoubleClickItem(leaf, [&] { return session.ProbeField("page.id") == "105"; }))
        << session.ProbeField("page.id");


    // The stock folder: categories, system blocks and the user's blocks.
    int x = 0, y = 0;
    bool opened = false;
    for (int i = 0; i < 3 && !opened; ++i) {
        ASSERT_TRUE(CentreOf(Bar(), 1, e2e::Utf8(u8"股票"), x, y)) << Bar();
        session.Click(x, y);
        opened = Shows(e2e::Utf8(u8";股票*@"));
    }
    ASSERT_TRUE(opened) << Bar();
    ASSERT_TRUE(Shows(e2e::Utf8(u8";自定义板块@"))) << Bar();
    const std::string category = e2e::Utf8(u8"深证A股");
    ASSERT_TRUE(DoubleClickItem(e2e::Utf8(u8"系统分类"), [&] { return Bar().find(";" + category + "@") != std::string::npos; }))
        << Bar();
    // From the K-line the board comes back with the Shenzhen list.
    ASSERT_TRUE(DoubleClickItem(category, [&] { return session.ProbeField("page.class") == "CViewReport"; }))
        << session.ProbeField("page.class");
    session.Screenshot("pocket-bar-stocks");

    // The close box at the caption's right end hides the bar.
    bar = Bar();
    int left = 0, width = 0;
    ASSERT_EQ(2, std::sscanf(bar.c_str(), "%d,%d", &left, &width)) << bar;
    int top = 0;
    ASSERT_TRUE(CentreOf(bar, 1, e2e::Utf8(u8"功能"), x, top)) << bar;
    const int closeX = left + width - 14;
    bool hidden = false;
    for (int i = 0; i < 3 && !hidden; ++i) {
        // The caption band is the 19 pixels above the first folder header
        // (22 pixels high).
        session.Click(closeX, top - 11 - 9);
        hidden = session.WaitUntil([&] { return Bar().empty(); }, std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(hidden) << Bar();
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
