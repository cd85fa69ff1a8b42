// The demo program folder's chart pages: the quote board's commands find
// them in the page registry, and a page opened by name shows its chart.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DirectoryTable.h"
#include "app/PageFile.h"
#include "pages/PageTemplates.h"
#include "app/ui/PageOpening.h"
#include "app/ui/PluginLibraries.h"
#include "frames/ChildFrame.h"
#include "frames/VqMultiDocTemplate.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/regions/CutTechAnalysis.h"
#include "comm/CommDll.h"
#include "data/SnapshotFiles.h"
#include "pages/PageRegistry.h"
#include "pages/PageSwitching.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "pages/info/ViewInfo.h"
#include "app/InfoIndexReply.h"
#include "platform/Profile.h"
#include "pages/ViewCutPage.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/TestInput.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/SplitPageTemplate.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

// Generates a demo program folder in the test's home and opens its pages the way the program does,
// by command, by name and with F5. The usual order is to make the folder, open the snapshot files,
// install the chart pages, set up the split-page template and only then open a page, because a
// page creates its chart through the installed creators. The page registry, the templates, the
// creators and the snapshot files are shared by the whole process, so TearDown resets them. The
// last test needs no window and only compares files.
class DemoPagesTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        CCompDll::SetMissingLibraryAction(nullptr);
        CCommDll::SetMissingLibraryAction([](const char*) {});
        // A registry or template left by an earlier test would hide the folder made for this one,
        // so both are dropped before anything is opened.
        ReleasePageRegistry();
        CVqDocManager::ClearPageTemplates();
        options.stocksPerMarket = 10;
        options.dayCount = 20;
        options.minuteDays = 1;
    }
    void TearDown() override {
        // Waiting GUI tasks are run while the main window still exists, before it is destroyed
        // below.
        guitask::ServePendingGuiTasks();
        // The pointer may be set while the window is already gone, hence the test of the handle as
        // well.
        if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        app.m_pMainWnd = nullptr;
        TakePendingQuit();  // destroying the main window asked the (absent) loop to end
        CVqDocManager::ClearPageTemplates();
        ReleasePageRegistry();
        RegisterCutCreator(CutKind::KLine, {});
        RegisterCutCreator(CutKind::Intraday, {});
        CloseAllFenFiles();
        EnvironmentFixture::TearDown();
    }
    std::string Native(const CString& systemPath) { return path::ToNative(systemPath.view()); }
    CString Registry() { return GetDirectory(DIR_SELF_DIR) + kPageRegistryFile; }
    // The split-page template of the program, in a main window of its own.
    void UseSplitPageTemplate() { manager = pagetest::UseSplitPageTemplate(app, main); }
    // Opens a page by its registered name and returns its active view. The result is null when the
    // page does not open, has no frame or shows a view of another class, so callers check it
    // before use.
    CViewCutPage* OpenedPage(const char* name) {
        CFrameWnd* frame = nullptr;
        if (manager->OpenPageByName(name, &frame) != 1 || !frame) return nullptr;
        return dynamic_cast<CViewCutPage*>(frame->GetActiveView());
    }

    CWinApp app{"演示页面测试"};
    CMDIFrameWnd* main = nullptr;
    CVqDocManager* manager = nullptr;  // owned by the application
    demodata::DemoOptions options;
    // Records message boxes; the chart tests end by checking that none was asked for.
    MessageBoxRecorder boxes;
};

TEST_F(DemoPagesTest, TheQuoteBoardsCommandsFindTheirPagesAndThePagesShowTheirCharts) {
    ASSERT_EQ(demodata::MakeDemoFolder(m_home, options, nullptr), demodata::DemoResult::Made);
    const StockCode stock = marketfixtures::Code(0x1101, "600003");
    CString name;
    // The registry turns a command number into a page name: 30012 gives the K-line page and 30013
    // the intraday page.
    ASSERT_EQ(GetPageRegistry()->OpenByCommand(&stock, 30012, name), 1);
    EXPECT_EQ(name, "股票技术");
    ASSERT_EQ(GetPageRegistry()->OpenByCommand(&stock, 30013, name), 1);
    EXPECT_EQ(name, "股票分时");
    PageRecord record;
    EXPECT_EQ(GetPageRegistry()->ReadPage("股票技术", &record), 1);
    EXPECT_EQ(GetPageRegistry()->ReadPage("股票分时", &record), 1);

    ASSERT_GT(OpenAllFenFiles(), 0);
    // Both creators have to be registered before the first page is opened; the casts below check
    // that each page got its own class of cut.
    InstallKLinePage();
    InstallIntradayPage();
    UseSplitPageTemplate();
    CViewCutPage* kline = OpenedPage("股票技术");
    ASSERT_NE(kline, nullptr);
    EXPECT_EQ(kline->GetPageRequest().m_lId, kKindTechAnalysis);
    EXPECT_NE(dynamic_cast<CCutTechAnalysis*>(kline->GetCurrentCut()), nullptr);
    // Without a list of its own the page steps through the stock's kind.
    EXPECT_EQ(kline->SetSteppingList(&kline->GetPageRequest(), nullptr, -1), 0);
    // The step forward lands on 600001, and the owner's step back from there gives 600000, so both
    // directions follow the same order.
    StockInfo* next = kline->StepStock(nullptr, TRUE);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->m_code.GetCode(), "600001");
    ASSERT_NE(kline->GetDataOwner()->GetPrevStock(next), nullptr);
    EXPECT_EQ(kline->GetDataOwner()->GetPrevStock(next)->m_code.GetCode(), "600000");
    CViewCutPage* intraday = OpenedPage("股票分时");
    ASSERT_NE(intraday, nullptr);
    EXPECT_EQ(intraday->GetPageRequest().m_lId, kKindIntraday);
    EXPECT_NE(dynamic_cast<CCutStockTrend*>(intraday->GetCurrentCut()), nullptr);
    // The folders below the pages open the command's page through the
    // opener the document manager installs.
    CFrameWnd* byCommand = OpenCommandPage(&stock, 30013);
    // The command alone is enough here: the opener finds the page's name, opens it and returns its
    // frame. A command without a page, such as 30045 below, gives null.
    ASSERT_NE(byCommand, nullptr);
    auto* shown = dynamic_cast<CViewCutPage*>(byCommand->GetActiveView());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetPageRequest().m_lId, kKindIntraday);
    EXPECT_EQ(OpenCommandPage(&stock, 30045), nullptr) << "no page stands for the command";
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(DemoPagesTest, F5GoesBetweenTheStocksChartPages) {
    ASSERT_EQ(demodata::MakeDemoFolder(m_home, options, nullptr), demodata::DemoResult::Made);
    ASSERT_GT(OpenAllFenFiles(), 0);
    InstallKLinePage();
    InstallIntradayPage();
    UseSplitPageTemplate();
    // The K-line page of 600003, as Enter on the quote board opens it.
    CViewCutPage* kline = OpenedPage("股票技术");
    ASSERT_NE(kline, nullptr);
    CStockParam d = kline->GetPageRequest();
    // Only the stock is changed in the copied request; the kind stays, so the same page shows
    // another stock.
    d.m_code = marketfixtures::Code(0x1101, "600003");
    kline->ShowPageDescription(d, TRUE, TRUE);
    // F5: the user page of the intraday chart shows the stock.
    kline->SendMessage(WM_KEYDOWN, VK_F5, 0);
    // The key was sent to the K-line view, but the result is a different page, so the active view
    // has to be fetched again.
    auto* intraday = dynamic_cast<CViewCutPage*>(GetActiveChildFrame(nullptr)->GetActiveView());
    ASSERT_NE(intraday, nullptr);
    ASSERT_NE(intraday, kline);
    EXPECT_EQ(intraday->GetPageRequest().m_lId, kKindIntraday);
    EXPECT_EQ(intraday->GetPageRequest().m_code.GetCode(), "600003");
    EXPECT_NE(dynamic_cast<CCutStockTrend*>(intraday->GetCurrentCut()), nullptr);
    // F5 again: back to the K-line page, with the same stock.
    intraday->SendMessage(WM_KEYDOWN, VK_F5, 0);
    CView* back = GetActiveChildFrame(nullptr)->GetActiveView();
    // The same view object must come back, not a second K-line page. The message names the class
    // of the view found and of its parent, to tell what was active instead.
    EXPECT_EQ(back, kline) << (back ? back->GetRuntimeClass()->m_lpszClassName : "none") << " parent "
                           << (back && back->GetParent() ? back->GetParent()->GetRuntimeClass()->m_lpszClassName : "");
    EXPECT_EQ(kline->GetPageRequest().m_lId, kKindTechAnalysis);
    EXPECT_EQ(kline->GetPageRequest().m_code.GetCode(), "600003");
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(DemoPagesTest, F10FindsTheInformationPageAndTheFolderHoldsEachStocksChapters) {
    ASSERT_EQ(demodata::MakeDemoFolder(m_home, options, nullptr), demodata::DemoResult::Made);
    const StockCode stock = marketfixtures::Code(0x1201, "000003");
    CString name;
    ASSERT_EQ(GetPageRegistry()->OpenByCommand(&stock, 30014, name), 1);
    EXPECT_EQ(name, "资料");
    PageRecord record;
    ASSERT_EQ(GetPageRegistry()->ReadPage("资料", &record), 1);
    // This id links the registry entry to its template: the same 28491 is given to SetPageTemplate
    // below.
    EXPECT_EQ(record.m_nPageId, 28491);

    UseSplitPageTemplate();
    // The information page needs a view class of its own, so it gets a separate template, which
    // must be set before the page is opened.
    auto* t = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CChildFrame),
                                      RUNTIME_CLASS(CViewInfo));
    manager->AddDocTemplate(t);
    CVqDocManager::SetPageTemplate(28491, t);
    CViewCutPage* info = OpenedPage("资料");
    ASSERT_NE(dynamic_cast<CViewInfo*>(info), nullptr);
    ASSERT_EQ(info->ShowStockRecord(FindStock(&stock, false), 0), 1);
    // Showing a stock record rewrites the page's request, so kind and sub-kind are read after the
    // call.
    EXPECT_EQ(info->GetPageRequest().m_lId, 80);
    EXPECT_EQ(info->GetPageRequest().m_lKind, 96);

    // The stock's index: four chapters, each with its text file.
    const CString folder = GetDirectory(DIR_INFO_DATA) + "演示资讯\\深证F10资讯路径\\";
    const std::string index = testsupport::ReadFileBytes(Native(folder + "000003.idx"));
    // The index is a plain row of records of equal size with no header, so four chapters make
    // exactly four times the item size.
    ASSERT_EQ(index.size(), 4u * kInfoItemSize);
    InfoItem item{};
    // Skips one record to read the second chapter. Text files count from 1, so this record belongs
    // to 000003-2.txt, read below.
    std::memcpy(item.data(), index.data() + kInfoItemSize, kInfoItemSize);
    EXPECT_EQ(InfoItemTitle(item), "公司概况");
    const std::string text = testsupport::ReadFileBytes(Native(folder + "000003-2.txt"));
    EXPECT_NE(text.find("证券代码：000003"), std::string::npos);
    // The profile entry holds the pattern of the index file's name, with %s in place of the stock
    // code: 000003 gives 000003.idx.
    EXPECT_EQ(GetPrivateProfileCString("演示资讯", "深证F10资讯路径", "", GetDirectory(DIR_SETTING) + "infopath.ini"),
              CString("%s.idx;%s"));
}

TEST_F(DemoPagesTest, TheUsersOwnPagesAreLeftAsTheyAre) {
    // The user's K-line page file, and a registry naming only the intraday
    // page (its file lost): neither is replaced.
    std::filesystem::create_directories(Native(GetDirectory(DIR_SELF_DIR)));
    // The content is only a marker and no real page: any rewrite of the file would change it.
    testsupport::WriteFileBytes(Native(GetPageFilePath("股票技术")), "mine");
    const std::string cfg = "[股票分时]\r\n页面ID=26043\r\n快键=55\r\n";
    testsupport::WriteFileBytes(Native(Registry()), cfg);
    ASSERT_EQ(demodata::MakeDemoFolder(m_home, options, nullptr), demodata::DemoResult::Made);
    EXPECT_EQ(testsupport::ReadFileBytes(Native(GetPageFilePath("股票技术"))), "mine");
    // Pages the user does not have are added after the user's own.
    EXPECT_EQ(testsupport::ReadFileBytes(Native(Registry())),
              cfg + "[演示拆分]\r\n页面ID=26043\r\n描述=报价、分时、K线和报价栏\r\n"
                    "[资料]\r\n页面ID=28491\r\n描述=个股资料\r\n"
                    "[个股面板]\r\n页面ID=26043\r\n描述=买卖盘、财务、配股和值\r\n"
                    "[演示排名]\r\n页面ID=26043\r\n描述=涨幅、快速涨幅、量比和联动板块排名\r\n"
                    "[演示Level2]\r\n页面ID=29902\r\n描述=Level2走势和两个Level2栏\r\n");
    // The lost file is not made again, even though the registry still names its page.
    EXPECT_FALSE(std::filesystem::exists(Native(GetPageFilePath("股票分时"))));
}

}  // namespace
