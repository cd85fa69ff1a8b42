// The browser site window of the HTML page views: a pane inside it reports
// navigations as the engine does; the view around it is the hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "info/VqBrowseWnd.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace {

// Holds copies of the strings and bytes, so a record stays valid after the callback whose pointers
// it was made from.
struct Navigation {
    std::string url;
    DWORD flags = 0;
    std::string target;
    std::vector<BYTE> post;
    std::string headers;
};

// Stands for the view: records what its hook is handed, cancelling all
// when asked.
class HookWnd : public CWnd, public IHtmlNavigateHook {
public:
    // The record is made before the cancel flag is looked at, so cancelled navigations are in the
    // list too. The flag is set but never cleared here; the caller has to start it at FALSE.
    void OnBeforeNavigate(LPCTSTR url, DWORD flags, LPCTSTR target, const std::vector<BYTE>& post, LPCTSTR headers,
                          BOOL* cancel) override {
        seen.push_back({url, flags, target, post, headers});
        if (cancelAll) *cancel = TRUE;
    }
    std::vector<Navigation> seen;
    BOOL cancelAll = FALSE;
};

// The least browser pane: reports each navigation to the window it lies in
// and makes it unless cancelled.
class LeastPane : public CWnd {
public:
    void Go(const char* url, DWORD flags = 0, const char* target = "", std::vector<BYTE> post = {},
            const char* headers = "") {
        BOOL cancel = FALSE;
        // The parent is looked up at each call. If it is no navigation sink the cast gives null,
        // nothing is reported and the navigation goes ahead.
        if (auto* sink = dynamic_cast<IHtmlNavigateSink*>(GetParent()))
            sink->OnBeforeNavigate2(url, flags, target, post, headers, &cancel);
        if (!cancel) shown.push_back(url);
    }
    std::vector<std::string> shown;
};

class BrowseSiteTest : public ::testing::Test {
protected:
    struct View {
        HookWnd* hook = nullptr;
        CVqBrowseWnd* site = nullptr;
        LeastPane* pane = nullptr;
    };
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // The memory of past navigations belongs to the class, not to one window. Without this
        // reset the first navigation of a case would count as a later one of the run and reach the
        // hook.
        CVqBrowseWnd::ForgetNavigations();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "站点", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 300)));
        // The handle is kept apart from the object because the frame may have deleted itself by
        // TearDown; IsWindow can then be asked without touching the frame.
        frameWindow = frame->m_hWnd;
    }
    void TearDown() override {
        // A frame deletes itself when its window goes: a case may have
        // destroyed it already.
        if (::IsWindow(frameWindow)) frame->DestroyWindow();
        // The view objects are allocated here and do not go with their windows, so they are
        // deleted by hand once the windows are gone, from the innermost outwards.
        for (View& v : views) {
            delete v.pane;
            delete v.site;
            delete v.hook;
        }
    }
    View MakeView() {
        // The windows nest as frame, hook, site, pane. The pane finds the site as its parent, and
        // the site lies inside the hook that is to hear of the navigation.
        View v{new HookWnd, new CVqBrowseWnd, new LeastPane};
        const CRect rect(0, 0, 200, 100);
        EXPECT_TRUE(v.hook->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, frame, 1 + views.size()));
        EXPECT_TRUE(v.site->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, v.hook, kHtmlBrowserId));
        EXPECT_TRUE(v.pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, v.site, kHtmlBrowserId));
        views.push_back(v);
        // The caller gets a copy of the three pointers; the fixture still owns the objects and
        // deletes them in TearDown.
        return views.back();
    }

    CWinApp app{"站点测试"};
    CFrameWnd* frame = nullptr;
    HWND frameWindow = nullptr;
    std::vector<View> views;
};

TEST_F(BrowseSiteTest, TheFirstNavigationOfARunReachesNoHookAndEveryLaterOneInAnyViewDoes) {
    View a = MakeView();
    View b = MakeView();
    EXPECT_FALSE(CVqBrowseWnd::HasSeenNavigation());

    a.pane->Go("file:///menu/webmenu.htm");
    // The navigation is remembered as seen and as the last address, although the hook heard
    // nothing of it.
    EXPECT_TRUE(a.hook->seen.empty());
    EXPECT_TRUE(CVqBrowseWnd::HasSeenNavigation());
    EXPECT_EQ(CVqBrowseWnd::GetLastNavigateUrl(), "file:///menu/webmenu.htm");

    // This is the first navigation of view b but the second of the run, so its hook is told: what
    // counts is the run, not the view.
    b.pane->Go("file:///menu/strip.htm");
    a.pane->Go("p&Fenshi&600000", kHtmlNavigateFromLink, "main");
    ASSERT_EQ(b.hook->seen.size(), 1u);
    EXPECT_EQ(b.hook->seen[0].url, "file:///menu/strip.htm");
    ASSERT_EQ(a.hook->seen.size(), 1u);
    EXPECT_EQ(a.hook->seen[0].url, "p&Fenshi&600000");
    EXPECT_EQ(a.hook->seen[0].flags, kHtmlNavigateFromLink);
    EXPECT_EQ(a.hook->seen[0].target, "main");
    EXPECT_EQ(CVqBrowseWnd::GetLastNavigateUrl(), "p&Fenshi&600000");
    // Both of a's navigations were made, the one that passed the hook by and the one it saw
    // without cancelling.
    EXPECT_EQ(a.pane->shown.size(), 2u);
}

TEST_F(BrowseSiteTest, TheHookGetsThePostedBytesAndHeadersExactly) {
    View v = MakeView();
    v.pane->Go("about:blank");
    // The zero byte in the middle would end a C string after "a=", and 0xFF and 0x80 are outside
    // ASCII; the comparison holds only if the bytes travel with their length.
    const std::vector<BYTE> body = {'a', '=', 0, 0xFF, '\r', '\n', 0x80};
    v.pane->Go("http://127.0.0.1/post", 0, "", body, "Content-Type: application/x-www-form-urlencoded\r\n");
    // A plain navigation after the post shows that body and headers do not carry over to the next
    // one.
    v.pane->Go("http://127.0.0.1/get");
    ASSERT_EQ(v.hook->seen.size(), 2u);
    EXPECT_EQ(v.hook->seen[0].post, body);
    EXPECT_EQ(v.hook->seen[0].headers, "Content-Type: application/x-www-form-urlencoded\r\n");
    EXPECT_TRUE(v.hook->seen[1].post.empty());
    EXPECT_EQ(v.hook->seen[1].headers, "");
}

TEST_F(BrowseSiteTest, ACancelFromTheHookStopsTheNavigation) {
    View v = MakeView();
    v.hook->cancelAll = TRUE;
    v.pane->Go("a.htm");  // the run's first: no hook to cancel it
    v.pane->Go("b.htm");
    v.hook->cancelAll = FALSE;
    v.pane->Go("c.htm");
    EXPECT_EQ(v.pane->shown, (std::vector<std::string>{"a.htm", "c.htm"}));
    // The hook saw b.htm and c.htm; the cancelled one is recorded though the pane never showed it.
    EXPECT_EQ(v.hook->seen.size(), 2u);
}

TEST_F(BrowseSiteTest, ASiteInAWindowWithoutAHookLetsEveryNavigationGo) {
    auto* site = new CVqBrowseWnd;
    auto* pane = new LeastPane;
    // The site is put straight into the frame, so there is no hook window around it.
    ASSERT_TRUE(site->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), frame, 9));
    ASSERT_TRUE(pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), site, kHtmlBrowserId));
    pane->Go("a.htm");
    // The second navigation is the one that matters, since the first of a run would not reach a
    // hook in any case.
    pane->Go("b.htm");
    EXPECT_EQ(pane->shown.size(), 2u);
    // These two objects are not in the fixture's views, so they are deleted here after their
    // windows went with the frame. The frame object is gone from this point, which TearDown learns
    // from the stored handle.
    frame->DestroyWindow();
    delete pane;
    delete site;
}

}  // namespace
