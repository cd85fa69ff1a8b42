// The information client's link words in a browser pane: the address
// filter, a file download handed to the installed starter, and the
// information browse window's words answered by the window that encloses
// the pane.
#include "controls/BrowserLinkWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainProfile.h"
#include "platform/Profile.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<std::string> g_started;

bool RecordStart(const char* address) {
    g_started.emplace_back(address);
    return true;
}

// A window that answers the browse window's link words, as its class name says.
class CDlgZiDuroDataBrowse : public CWnd {
    DECLARE_DYNAMIC(CDlgZiDuroDataBrowse)
public:
    std::vector<std::string> clicked;
    LRESULT answer = 1;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == ::RegisterWindowMessage("HTML_MSG_CLICKURL") && wParam == 0) {
            clicked.emplace_back(reinterpret_cast<const char*>(lParam));
            return answer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNAMIC(CDlgZiDuroDataBrowse, CWnd)

class BrowserLinkWordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        const std::string dir = testsupport::MakeScratchDir("linkwords");
        m_profile = GetMainProfilePath();
        SetMainProfilePath((dir + "CorvelStar.ini").c_str());
        g_started.clear();
        m_previous = SetLinkDownloadStarter(&RecordStart);
        ASSERT_TRUE(browse.CreateEx(0, nullptr, "b", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        ASSERT_TRUE(pane.CreateEx(0, nullptr, "p", WS_CHILD, 0, 0, 100, 50, browse.GetSafeHwnd(), nullptr));
        ASSERT_TRUE(loose.CreateEx(0, nullptr, "l", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr));
    }
    void TearDown() override {
        pane.DestroyWindow();
        browse.DestroyWindow();
        loose.DestroyWindow();
        SetLinkDownloadStarter(m_previous);
        SetMainProfilePath(m_profile.GetString());
    }
    CDlgZiDuroDataBrowse browse;
    CWnd pane, loose;
    LinkDownloadStarter m_previous = nullptr;
    CString m_profile;
};

TEST_F(BrowserLinkWordsTest, FilteredDownloadAndBrowseWindowLinks) {
    WritePrivateProfileString("过滤地址", "http://a/blocked", "1", GetMainProfilePath());
    WritePrivateProfileString("过滤地址", "http://a/zero", "0", GetMainProfilePath());
    const std::string vq = "http://a/r.pdf&ziduroVqUrl&r&2";
    struct Case {
        CWnd* pane;
        std::string address;
        bool taken;
        size_t started, clicked;
    } const cases[] = {
        {&pane, "http://a/blocked", true, 0, 0},
        {&pane, "http://a/zero", false, 0, 0},  // a value of 0 filters nothing
        {&pane, "http://a/plain.htm", false, 0, 0},
        {&pane, "http://a/r.pdf&ZIDUROATTATCH&ZIDUROVQURL&r&2", true, 1, 0},  // the download word wins
        {&pane, vq, true, 2, 0},                                                // in any case
        {&pane, "x&ZIDUROATTATCH&1", true, 2, 1},
        {&loose, "x&ziduroreservation&3", false, 2, 1},  // no browse window around the pane
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TakeBrowserLink(c.pane, c.address.c_str()), c.taken) << c.address;
        EXPECT_EQ(g_started.size(), c.started) << c.address;
        EXPECT_EQ(browse.clicked.size(), c.clicked) << c.address;
    }
    EXPECT_EQ(g_started.back(), vq) << "the starter gets the address as it came";
    browse.answer = 0;
    EXPECT_FALSE(TakeBrowserLink(&pane, "x&ZIDUROQUICKUPDATE")) << "an answer of 0 lets the pane follow it";
}

}  // namespace
