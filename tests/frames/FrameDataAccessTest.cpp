/*
 * Checks how shared data objects are found: the frame's data sink, the local data manager with its
 * quote caches, and the sender for quote groups. The sink is asked of the main window by message,
 * and the newest living sink is the fallback when the answer is 0. The manager is made on first
 * use and can be released and made again. A group goes to the installed sender if there is one,
 * otherwise along the frame's own path.
 */
#include "chart/framework/FrameDataAccess.h"

#include <gtest/gtest.h>

#include "data/CVqDisk.h"
#include "data/QuoteCache.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "comm/QuoteGroupRoute.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

using FrameDataAccessTest = MainFrameFixture;

TEST_F(FrameDataAccessTest, TheMainWindowsAnswerComesBeforeTheFallbackSink) {
    // No page frame: the main window answers 0, so the fallback is used.
    {
        // A sink counts from its construction to its destruction, so the inner scope decides how
        // long it can be found.
        CFrameDataSinkBase only;
        EXPECT_EQ(&only, GetFrameDataSink());
    }
    EXPECT_EQ(nullptr, GetFrameDataSink());  // the only sink is gone

    RecordingChild* child = NewChild();
    CFrameDataSinkBase later;  // the newest sink is the fallback
    // The answer travels as an integer, so the pointer is turned into IFrameDataSink first; with
    // several base classes the address of the whole object could differ from it.
    child->answer = reinterpret_cast<LRESULT>(static_cast<IFrameDataSink*>(child));
    EXPECT_EQ(static_cast<CFrameDataSinkBase*>(child), GetFrameDataSink());
    ASSERT_FALSE(child->received.empty());
    EXPECT_EQ(g_uMsgGetNuvMain, child->received.back().message);
    // The query is told from the startup call by its wParam of 0.
    EXPECT_EQ(0u, child->received.back().wParam);
    EXPECT_EQ(0, child->received.back().lParam);
    child->answer = 0;  // a frame that does not answer
    EXPECT_EQ(&later, GetFrameDataSink());
    // Without a main window there is nobody to ask and the fallback serves. The pointer is set
    // back afterwards for the fixture's teardown.
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(&later, GetFrameDataSink());
    app.m_pMainWnd = main;
}

struct SentGroup {
    int serial = 0;
    int flags = 0;
    QuotePacketGroup packets;
};
std::vector<SentGroup> g_sent;

// Keeps a copy of the group before emptying it, as a sender that takes the packets over would.
int RecordGroup(int serial, QuotePacketGroup& packets, int flags) {
    g_sent.push_back({serial, flags, packets});
    packets.clear();
    return 1;
}

TEST(LocalDataManagerTest, MadeOnFirstUseAndReleasedWithTheQuoteCaches) {
    CVqDisk* manager = GetLocalDataManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(manager, GetLocalDataManager());
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    // The true asks for the entry to be created, which gives the release below something to drop.
    GetQuoteCache(0)->WithEntry(&code, true, [](QuoteCacheEntry&) {});
    ASSERT_TRUE(GetQuoteCache(0)->HasEntry(&code));
    ReleaseDataCaches();
    EXPECT_FALSE(GetQuoteCache(0)->HasEntry(&code));
    EXPECT_NE(nullptr, GetLocalDataManager());  // a later use makes a new one
    // Releases the manager that the line above has just made.
    ReleaseDataCaches();
}

TEST(QuoteGroupRouteTest, TheInstalledSenderTakesTheGroupUntilRemoved) {
    g_sent.clear();
    InstallQuoteGroupSender(&RecordGroup);
    const QuotePacketGroup packets = {{1, 2, 3}, {4}};
    EXPECT_EQ(1, SendQuoteGroup(7, packets, 0x1001));
    ASSERT_EQ(1u, g_sent.size());
    EXPECT_EQ(7, g_sent[0].serial);
    EXPECT_EQ(0x1001, g_sent[0].flags);
    // The recorder cleared the group it was handed, yet the caller's packets are unchanged and can
    // be sent again.
    EXPECT_EQ(packets, g_sent[0].packets);

    InstallQuoteGroupSender(nullptr);
    EXPECT_FALSE(HasQuoteGroupSender());
    // The frame's own path: no class is connected, nothing goes out.
    EXPECT_EQ(0, SendQuoteGroup(8, packets, 0x1001));
    // Still the one group from before: the removed sender did not see the second.
    EXPECT_EQ(1u, g_sent.size());
}

}  // namespace
