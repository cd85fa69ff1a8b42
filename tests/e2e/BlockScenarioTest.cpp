// A block through the real window: the board's row is added to the own
// block from 板块 → 加入到板块..., and the next start still has it there
// (板块 → 所属板块... names the block for that row).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// Menu places on the 1600 x 1000 display.
constexpr int kBlockMenuX = 304, kMenuBarY = 10;
constexpr int kItemX = 336, kAddToBlockY = 31, kBlocksOfStockY = 97;

bool OwnBlockHolds(const e2e::Session& session, const std::string& code) {
    const std::string codes = "," + session.ProbeField("block.own") + ",";
    return codes.find("," + code + ",") != std::string::npos;
}

// Clicks the board's eleventh row (600010 on the demo board; rows are 20
// pixels apart from the first row's centre at 100).
bool ClickRow600010(e2e::Session& session) {
    if (!session.WaitForField("board.top", "600000")) return false;
    session.Click(400, 100 + 10 * 20);
    return session.WaitForField("board.row", "600010");
}

class BlockScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
};

TEST_F(BlockScenario, TheRowAddedFromTheMenuIsInTheOwnBlockAfterARestart) {
    const std::string dialog = e2e::Utf8(u8"板块管理");
    const std::string blocksBox = e2e::Utf8(u8"所属板块");
    e2e::Session first;
    ASSERT_TRUE(first.Start()) << first.Error();
    ASSERT_TRUE(ClickRow600010(first)) << first.ProbeField("board.row");
    ASSERT_TRUE(first.WaitUntil([&] { return !first.ProbeField("block.own").empty(); }));
    ASSERT_FALSE(OwnBlockHolds(first, "600010")) << first.ProbeField("block.own");

    // 板块 → 加入到板块...: the block dialog offers the own block first.
    first.Click(kBlockMenuX, kMenuBarY);
    first.Click(kItemX, kAddToBlockY);
    ASSERT_TRUE(first.WaitUntil([&] { return first.HasWindow(dialog); })) << first.Log();
    first.Screenshot("add-to-block");
    first.Key("Return");
    ASSERT_TRUE(first.WaitUntil([&] { return !first.HasWindow(dialog); }));
    EXPECT_TRUE(first.WaitUntil([&] { return OwnBlockHolds(first, "600010"); })) << first.ProbeField("block.own");
    EXPECT_TRUE(OwnBlockHolds(first, "600000")) << "the block keeps its members";
    EXPECT_EQ(first.Stop(), 0) << first.Log();

    // The next start reads the block with the row in it.
    const e2e::SessionOptions options = e2e::RestartOn(first.Home());
    e2e::Session second;
    ASSERT_TRUE(second.Start(options)) << second.Error();
    EXPECT_TRUE(second.WaitUntil([&] { return OwnBlockHolds(second, "600010"); })) << second.ProbeField("block.own");
    ASSERT_TRUE(ClickRow600010(second)) << second.ProbeField("board.row");
    second.Click(kBlockMenuX, kMenuBarY);
    second.Click(kItemX, kBlocksOfStockY);  // 所属板块...
    ASSERT_TRUE(second.WaitUntil([&] { return second.HasWindow(blocksBox); })) << second.Log();
    second.Screenshot("blocks-after-restart");
    second.Key("Return");
    EXPECT_TRUE(second.WaitUntil([&] { return !second.HasWindow(blocksBox); }));
    EXPECT_EQ(second.Stop(), 0) << second.Log();
}

}  // namespace
