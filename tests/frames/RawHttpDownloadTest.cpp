/*
 * Checks URL splitting, single requests and background downloads against a loopback server whose
 * answers are scripted by path. HttpRequestRaw is called directly and reports through its return
 * value and error text, while StartHttpDownload returns at once and later hands the body to a
 * window as a message. Only one download runs at a time, so the tests wait until it is idle before
 * they look at the window's results or at the server's request counts, which show the retries.
 */
#include "comm/RawHttpDownload.h"

#include <gtest/gtest.h>

#include "platform/GuiTask.h"
#include "platform/ui/Wnd.h"
#include "tools/httpserver/LoopbackHttpServer.h"

using httpserver::HttpAnswer;

namespace {

// Chosen by the test and handed to StartHttpDownload, which uses it to deliver the result; numbers
// from WM_USER up are free for a window's own messages.
constexpr UINT kResultMessage = WM_USER + 77;

class ResultWnd : public CWnd {
public:
    std::vector<std::pair<WPARAM, std::string>> results;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kResultMessage) {
            const auto* result = reinterpret_cast<const HttpResult*>(lParam);
            // The body is copied by its length while the message is handled, so the record does
            // not depend on the sender's buffer or on a closing null.
            results.emplace_back(wParam, std::string(result->body, result->length));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ParseHttpUrlTest, SplitsAsTheDownloaderNeeds) {
    // Protocol and host come back in upper case, while the path keeps its case and its query. A
    // missing protocol gives HTTP, a missing port gives 80 even for FTP, and a host without a
    // slash gives an empty path.
    const struct {
        const char* url;
        const char* protocol;
        const char* host;
        const char* path;
        int port;
    } cases[] = {
        {"www.example.test/a/B.htm", "HTTP", "WWW.EXAMPLE.TEST", "/a/B.htm", 80},
        {"http://Quote-1.Example.Test:8080/Data/X.htm?Q=a", "HTTP", "QUOTE-1.EXAMPLE.TEST", "/Data/X.htm?Q=a", 8080},
        {"ftp://files.test/x", "FTP", "FILES.TEST", "/x", 80},
        {"http://host.test", "HTTP", "HOST.TEST", "", 80},
        {"", "HTTP", "", "", 80},
    };
    for (const auto& c : cases) {
        // Filled with values no case expects, so an output the parser leaves untouched fails even
        // where the expected text is empty.
        std::string protocol = "x", host = "x", path = "x";
        int port = 0;
        ParseHttpUrl(c.url, protocol, host, path, port);
        EXPECT_EQ(protocol, c.protocol) << c.url;
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
    }
    std::string protocol, host, path;
    int port = 0;
    // Overlong parts are cut, not refused: 300 host characters become 126, and the path of 3001
    // with its slash becomes 2046.
    ParseHttpUrl(("http://" + std::string(300, 'h') + "/" + std::string(3000, 'p')).c_str(), protocol, host, path, port);
    EXPECT_EQ(host.size(), 126u);
    EXPECT_EQ(path.size(), 2046u);
}

class RawHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        guitask::SetGuiThread();
        // Failing downloads are tried ten times, so a short pause keeps the tests quick; TearDown
        // puts 300 back.
        SetHttpDownloadPauseForTesting(5);
        ASSERT_NE(server.Start(), 0);
        ASSERT_TRUE(window.CreateEx(0, nullptr, "r", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    }
    void TearDown() override {
        // A running download still has this window's handle, so it must end before the window is
        // destroyed.
        WaitIdle();
        SetHttpDownloadPauseForTesting(300);
        window.DestroyWindow();
    }
    bool WaitIdle() {
        // GUI work is served during the wait so that the result message can be handled on this
        // thread. The answer is false if the download is still busy after ten seconds.
        return guitask::WaitServingGui([] { return !IsHttpDownloadBusy(); }, std::chrono::milliseconds(10000));
    }
    // Returns 1 when the download starts and 0 when another one is running. 10001 comes back as
    // the message's wParam.
    int Start(const std::string& path) {
        return StartHttpDownload(server.Url(path).c_str(), "", "", 10001, 0, window.GetSafeHwnd(), kResultMessage);
    }

    httpserver::LoopbackHttpServer server;
    ResultWnd window;
};

TEST_F(RawHttpTest, SendsTheRequestLineAndHeadersWithoutAskingForCompression) {
    server.Script("/a/B.htm", httpserver::Ok("body"));
    HttpRawAnswer answer;
    CString error;
    ASSERT_EQ(0, HttpRequestRaw(server.Url("/a/B.htm").c_str(), "X-One: 1\r\nX-Two: 2\r\n", nullptr, 0, answer, 0, &error))
        << error.GetString();
    EXPECT_EQ(answer.body, "body");
    // Finding the text at position 0 means that the header starts with it.
    EXPECT_EQ(answer.header.rfind("HTTP/1.0 200 OK", 0), 0u);

    // Data turns the request into a POST; 3 is the length of "k=v" without its closing null.
    ASSERT_EQ(0, HttpRequestRaw(server.Url("/a/B.htm").c_str(), "", "k=v", 3, answer, 0, &error));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/a/B.htm");
    EXPECT_EQ(requests[0].version, "HTTP/1.0");
    EXPECT_EQ(requests[0].Header("Host"), "127.0.0.1");
    EXPECT_EQ(requests[0].Header("User-Agent"), "Mozilla/4.0");
    EXPECT_EQ(requests[0].Header("Accept-Language"), "en-us");
    EXPECT_EQ(requests[0].Header("Accept").rfind("image/gif, ", 0), 0u);
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "");
    EXPECT_EQ(requests[0].Header("X-Two"), "2");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "k=v");
    EXPECT_EQ(requests[1].Header("Content-Length"), "3");
}

TEST_F(RawHttpTest, FailuresNameTheirReason) {
    server.Script("/missing", httpserver::Status(404, "gone"));
    server.Script("/empty", httpserver::Ok(""));
    // One byte over the cap is enough to fail the whole request; the body is not cut to fit.
    server.Script("/huge", httpserver::Ok(std::string(kRawHttpBodyCap + 1, 'h')));
    // The inner server ends with the lambda, so its URL names a port where nothing answers.
    const std::string refused = [] {
        httpserver::LoopbackHttpServer other;
        other.Start();
        return other.Url("/x");
    }();
    const struct {
        std::string url;
        const char* error;
    } cases[] = {
        {server.Url("/missing"), "数据传输断开，请重试！"},
        {server.Url("/empty"), "length error...\r\n"},
        {server.Url("/huge"), "数据传输断开，请重试！"},
        {"ftp://127.0.0.1/x", "strcmp protocol,HTTP failed\r\n"},
        {refused, "请检查网络是否正常。"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so the empty body checked below is not affected by an earlier one.
        // Even the 404 text "gone" is not handed on.
        HttpRawAnswer answer;
        CString error;
        EXPECT_EQ(1, HttpRequestRaw(c.url.c_str(), nullptr, nullptr, 0, answer, 0, &error)) << c.url;
        EXPECT_STREQ(error.GetString(), c.error) << c.url;
        EXPECT_TRUE(answer.body.empty()) << c.url;
    }
}

TEST_F(RawHttpTest, DownloadHandsTheAnswerToTheWindowOnce) {
    // The answers are given in order: the first try gets the 500, the second gets "news". That
    // makes two requests but one message.
    server.Script("/News.htm", std::vector<HttpAnswer>{httpserver::Status(500), httpserver::Ok("news")});
    ASSERT_EQ(1, Start("/News.htm"));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(window.results.size(), 1u);
    EXPECT_EQ(window.results[0], (std::pair<WPARAM, std::string>{10001, "news"}));
    EXPECT_EQ(server.RequestCount("/News.htm"), 2u);
}

TEST_F(RawHttpTest, FailingServerIsAskedTenTimesAndTheWindowGetsNothing) {
    server.Script("/missing", httpserver::Status(404, "gone"));
    server.Script("/empty", httpserver::Ok(""));
    // An empty 200 answer is retried just like a 404. The paths run one after the other, because a
    // second start would be turned away while the first is busy.
    for (const char* path : {"/missing", "/empty"}) {
        ASSERT_EQ(1, Start(path));
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(server.RequestCount(path), 10u) << path;
    }
    EXPECT_TRUE(window.results.empty());
}

TEST_F(RawHttpTest, SecondStartWhileOneRunsSendsNothing) {
    HttpAnswer slow = httpserver::Ok("slow");
    // The delay keeps the first download running while the second start is tried.
    slow.delayMs = 300;
    server.Script("/slow", slow);
    server.Script("/other", httpserver::Ok("other"));
    ASSERT_EQ(1, Start("/slow"));
    EXPECT_EQ(0, Start("/other"));
    ASSERT_TRUE(WaitIdle());
    // Checked after the first has finished, which shows that the second start was dropped and not
    // queued.
    EXPECT_EQ(server.RequestCount("/other"), 0u);
    ASSERT_EQ(window.results.size(), 1u);
    EXPECT_EQ(window.results[0].second, "slow");
}

}  // namespace
