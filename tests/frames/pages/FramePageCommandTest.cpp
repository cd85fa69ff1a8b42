// The frame's carrying of a command with a stock into its active page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PendingKeyInput.h"
#include "data/MarketRegistry.h"
#include "pages/STSplitterWnd.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

using pagetest::CommandPage;
using pagetest::Description;

// A frame that keeps the commands it is sent.
class CommandFrame : public CVqChildFrame {
public:
    std::vector<UINT> commands;
    // Returning TRUE marks the command as handled without calling the base class, so a command
    // sent here is only recorded. LOWORD keeps the id and drops the notification code in the high
    // word.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

class FramePageCommandTest : public pagetest::PageFixture {
protected:
    // The base SetUp runs first because the window created below needs its parent, main. The
    // market registry and the pending key input outlive a single test, so both are emptied here
    // and again in TearDown.
    void SetUp() override {
        PageFixture::SetUp();
        ClearMarkets();
        commandFrame = new CommandFrame;
        ASSERT_TRUE(commandFrame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                         CRect(0, 0, 600, 400), main));
        page = NewPage<CommandPage>(commandFrame);
        page->passOn = {29856, 29857};  // the grids are built
        // Writing the handle directly makes this page the active one, so the tests need no
        // page-opening command first.
        commandFrame->m_hCurrentPage = page->GetSafeHwnd();
        // This is the starting request the tests measure against: a code still reading "600000"
        // means the command carried no other stock into the page.
        page->SetPageRequest(Description(105, 6, 0x1101, "600000"));
        ClearPendingKeyInput();
    }
    void TearDown() override {
        ClearPendingKeyInput();
        ClearMarkets();
        PageFixture::TearDown();
    }
    // The command goes in by address because the call may rewrite it: 30012 comes back as 0 in the
    // chart test, while 29974 comes back unchanged.
    int Open(int& command, PendingKeyInput* input = nullptr, LPARAM extra = 0) {
        return commandFrame->OpenCommandInPage(&command, nullptr, extra, input);
    }
    std::string Code() { return page->GetPageRequest().m_code.GetCode().GetString(); }

    CommandFrame* commandFrame = nullptr;
    CommandPage* page = nullptr;
};

TEST_F(FramePageCommandTest, NothingWithoutCommandOrPage) {
    EXPECT_EQ(0, commandFrame->OpenCommandInPage(nullptr, nullptr, 0, nullptr));
    int command = 30012;
    EXPECT_EQ(0, frame->OpenCommandInPage(&command, nullptr, 0, nullptr));  // a frame without pages
    EXPECT_EQ(30012, command);
}

TEST_F(FramePageCommandTest, ChartCommandShowsTheWizardStockAndIsUsedUp) {
    marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                       marketfixtures::MakeCode(0x1101, "600036", "招商银行")});
    PendingKeyInput& input = GetPendingKeyInput();
    // Text and code are both filled so that the checks below can show that the call clears each of
    // them.
    input.SetText("600036");
    input.m_code = marketfixtures::Code(0x1101, "600036");
    int command = 30012;
    EXPECT_EQ(1, Open(command, &input));
    EXPECT_EQ(0, command);
    EXPECT_EQ("600036", Code());
    EXPECT_EQ(105, page->GetPageRequest().m_lId);  // the page kind stays
    EXPECT_EQ(std::vector<UINT>{30012}, page->commands);
    EXPECT_FALSE(input.HasCode());
    EXPECT_EQ("", std::string(input.GetText().GetString()));

    // Another page command keeps its id and reaches the page, not the frame.
    command = 29974;
    // No key input is passed this time. The page's list still holds 30012 from the first call, so
    // the expected list has both ids.
    EXPECT_EQ(1, Open(command));
    EXPECT_EQ(29974, command);
    EXPECT_EQ((std::vector<UINT>{30012, 29974}), page->commands);
    EXPECT_TRUE(commandFrame->commands.empty());
}

TEST_F(FramePageCommandTest, WithoutAStockTheMarketIndexesTakeItsPlace) {
    struct Case {
        const char* name;
        std::vector<std::pair<WORD, const char*>> codes;
        const char* shown;
    };
    // Shanghai's 1A0001 is registered first in the two-market cases, so getting "000001" or "0001"
    // shows that the choice follows market priority and not registration order.
    const Case cases[] = {
        {"Shenzhen index first", {{0x1100, "1A0001"}, {0x1200, "000001"}}, "000001"},
        {"Hong Kong before Shanghai", {{0x1100, "1A0001"}, {0x2100, "0001"}}, "0001"},
        {"Shanghai index last", {{0x1100, "1A0001"}}, "1A0001"},
        {"none known keeps the page's stock", {{0x1101, "600036"}}, "600000"},
    };
    for (const Case& c : cases) {
        ClearMarkets();
        for (const auto& [market, code] : c.codes)
            marketfixtures::AddMarket(market, {marketfixtures::MakeCode(market, code, "指数")});
        // The page keeps the index shown by the previous case, so its request is set again.
        // Otherwise the last case would find "1A0001" instead of "600000".
        page->SetPageRequest(Description(96, 0, 0x1101, "600000"));
        int command = 30013;
        EXPECT_EQ(1, Open(command)) << c.name;
        EXPECT_EQ(c.shown, Code()) << c.name;
    }
}

TEST_F(FramePageCommandTest, PageOpeningCommandsGoToTheFrame) {
    for (int id : {26201, 26203, 28401}) {
        int command = id;
        Open(command);
        EXPECT_EQ(id, command);
    }
    EXPECT_EQ((std::vector<UINT>{26201, 26203, 28401}), commandFrame->commands);
    EXPECT_TRUE(page->commands.empty());
    EXPECT_EQ("600000", Code());
}

TEST_F(FramePageCommandTest, GridCommandsBuildTheGridTheyName) {
    int command = 29857;
    // The pane class travels as a pointer in the LPARAM; with it, 29857 builds two rows of four
    // panes.
    Open(command, nullptr, reinterpret_cast<LPARAM>(RUNTIME_CLASS(CViewCutPage)));
    ST_SplitterWnd* splitter = page->GetSplitter();
    // A fatal check is needed here, since the next lines dereference the splitter.
    ASSERT_NE(nullptr, splitter);
    EXPECT_EQ(2, splitter->GetRowCount());
    EXPECT_EQ(4, splitter->GetColumnCount());
    command = 29856;
    EXPECT_EQ(0, Open(command));  // no pane class: nothing to build
}

}  // namespace
