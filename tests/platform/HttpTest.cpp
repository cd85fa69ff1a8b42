/*
 * Runs http::Perform against a scripted server on the loopback address. A test scripts an answer
 * for a path, sends a request, then checks both the response and what the server recorded of the
 * request. Answers can be slowed, split into pieces, cut short or sent without a length, which
 * brings out the client's error kinds. A path must be scripted before it is asked for.
 */
#include "platform/Http.h"

#include <gtest/gtest.h>

#include "tools/httpserver/LoopbackHttpServer.h"

using httpserver::HttpAnswer;

namespace {

class HttpTest : public ::testing::Test {
protected:
    // Start gives 0 on failure, and the assertion then ends the test before a request is made.
    // GoogleTest builds a new fixture for each test, so scripts and recorded requests never carry
    // over.
    void SetUp() override { ASSERT_NE(server.Start(), 0); }

    // Sends a plain request for a path on the test server; `cap` is the largest body accepted, 1
    // MiB unless the test lowers it.
    http::HttpResponse Get(const std::string& path, size_t cap = 1 << 20)
    {
        http::HttpRequest request;
        request.url = server.Url(path);
        request.bodyCap = cap;
        return http::Perform(request);
    }

    httpserver::LoopbackHttpServer server;
};

TEST_F(HttpTest, GetGivesStatusHeadersAndBodyOverHttp10WithoutCompression)
{
    HttpAnswer answer = httpserver::Ok("hello");
    answer.headers.emplace_back("X-Kind", " quote ");
    server.Script("/a/B.htm", answer);
    const http::HttpResponse response = Get("/a/B.htm");
    ASSERT_TRUE(response.Ok()) << response.errorText;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello");
    EXPECT_EQ(response.contentLength, 5);
    // Header names are found in any case, and the blanks sent around the value are trimmed.
    EXPECT_EQ(response.Header("x-kind"), "quote");
    // rfind with position 0 returning 0 means that the header text starts with this status line.
    EXPECT_EQ(response.headerText.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/a/B.htm");
    EXPECT_EQ(requests[0].version, "HTTP/1.0");
    // With no encoding offered, the server has no reason to compress the body.
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "");
}

TEST_F(HttpTest, RedirectsComeBackUnfollowed)
{
    server.Script("/old", httpserver::Redirect(302, "/new"));
    server.Script("/new", httpserver::Ok("moved"));
    const http::HttpResponse response = Get("/old");
    // Ok tells that the exchange was completed, not that the status was 200; callers must look at
    // the status themselves.
    ASSERT_TRUE(response.Ok());
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.Header("Location"), "/new");
    EXPECT_EQ(server.RequestCount("/new"), 0u);
}

TEST_F(HttpTest, PostSendsBodyAndOwnHeaderLinesReplaceTheLibrarys)
{
    server.Script("/post", httpserver::Ok("ok"));
    http::HttpRequest request;
    request.method = "POST";
    request.url = server.Url("/post");
    // The explicit length keeps the zero byte in the body; built from the literal alone, the
    // string would end after "a".
    request.body = std::string("a\0b", 3);
    request.headers = {"Host: WWW.EXAMPLE.TEST", "User-Agent: Mozilla/4.0", "X-Extra: 1"};
    ASSERT_TRUE(http::Perform(request).Ok());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, std::string("a\0b", 3));
    EXPECT_EQ(requests[0].Header("Content-Length"), "3");
    EXPECT_EQ(requests[0].Header("Host"), "WWW.EXAMPLE.TEST");
    EXPECT_EQ(requests[0].Header("User-Agent"), "Mozilla/4.0");
    EXPECT_EQ(requests[0].Header("X-Extra"), "1");
}

TEST_F(HttpTest, BodyWithoutContentLengthIsReadToTheEnd)
{
    // The 3000 bytes arrive as four pieces of 700 and one of 200. With no length announced, the
    // closing of the connection marks the end, and contentLength reports -1.
    HttpAnswer answer = httpserver::Ok(std::string(3000, 'x'));
    answer.contentLength = false;
    answer.pieceBytes = 700;
    server.Script("/free", answer);
    const http::HttpResponse response = Get("/free");
    ASSERT_TRUE(response.Ok()) << response.errorText;
    EXPECT_EQ(response.contentLength, -1);
    EXPECT_EQ(response.body.size(), 3000u);
}

TEST_F(HttpTest, FailuresAreKindsNeverPartialSuccess)
{
    HttpAnswer cut = httpserver::Ok(std::string(1000, 'c'));
    // The server announces 1000 bytes but stops after 400; handing those over as a success would
    // pass off a damaged page as whole.
    cut.cutAfter = 400;
    server.Script("/cut", cut);
    server.Script("/big", httpserver::Ok(std::string(5000, 'b')));
    HttpAnswer bigFree = httpserver::Ok(std::string(5000, 'f'));
    bigFree.contentLength = false;
    server.Script("/bigfree", bigFree);

    EXPECT_EQ(Get("/cut").error, http::HttpError::Cut);
    EXPECT_EQ(Get("/big", 4096).error, http::HttpError::TooLarge);
    // Without an announced length, the excess can show up only while reading, yet the error is the
    // same as for "/big".
    EXPECT_EQ(Get("/bigfree", 4096).error, http::HttpError::TooLarge);
    // The cap is inclusive: 5000 bytes fit a cap of 5000.
    EXPECT_TRUE(Get("/big", 5000).Ok());
    http::HttpRequest ftp;
    ftp.url = "ftp://127.0.0.1/x";
    EXPECT_EQ(http::Perform(ftp).error, http::HttpError::BadUrl);
}

TEST_F(HttpTest, ProgressSeesEveryPieceAndCanAbort)
{
    HttpAnswer answer = httpserver::Ok(std::string(3000, 'p'));
    answer.pieceBytes = 1000;
    answer.pieceDelayMs = 5;
    server.Script("/slow", answer);
    std::vector<std::pair<uint64_t, int64_t>> seen;
    http::HttpRequest request;
    request.url = server.Url("/slow");
    request.progress = [&](uint64_t got, int64_t total) {
        seen.emplace_back(got, total);
        return true;
    };
    ASSERT_TRUE(http::Perform(request).Ok());
    ASSERT_FALSE(seen.empty());
    // The last call reports the full count, so a progress display can reach its end.
    EXPECT_EQ(seen.back(), (std::pair<uint64_t, int64_t>{3000, 3000}));

    // Returning false stops the transfer, and the response then carries an error even though some
    // of the body may have arrived.
    request.progress = [](uint64_t, int64_t) { return false; };
    const http::HttpResponse aborted = http::Perform(request);
    EXPECT_EQ(aborted.error, http::HttpError::Aborted);
    EXPECT_LT(aborted.body.size(), 3000u);
}

TEST_F(HttpTest, TimeoutsAndRefusedConnections)
{
    HttpAnswer slow = httpserver::Ok("late");
    slow.delayMs = 2000;
    server.Script("/late", slow);
    http::HttpRequest request;
    request.url = server.Url("/late");
    // The answer is held back for 2000 ms, ten times the time allowed.
    request.totalTimeoutMs = 200;
    EXPECT_EQ(http::Perform(request).error, http::HttpError::Timeout);

    const std::string gone = server.Url("/late");
    server.Stop();
    request.url = gone;
    // Nothing listens at that address after Stop, so this fails as a refused connection, distinct
    // from the timeout above.
    EXPECT_EQ(http::Perform(request).error, http::HttpError::Connect);
}

}  // namespace
