// The HTML engine under a view: navigation of files, res: pages and remote
// pages (from a loopback server), the events a view sees, history, errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GbkText.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/ui/Frame.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/TestSupport.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

// Loads pages into a CHtmlView and checks what the view is told about them. RecordingView writes
// down the callbacks and can refuse a navigation or an error page; the fixture hosts it in a frame
// and writes local pages to a scratch directory. Local pages finish inside Navigate, so their
// results are read straight away. Remote pages come from a loopback server through background
// work, so those tests must serve the GUI tasks before looking at the outcome.
class RecordingView : public CHtmlView {
public:
    std::vector<std::string> events;
    std::string cancelContaining;  // before-navigate cancels addresses holding it
    BOOL cancelErrors = FALSE;
    int completes = 0;
    DWORD lastError = 0;
    CString title;
    BOOL back = FALSE, forward = FALSE;

    // The event is recorded before the cancel decision, so a refused navigation still appears in
    // the list, with no "done" entry after it. The prefix tells a followed link from a direct
    // Navigate.
    void OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR, LPCTSTR, BOOL* cancel) override {
        events.push_back(std::string(flags & kHtmlNavigateFromLink ? "link " : "go ") + url);
        if (!cancelContaining.empty() && std::string(url).find(cancelContaining) != std::string::npos) *cancel = TRUE;
    }
    void OnDocumentComplete(LPCTSTR url) override {
        ++completes;
        events.push_back(std::string("done ") + url);
    }
    void OnTitleChange(LPCTSTR text) override { title = text; }
    // Command 1 carries the forward state; any other number is taken as the back state.
    void OnCommandStateChange(long command, BOOL enable) override { (command == 1 ? forward : back) = enable; }
    // Nothing clears lastError when a later page succeeds, so a test that compares several
    // failures has to reset it in between.
    void OnNavigateError(LPCTSTR, LPCTSTR, DWORD status, BOOL* cancel) override {
        lastError = status;
        *cancel = cancelErrors;
    }
};

class HtmlViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // The frame lives on the heap because it deletes itself with its window. Only the saved
        // handle may be used once a test has destroyed it.
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "页", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
        frameWindow = frame->m_hWnd;
        view = new RecordingView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), frame, 1, nullptr));
        ASSERT_NE(view->GetBrowser(), nullptr);
        dir = testsupport::MakeScratchDir("htmlview");
        systemDir = path::FromNativeToSystem(dir).c_str();
    }
    void TearDown() override {
        // A test may have destroyed the frame, which deletes itself with its
        // window: only the handle is asked.
        if (::IsWindow(frameWindow)) frame->DestroyWindow();
    }
    HWND frameWindow = nullptr;
    // Writes the bytes unchanged, so the caller decides the encoding, and returns the address in
    // the form Navigate takes. The file name is appended directly, so dir and systemDir must end
    // in a separator.
    CString Page(const std::string& name, const std::string& gbkText) {
        testsupport::WriteFileBytes(dir + name, gbkText);
        return systemDir + name.c_str();
    }
    // The count runs over the whole test and is not reset: pass the total expected so far, not the
    // number of new pages. It also rises for error pages.
    bool WaitCompletes(int n) {
        return guitask::WaitServingGui([&] { return view->completes >= n; }, std::chrono::milliseconds(5000));
    }

    CWinApp app{"网页测试"};
    CFrameWnd* frame = nullptr;
    RecordingView* view = nullptr;
    std::string dir;
    CString systemDir;
};

TEST_F(HtmlViewTest, ALinkReachesBeforeNavigateDecodedAndResolvedAgainstItsPage) {
    const CString a = Page("a.htm", "<html><head><title>甲页</title></head><body><a href=\"b.htm\">乙</a></body></html>");
    view->Navigate(a);
    EXPECT_EQ(view->GetLocationURL(), a);
    EXPECT_EQ(view->title, "甲页");
    EXPECT_EQ(view->events, (std::vector<std::string>{std::string("go ") + a.GetString(), std::string("done ") + a.GetString()}));

    // "&amp;" is decoded; "|" and "%41" stay as written. A cancelled link
    // leaves the page where it was.
    view->events.clear();
    view->cancelContaining = "p&";
    view->GetBrowser()->FollowLink("p&amp;url&amp;www.a.com|b||c%41", CString());
    // One entry means the link was announced and then stopped: a load that went on would have
    // added "done".
    ASSERT_EQ(view->events.size(), 1u);
    EXPECT_EQ(view->events[0], std::string("link ") + systemDir.GetString() + "p&url&www.a.com|b||c%41");
    EXPECT_EQ(view->GetLocationURL(), a);

    // An address with its own scheme is not resolved.
    view->events.clear();
    // The "x" matches the host name, so the navigation is cancelled once recorded and nothing is
    // fetched from that address.
    view->cancelContaining = "x";
    view->GetBrowser()->FollowLink("http://x.invalid/a?b&amp;c", CString());
    EXPECT_EQ(view->events, (std::vector<std::string>{"link http://x.invalid/a?b&c"}));
}

TEST_F(HtmlViewTest, HistoryGoesBackAndForwardAndReportsItsCommandStates) {
    const CString a = Page("a.htm", "<title>A</title>a");
    const CString b = Page("b.htm", "<title>B</title>b");
    view->Navigate(a);
    EXPECT_FALSE(view->back);
    view->Navigate(b);
    EXPECT_TRUE(view->back);
    EXPECT_FALSE(view->forward);
    // The history is a, b with b current. Stepping back makes a current, which turns back off and
    // forward on, and the title is reported again.
    view->GoBack();
    EXPECT_EQ(view->GetLocationURL(), a);
    EXPECT_EQ(view->title, "A");
    EXPECT_FALSE(view->back);
    EXPECT_TRUE(view->forward);
    view->GoForward();
    EXPECT_EQ(view->GetLocationURL(), b);
    // A new page after going back drops the forward pages.
    view->GoBack();
    // With a current and b ahead of it, the new address takes the place of b. The history is then
    // a, about:blank, so only back remains possible.
    view->Navigate("about:blank");
    EXPECT_FALSE(view->forward);
    EXPECT_TRUE(view->back);
}

TEST_F(HtmlViewTest, AMissingPageShowsTheNotFoundPageUnlessTheViewCancelsTheError) {
    const CString a = Page("a.htm", "<title>A</title>a");
    view->Navigate(a);
    view->cancelErrors = TRUE;
    // With the error cancelled, the failed address does not become the location and page a stays.
    view->Navigate(systemDir + "none.htm");
    EXPECT_EQ(view->lastError, kHtmlErrorNotFound);
    EXPECT_EQ(view->GetLocationURL(), a);

    view->cancelErrors = FALSE;
    view->Navigate(systemDir + "none.htm");
    // The error page stands under the address that failed and completes like any other document,
    // so OnDocumentComplete alone does not mean success.
    EXPECT_EQ(view->GetLocationURL(), systemDir + "none.htm");
    EXPECT_EQ(view->GetLocationName(), "无法找到该页");
    EXPECT_EQ(view->events.back(), std::string("done ") + (systemDir + "none.htm").GetString());
}

TEST_F(HtmlViewTest, PagesDecodeByTheirDeclaredCharsetElseAsGbk) {
    // The literals in this file are GBK, so the text is converted first to make the bytes agree
    // with the declared charset.
    const std::string utf8 = gbk::ToUtf8("<meta charset=\"utf-8\"><title>中文</title><body>正文</body>");
    view->Navigate(Page("u.htm", utf8));
    EXPECT_EQ(view->title, "中文");
    EXPECT_NE(view->GetBrowser()->GetPlainText().Find("正文"), -1);

    view->Navigate(Page("g.htm", "<title>汉字</title><body>内容</body>"));
    EXPECT_EQ(view->title, "汉字");

    // A page saying UTF-8 whose bytes are not is an error, not a page of
    // wrong characters.
    view->Navigate(Page("bad.htm", std::string("<meta charset=utf-8>") + "\xC4\xE3\xBA"));
    // In UTF-8 the byte C4 must be followed by one from 80 to BF; here E3 follows, so decoding
    // fails.
    EXPECT_EQ(view->lastError, kHtmlErrorDataNotAvailable);
}

TEST_F(HtmlViewTest, ResPagesComeFromTheTableInCode) {
    RegisterHtmlResource("Blank.htm", "<title>内置</title>");
    // Registered as Blank.htm and asked for as BLANK.HTM: the lookup ignores case.
    view->Navigate("res:BLANK.HTM");
    EXPECT_EQ(view->title, "内置");
    view->Navigate("res:none.htm");
    EXPECT_EQ(view->lastError, kHtmlErrorNotFound);
}

TEST_F(HtmlViewTest, RemotePagesLoadInTheBackgroundAndFailuresAreNavigationErrors) {
    httpserver::LoopbackHttpServer server;
    ASSERT_NE(server.Start(), 0);
    server.Script("/a.htm", httpserver::Ok("<html><title>远程</title><body><a href=\"/b.htm\">b</a></body></html>"));
    // The body is 8 * 1,048,576 + 1 = 8,388,609 bytes, one more than 8 MiB, and is expected to
    // fail as kHtmlErrorDataNotAvailable instead of being shown.
    server.Script("/big.htm", httpserver::Ok(std::string((8u << 20) + 1, 'x')));
    const CString a = server.Url("/a.htm").c_str();

    view->Navigate(a);
    // Navigate has returned with the page still on its way; completion arrives while WaitCompletes
    // serves the GUI tasks.
    EXPECT_TRUE(view->GetBusy());
    ASSERT_TRUE(WaitCompletes(1));
    EXPECT_FALSE(view->GetBusy());
    EXPECT_EQ(view->title, "远程");
    EXPECT_EQ(view->GetLocationURL(), a);

    // A link resolves against the remote page's host.
    view->cancelContaining = "b.htm";
    view->GetBrowser()->FollowLink("/b.htm", CString());
    EXPECT_EQ(view->events.back(), "link " + server.Url("/b.htm"));

    struct Case {
        const char* path;
        DWORD error;
    } cases[] = {{"/missing.htm", 404}, {"/big.htm", kHtmlErrorDataNotAvailable}};
    // Starts at 1 from the page loaded above, so the two cases wait for totals of 2 and 3. The
    // cancel text "b.htm" is still set, but neither address contains it.
    int done = view->completes;
    for (const Case& c : cases) {
        // Without the reset, a case that reported no error could pass on the value left by the one
        // before.
        view->lastError = 0;
        view->Navigate(server.Url(c.path).c_str());
        ASSERT_TRUE(WaitCompletes(++done)) << c.path;
        EXPECT_EQ(view->lastError, c.error) << c.path;
        EXPECT_EQ(view->GetLocationName(), "无法找到该页") << c.path;
    }
}

TEST_F(HtmlViewTest, RemotePicturesAreFetchedOnceInTheBackground) {
    httpserver::LoopbackHttpServer server;
    ASSERT_NE(server.Start(), 0);
    server.Script("/p.bmp", httpserver::Ok(testsupport::Bmp24Bytes(8, 8, [](int, int) { return RGB(255, 0, 0); })));
    const std::string picture = server.Url("/p.bmp");
    // The same picture stands in the page twice, yet the server may see only one request.
    view->Navigate(Page("pic.htm", "<body><img src=\"" + picture + "\"><img src=\"" + picture + "\"></body>"));
    ASSERT_TRUE(server.WaitForRequests(1, 3000));
    // The page is laid out again when the picture came; it is not asked again.
    ASSERT_TRUE(guitask::WaitServingGui([&] { return guitask::PendingCount() == 0 && server.RequestCount("/p.bmp") == 1; },
                                        std::chrono::milliseconds(2000)));
    ProcessPendingEvents(50);
    guitask::ServePendingGuiTasks();
    // Setting the same source again builds the page anew; the count must stay at 1, so the picture
    // already fetched has to be reused.
    view->GetBrowser()->ReplaceSource(view->GetBrowser()->GetSource());
    EXPECT_EQ(server.RequestCount("/p.bmp"), 1u);
}

TEST_F(HtmlViewTest, AStoppedOrAbandonedFetchShowsNothing) {
    httpserver::LoopbackHttpServer server;
    ASSERT_NE(server.Start(), 0);
    httpserver::HttpAnswer slow = httpserver::Ok(std::string(4000, 'y'));
    // 4000 bytes in pieces of 100 make 40 pieces, and at 50 ms each the answer takes about two
    // seconds. Stop and DestroyWindow therefore come while it is still being sent.
    slow.pieceBytes = 100;
    slow.pieceDelayMs = 50;
    server.Script("/slow.htm", slow);
    view->Navigate(server.Url("/slow.htm").c_str());
    // Once the server has the request, the fetch is really under way, so Stop is not merely
    // cancelling something that never began.
    ASSERT_TRUE(server.WaitForRequests(1, 3000));
    view->Stop();
    EXPECT_FALSE(view->GetBusy());
    // Gives a late result time to arrive and be delivered; only then does a count of zero prove
    // that it was dropped.
    ProcessPendingEvents(100);
    guitask::ServePendingGuiTasks();
    EXPECT_EQ(view->completes, 0);

    // A view destroyed while fetching waits for its worker and is never
    // called back.
    view->Navigate(server.Url("/slow.htm").c_str());
    // The server's count includes the stopped request, so the second fetch is number 2.
    ASSERT_TRUE(server.WaitForRequests(2, 3000));
    frame->DestroyWindow();
    // The view is gone with the frame, so a callback still queued for it would run here on a
    // deleted object.
    guitask::ServePendingGuiTasks();
}

TEST_F(HtmlViewTest, AMarqueesTextScrollsInALineOfItsOwnAndTheDocumentKeepsIt) {
    view->Navigate(Page("m.htm", "<html><body bgcolor=#000000 text=#ffffff><table><tr><td>left</td>"
                                 "<td bgcolor=#0000ff><marquee>scrolling news text</marquee></td></tr></table>"
                                 "</body></html>"));
    ASSERT_TRUE(WaitCompletes(1));
    const ImageData first = RenderWindowToImage(view->GetBrowser());
    // About 400 ms of event handling, in short turns, lets the marquee advance between the two
    // pictures.
    for (int i = 0; i < 40; ++i) ProcessPendingEvents(10);
    const ImageData later = RenderWindowToImage(view->GetBrowser());
    ASSERT_FALSE(first.IsNull());
    ASSERT_EQ(first.width, later.width);
    int moved = 0, blue = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) {
            moved += first.Pixel(x, y) != later.Pixel(x, y);
            // Pixel values are read as 0xRRGGBB once the top byte is masked off, so the cell's
            // #0000ff is 0x0000FF here. A COLORREF would hold the same blue as 0xFF0000.
            blue += (later.Pixel(x, y) & 0xFFFFFF) == 0x0000FF;
        }
    EXPECT_GT(moved, 20) << "the text moved";
    EXPECT_GT(blue, 50) << "on its cell's background";
    // The page's text itself stays as written.
    EXPECT_NE(view->GetBrowser()->GetPlainText().Find("scrolling news text"), -1);
}

}  // namespace
