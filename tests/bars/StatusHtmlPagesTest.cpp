// The status bar's HTML pages: the page bar shows its file of the face
// folder and the ticker cells, the status bar stacks the configured pages
// over the hidden index window, and the bottom page reads its file again.
#include <gtest/gtest.h>

#include "app/DirectoryTable.h"
#include "bars/DlgToolBarStatus.h"
#include "bars/IndexStatusBar.h"
#include "bars/IndexTickerTable.h"
#include "bars/MainFrmTopTitle.h"
#include "platform/Profile.h"
#include "platform/ui/HtmlViewCtrl.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

using namespace marketfixtures;

namespace {

// Gives each test a market fixture, a visible parent window 900 pixels wide and no index ticker
// table; the tests write their pages and settings before they create the bar.
class StatusHtmlPagesTest : public MarketTest {
protected:
    // The base fixture comes first and the UI runtime must be up before the parent window can be
    // created.
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        DeleteIndexTickerTable();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 900, 80, nullptr, nullptr));
    }
    void TearDown() override {
        // The window goes before the ticker table and the base fixture are taken down, so it does
        // not outlive what its bars may use.
        if (parent.GetSafeHwnd()) parent.DestroyWindow();
        DeleteIndexTickerTable();
        MarketTest::TearDown();
    }
    void WritePage(const char* name, const std::string& html) {
        testsupport::WriteFileBytes(home + "Face/1/2/" + name, html);
    }
    // The two values are texts holding the page heights in pixels: "22" and "18" give pages 22 and
    // 18 high.
    void Configure(const char* top, const char* bottom) {
        const CString file = GetDirectory(DIR_SETTING) + "FilterMenu.cfg";
        WritePrivateProfileString("选项", "是否使用超文本状态条_顶部", top, file.GetString());
        WritePrivateProfileString("选项", "是否使用超文本状态条_底部", bottom, file.GetString());
    }
    // The bar made as the frame makes it, placed as its frame would.
    static void Place(CDlgToolBarStatus& status, CWnd& parent, int height) {
        // A failed assertion here leaves only this helper; the calling test goes on, which is why
        // the tests assert the created index window again.
        ASSERT_TRUE(status.Create(&parent, CDlgToolBarStatus::kEmptyTemplate, CDlgToolBarStatus::kBarStyle | WS_VISIBLE,
                                  0xE801));
        status.MoveWindow(0, 0, 900, height);
    }
    CWnd parent;
};

TEST_F(StatusHtmlPagesTest, ThePageShowsItsFileAndTheTickerCellsInPlace) {
    WritePage("status_top.htm", "<html><body><p>顶部行情</p><div id=\"indexcells\">旧内容</div><p>尾</p></body></html>");
    CMainFrmTopTitle page(1, 1, "status_top.htm", 1, 2, 1);
    ASSERT_TRUE(page.CreateBar(&parent, CMainFrmTopTitle::kHtmlBarId));
    ASSERT_NE(page.GetHtmlView(), nullptr);
    EXPECT_NE(page.GetHtmlView()->GetPlainText().Find("顶部行情"), -1);
    TickerCell cells[3];
    cells[0].text = " 沪";
    cells[1].text = "+3012.50 ";
    cells[2].text = "-12.30";
    // The first character of a cell is a marker and is not shown, so "+3012.50 " must appear as
    // 3012.50. The cells replace what the indexcells element held, while the paragraphs around it
    // stay.
    page.ShowIndexCells(cells, 3);
    const CString shown = page.GetHtmlView()->GetPlainText();
    EXPECT_NE(shown.Find("3012.50"), -1);
    EXPECT_NE(shown.Find("12.30"), -1);
    EXPECT_EQ(shown.Find("+3012"), -1) << "the marker is not shown";
    EXPECT_EQ(shown.Find("旧内容"), -1) << "the cells take the element's place";
    EXPECT_NE(shown.Find("尾"), -1);
    // A page that is missing, or an address, shows nothing.
    page.SetTitleItems("none.htm");
    EXPECT_EQ(page.GetHtmlView()->GetPlainText(), "");
    page.SetTitleItems("http://example.invalid/a.htm");
    EXPECT_EQ(page.PageHtml(), "");
}

TEST_F(StatusHtmlPagesTest, ConfiguredPagesAreStackedOverTheHiddenIndexWindow) {
    Configure("22", "18");
    WritePage("status_top.htm", "<p>上</p>");
    WritePage("status_bottom.htm", "<p>下</p>");
    CDlgToolBarStatus status;
    Place(status, parent, 40);
    CIndexStatusBar* holder = nullptr;
    // The holder's address is handed over so that the bar can clear it: once the bar is destroyed,
    // the pointer must read null.
    CIndexStatusBar* index = status.CreateStatusWindows(&holder);
    ASSERT_NE(index, nullptr);
    // The height is the sum of both pages, 22 + 18 = 40, and adds no row for the hidden index
    // window.
    EXPECT_EQ(status.GetBarHeight(), 40);
    EXPECT_EQ(index->Parts(), 5);
    EXPECT_FALSE(index->IsWindowVisible());
    CMainFrmTopTitle* top = status.GetHtmlBar(0);
    CMainFrmTopTitle* bottom = status.GetHtmlBar(1);
    ASSERT_TRUE(top && bottom);
    CRect a, b;
    top->GetWindowRect(&a);
    bottom->GetWindowRect(&b);
    EXPECT_EQ(a.Height(), 22);
    EXPECT_EQ(b.Height(), 18);
    // The bottom page starts exactly where the top one ends, with no gap or overlap.
    EXPECT_EQ(b.top, a.bottom);
    // The bottom page reads its file again when told.
    WritePage("status_bottom.htm", "<p>新的下</p>");
    // The new text on disk appears only through this call, which goes to the index window although
    // that window is hidden.
    index->NotifyBottomStatusPage();
    EXPECT_NE(bottom->GetHtmlView()->GetPlainText().Find("新的下"), -1);
    status.DestroyWindow();
    EXPECT_EQ(holder, nullptr);
}

TEST_F(StatusHtmlPagesTest, WithoutConfigurationOnlyTheIndexWindowShows) {
    CDlgToolBarStatus status;
    Place(status, parent, 20);
    // The holder is optional, so null is accepted.
    CIndexStatusBar* index = status.CreateStatusWindows(nullptr);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(status.GetHtmlBar(0), nullptr);
    EXPECT_EQ(status.GetHtmlBar(1), nullptr);
    EXPECT_EQ(index->Parts(), 1);
    EXPECT_TRUE(index->IsWindowVisible());
    status.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(StatusHtmlPagesTest, TheInformationBrowsePageFillsAllButTheIndexRow) {
    const CString file = GetDirectory(DIR_SETTING) + "FilterMenu.cfg";
    WritePrivateProfileString("选项", "是否使用超文本状态条_资讯浏览", "100", file.GetString());
    WritePrivateProfileString("选项", "是否使用超文本状态条_资讯浏览_URL", "browse.htm", file.GetString());
    WritePage("browse.htm", "<p>资讯</p>");
    // The browse page takes its configured 100 pixels and the index row adds 20.
    EXPECT_EQ(CDlgToolBarStatus::DefaultHeight(), 120);
    {
        CDlgToolBarStatus status;
        Place(status, parent, 120);
        CIndexStatusBar* index = status.CreateStatusWindows(nullptr);
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(status.GetBarHeight(), 120);
        CMainFrmTopTitle* browse = status.GetHtmlBar(2);
        ASSERT_NE(browse, nullptr);
        ASSERT_NE(browse->GetHtmlView(), nullptr);
        EXPECT_NE(browse->GetHtmlView()->GetPlainText().Find("资讯"), -1);
        EXPECT_TRUE(index->IsWindowVisible());
        CRect page, row;
        browse->GetWindowRect(&page);
        index->GetWindowRect(&row);
        // Window rectangles are in screen coordinates and must be converted before they can be
        // compared with positions inside the bar.
        status.ScreenToClient(&page);
        status.ScreenToClient(&row);
        EXPECT_EQ(page, CRect(0, 0, 900, 100));
        EXPECT_EQ(row, CRect(0, 100 - 3, 900, 120 + 3)) << "the index row, 3 pixels beyond it";
        status.DestroyWindow();
        // Destroying the bar also drops its page pointers, so browse must not be used after this
        // point.
        EXPECT_EQ(status.GetHtmlBar(2), nullptr);
    }
    // Collapsed: the bar starts at the index row's height.
    WritePrivateProfileString("选项", "是否使用超文本状态条_资讯浏览_MAX", "0", file.GetString());
    CDlgToolBarStatus collapsed;
    Place(collapsed, parent, 120);
    ASSERT_NE(collapsed.CreateStatusWindows(nullptr), nullptr);
    // The window was placed 120 pixels high, so the 20 reported here comes from the _MAX setting
    // and not from the window's size.
    EXPECT_EQ(collapsed.GetBarHeight(), 20);
    collapsed.DestroyWindow();
    // The top and bottom pages take precedence over the browse page.
    Configure("22", "18");
    // The browse settings are still in the file, yet the result is 22 + 18 = 40.
    EXPECT_EQ(CDlgToolBarStatus::DefaultHeight(), 40);
}

}  // namespace
