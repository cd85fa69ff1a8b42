// The notice window's address and HTML notices in the tabbed browser page:
// one page per window, without address bar, reused for later notices, its
// tab's page title the window's.
#include <gtest/gtest.h>

#include <string>

#include "app/DirectoryTable.h"
#include "controls/DlgPrompt.h"
#include "pages/info/VqHtmlManView.h"
#include "html/views/VqIEView.h"
#include "platform/ForeignPage.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

class NoticeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ResetDirectoryCachesForTesting();
        home = testsupport::MakeScratchDir("notice_window");
        SetProgramFolder(home.c_str());
    }
    void TearDown() override {
        SetPopupTracker({});
        if (prompt) prompt->DestroyWindow();
        ProcessPendingEvents(0);
        ResetDirectoryCachesForTesting();
    }
    CDlgPrompt* Open(const char* notice, int hover = 0) {
        prompt = nullptr;
        auto* made = new CDlgPrompt(nullptr, notice, &prompt, CDlgPrompt::IDD, hover);
        EXPECT_TRUE(made->CreatePrompt());
        return prompt;
    }
    static CString Title(CWnd* window) {
        CString text;
        window->GetWindowText(text);
        return text;
    }
    static CVqHtmlManView* PageOf(CDlgPrompt* shown) { return dynamic_cast<CVqHtmlManView*>(shown->BrowserView()); }
    std::string home;
    CDlgPrompt* prompt = nullptr;
};

TEST_F(NoticeWindowTest, AnAddressWithASizeShowsInTheBrowserPageThereUnderItsTitle) {
    CDlgPrompt* shown = Open("http://127.0.0.1:1/notice.htm;640;480;交易所公告");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->InBrowserMode());
    CVqHtmlManView* page = PageOf(shown);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_EQ(page->GetAddressBarWindow(), nullptr) << "a notice has no address bar";
    EXPECT_EQ(page->GetTabCount(), 1);
    EXPECT_FALSE(shown->TextBox().IsWindowVisible());
    EXPECT_EQ(shown->GetNotice(), "http://127.0.0.1:1/notice.htm");
    EXPECT_EQ(page->Navigated().back(), "http://127.0.0.1:1/notice.htm");
    EXPECT_EQ(Title(shown), "交易所公告");
    CRect window;
    shown->GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(640, 480));
    EXPECT_LE(window.left, 4) << "at the screen's origin";
    EXPECT_LE(window.top, 4);
    // A second address reuses the page and its tab; an address alone keeps
    // the size.
    shown->SetNotice("www.example.invalid", FALSE);
    EXPECT_EQ(PageOf(shown), page);
    EXPECT_EQ(page->GetTabCount(), 1);
    EXPECT_EQ(page->Navigated().back(), "www.example.invalid");
    shown->GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(640, 480));
    // Back to plain text: the page hides, the text box shows.
    shown->SetNotice("完成", FALSE);
    EXPECT_FALSE(shown->InBrowserMode());
    EXPECT_FALSE(page->IsWindowVisible());
    EXPECT_TRUE(shown->TextBox().IsWindowVisible());
}

TEST_F(NoticeWindowTest, HtmlNoticesShowFromTheNoticeFileTitledByTheirPages) {
    const char* page = "<html><head><title>今日提示</title></head><body>开市</body></html>";
    CDlgPrompt* shown = Open(page);
    ASSERT_NE(shown, nullptr);
    // The notice is a server's page: written through the delivery gate, marked
    // foreign on a line of its own.
    EXPECT_EQ(testsupport::ReadFileBytes(home + "Setting/Notice.cfg"), foreignpage::Mark(page, true));
    EXPECT_TRUE(shown->InBrowserMode());
    ProcessPendingEvents(200);
    EXPECT_EQ(Title(shown), "今日提示") << "the page's own title";
    // The names of the notice file are never a title.
    const UINT titleChange = RegisterWindowMessage("OnTitleChange");
    const CString file = GetDirectory(DIR_SETTING) + "Notice.cfg";
    for (const char* name : {file.GetString(), "Notice.cfg", "res://corvelstar.exe/131"}) {
        shown->SendMessage(titleChange, 0, reinterpret_cast<LPARAM>(name));
        EXPECT_EQ(Title(shown), "今日提示") << name;
    }
    // The next notice lies in the same file: it is read anew.
    shown->SetNotice("<html><head><title>收市提示</title></head><body>收市</body></html>", FALSE);
    ProcessPendingEvents(200);
    EXPECT_EQ(Title(shown), "收市提示");
    CVqIEView* tab = PageOf(shown)->GetActiveBrowser();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetTitle(), "收市提示");
    EXPECT_EQ(PageOf(shown)->GetTabCount(), 1);
}

// A notice shaped like a command ("www&工具条&30012", the welcome page's
// text) or naming no web address is shown as text: it never navigates.
TEST_F(NoticeWindowTest, ANoticeShapedLikeACommandIsShownAsText) {
    CDlgPrompt* shown = Open("www&工具条&30012");
    ASSERT_NE(shown, nullptr);
    for (const char* text : {"www&工具条&30012", "p&Fenshi&600000&1101;400;300", "http://x&y/;400;300"}) {
        shown->SetNotice(text, FALSE);
        EXPECT_FALSE(shown->InBrowserMode()) << text;
        EXPECT_TRUE(shown->TextBox().IsWindowVisible()) << text;
    }
}

TEST_F(NoticeWindowTest, TheHoverPromptTakesAnyTextAsAnAddress) {
    CDlgPrompt* shown = Open("纯文字", 1);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->InBrowserMode());
    EXPECT_EQ(shown->GetNotice(), "纯文字");
    ASSERT_NE(PageOf(shown), nullptr);
    EXPECT_EQ(PageOf(shown)->Navigated().back(), "纯文字");
    EXPECT_FALSE(shown->GetStyle() & WS_CAPTION);
}

TEST_F(NoticeWindowTest, TheNoticesPageHasNoPageMenu) {
    CDlgPrompt* shown = Open("http://127.0.0.1:1/notice.htm");
    ASSERT_NE(PageOf(shown), nullptr);
    int menus = 0;
    SetPopupTracker([&](const PopupRequest&) {
        ++menus;
        return 0u;
    });
    PageOf(shown)->ShowPageMenu(0, 0, 0);
    EXPECT_EQ(menus, 0);
}

}  // namespace
