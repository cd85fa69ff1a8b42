// Browser requests on a page frame: the desktop only gets web addresses,
// the browser page shows the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "app/StockLabel.h"
#include "pages/PageTemplates.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/VqMultiDocTemplate.h"
#include "frames/BrowserRequests.h"
#include "frames/ChildFrame.h"
#include "frames/FrameCreation.h"
#include "pages/PageRegistry.h"
#include "pages/VqDocManager.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/WinApp.h"
#include "app/ui/PluginLibraries.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/frames/pages/PageFramesSetup.h"

namespace {

// Sends browser requests to a page frame and checks whether each one reaches the desktop's address
// opener or the browser page. SetUp opens the main window, registers the two page templates, opens
// the frame that receives the requests and then swaps the opener for one that only records
// addresses. Request wraps the text and its kind in a label and sends it as a message; the tests
// then look at the recorded addresses or at the browser view. TearDown puts the former opener back
// before the windows go.
class BrowserRequestsTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        pagetest::OpenPageFramesMain(app, main, manager);
        // A failed ASSERT inside the helper returns only from the helper, so SetUp has to stop
        // here itself before it uses the manager.
        if (HasFatalFailure()) return;
        for (auto [id, view] : {std::pair{-1, RUNTIME_CLASS(CViewQuote)}, std::pair{kPageBrowser, RUNTIME_CLASS(CViewInfo)}}) {
            auto* t = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame), view);
            manager->AddDocTemplate(t);
            CVqDocManager::SetPageTemplate(id, t);
        }
        frame = dynamic_cast<CVqChildFrame*>(manager->OpenPage(-1, nullptr, 0, 0, 0));
        ASSERT_NE(frame, nullptr);
        // The recorder captures the fixture, so it must not stay installed after the test; the
        // former opener is kept for TearDown.
        previousOpener = SetAddressOpener([this](const CString& address) {
            opened.push_back(address);
            return TRUE;
        });
    }
    void TearDown() override {
        SetAddressOpener(previousOpener);
        pagetest::ClosePageFramesMain(app, main);
        EnvironmentFixture::TearDown();
    }
    LRESULT Request(WPARAM code, LONG kind, const char* text) {
        CStockLabel label;
        label.SetText(text);
        label.m_lId = kind;
        // SendMessage returns only after the message is handled, so the label may live on the
        // stack.
        return frame->SendMessage(g_uMsgCompileDragData, code, reinterpret_cast<LPARAM>(&label));
    }
    CViewInfo* BrowserView() {
        // The view is taken from the active child frame, not looked up by page. The result is null
        // when no browser template is set or when the active page is of another class.
        CWnd* browser = CVqDocManager::FindPageTemplate(kPageBrowser) ? GetActiveChildFrame(nullptr) : nullptr;
        auto* frameWnd = dynamic_cast<CFrameWnd*>(browser);
        return frameWnd ? dynamic_cast<CViewInfo*>(frameWnd->GetActiveView()) : nullptr;
    }

    CWinApp app{"浏览请求测试"};
    CMDIFrameWnd* main = nullptr;
    CVqDocManager* manager = nullptr;  // owned by the application
    CVqChildFrame* frame = nullptr;
    AddressOpener previousOpener;
    std::vector<CString> opened;
};

TEST(WebAddressTest, OnlyWebAddressesPass) {
    struct Case {
        const char* text;
        const char* address;
    } cases[] = {
        {"http://www.example.com/a?b=1", "http://www.example.com/a?b=1"},
        {"HTTPS://example.com", "HTTPS://example.com"},
        {"  www.example.com/news  ", "http://www.example.com/news"},
        {"www.example.com:8080/a", "http://www.example.com:8080/a"},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", "http:///usr/bin/xterm"},
        {"javascript:alert(1)", ""},
        {"C:\\Windows\\system32\\cmd.exe", ""},
        {"mailto:a@b.c", ""},
        {"smb://host/share", ""},
        {"http://x\n/bin/sh", ""},
        {"http://x/ y", ""},
        {"..\\..\\x.exe", "http://..\\..\\x.exe"},  // a host name the browser will not find, never a program
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WebAddressOf(c.text), c.address) << c.text;
    // Length counts too: this address has 4007 characters and is refused although its form is
    // right.
    EXPECT_EQ(WebAddressOf(("http://" + std::string(4000, 'a')).c_str()), "");
}

TEST_F(BrowserRequestsTest, TheDesktopGetsOnlyWebAddresses) {
    EXPECT_EQ(Request(4107, 2, "www.example.com/f10"), 0);
    // A refused address also answers 0, so only the recorded list below tells the two outcomes
    // apart.
    EXPECT_EQ(Request(4107, 2, "file:///home/user/.ssh/id_rsa"), 0);
    EXPECT_EQ(Request(4117, 2, "/tmp/evil.sh"), 0);
    EXPECT_EQ((std::vector<CString>{"http://www.example.com/f10", "http:///tmp/evil.sh"}), opened);
    // The browser page is not opened for the desktop's addresses.
    EXPECT_EQ(GetActiveChildFrame(nullptr), frame);
}

TEST_F(BrowserRequestsTest, OtherKindsShowTheTextInTheBrowserPage) {
    Request(4107, 1, "http://news.example.com");
    CViewInfo* view = BrowserView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->FindBrowserPane(), nullptr);
    // Held by reference, so the later size check sees navigations made after this line.
    const std::vector<CString>& navigated = view->FindBrowserPane()->Navigated();
    ASSERT_EQ(navigated.size(), 1u);
    // The request code sets the flag: 1 after 4107 and, for the same kind, 0 after 4117.
    EXPECT_EQ(view->GetBrowseFlag(), 1);
    Request(4117, 1, "http://b.example.com");
    EXPECT_EQ(view->GetBrowseFlag(), 0);
    Request(4107, 3, "ignored");  // only opens the page
    // Still the two addresses of the kind 1 requests; the text of kind 3 was not navigated to.
    EXPECT_EQ(navigated.size(), 2u);
    // Kind 6 differs from kind 1 under the same code: the flag ends at 0 and the view is not
    // visible.
    Request(4107, 6, "http://c.example.com");
    EXPECT_EQ(view->GetBrowseFlag(), 0);
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_TRUE(opened.empty());
}

}  // namespace
