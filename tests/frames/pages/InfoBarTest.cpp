// The information bar (bar kind 0x1001): its tabs about the stock of the page
// in front, the web pages the profile adds, answers passed to its page.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <string>

#include "app/DirectoryTable.h"
#include "app/InfoRequests.h"
#include "app/MainProfile.h"
#include "bars/tabs/CoolTabItem.h"
#include "bars/tabs/NuvCoolTab.h"
#include "data/MarketRegistry.h"
#include "frames/ChildFrame.h"
#include "pages/DialogBarBaseEx.h"
#include "frames/FrameBarFactory.h"
#include "pages/info/NuvSplitViewInfo.h"
#include "pages/info/ViewInfo.h"
#include "platform/ByteReader.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

using namespace pagetest;

namespace {

// Where the pictures to look at go: CORVEL_TEST_OUTPUT when it names a
// folder, else a scratch folder.
std::string PictureFolder() {
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    // Callers append a file name directly to the result, so a folder from the environment gets its
    // separator here.
    return keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("info-bar");
}

class InfoBarTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("infobar");
        // The main profile path is shared by the whole process, so the old one is kept as a copy
        // and set again in TearDown.
        previousProfile = GetMainProfilePath();
        // The profile lies in the test's own folder, so its [InfoTabPage] section holds only what
        // a test writes there. Entries have to be written before MakeBar, which builds the tabs.
        profile = home + "CorvelStar.ini";
        SetMainProfilePath(profile.c_str());
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
    }
    void TearDown() override {
        // The bar is a child of the frame, so it is destroyed before the base fixture takes the
        // frame down.
        if (bar && ::IsWindow(bar->GetSafeHwnd())) bar->DestroyWindow();
        SetMainProfilePath(previousProfile.GetString());
        ClearMarkets();
        PageFixture::TearDown();
    }
    // A page showing 600000 in front of the frame.
    CViewCutPage* ShowStockPage() {
        auto* page = NewPage<CViewCutPage>(frame);
        // The bar takes its stock and its owner from the frame's current page, so tests that want
        // a stock call this before MakeBar.
        frame->m_hCurrentPage = page->GetSafeHwnd();
        const MarketCodeRecord code = marketfixtures::MakeCode(0x1101, "600000", "");
        page->ShowStockRecord(FindStock(&code.m_code, false), 1);
        return page;
    }
    CDialogBarBaseEx* MakeBar() {
        // The factory also enters the bar in the frame's bar map under its kind, which the first
        // test looks up. The cast leaves a null pointer if it makes no bar of this class.
        bar = dynamic_cast<CDialogBarBaseEx*>(CreateFrameDialogBar(GetFrameBarMap(frame), frame, nullptr, kInfoBarKind));
        return bar;
    }
    CViewInfo* Tab(int index) {
        // Null comes back without a bar, without a hosted view, or for a tab whose page is not an
        // information page, so tests can assert on the result before using it.
        CNuvSplitViewInfo* view = bar ? bar->GetHostedView() : nullptr;
        return view ? dynamic_cast<CViewInfo*>(view->GetSubPageAt(index)) : nullptr;
    }

    std::string home, profile;
    CString previousProfile;
    CDialogBarBaseEx* bar = nullptr;
};

TEST_F(InfoBarTest, WithoutConfiguredPagesTheBarShowsTheTwoInformationTabsOfThePagesStock) {
    CViewCutPage* page = ShowStockPage();
    ASSERT_NE(MakeBar(), nullptr);
    EXPECT_EQ(bar->GetSide(), CDlgToolBarBase::kSideBottom);
    EXPECT_TRUE(bar->TestBarFlags(CDlgToolBarBase::kResizable));
    EXPECT_EQ(LookupWordMap(GetFrameBarMap(frame), kInfoBarKind), bar);
    CNuvSplitViewInfo* view = bar->GetHostedView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetOwnerView(), page);
    ASSERT_EQ(view->GetSubPageCount(), 2);
    EXPECT_EQ(view->GetTabCaption(0), CString("信息地雷"));
    EXPECT_EQ(view->GetTabCaption(1), CString("分类资料"));
    EXPECT_EQ(view->GetShownIndex(), 0) << "信息地雷 is selected";
    EXPECT_EQ(view->GetStrip()->GetItemAt(0)->image, 29875);
    // Both tabs carry the page number 80 in m_lId and differ only in m_lKind, which selects the
    // content. The stock is that of the page in front.
    const struct {
        int tab;
        LONG page;
    } rows[] = {{0, 101}, {1, 96}};
    for (const auto& row : rows) {
        CViewInfo* info = Tab(row.tab);
        ASSERT_NE(info, nullptr) << row.tab;
        EXPECT_EQ(info->GetPageRequest().m_lId, 80) << row.tab;
        EXPECT_EQ(info->GetPageRequest().m_lKind, row.page) << row.tab;
        EXPECT_EQ(info->GetPageRequest().m_code.GetCode(), CString("600000")) << row.tab;
    }
    EXPECT_TRUE(view->TestHostFlag(CVqTabManagerView::kStripShown)) << "two tabs show the strip";
}

TEST_F(InfoBarTest, OnlyWebPageEntriesOfTypeThreeAddATab) {
    // An entry is split at semicolons into caption, type and address. Entry a has all three and
    // adds a tab, b has type 2 and c has no type, so both are passed over, and d is accepted with
    // an empty address.
    WritePrivateProfileString("InfoTabPage", "a", "研报;3;http://r/", profile.c_str());
    WritePrivateProfileString("InfoTabPage", "b", "研报;2;x", profile.c_str());
    WritePrivateProfileString("InfoTabPage", "c", "只有名字", profile.c_str());
    WritePrivateProfileString("InfoTabPage", "d", "公告;3", profile.c_str());
    ShowStockPage();
    ASSERT_NE(MakeBar(), nullptr);
    CNuvSplitViewInfo* view = bar->GetHostedView();
    // The two built-in tabs come first, then entries a and d, which gives four tabs with the added
    // ones at index 2 and 3.
    ASSERT_EQ(view->GetSubPageCount(), 4);
    EXPECT_EQ(view->GetTabCaption(2), CString("研报"));
    EXPECT_EQ(view->GetTabCaption(3), CString("公告"));
    CViewInfo* web = Tab(2);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetPageRequest().m_lKind, 28490);
    EXPECT_EQ(web->GetBrowseFlag(), 0);
    EXPECT_EQ(web->GetDefaultUrl(), CString("http://r/"));
    EXPECT_EQ(Tab(3)->GetDefaultUrl(), CString("")) << "no address part";
    EXPECT_EQ(view->GetShownIndex(), 0) << "added tabs are not selected";
}

TEST_F(InfoBarTest, WithoutAnActiveFrameTheTabsCarryNoStockAndTheViewNoOwner) {
    ShowStockPage();
    app.m_pMainWnd = nullptr;
    // The active frame can be reached through the main window and through the current child frame,
    // so both are cleared while the bar is made.
    SetCurrentChildFrame(nullptr);
    ASSERT_NE(MakeBar(), nullptr);
    // The bar has read its stock by now, and the main window is put back for the remaining steps
    // and the teardown.
    app.m_pMainWnd = main;
    CNuvSplitViewInfo* view = bar->GetHostedView();
    EXPECT_EQ(view->GetOwnerView(), nullptr);
    ASSERT_NE(Tab(0), nullptr);
    EXPECT_EQ(Tab(0)->GetPageRequest().m_code.GetCode(), CString(""));
}

// The bar's query passes to the shown tab (信息地雷, the information request
// of the page's stock); once the hosted page is gone nothing is asked.
TEST_F(InfoBarTest, TheHostedViewQueryReachesTheShownTabOnlyWhileTheViewExists) {
    SetProgramFolder(home.c_str());
    std::filesystem::create_directories(home + "Setting");
    // The section has the name of the provider set on the next line. Its value holds two path
    // patterns, the index before the semicolon and a single item after it.
    testsupport::WriteFileBytes(home + "Setting/infopath.ini", "[演示]\r\n上证F10资讯路径=%s.idx;%s\r\n");
    SetCurrentInfoProvider("演示", false);
    ShowStockPage();
    ASSERT_NE(MakeBar(), nullptr);
    RequestStockList codes;
    RequestPacketList packets;
    const RequestPacket asked = bar->QueryHostedView(7, codes, packets);
    // Three bytes are needed for the checks below: the request type is in bytes 0 and 1 and the
    // serial in byte 2.
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(LoadUnaligned<WORD>(asked.data()), 0x0502) << "the index of the stock's information";
    EXPECT_EQ(asked[2], 7) << "the serial passed on";
    // This takes the hosted page out of the bar while the bar itself lives on, so the next query
    // must come back empty instead of reaching a page that is gone.
    bar->ReleaseContent();
    EXPECT_TRUE(bar->QueryHostedView(8, codes, packets).empty());
    EXPECT_TRUE(packets.empty());
    // Provider and directory caches outlast the fixture, so both are reset to keep this test's
    // folder and settings from the tests that follow.
    SetCurrentInfoProvider("", false);
    ResetDirectoryCachesForTesting();
}

TEST_F(InfoBarTest, TheBarPaintsItsFrameAndItsPageFillsTheRest) {
    ShowStockPage();
    ASSERT_NE(MakeBar(), nullptr);
    bar->ShowWindow(SW_SHOW);
    bar->MoveWindow(0, 0, 400, 200);
    // The rectangle below is that of the new size: 400 by 200, with row 0 left to the bar and the
    // page starting at row 1.
    bar->LayoutContent();
    CRect inner;
    bar->GetHostedView()->GetWindowRect(&inner);
    // GetWindowRect answers in screen coordinates, so the rectangle is brought into the bar's own
    // before it is compared.
    bar->ScreenToClient(&inner);
    EXPECT_EQ(inner, CRect(0, 1, 400, 200)) << "the top pixel is the bar's";
    const ImageData image = RenderWindowToImage(bar);
    ASSERT_FALSE(image.IsNull());
    EXPECT_TRUE(SaveImageDataToPng(image, (PictureFolder() + "info-bar.png").c_str()));
    // Both points lie in column 200: row 0 belongs to the bar and row 100 to the page, so equal
    // colours would mean that the line is missing.
    EXPECT_NE(image.ColorAt(200, 0), image.ColorAt(200, 100)) << "the frame line over the page";
}

}  // namespace
