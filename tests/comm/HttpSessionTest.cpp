/*
 * Drives CHttpSession against a scripted loopback HTTP server and checks result codes, the
 * rewritten URL, request counts and what reaches the disk. A test scripts an answer for a path,
 * then either calls the session directly, which exposes single steps such as one redirect, or goes
 * through the fixture's Download, which runs the whole fetch and save on a worker. Progress comes
 * back as window messages, so the window and its sink have to outlive the download.
 */
#include "comm/HttpSession.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/GuiTask.h"
#include "platform/Thread.h"
#include "platform/ui/Wnd.h"
#include "tests/support/TestSupport.h"
#include "tools/httpserver/LoopbackHttpServer.h"

using httpserver::HttpAnswer;

namespace {

class ProgressWnd : public CWnd {
public:
    std::vector<HttpProgressRecord> records;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == HttpProgressSink::kProgressMessage) {
            // Copied by value, so the tests can inspect the records after the download has ended.
            records.push_back(*reinterpret_cast<const HttpProgressRecord*>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class HttpSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        guitask::SetGuiThread();
        // The pause is set on the class, not on one session, so the short value would carry over
        // into other tests; TearDown puts 500 back.
        CHttpSession::SetRetryPauseForTesting(20);
        ASSERT_NE(server.Start(), 0);
        folder = testsupport::MakeScratchDir("httpsession");
        target = folder + "Rss.xml";
    }
    void TearDown() override { CHttpSession::SetRetryPauseForTesting(500); }

    // Runs the download on a worker, as the reader does; the test thread
    // serves the progress messages while it waits.
    BOOL Download(CString& url, HttpProgressSink* sink) {
        CHttpSession session;
        EXPECT_EQ(0, session.Open(sink));
        BOOL ok = FALSE;
        CWorkerThread worker;
        // The lambda captures session, url and ok by reference. Join therefore has to come before
        // Close and before ok is read. Since url is the caller's own string, the test can see how
        // the session rewrote it.
        worker.Start([&] { ok = session.DownloadToFile(url, target.c_str()); });
        worker.Join();
        session.Close();
        return ok;
    }

    httpserver::LoopbackHttpServer server;
    std::string folder;
    std::string target;
};

TEST_F(HttpSessionTest, UrlWithoutSchemeGainsPrefixAndKeepsItsCase) {
    server.Script("/News/Rss.xml", httpserver::Ok("<rss/>"));
    CString url = (server.HostPort() + "/News/Rss.xml").c_str();
    ASSERT_TRUE(Download(url, nullptr));
    EXPECT_EQ(url, server.Url("/News/Rss.xml").c_str());
    EXPECT_EQ(testsupport::ReadFileBytes(target), "<rss/>");

    // Only scheme and host are lower-cased, never the path.
    CString capitals = ("HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/News/Rss.xml#top").c_str();
    ASSERT_TRUE(Download(capitals, nullptr));
    // One request from each download: the capitalised scheme and the #top fragment still lead to
    // the same scripted path.
    EXPECT_EQ(server.RequestCount("/News/Rss.xml"), 2u);
}

TEST_F(HttpSessionTest, RedirectsAreFollowedByHandOnTheSamePort) {
    const std::string moved = server.Url("/news/rss.xml");
    const struct {
        const char* location;
        std::string expected;
    } cases[] = {
        {"news/rss.xml", moved},
        {"/news/rss.xml", moved},
        {"", ""},  // absolute: filled below
    };
    server.Script("/news/rss.xml", httpserver::Ok("feed"));
    for (const auto& c : cases) {
        // An empty location stands for the absolute URL, which holds the server's port and so is
        // known only at run time. The relative form is expected to resolve from the root:
        // news/rss.xml, met at /News/Rss.xml, gives /news/rss.xml.
        const std::string location = *c.location ? c.location : moved;
        server.Script("/News/Rss.xml", httpserver::Redirect(302, location));
        CString url = server.Url("/News/Rss.xml").c_str();
        std::string body;
        CHttpSession session;
        session.Open(nullptr);
        // HttpGet takes a single step: on a redirect it stores the new address in url and returns
        // kRedirected, and the caller has to call again to fetch the body.
        EXPECT_EQ(CHttpSession::kRedirected, session.HttpGet(url, body, nullptr)) << location;
        EXPECT_EQ(url, moved.c_str()) << location;
        EXPECT_EQ(CHttpSession::kDone, session.HttpGet(url, body, nullptr));
        EXPECT_EQ(body, "feed");
    }
    // A redirect chain longer than the retries fails the download.
    server.Script("/loop", httpserver::Redirect(301, "/loop"));
    CString loop = server.Url("/loop").c_str();
    EXPECT_FALSE(Download(loop, nullptr));
}

TEST_F(HttpSessionTest, MissingPageIsAskedTwiceAndKeepsTheOldFile) {
    testsupport::WriteFileBytes(target, "old");
    server.Script("/News/Rss.xml", httpserver::Status(404));
    CString url = server.Url("/News/Rss.xml").c_str();
    EXPECT_FALSE(Download(url, nullptr));
    // Two requests show that a 404 is retried once; the old content must survive both.
    EXPECT_EQ(server.RequestCount("/News/Rss.xml"), 2u);
    EXPECT_EQ(testsupport::ReadFileBytes(target), "old");
}

TEST_F(HttpSessionTest, UnannouncedLengthIsReadWholeAndReportedAgainstOneMebibyte) {
    HttpAnswer answer = httpserver::Ok(std::string(3000, 'r'));
    // With no length announced, the reader can't know the total, so the records carry
    // kUnknownLengthCap as their maximum while progress counts the real bytes, ending at 3000
    // after pieces of 1000.
    answer.contentLength = false;
    answer.pieceBytes = 1000;
    answer.pieceDelayMs = 5;
    server.Script("/News/Rss.xml", answer);
    ProgressWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    HttpProgressSink sink(window.GetSafeHwnd(), 0);
    CString url = server.Url("/News/Rss.xml").c_str();
    ASSERT_TRUE(Download(url, &sink));
    EXPECT_EQ(testsupport::ReadFileBytes(target).size(), 3000u);
    ASSERT_FALSE(window.records.empty());
    EXPECT_EQ(window.records.back().progress, 3000u);
    EXPECT_EQ(window.records.back().maximum, CHttpSession::kUnknownLengthCap);
    EXPECT_EQ(window.records.back().statusCode, 6u);
    window.DestroyWindow();
}

TEST_F(HttpSessionTest, BrokenBodiesFailAndSaveNothing) {
    HttpAnswer cut = httpserver::Ok(std::string(2000, 'c'));
    // Announces 2000 bytes but delivers only 500, so the body ends early.
    cut.cutAfter = 500;
    // Ten bytes over the cap and without a length, so the excess can show only while reading.
    HttpAnswer huge = httpserver::Ok(std::string(CHttpSession::kUnknownLengthCap + 10, 'h'));
    huge.contentLength = false;
    const struct {
        const char* name;
        HttpAnswer answer;
        int cancel;
    } cases[] = {
        {"cut short of its length", cut, 0},
        {"unannounced beyond 1 MiB", huge, 0},
        {"cancelled by the owner", httpserver::Ok("data"), 1},
    };
    for (const auto& c : cases) {
        server.Script("/f", c.answer);
        HttpProgressSink sink(nullptr, c.cancel);
        CString url = server.Url("/f").c_str();
        std::string body;
        CHttpSession session;
        session.Open(&sink);
        EXPECT_EQ(CHttpSession::kFailed, session.GetWithRetry(url, body, &sink, 1)) << c.name;
        EXPECT_TRUE(body.empty()) << c.name;
        EXPECT_FALSE(Download(url, &sink)) << c.name;
        // The cases share one target, so a file saved by an earlier case would also fail this
        // check in the later ones.
        EXPECT_FALSE(std::filesystem::exists(target)) << c.name;
        if (c.cancel) {
            // This sink has no window, so the abort comes from the cancel value given to its
            // constructor.
            EXPECT_EQ(sink.LastResult(), HttpProgressSink::kAbort);
        }
    }
}

TEST_F(HttpSessionTest, UnusableUrlsAndFilesAreResultsNotCrashes) {
    CHttpSession session;
    session.Open(nullptr);
    std::string body;
    // In order: no host, a port above 65535, a space in the host, and a port without a host.
    for (const char* bad : {"http://", "http://host:99999/x", "http://bad host/x", "http://:80/x"}) {
        CString url = bad;
        EXPECT_EQ(CHttpSession::kBadUrl, session.HttpGet(url, body, nullptr)) << bad;
    }
    // The fragment is dropped from the file name, so the bytes land in a.txt. A folder that
    // doesn't exist gives 2 below.
    EXPECT_EQ(0, CHttpSession::SaveBuffer("a.txt#frag", folder.c_str(), "abc", 3));
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "a.txt"), "abc");
    EXPECT_EQ(2, CHttpSession::SaveBuffer("a.txt", (folder + "missing/").c_str(), "abc", 3));
}

}  // namespace
