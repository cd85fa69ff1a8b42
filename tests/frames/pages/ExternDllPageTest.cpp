// The plug-in library page over real libraries: the library the page
// description names in ExternDll makes its view inside the page and is
// handed the page's stocks; message 0x70A deletes the view and the next
// paint makes a new one; a library that makes no view is not asked again
// until the trader chooses one.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/PageFile.h"
#include "app/TrustedCodeLists.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketRegistry.h"
#include "pages/split/ViewExternDllPage.h"
#include "platform/DynLib.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/TrustedCode.h"
#include "platform/ui/Dc.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

using namespace pagetest;

namespace {

class ExternDllPageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("externdll");
        SetProgramFolder(home.c_str());
        std::filesystem::create_directories(home + "ExternDll");
        std::filesystem::create_directories(home + "Setting");
        LoadTrustedCodeLists();
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                           marketfixtures::MakeCode(0x1101, "600001", "邯郸钢铁")});
        previousChooser = CViewExternDllPage::SetLibraryChooser(nullptr);
    }
    void TearDown() override {
        CViewExternDllPage::SetLibraryChooser(previousChooser);
        ClearMarkets();
        PageFixture::TearDown();
        for (HMODULE library : held) FreeLibrary(library);
        ResetDirectoryCachesForTesting();
        trustedcode::Clear();
    }
    // A library placed in ExternDll under the shared-object name "X.dll"
    // stands for: one the trader installed, or with trusted false one that
    // came another way.
    void Place(const char* built, const std::string& name, bool trusted = true) {
        const std::string placed = home + "ExternDll/lib" + name + ".so";
        std::filesystem::copy_file(built, placed, std::filesystem::copy_options::overwrite_existing);
        std::string bytes;
        ASSERT_TRUE(files::ReadAllNative(placed, bytes));
        if (trusted) {
            ASSERT_TRUE(trustedcode::Trust(path::FromNative(placed), bytes));
        }
    }
    // A page whose description names the library, opened on 600000.
    CViewExternDllPage* OpenPage(const char* library) {
        auto* page = NewPage<CViewExternDllPage>(frame, CRect(0, 0, 400, 300));
        CStockParam description;
        description.m_code = marketfixtures::Code(0x1101, "600000");
        description.SetName32(library);
        page->ShowPage(description, TRUE, TRUE, 0, FALSE);
        return page;
    }
    const StockInfo* Stock(const char* code) {
        const StockCode c = marketfixtures::Code(0x1101, code);
        return FindStock(&c, false);
    }
    // An export of the library the page loaded (the same file loads once).
    // The test holds the library, so that the page's reload does not unmap
    // it and start its counts again.
    template <typename Fn>
    Fn Sample(const CViewExternDllPage* page, const char* name) {
        HMODULE library = LoadLibrary(page->GetLibraryPath().GetString());
        held.push_back(library);
        return reinterpret_cast<Fn>(GetProcAddress(library, name));
    }
    // A paint, then the messages it posted to the page.
    void Paint(CViewExternDllPage* page) {
        CClientDC dc(page);
        page->OnDraw(&dc);
        MSG msg;
        while (PeekMessage(&msg, page->GetSafeHwnd(), 0, 0, PM_REMOVE))
            page->SendMessage(msg.message, msg.wParam, msg.lParam);
    }

    std::string home;
    CViewExternDllPage::LibraryChooser previousChooser;
    std::vector<HMODULE> held;
};

TEST_F(ExternDllPageTest, TheNamedLibraryMakesItsViewInThePageAndTakesThePagesStocks) {
    Place(PLUGIN_PAGE_VIEW, "PageSample");
    CViewExternDllPage* page = OpenPage("PageSample.dll");
    ASSERT_TRUE(page->HasLivePluginView()) << page->GetInvitation();
    EXPECT_EQ(::GetParent(page->GetPluginView()), page->GetSafeHwnd());
    CRect placed;
    ::GetWindowRect(page->GetPluginView(), &placed);
    page->ScreenToClient(&placed);
    EXPECT_EQ(placed, page->GetContentRect()) << "the view fills the content";
    auto code = Sample<const char* (*)(HWND)>(page, "SampleViewCode");
    auto flags = Sample<int (*)(HWND)>(page, "SampleViewFlags");
    ASSERT_NE(code, nullptr);
    // Outside the main window the page hands its view no stock of its own.
    EXPECT_STREQ(code(page->GetPluginView()), "");
    EXPECT_EQ(page->ShowStockRecord(Stock("600000"), 1), 1);
    EXPECT_STREQ(code(page->GetPluginView()), "600000");
    EXPECT_EQ(flags(page->GetPluginView()), 1);
    EXPECT_EQ(page->ShowStockRecord(Stock("600001"), 0x30002), 1);
    EXPECT_STREQ(code(page->GetPluginView()), "600001");
    EXPECT_EQ(flags(page->GetPluginView()), 2) << "the flags' low 16 bits";
    EXPECT_EQ(page->GetPageRequest().m_code.GetCode(), CString("600001"));
    EXPECT_EQ(page->ShowStockRecord(nullptr, 1), 0);

    // Saved, the page names its library by its file name alone.
    PageFileRecord record;
    page->StorePageRecord(record);
    EXPECT_EQ(record.description.GetName32(), CString("libPageSample.so"));
    EXPECT_EQ(record.className, CString("CViewExternDllPage"));
}

TEST_F(ExternDllPageTest, ASavedPageReopensOnlyWithItsLibraryInExternDll) {
    CViewExternDllPage* page = OpenPage("PageSample.dll");
    EXPECT_FALSE(page->HasLivePluginView());
    EXPECT_NE(page->GetInvitation().Find("文件不存在"), -1) << page->GetInvitation();
    EXPECT_NE(page->GetInvitation().Find("鼠标单击重新加入"), -1);
    // A name with folder parts (a page file is not trusted) reaches no
    // library outside the folder.
    std::filesystem::copy_file(PLUGIN_PAGE_VIEW, home + "Outside.so");
    for (const char* outside : {"../Outside.so", "..\\Outside.so"}) {
        CViewExternDllPage* escaping = OpenPage(outside);
        EXPECT_FALSE(escaping->HasLivePluginView()) << outside;
        EXPECT_TRUE(escaping->GetLibraryPath().IsEmpty()) << outside;
    }
    CViewExternDllPage* unnamed = OpenPage("");
    EXPECT_TRUE(unnamed->GetLibraryPath().IsEmpty());
    EXPECT_EQ(unnamed->GetInvitation(), CString("插件文件无效：[] \r\n鼠标单击重新加入..."));
}

// A library the page description names that the trader never installed
// (as an answer could have stored it) is not loaded; the page says so.
TEST_F(ExternDllPageTest, ALibraryTheTraderDidNotInstallIsNotLoaded) {
    Place(PLUGIN_PAGE_VIEW, "PageSample", false);
    CViewExternDllPage* page = OpenPage("PageSample.dll");
    EXPECT_FALSE(page->HasLivePluginView());
    EXPECT_NE(page->GetInvitation().Find("不是随程序安装或用户选定的插件"), -1) << page->GetInvitation();
    std::string log;
    files::ReadAll((GetDirectory(DIR_SETTING) + "runlog.dat").view(), log);
    EXPECT_NE(log.find("plug-in library refused: "), std::string::npos) << log;
    EXPECT_NE(log.find("libPageSample.so: not on the list"), std::string::npos) << log;
}

TEST_F(ExternDllPageTest, MessageSevenTenDeletesTheViewOnceAndTheNextPaintMakesANewOne) {
    Place(PLUGIN_PAGE_VIEW, "PageSample");
    CViewExternDllPage* page = OpenPage("PageSample.dll");
    ASSERT_TRUE(page->HasLivePluginView());
    auto made = Sample<int (*)()>(page, "SampleViewsMade");
    auto deleted = Sample<int (*)()>(page, "SampleViewsDeleted");
    const int madeBefore = made(), deletedBefore = deleted();
    page->SendMessage(CViewExternDllPage::kDeleteViewMessage, 0, 0);
    EXPECT_FALSE(page->HasLivePluginView());
    EXPECT_EQ(deleted(), deletedBefore + 1);
    page->SendMessage(CViewExternDllPage::kDeleteViewMessage, 0, 0);
    EXPECT_EQ(deleted(), deletedBefore + 1) << "no view, no delete";
    Paint(page);
    EXPECT_TRUE(page->HasLivePluginView());
    EXPECT_EQ(made(), madeBefore + 1);
    page->DestroyWindow();
    EXPECT_EQ(deleted(), deletedBefore + 2) << "the page's end deletes its view";
}

TEST_F(ExternDllPageTest, ALibraryWithoutAViewIsNotAskedAgainUntilTheTraderChoosesOne) {
    Place(PLUGIN_PAGE_NOVIEW, "PageSample");
    CViewExternDllPage* page = OpenPage("PageSample.dll");
    EXPECT_FALSE(page->HasLivePluginView());
    EXPECT_NE(page->GetInvitation().Find("XVQ_CreateView"), -1) << page->GetInvitation();
    Paint(page);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, page->GetSafeHwnd(), 0, 0, PM_NOREMOVE)) << "a paint asks nothing again";
    int asked = 0;
    CViewExternDllPage::SetLibraryChooser([&](CString& path) {
        ++asked;
        EXPECT_EQ(path, GetDirectory(23));
        path = path::FromNativeToSystem(std::string(PLUGIN_PAGE_VIEW)).c_str();
        return true;
    });
    page->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(page->HasLivePluginView()) << page->GetInvitation();
    EXPECT_TRUE(page->GetFailure().IsEmpty());
    page->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(asked, 1) << "clicks on a live view are the view's";
}

TEST_F(ExternDllPageTest, OnlyTheActivationNoticeMakesThePageTheActivePane) {
    CViewExternDllPage* page = OpenPage("");
    auto* other = NewPage<CViewCutPage>(frame);
    frame->SwitchActiveView(other);
    page->SendMessage(g_uMsgDllNotify, 110025, 0);
    EXPECT_EQ(frame->GetActiveView(), other);
    page->SendMessage(g_uMsgDllNotify, CViewExternDllPage::kActivateNotice, 0);
    EXPECT_EQ(frame->GetActiveView(), page);
}

}  // namespace
