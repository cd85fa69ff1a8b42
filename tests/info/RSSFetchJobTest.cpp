// News fetch jobs over a loopback server: what reaches the owner, in which
// order, and what a detached owner or a shut-down sees.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>  // std::chrono
#include <vector>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "chart/figures/RSSListSink.h"
#include "info/rss/RSSFetchJob.h"
#include "info/rss/RSSItem.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Profile.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

// The text ends in "</channel></rss>", 16 bytes, and the test of oversized feeds counts on that
// length when it inserts its padding.
std::string Feed(std::initializer_list<const char*> titles) {
    std::string text = "<?xml version=\"1.0\" encoding=\"gbk\"?><rss><channel>";
    for (const char* title : titles) text += std::string("<item><title>") + title + "</title></item>";
    return text + "</channel></rss>";
}

// An owner that writes down every call, in order.
class RecordingSink : public IRSSListSink {
public:
    std::vector<std::string> calls;
    // Jobs this owner has started and not yet seen end. The pointers serve as keys here and are
    // not followed.
    std::set<CRSSFetchJob*> running;

    int SetStock(const StockInfo*) override { return 1; }
    void SetRect(const CRect&) override {}
    // The titles are joined into one entry, so a delivery without items is recorded as plain
    // "items". The list is emptied afterwards, which leaves the caller nothing to hand over twice.
    void AddItems(RSSItemList& items) override {
        std::string call = "items";
        for (const auto& item : items) call += std::string(":") + item->title.GetString();
        calls.push_back(call);
        items.clear();
    }
    void ShowText(const char*) override {}
    // erase returns 1 for a recorded job and 0 otherwise, so a job that ends twice, or that was
    // never recorded, shows as "finished unknown" and breaks the expected sequence.
    void JobFinished(CRSSFetchJob* job) override {
        calls.push_back(running.erase(job) ? "finished" : "finished unknown");
    }
    CWnd* GetWindow() override { return nullptr; }

    // The job can be recorded only once StartRSSFetch has returned it. That is early enough
    // because its end reaches the owner while GUI tasks are being served, and nothing serves them
    // in between.
    CRSSFetchJob* Start(const char* market) {
        RSSFetchRequest request{market, nullptr, this};
        CRSSFetchJob* job = StartRSSFetch(&request);
        if (job) running.insert(job);
        return job;
    }
};

class RSSFetchJobTest : public ::testing::Test {
protected:
    // The cached directories are reset before the new program folder is set, so paths from an
    // earlier test do not survive. The servers must be running before the profile is written,
    // since their host and port are known only then.
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        folder = testsupport::MakeScratchDir("rssjobs");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(folder.c_str());
        profile = folder + "CorvelStar.ini";
        SetMainProfilePath(profile.c_str());
        ASSERT_NE(first.Start(), 0);
        ASSERT_NE(second.Start(), 0);
        WritePrivateProfileString("RSS", "Host1", first.HostPort().c_str(), profile.c_str());
        WritePrivateProfileString("RSS", "Host2", second.HostPort().c_str(), profile.c_str());
    }
    // The jobs are stopped first, while the sink and the servers they use still exist; those
    // members are destroyed only after TearDown. The process-wide paths are set back after that,
    // when no job can be reading them.
    void TearDown() override {
        EXPECT_TRUE(ShutdownRSSFetches(5000));
        SetMainProfilePath("CorvelStar.ini");
        ResetDirectoryCachesForTesting();
    }
    // Serves GUI tasks on the test's own thread, which is where the sink gets its calls. The tests
    // read sink.calls straight afterwards, so they rely on a job counting as running until its end
    // has been delivered.
    static bool AllDelivered(int ms = 10000) {
        return guitask::WaitServingGui([] { return RunningRSSFetchCount() == 0; }, std::chrono::milliseconds(ms));
    }
    // Sends the body 16 bytes at a time with a pause, so the length of a download follows from the
    // body size: 1,600 bytes at 10 ms make 100 pieces and about one second.
    static httpserver::HttpAnswer Slow(std::string body, int pieceDelayMs) {
        httpserver::HttpAnswer answer = httpserver::Ok(std::move(body));
        answer.pieceBytes = 16;
        answer.pieceDelayMs = pieceDelayMs;
        return answer;
    }

    std::string folder, profile;
    httpserver::LoopbackHttpServer first, second;
    RecordingSink sink;
};

TEST_F(RSSFetchJobTest, AJobDeliversItsItemsThenEndsAndKeepsTheFeed) {
    first.Script("/news/rss/400.xml", httpserver::Ok(Feed({"甲", "乙", "丙"})));
    CRSSFetchJob* job = sink.Start("1101");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->FeedAddress(), first.Url("/news/rss/400.xml").c_str());
    ASSERT_TRUE(AllDelivered());
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"items:甲:乙:丙", "finished"}));
    // The kept file equals the served bytes, not a text written anew from the parsed items.
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "RSSItemData/Lumefeed.xml"), Feed({"甲", "乙", "丙"}));
}

TEST_F(RSSFetchJobTest, FailedFetchesDeliverAnEmptyListAndEnd) {
    std::string big = Feed({"t"});
    // The blanks go in before the 16 bytes of closing tags, so the feed remains well formed and is
    // one byte over 1 MiB.
    big.insert(big.size() - 16, std::string(0x100001 - big.size(), ' '));
    first.Script("/news/rss/300.xml", httpserver::Ok(big));
    first.Script("/news/rss/100.xml", httpserver::Ok("<rss><item>"));
    struct Case {
        const char* what;
        const char* market;
    } cases[] = {
        {"a missing page", "1101"}, {"a feed over 1 MiB", "4100"}, {"broken XML", "8100"}, {"no host", "5100"}};
    // A null value removes just this key. Market 5100 reads its feed from Host2, so it now has no
    // address, yet the job must still start and end like the others. The owner therefore needs no
    // separate path for a failed start.
    WritePrivateProfileString("RSS", "Host2", nullptr, profile.c_str());
    for (const Case& c : cases) {
        sink.calls.clear();
        ASSERT_NE(sink.Start(c.market), nullptr) << c.what;
        ASSERT_TRUE(AllDelivered()) << c.what;
        EXPECT_EQ(sink.calls, (std::vector<std::string>{"items", "finished"})) << c.what;
    }
    EXPECT_FALSE(files::Exists(folder + "RSSItemData/Lumefeed.xml")) << "no bad feed is kept";
}

// The worker may be done before the owner records the job; the end still
// reaches the owner after it did.
TEST_F(RSSFetchJobTest, AJobDoneBeforeItsOwnerRecordedItStillLeavesNoneBehind) {
    first.Script("/news/rss/news.xml", httpserver::Ok(Feed({"a"})));
    RSSFetchRequest request{"0", nullptr, &sink};
    CRSSFetchJob* job = StartRSSFetch(&request);
    ASSERT_TRUE(first.WaitForRequests(1, 5000));
    // The worker gets time to finish while no GUI task is served, so its results have to wait.
    // Recording the job only after this pause is the late order that sink.Start cannot produce.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sink.running.insert(job);
    ASSERT_TRUE(AllDelivered());
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"items:a", "finished"}));
    EXPECT_TRUE(sink.running.empty());
}

// The slow feed is started first and sent in 16-byte pieces 40 ms apart, roughly a quarter of a
// second in total. The quick one comes from the other server and overtakes it, so the order
// follows the finish and not the start.
TEST_F(RSSFetchJobTest, TheJobThatFinishesLastDeliversLast) {
    first.Script("/news/rss/400.xml", Slow(Feed({"慢"}), 40));
    second.Script("/news/rss/news.xml", httpserver::Ok(Feed({"快"})));
    sink.Start("1101");
    sink.Start("5100");
    ASSERT_TRUE(AllDelivered());
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"items:快", "finished", "items:慢", "finished"}));
}

TEST_F(RSSFetchJobTest, ADetachedOwnerHearsNothingAndTheJobStillEnds) {
    first.Script("/news/rss/400.xml", Slow(Feed({"a", "b"}), 10));
    CRSSFetchJob* job = sink.Start("1101");
    // Waiting for the request makes sure the job is really under way when it is detached. Even if
    // the download has ended by then, its delivery still waits for AllDelivered, so Detach comes
    // first.
    ASSERT_TRUE(first.WaitForRequests(1, 5000));
    EXPECT_EQ(CRSSFetchJob::Detach(job), 1);
    EXPECT_EQ(CRSSFetchJob::Detach(nullptr), 0);
    ASSERT_TRUE(AllDelivered());
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(RSSFetchJobTest, ShuttingDownDuringASlowFetchEndsItCleanly) {
    // About 4,095 bytes in pieces of 16 make some 256 pieces, and at 50 ms each the download would
    // need nearly 13 seconds. Ending within 3 seconds is possible only if it is broken off.
    first.Script("/news/rss/400.xml", Slow(std::string(4000, ' ') + Feed({"a"}), 50));
    sink.Start("1101");
    ASSERT_TRUE(first.WaitForRequests(1, 5000));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ShutdownRSSFetches(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "the download was stopped";
    EXPECT_EQ(RunningRSSFetchCount(), 0u);
    // Tasks that were queued before the shut-down run now, so a late call to the sink would be
    // caught.
    guitask::ServePendingGuiTasks();
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(RSSFetchJobTest, ANullRequestStartsNothing) { EXPECT_EQ(StartRSSFetch(nullptr), nullptr); }

}  // namespace
