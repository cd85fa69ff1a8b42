// The frame's side of the scrolling ticker: its codes join the push
// requests, switching its block source on lets the user pick the block,
// and the status bar's market notice reaches the active page frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/ui/ProgramGlobals.h"
#include "frames/ChildFrame.h"
#include "bars/DynNewsSettings.h"
#include "bars/DynNewsWnd.h"
#include "MainFrameFixture.h"
#include "chart/framework/CompileDataHandlers.h"
#include "frames/IndexStatusHost.h"
#include "tasks/PushRequests.h"
#include "frames/TickerBlockQuery.h"
#include "platform/ByteReader.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

// The main window the ticker asks for its block's stocks.
class BlockMain : public CWnd {
public:
    std::vector<const StockInfo*> block;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCompileData && wParam == 80) {
            reinterpret_cast<DynNewsBlockQuery*>(lParam)->stocks = block;
            return static_cast<LRESULT>(block.size());
        }
        // Other codes take the main frame's road to the page frame's handlers.
        if (message == g_uMsgCompileData) {
            LRESULT result = 0;
            RunCompileDataHandlers(nullptr, wParam, lParam, &result);
            return result;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class TickerFrameCodesTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ResetDynNewsSettings();
        ResetDynNewsState();
        AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行", 10000)});
        const StockCode code = Code(0x1101, "600000");
        main.block = {FindStock(&code, false)};
        ASSERT_NE(nullptr, main.block[0]);
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED, 0, 0, 800, 100, nullptr, nullptr));
        ASSERT_TRUE(host.Create(nullptr, "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 30), &main, 1));
        InstallTickerBlockQuery();
        savedRunner = BlockChoiceRunner();
    }
    void TearDown() override {
        BlockChoiceRunner() = savedRunner;
        DestroyDynNewsWnd(nullptr);
        if (main.GetSafeHwnd()) main.DestroyWindow();
        ResetDynNewsSettings();
        MarketTest::TearDown();
    }
    CDynNewsWnd* CreateTicker(WORD flags) {
        GetDynNewsSettings().flags = flags;
        GetDynNewsSettings().interval = 0;
        return CreateDynNewsWnd(&host, &main, "dynnews.ini", nullptr);
    }
    BlockMain main;
    CWnd host;
    std::function<bool(CWnd*, CString*)> savedRunner;
};

TEST_F(TickerFrameCodesTest, TheTickersBlockStocksArePushedWithTheAlarmList) {
    EXPECT_TRUE(PushSourceWindows().empty());
    CDynNewsWnd* ticker = CreateTicker(kDynNewsBlock);
    ASSERT_NE(nullptr, ticker);
    ASSERT_EQ(PushSourceWindows(), std::vector<CWnd*>{ticker});
    RequestPacketList requests;
    BuildPushRequests(PushSourceWindows(), &requests);
    // The class of the Shanghai stock names it twice: the push registration
    // and the quote request that follows it.
    int named = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (LoadUnaligned<SHORT>(requests[i].data() + 16) <= 0) continue;
        ++named;
        EXPECT_EQ(LoadUnaligned<WORD>(requests[i].data()), 0x0A03);
        ASSERT_LT(i + 1, requests.size());
        EXPECT_EQ(LoadUnaligned<WORD>(requests[i + 1].data()), 0x0201);
        EXPECT_EQ(0, std::memcmp(requests[i].data() + 20, &main.block[0]->m_code, 8));
        ++i;
    }
    EXPECT_EQ(named, 1);
}

TEST_F(TickerFrameCodesTest, SwitchingTheBlockSourceOnLetsTheUserPickTheBlock) {
    CDynNewsWnd* ticker = CreateTicker(0);
    ASSERT_NE(nullptr, ticker);
    int runs = 0;
    BlockChoiceRunner() = [&](CWnd* owner, CString* block) {
        ++runs;
        EXPECT_EQ(owner, ticker);
        *block = "我的板块";
        return true;
    };
    LRESULT result = -1;
    // Code 1 with anything but the ticker is not the ticker's.
    EXPECT_FALSE(RunCompileDataHandlers(nullptr, 1, 0, &result));
    EXPECT_EQ(runs, 0);
    ticker->RunCommand(2);
    EXPECT_EQ(runs, 1);
    EXPECT_STREQ(GetDynNewsSettings().blockName, "我的板块");
    EXPECT_TRUE(GetDynNewsSettings().flags & kDynNewsBlock);
    // A cancelled choice keeps the block.
    BlockChoiceRunner() = [&](CWnd*, CString*) { return ++runs, false; };
    ticker->RunCommand(2);
    ticker->RunCommand(2);
    EXPECT_EQ(runs, 2);
    EXPECT_STREQ(GetDynNewsSettings().blockName, "我的板块");
}

// A page frame that counts the market notices.
class MarketChild : public CVqChildFrame {
public:
    int notices = 0;
    void OnActiveMarketChanged() override { ++notices; }
};

using ActiveMarketNoticeTest = mainframetest::MainFrameFixture;

TEST_F(ActiveMarketNoticeTest, TheStatusBarsMarketNoticeReachesTheActivePageFrame) {
    GetIndexStatusHost().OnActiveMarketChanged();  // no page frame: nothing
    auto* child = new MarketChild;
    ASSERT_TRUE(child->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    main->MDIActivate(child);
    GetIndexStatusHost().OnActiveMarketChanged();
    EXPECT_EQ(child->notices, 1);
}

}  // namespace
