/*
 * Checks the data requests that formulas make from a worker thread while the GUI thread waits for
 * that worker. A request goes through GetFormulaDataHost()->RequestData, and the answer is a
 * pointer or number carried in an intptr_t, with 0 for nothing. The GUI thread waits in
 * WaitServingGui, so work handed over to it still gets done. Bars and quotes belong to the thread
 * that asked, so the worker reads or copies them before it ends. A page frame must exist before a
 * stock request finds anything.
 */
#include <atomic>
#include <bit>
#include <thread>

#include "data/MarketRegistry.h"
#include "data/CFenFile.h"
#include "data/MarketInfo.h"
#include "data/QuoteCache.h"
#include "data/SnapshotFiles.h"
#include "app/RealtimeQuote.h"
#include "formula/DataSourceRecords.h"
#include "formula/FormulaDataHost.h"
#include "frames/FrameFormulaDataHost.h"
#include "chart/framework/FrameLookup.h"
#include "platform/GuiTask.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;
using marketfixtures::MakeCode;

namespace {

// Fixture with one stock, 600000 of kind 0x1101 in market 0x1100, and the frame's data host
// installed. The test creates the page frame itself, as one test needs the time before there is
// one.
struct FormulaHostTest : MainFrameFixture {
    void SetUp() override {
        MainFrameFixture::SetUp();
        ClearMarkets();
        marketfixtures::AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行")});
        InstallFrameFormulaDataHost();
    }
    void TearDown() override {
        // Files, host and cache are released before the markets are cleared. Cache 3 is shared by
        // the process, so bars stored by one test would be found by the next.
        CloseAllFenFiles();
        UninstallFrameFormulaDataHost();
        GetQuoteCache(3)->Clear();
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    // Asks from a worker while the GUI thread waits for that worker, serving
    // hand-overs meanwhile.
    intptr_t AskFromWorker(int code, const void* record) {
        // Set after the answer has been written, so a true value means the answer can be read. A
        // plain join in place of the serving wait could hang: the worker may be waiting for the
        // GUI thread.
        std::atomic<bool> done{false};
        intptr_t answer = 0;
        std::thread worker([&] {
            answer = GetFormulaDataHost()->RequestData(code, record);
            done = true;
        });
        const bool finished = guitask::WaitServingGui([&] { return done.load(); }, std::chrono::seconds(10));
        // The worker holds references to these locals, so it is joined even when the wait has
        // timed out; the timeout is reported after that.
        worker.join();
        EXPECT_TRUE(finished);
        return answer;
    }
};

TEST_F(FormulaHostTest, WorkerAskingWhileTheGuiWaitsGetsTheStock) {
    NewChild();
    // The stock is read here after the worker has ended, unlike bars and quotes, which are read or
    // copied inside the thread.
    const auto* stock = reinterpret_cast<const StockInfo*>(AskFromWorker(kRequestStockInfo, "600000"));
    ASSERT_NE(nullptr, stock);
    EXPECT_EQ("600000", CodeText(stock->m_code));
    // The request named just the code; the market 0x1101 comes from the record found.
    EXPECT_EQ(0x1101, stock->m_code.m_wMarket);
}

TEST_F(FormulaHostTest, BlockQueryOfKindZeroAndNoPageFrameGiveNothing) {
    BlockQuery query{"600000", "自选板块", 0};
    EXPECT_EQ(0, AskFromWorker(kRequestInBlock, &query));  // no page frame yet
    EXPECT_EQ(0, AskFromWorker(kRequestStockInfo, "600000"));
    NewChild();
    // With a page frame the stock request now succeeds and the block query still gives 0, so here
    // it is the kind 0 that yields nothing, not the lack of a frame.
    EXPECT_EQ(0, AskFromWorker(kRequestInBlock, &query));
    EXPECT_NE(0, AskFromWorker(kRequestStockInfo, "600000"));
}

TEST_F(FormulaHostTest, CachedBarsBelongToTheAskingThread) {
    NewChild();
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    BarRequestHead request{};
    request.m_nKind = 0x10;
    request.m_nPeriod = 1;
    request.m_code = code;
    BarRecord bars[3] = {};
    // Three bars dated 20240101 to 20240103 that close at 100, 101 and 102.
    for (int i = 0; i < 3; ++i) bars[i].m_dwDate = 20240101 + i, bars[i].m_nClose = 100 + i;
    GetQuoteCache(3)->StoreSeries(&code, &request, bars, 3);
    BarLoadRequest query{&request, nullptr, &code};
    std::atomic<bool> done{false};
    std::vector<int32_t> closes;
    // AskFromWorker would not do here: the bars must be read in the asking thread, after another
    // request has come in between.
    std::thread worker([&] {
        const auto* first = reinterpret_cast<const BarArray*>(GetFormulaDataHost()->RequestData(kRequestBars, &query));
        // The GUI thread answers another request before the worker reads.
        guitask::RunOnGuiAndWait([&] {
            // Replaces the cached series by a single zeroed bar and asks the same question on the
            // GUI thread. Were the answer shared between threads, the worker would now read one
            // close of 0 instead of its three.
            BarRecord other[1] = {};
            GetQuoteCache(3)->StoreSeries(&code, &request, other, 1);
            FormulaDataCallback(kRequestBars, reinterpret_cast<LPARAM>(&query));
        });
        // A null answer leaves the list empty, so the comparison fails instead of the thread
        // crashing.
        if (first)
            for (int i = 0; i < first->m_nCount; ++i) closes.push_back(first->m_pBars[i].m_nClose);
        done = true;
    });
    EXPECT_TRUE(guitask::WaitServingGui([&] { return done.load(); }, std::chrono::seconds(10)));
    worker.join();
    EXPECT_EQ((std::vector<int32_t>{100, 101, 102}), closes);
}

TEST_F(FormulaHostTest, QuoteCarriesTheSnapshotOfTheLocalFiles) {
    NewChild();
    // The file has to be open before GetFenFileOfStock can give the one this stock's slot is
    // written to.
    ASSERT_EQ(1, MarketInfo::OpenFenFile(GetMarketInfoOfType(0x1100), true));
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    // The slot is an array of 32-bit integers; the amount is a float, so its bits are stored
    // unchanged and must read back as 6.5e6.
    int32_t body[28] = {1000, 1100, 900, 1050, 12345, std::bit_cast<int32_t>(6.5e6f)};
    // Elements 6 and 7 come back as the first buy price and volume, 16 and 17 as the first sell
    // price and volume.
    body[6] = 1049, body[7] = 200, body[16] = 1051, body[17] = 300, body[26] = 100;
    ASSERT_TRUE(GetFenFileOfStock(&code)->WriteSlotPart(&code, body, 24, sizeof body));
    // The answer belongs to the asking thread: copied there.
    RealtimeQuote copy;
    bool answered = false;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        const auto* answer = reinterpret_cast<const RealtimeQuote*>(
            GetFormulaDataHost()->RequestData(kRequestQuote, "600000"));
        // The flag is set together with the copy, so a null answer leaves it false and the checks
        // below are not run on an empty quote.
        if (answer) copy = *answer, answered = true;
        done = true;
    });
    EXPECT_TRUE(guitask::WaitServingGui([&] { return done.load(); }, std::chrono::seconds(10)));
    worker.join();
    ASSERT_TRUE(answered);
    const RealtimeQuote* quote = &copy;
    EXPECT_EQ(1000, quote->m_nOpen);
    EXPECT_EQ(1100, quote->m_nHigh);
    EXPECT_EQ(900, quote->m_nLow);
    EXPECT_EQ(1050, quote->m_nLast);
    EXPECT_EQ(12345u, quote->m_dwTotalVolume);
    EXPECT_FLOAT_EQ(6.5e6f, quote->m_fAmount);
    EXPECT_EQ(1049, quote->m_nBuyPrice[0]);
    EXPECT_EQ(200u, quote->m_dwBuyVolume[0]);
    EXPECT_EQ(1051, quote->m_nSellPrice[0]);
    EXPECT_EQ(300u, quote->m_dwSellVolume[0]);
    EXPECT_EQ(0x1101, quote->m_code.m_wMarket);
    EXPECT_EQ(0, AskFromWorker(kRequestQuote, "999999"));
}

TEST_F(FormulaHostTest, BlockMembershipFallsBackToTheKindNameAndLookupsGiveNoPlaceholder) {
    NewChild();
    const struct {
        const char* block;
        int32_t kind;
        intptr_t expected;
    } cases[] = {{"A股", 1, 1}, {"B股", 1, 0}, {"A股", 0, 0}, {"", 1, 0}};
    // Stock 600000 is in "A股" with kind 1 and not in "B股". Kind 0 gives nothing even for "A股", and
    // so does an empty name.
    for (const auto& c : cases) {
        BlockQuery query{"600000", c.block, c.kind};
        EXPECT_EQ(c.expected, AskFromWorker(kRequestInBlock, &query)) << c.block << c.kind;
    }
    const StockCode known = marketfixtures::Code(0x1101, "600000");
    const StockCode unknown = marketfixtures::Code(0x1101, "699999");
    const auto* stock = reinterpret_cast<const StockInfo*>(AskFromWorker(kRequestFindStock, &known));
    ASSERT_NE(nullptr, stock);
    EXPECT_EQ("600000", CodeText(stock->m_code));
    EXPECT_EQ(0, AskFromWorker(kRequestFindStock, &unknown));
}

}  // namespace
