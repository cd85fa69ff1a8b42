// Blocks through the real window: the board's row is added to the own
// block from 板块 → 加入到板块..., and the next start still has it there
// (板块 → 所属板块... names the block for that row); a block is made,
// filled, renamed and deleted in 板块 → 设置自选; from a chart, F6 and a
// double click on one of the stock's blocks bring the board to the front
// with that list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// Menu places on the 1600 x 1000 display.
constexpr int kBlockMenuX = 304, kMenuBarY = 10;
constexpr int kItemX = 336, kAddToBlockY = 31, kOwnBlocksY = 53, kBlocksOfStockY = 97, kCombinationY = 119;
// The block manager's buttons from its top-left corner.
constexpr int kMemberListX = 300, kMemberListY = 290;
constexpr int kButtonX = 589, kNewBlockY = 49, kRenameY = 76, kDeleteY = 135, kAddStocksY = 219, kWizardY = 277;
// Its second category (地区板块) and the first block row.
constexpr int kCategoryX = 48, kSecondCategoryY = 55, kBlockRowX = 204, kFirstBlockY = 47;
// The combination's buttons from its top-left corner.
constexpr int kCalButtonX = 270, kPickOneY = 30, kPickTwoY = 125, kCalculateY = 158, kSaveY = 231;
// The wizard's controls from its top-left corner.
constexpr int kWizardNewX = 383, kWizardNewY = 310, kWizardNextX = 331, kWizardFinishX = 420, kWizardButtonsY = 387;
constexpr int kFilterX = 170, kFilterY = 51, kAddAllX = 290, kAddAllY = 155;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A shown window whose title ends with the text (the stock's blocks).
bool FindWindowEndingWith(const e2e::Session& session, const std::string& tail, e2e::Window& found) {
    for (const e2e::Window& window : session.Windows())
        if (window.title.size() >= tail.size() &&
            window.title.compare(window.title.size() - tail.size(), tail.size(), tail) == 0) {
            found = window;
            return true;
        }
    return false;
}

bool HasWindowEndingWith(const e2e::Session& session, const std::string& tail) {
    e2e::Window window;
    return FindWindowEndingWith(session, tail, window);
}

size_t OwnBlockSize(const e2e::Session& session) {
    const std::string codes = session.ProbeField("block.own");
    return codes.empty() ? 0 : static_cast<size_t>(std::count(codes.begin(), codes.end(), ',')) + 1;
}

// Opens a block menu item until its window shows; its top-left corner.
bool OpenFromBlockMenu(e2e::Session& session, int itemY, const std::string& title, int& left, int& top) {
    for (int attempt = 0; attempt < 3 && !session.HasWindow(title); ++attempt) {
        session.Click(kBlockMenuX, kMenuBarY);
        session.Click(kItemX, itemY);
        session.WaitUntil([&] { return session.HasWindow(title); }, e2e::milliseconds(3000));
    }
    return session.WindowAt(title, left, top);
}

// Clicks the button until the window of the title shows; its top-left corner.
bool OpenByClick(e2e::Session& session, int x, int y, const std::string& title, int& left, int& top) {
    for (int attempt = 0; attempt < 3 && !session.HasWindow(title); ++attempt) {
        session.Click(x, y);
        session.WaitUntil([&] { return session.HasWindow(title); }, e2e::milliseconds(3000));
    }
    return session.WindowAt(title, left, top);
}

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

// The 所属板块 window's first row from its top-left corner.
constexpr int kIncludeRowX = 86, kIncludeFirstRowY = 33;

class BlockScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
};

TEST_F(BlockScenario, TheRowAddedFromTheMenuIsInTheOwnBlockAfterARestart) {
    const std::string dialog = e2e::Utf8(u8"添加到板块...");
    const std::string blocksBox = e2e::Utf8(u8"(600010)所属板块");
    e2e::Session first;
    ASSERT_TRUE(first.Start()) << first.Error();
    ASSERT_TRUE(ClickRow600010(first)) << first.ProbeField("board.row");
    ASSERT_TRUE(first.WaitUntil([&] { return !first.ProbeField("block.own").empty(); }));
    ASSERT_FALSE(OwnBlockHolds(first, "600010")) << first.ProbeField("block.own");

    // 板块 → 加入到板块...: the block manager offers the own block first.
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
    ASSERT_TRUE(second.WaitUntil([&] { return HasWindowEndingWith(second, blocksBox); })) << second.Log();
    second.Screenshot("blocks-after-restart");
    second.Key("Return");
    EXPECT_TRUE(second.WaitUntil([&] { return !HasWindowEndingWith(second, blocksBox); }));
    EXPECT_EQ(second.Stop(), 0) << second.Log();
}

TEST_F(BlockScenario, TheBlockManagerMakesFillsRenamesAndDeletesABlock) {
    const std::string manager = e2e::Utf8(u8"自定义板块");
    const std::string nameBox = e2e::Utf8(u8"新建板块");
    const std::string addBox = e2e::Utf8(u8"选择合约");
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string block = session.Path("Block/hy01.blk");
    const std::string renamed = session.Path("Block/hy02.blk");
    const std::string list = session.Path("Block/UsrDefblock.def");

    // 板块 → 设置自选(B)...
    int left = 0, top = 0;
    for (int attempt = 0; attempt < 3 && !session.HasWindow(manager); ++attempt) {
        session.Click(kBlockMenuX, kMenuBarY);
        session.Click(kItemX, kOwnBlocksY);
        session.WaitUntil([&] { return session.HasWindow(manager); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(session.WindowAt(manager, left, top)) << session.Log();

    // 新建板块: the name typed makes an empty block listed in the user's category.
    session.Click(left + kButtonX, top + kNewBlockY);
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(nameBox); }));
    session.Type("hy01");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return std::filesystem::exists(block); }));
    EXPECT_TRUE(session.WaitUntil([&] { return FileText(list).find("hy01=") != std::string::npos; }));

    // 增加合约 with a code typed into the picker, then a code typed into the
    // manager itself (the keyboard wizard hands the stock over both times).
    session.Click(left + kButtonX, top + kAddStocksY);
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(addBox); }));
    session.Type("600000");
    session.WaitUntil([&] { return session.ProbeField("wizard.visible") == "1"; });
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(addBox); }));
    EXPECT_TRUE(session.WaitUntil([&] { return std::filesystem::file_size(block) == 12; }));
    // The keys go to the manager again once its member list has the focus.
    session.Click(left + kMemberListX, top + kMemberListY);
    session.Type("600010");
    session.WaitUntil([&] { return session.ProbeField("wizard.visible") == "1"; });
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return std::filesystem::file_size(block) == 20; }));
    session.Screenshot("block-manager");
    const std::string members = FileText(block);

    // 板块改名 in place: the file keeps its bytes under the new name.
    session.Click(left + kButtonX, top + kRenameY);
    session.Type("hy02");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return std::filesystem::exists(renamed); }));
    EXPECT_FALSE(std::filesystem::exists(block));
    EXPECT_EQ(FileText(renamed), members);
    EXPECT_TRUE(session.HasWindow(manager)) << "Enter ended the rename, not the dialog";

    // 删除板块, answered Yes: the file and its key go.
    session.Click(left + kButtonX, top + kDeleteY);
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return !std::filesystem::exists(renamed); }));
    EXPECT_EQ(FileText(list).find("hy02="), std::string::npos);
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(manager); }));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

TEST_F(BlockScenario, TheCombinationOfARegionBlockAndTheOwnBlockIsSavedIntoTheOwnBlock) {
    const std::string combination = e2e::Utf8(u8"板块组合计算");
    const std::string choose = e2e::Utf8(u8"选择板块...");
    const std::string save = e2e::Utf8(u8"保存到板块...");
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(session.WaitUntil([&] { return OwnBlockSize(session) > 0; }));
    const size_t before = OwnBlockSize(session);

    int left = 0, top = 0, mx = 0, my = 0;
    ASSERT_TRUE(OpenFromBlockMenu(session, kCombinationY, combination, left, top)) << session.Log();
    // 组合1: the first block of 地区板块; 组合2: the own block (the first one offered).
    ASSERT_TRUE(OpenByClick(session, left + kCalButtonX, top + kPickOneY, choose, mx, my));
    session.Click(mx + kCategoryX, my + kSecondCategoryY);
    session.Click(mx + kBlockRowX, my + kFirstBlockY);
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(choose); }));
    ASSERT_TRUE(OpenByClick(session, left + kCalButtonX, top + kPickTwoY, choose, mx, my));
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(choose); }));
    session.Click(left + kCalButtonX, top + kCalculateY);
    session.Screenshot("block-combination");

    // 加到板块 into the own block: the union's other stocks join it.
    ASSERT_TRUE(OpenByClick(session, left + kCalButtonX, top + kSaveY, save, mx, my));
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return OwnBlockSize(session) > before + 10; }))
        << before << " " << session.ProbeField("block.own");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(combination); }));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

TEST_F(BlockScenario, TheWizardMakesANewBlockOfTheFilteredStocks) {
    const std::string manager = e2e::Utf8(u8"自定义板块");
    const std::string wizard = e2e::Utf8(u8"板块向导");
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string block = session.Path("Block/wz01.blk");
    int left = 0, top = 0, wx = 0, wy = 0;
    ASSERT_TRUE(OpenFromBlockMenu(session, kOwnBlocksY, manager, left, top)) << session.Log();
    ASSERT_TRUE(OpenByClick(session, left + kButtonX, top + kWizardY, wizard, wx, wy));

    // 新建板块 with a typed name, 下一步, the codes holding 60001, all added.
    session.Click(wx + kWizardNewX, wy + kWizardNewY);
    session.Key("ctrl+a");
    session.Type("wz01");
    session.Click(wx + kWizardNextX, wy + kWizardButtonsY);
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow("wz01" + e2e::Utf8(u8"维护")); }));
    session.Click(wx + kFilterX, wy + kFilterY);
    session.Type("60001");
    session.Click(wx + kAddAllX, wy + kAddAllY);
    session.Screenshot("block-wizard-2");
    session.Click(wx + kWizardFinishX, wy + kWizardButtonsY);
    ASSERT_TRUE(session.WaitUntil([&] { return std::filesystem::exists(block); }));
    EXPECT_EQ(std::filesystem::file_size(block), 4u + 10u * 8u) << "600010 to 600019";
    EXPECT_NE(FileText(session.Path("Block/UsrDefblock.def")).find("wz01="), std::string::npos);
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(manager); }));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

TEST_F(BlockScenario, FromAChartF6AndAStocksBlockBringTheBoardWithThatList) {
    const std::string blocksBox = e2e::Utf8(u8"(600010)所属板块");
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(session.ShowStock("600010")) << session.ProbeField("page.stock");
    ASSERT_EQ(session.ProbeField("page.class"), "CViewQuote");

    // F6 on the intraday page: the board, left behind the chart, comes to
    // the front with the own block.
    session.Key("F6");
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    EXPECT_TRUE(session.WaitForField("page.kind", "0x8300"));
    EXPECT_TRUE(session.WaitForField("board.tab", "自选板块")) << session.ProbeField("board.tab");

    // Back on the chart, Ctrl+R lists the stock's blocks; a double click on
    // the first shows its members on the board.
    ASSERT_TRUE(session.ShowStock("600010")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.WaitForField("page.class", "CViewQuote"));
    for (int attempt = 0; attempt < 3 && !HasWindowEndingWith(session, blocksBox); ++attempt) {
        session.Key("ctrl+r");
        session.WaitUntil([&] { return HasWindowEndingWith(session, blocksBox); }, e2e::milliseconds(3000));
    }
    e2e::Window blocks;
    ASSERT_TRUE(FindWindowEndingWith(session, blocksBox, blocks)) << session.Log();
    session.Screenshot("blocks-of-chart-stock");
    session.DoubleClick(blocks.x + kIncludeRowX, blocks.y + kIncludeFirstRowY);
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    EXPECT_TRUE(session.WaitForField("board.tab", "金融演示")) << session.ProbeField("board.tab");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.ProbeField("board.rows").empty() &&
                                               session.ProbeField("board.rows") != "0"; }));
    session.Screenshot("block-list-from-chart");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

namespace {

// The manager's third member row (600002 in the demo's own block), from its
// top-left corner.
constexpr int kMemberRowX = 212, kThirdMemberY = 252;

TEST(BlockManagerScenario, ADoubleClickOnAMemberShowsThatStock) {
    E2E_SKIP_UNLESS_AVAILABLE();
    const std::string manager = e2e::Utf8(u8"自定义板块");
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    int left = 0, top = 0;
    ASSERT_TRUE(OpenFromBlockMenu(session, kOwnBlocksY, manager, left, top)) << session.Log();
    for (int attempt = 0; attempt < 3 && session.ProbeField("page.stock") != "600002"; ++attempt) {
        session.DoubleClick(left + kMemberRowX, top + kThirdMemberY);
        session.WaitForField("page.stock", "600002", e2e::milliseconds(4000));
    }
    EXPECT_EQ(session.ProbeField("page.stock"), "600002");
    EXPECT_TRUE(session.HasWindow(manager)) << "the manager stays open";
    session.Screenshot("block-manager-member-shown");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

namespace {

// The block menu's items from the menu's top-left corner.
constexpr int kBlockMenuItemX = 60, kRemoveFromBlockY = 118, kExportBlockY = 138;

// Right-clicks the board at (x, y) until its block menu shows; the menu.
bool OpenRowMenu(e2e::Session& session, int x, int y, e2e::Window& menu) {
    auto shown = [&] {
        for (const e2e::Window& window : session.Windows())
            if (window.title == "corvelstar" && window.x == x && window.y == y && window.height > 100) {
                menu = window;
                return true;
            }
        return false;
    };
    for (int attempt = 0; attempt < 3 && !shown(); ++attempt) {
        session.Click(x, y, 3);
        session.WaitUntil(shown, e2e::milliseconds(3000));
    }
    return shown();
}

// On the own block (F6) the rows' menu removes the marked row from the
// block file and exports the block as text lines "<market> <code> <name>".
TEST(BlockMenuScenario, TheOwnBlocksMenuRemovesTheMarkedRowAndExportsTheBlock) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    session.Click(400, 100);  // the board takes the keys
    ASSERT_TRUE(session.WaitForField("board.row", "600000"));
    session.Key("F6");
    ASSERT_TRUE(session.WaitForField("board.tab", "自选板块")) << session.ProbeField("board.tab");
    ASSERT_TRUE(session.WaitForField("board.rows", "6")) << session.ProbeField("board.rows");
    const std::string blockFile = session.Path(e2e::Utf8(u8"Block/自选板块.blk"));
    ASSERT_NE(e2e::ReadBytes(blockFile).find("600002"), std::string::npos);

    // The third row (600002), then 从板块中删除 from its menu.
    session.Click(400, 140);
    ASSERT_TRUE(session.WaitForField("board.row", "600002")) << session.ProbeField("board.row");
    e2e::Window menu;
    ASSERT_TRUE(OpenRowMenu(session, 200, 140, menu)) << session.Log();
    session.Screenshot("own-block-menu");
    session.Click(menu.x + kBlockMenuItemX, menu.y + kRemoveFromBlockY);
    EXPECT_TRUE(session.WaitForField("board.rows", "5")) << session.ProbeField("board.rows");
    EXPECT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(blockFile).find("600002") == std::string::npos; }));
    EXPECT_NE(e2e::ReadBytes(blockFile).find("600003"), std::string::npos) << "the other members stay";

    // 导出…: the save dialog takes a path and the file lists the members.
    const std::string saveAs = e2e::Utf8(u8"另存为");
    const std::string path = session.Path("own-block.txt");
    ASSERT_TRUE(OpenRowMenu(session, 200, 120, menu)) << session.Log();
    for (int attempt = 0; attempt < 3 && !session.HasWindow(saveAs); ++attempt) {
        session.Click(menu.x + kBlockMenuItemX, menu.y + kExportBlockY);
        session.WaitUntil([&] { return session.HasWindow(saveAs); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(session.HasWindow(saveAs)) << session.Log();
    // Given a bare name, the dialog opens in the program folder, and its
    // list's dates read 2026-12-17 14:44, every column whole (the minutes
    // were once cut at the list's edge).
    ASSERT_TRUE(session.WaitUntil([&] {
        const std::vector<std::string> parts = e2e::Split(session.ProbeField("file.dialog"), '|');
        return parts.size() == 4 && !parts[2].empty();
    })) << session.ProbeField("file.dialog");
    EXPECT_TRUE(session.WaitUntil([&] {
        const std::vector<std::string> parts = e2e::Split(session.ProbeField("file.dialog"), '|');
        return parts.size() == 4 && parts[3] == "whole";
    })) << session.ProbeField("file.dialog");
    const std::vector<std::string> dialogState = e2e::Split(session.ProbeField("file.dialog"), '|');
    EXPECT_EQ(dialogState[0], session.Home());
    EXPECT_TRUE(std::regex_match(dialogState[2], std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}")))
        << dialogState[2];
    session.Screenshot("save-as-in-program-folder");
    session.Key("ctrl+a");
    session.Type(path);
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(saveAs); }));
    ASSERT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(path).size() > 0; })) << path;
    const std::string text = e2e::ReadBytes(path);
    EXPECT_EQ(text.rfind("4353 600000 ", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
    EXPECT_EQ(text.find("600002"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n4609 000001 "), std::string::npos) << text;
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
