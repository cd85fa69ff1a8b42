// Fetching a text over HTTP from a loopback server: the "URL:" rule, what
// counts as a failure, the saved file and the progress messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/ProgramGlobals.h"
#include "info/reports/PimReplaceText.h"
#include "platform/FileSystem.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

using httpserver::HttpAnswer;

// Collects the total and received counts from the progress messages. The two numbers are copied
// out inside the handler, because lParam is only a pointer to the sender's record.
class ProgressWnd : public CFrameWnd {
public:
    std::vector<std::pair<int, int>> seen;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCommData && wParam == CPimReplaceText::kProgressCode) {
            const auto* record = reinterpret_cast<const WebFetchProgress*>(lParam);
            seen.emplace_back(record->total, record->received);
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// gtest builds a new fixture for each test, so the server's scripts, its request log and the
// recorded boxes start afresh. If the server does not start, the ASSERT in SetUp keeps the test
// body from running.
class PimReplaceTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(server.Start(), 0); }
    CString Url(const std::string& path) const { return server.Url(path).c_str(); }
    httpserver::LoopbackHttpServer server;
    MessageBoxRecorder boxes;
};

TEST_F(PimReplaceTextTest, TheUrlPrefixRuleAndTheSchemesTaken) {
    server.Script("/a", httpserver::Ok("正文"));
    // The prefix is cut off as five characters, blank included. "URL: http" leaves "http", while
    // "url:http" leaves "ttp", which is no scheme that is taken. Plain http without a prefix
    // passes and https is refused.
    struct Case {
        std::string url;
        const char* result;
        const char* box;  // the message shown with messages on ("" none)
    } cases[] = {
        {"URL: " + server.Url("/a"), "正文", ""},
        {"url:" + server.Url("/a"), "", "URL出错!"},  // loses the "h" of the scheme
        {server.Url("/a"), "正文", ""},
        {"https://127.0.0.1:" + std::to_string(server.Port()) + "/a", "", "URL出错!"},
        {"ftp", "", "URL格式错误！"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of one box below belongs to this address alone.
        boxes.calls.clear();
        EXPECT_EQ(CPimReplaceText::GetFromWeb(c.url.c_str(), "", nullptr, TRUE, TRUE), c.result) << c.url;
        if (*c.box) {
            ASSERT_EQ(boxes.calls.size(), 1u) << c.url;
            EXPECT_EQ(boxes.calls[0].text, c.box) << c.url;
        } else {
            EXPECT_TRUE(boxes.calls.empty()) << c.url;
        }
    }
    // Messages off: the same failure is silent.
    boxes.calls.clear();
    EXPECT_EQ(CPimReplaceText::GetFromWeb("https://a/b", "", nullptr, FALSE, TRUE), "");
    EXPECT_TRUE(boxes.calls.empty());

    // The first entry is the first case's fetch. It goes out as a POST with an empty body, and its
    // Accept and User-Agent texts share one header line, blanks included.
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_NE(requests[0].headerText.find("Accept:   */*   User-Agent:HttpClient"), std::string::npos);
}

TEST_F(PimReplaceTextTest, AnswersOtherThanACompleteSuccessAreFailures) {
    // Without a content length the end of the body cannot be checked, so even status 200 counts as
    // a failure. The cut answer stops after 100 of its 5000 bytes.
    HttpAnswer noLength = httpserver::Ok("body");
    noLength.contentLength = false;
    HttpAnswer cut = httpserver::Ok(std::string(5000, 'x'));
    cut.cutAfter = 100;
    server.Script("/404", httpserver::Status(404, "not here"));
    server.Script("/401", httpserver::Status(401, "who"));
    server.Script("/302", httpserver::Redirect(302, "/a"));
    server.Script("/nolength", noLength);
    server.Script("/cut", cut);
    server.Script("/a", httpserver::Ok("a"));
    // Messages are on here, yet no box appears: a bad address is reported to the user, while a
    // failed answer shows only as an empty result.
    for (const char* path : {"/404", "/401", "/302", "/nolength", "/cut"})
        EXPECT_EQ(CPimReplaceText::GetFromWeb(Url(path), "", nullptr, TRUE, TRUE), "") << path;
    EXPECT_EQ(server.RequestCount("/a"), 0u);  // the redirect is not followed
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(PimReplaceTextTest, AFileIsReplacedOnlyByACompleteBodyAndProgressIsReported) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    const std::string dir = testsupport::MakeScratchDir("webfetch");
    const std::string file = dir + "list.txt";
    testsupport::WriteFileBytes(file, "old");
    const std::string body(3000, 'y');
    HttpAnswer slow = httpserver::Ok(body);
    // 3000 bytes in pieces of 1000 arrive as three parts with a delay, which gives the fetch
    // progress to report along the way.
    slow.pieceBytes = 1000;
    slow.pieceDelayMs = 30;
    HttpAnswer cut = httpserver::Ok(body);
    cut.cutAfter = 1500;
    server.Script("/list", slow);
    server.Script("/cut", cut);

    // With the last argument FALSE the body goes to the file and success returns "1" instead of
    // the text. The cut fetch comes first, while the file still holds "old", to show that half a
    // body does not replace it.
    EXPECT_EQ(CPimReplaceText::GetFromWeb(Url("/cut"), file.c_str(), nullptr, FALSE, FALSE), "");
    EXPECT_EQ(testsupport::ReadFileBytes(file), "old");
    EXPECT_EQ(files::List(dir).size(), 1u);  // no part left beside it

    CWinApp app{"网页测试"};
    // In MFC a frame window deletes itself when it is destroyed, which is why there is no delete
    // here and why seen is read before DestroyWindow.
    auto* window = new ProgressWnd;
    ASSERT_TRUE(window->Create(nullptr, "进度", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    EXPECT_EQ(CPimReplaceText::GetFromWeb(Url("/list"), file.c_str(), window->GetSafeHwnd(), FALSE, FALSE), "1");
    EXPECT_EQ(testsupport::ReadFileBytes(file), body);
    // Only the first and last messages are fixed: 0 of 3000 before the body and 3000 of 3000 at
    // its end. How many come between depends on how the pieces arrive.
    ASSERT_GE(window->seen.size(), 2u);
    EXPECT_EQ(window->seen.front(), std::make_pair(3000, 0));
    EXPECT_EQ(window->seen.back(), std::make_pair(3000, 3000));
    window->DestroyWindow();

    EXPECT_TRUE(WriteTextFile("文本", (dir + "w.txt").c_str()));
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "w.txt"), "文本");
    // The folder "none" does not exist, and the write fails rather than creating it.
    EXPECT_FALSE(WriteTextFile("x", (dir + "none/w.txt").c_str()));
}

}  // namespace
