#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>

#include "dialogs/tools/VerInfoDlg.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/ProcessTool.h"
#include "app/ProfileHelpers.h"
#include "pages/PageTemplates.h"
#include "app/ExRightsChain.h"
#include "app/UiStateFile.h"
#include "shell/VqWinApp.h"
#include "app/ui/ProgramGlobals.h"
#include "shell/VqApp.h"
#include "frames/VqMultiDocTemplate.h"
#include "frames/ChildFrame.h"
#include "frames/MainFrame.h"
#include "pages/PageViewClasses.h"
#include "app/ui/MainWindowPublication.h"
#include "app/ui/MenuHookUsers.h"
#include "bars/tabs/TabManagerWnd.h"
#include "app/PageFile.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

#include "tests/shell/StartupFixture.h"

namespace {

PageRecord NamedPage(const char* name, int pageId) {
    PageRecord record;
    record.m_strName = name;
    record.m_nPageId = pageId;
    return record;
}

}  // namespace

TEST_F(StartupTest, StartsWithMaximisedMainWindowFirstReportPageAndPublishesIt) {
    ASSERT_TRUE(app->InitInstance());
    CWnd* main = app->m_pMainWnd;
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsKindOf(RUNTIME_CLASS(CMainFrame)));
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_TRUE(main->IsZoomed());
    EXPECT_EQ(g_autoConnectFlag, 0);
    EXPECT_TRUE(g_toolTipStatus & kToolTipStatusBit);

    // Twenty templates, the default one under -1; without a start page of
    // FilterMenu.cfg the first page is the quote board (26203, template 26201).
    int templates = 0;
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos; app->GetNextDocTemplate(pos)) ++templates;
    EXPECT_EQ(templates, 20);
    EXPECT_EQ(app->m_pDefaultTemplate, CVqDocManager::FindPageTemplate(-1));
    ASSERT_NE(ActiveView(), nullptr);
    EXPECT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CViewReport)));
    // The page fills the main window even though the start page asks for a
    // normal show.
    CFrameWnd* page = ActiveView()->GetParentFrame();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsZoomed());

    // The profile moved to the Setting folder; the install path and the
    // window are in the registry store.
    EXPECT_EQ(CString(app->m_pszProfileName), Profile());
    EXPECT_EQ(GetUiStateFile(), GetDirectory(DIR_SETTING) + "Corvel.UIstate");
    auto installPath = registry::GetString(registry::Root::LocalMachine, "software\\Trevane\\VqNewQuote\\FilePath",
                                           "FileFullPath");
    ASSERT_TRUE(installPath);
    EXPECT_NE(installPath->Find("shell_tests"), -1);
    auto handle = registry::GetString(registry::Root::CurrentUser, PublishedWindowKey(), "Handle");
    ASSERT_TRUE(handle);
    EXPECT_EQ(*handle, CString::Formatted("%u", HandleFromHwnd(main->GetSafeHwnd())));
    EXPECT_TRUE(registry::GetString(registry::Root::CurrentUser, PublishedWindowKey(), "Title"));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(StartupTest, FirstSwitchStartAutoConnectSetsTheFlag) {
    app->m_args = {CString("corvelstar"), CString("-STARTautoconnect"), CString("-SUPPER")};
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(g_autoConnectFlag, 1);
}

TEST_F(StartupTest, LoginSettingCanKeepTheMainWindowHidden) {
    testsupport::WriteFileBytes(Setting() + "userCheckAddr.cfg", "[登录框]\r\n是否隐藏主窗口=1\r\n");
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(app->m_pMainWnd, nullptr);
    EXPECT_TRUE(::IsWindow(app->m_pMainWnd->GetSafeHwnd()));
    EXPECT_FALSE(app->m_pMainWnd->IsWindowVisible());
}

TEST_F(StartupTest, AboutTemplateDependsOnThePicture) {
    ASSERT_TRUE(app->InitInstance());
    std::vector<UINT> shown;
    const auto previous = VerInfoAnswer::Set([&](CVerInfoDlg& dialog) -> INT_PTR {
        shown.push_back(dialog.GetTemplateId());
        return IDOK;
    });
    app->OnCmdMsg(ID_APP_ABOUT_COMMAND, CN_COMMAND, nullptr, nullptr);
    testsupport::WriteFileBytes(Setting() + "about.bmp", "BM");
    app->OnCmdMsg(ID_APP_ABOUT_COMMAND, CN_COMMAND, nullptr, nullptr);
    VerInfoAnswer::Set(previous);
    EXPECT_EQ((std::vector<UINT>{IDD_ABOUT_PLAIN, IDD_ABOUT_WITH_PICTURE}), shown);
}

// A page that cannot show anything yet says so in Chinese, never by class.
TEST_F(StartupTest, PagesThatCannotShowAnythingYetSaySoInChinese) {
    ASSERT_TRUE(app->InitInstance());
    CFrameWnd* finance = OpenOrActivatePage(26025);
    ASSERT_NE(finance, nullptr);
    auto* placeholder = dynamic_cast<CPlaceholderPageView*>(finance->GetActiveView());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->PlaceholderText(), CString("「财务分析」页面尚未完成。"));

    CFrameWnd* quote = OpenOrActivatePage(-1);
    ASSERT_NE(quote, nullptr);
    auto* view = dynamic_cast<CViewQuote*>(quote->GetActiveView());
    ASSERT_NE(view, nullptr);
    CStockParam request = view->GetPageRequest();
    request.m_lId = 18;  // a major-index page: its region is not built
    view->SetPageRequest(request);
    EXPECT_EQ(view->PlaceholderText(), CString("大盘分析图尚未完成。"));
    request.m_lId = 105;
    view->SetPageRequest(request);
    EXPECT_EQ(view->PlaceholderText(), CString());

    // The browser page opens the address in its tab.
    CFrameWnd* browserFrame = OpenOrActivatePage(kPageBrowser);
    ASSERT_NE(browserFrame, nullptr);
    auto* browser = dynamic_cast<CViewInfo*>(browserFrame->GetActiveView());
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->NuvOpenIE2("http://127.0.0.1:1/help/index.htm"));
    ASSERT_NE(browser->FindBrowserPane(), nullptr);
    EXPECT_EQ(browser->FindBrowserPane()->GetTabCount(), 1);
    EXPECT_EQ(browser->FindBrowserPane()->Navigated().back(), "http://127.0.0.1:1/help/index.htm");
}

TEST_F(StartupTest, PagesOpenedByIdMinusOneAndNewWindowAreQuotePages) {
    ASSERT_TRUE(app->InitInstance());
    CVqChildFrame* first = GetActiveChildFrame(nullptr);

    CFrameWnd* byId = OpenOrActivatePage(-1);
    ASSERT_NE(byId, nullptr);
    EXPECT_NE(byId, first);
    EXPECT_TRUE(byId->GetActiveView()->IsKindOf(RUNTIME_CLASS(CViewQuote)));

    app->OnCmdMsg(ID_WINDOW_NEW_COMMAND, CN_COMMAND, nullptr, nullptr);
    CVqChildFrame* fromCommand = GetActiveChildFrame(nullptr);
    ASSERT_NE(fromCommand, nullptr);
    EXPECT_NE(fromCommand, byId);
    EXPECT_TRUE(fromCommand->GetActiveView()->IsKindOf(RUNTIME_CLASS(CViewQuote)));

    // An id without a template opens through the first template.
    CFrameWnd* unknown = OpenOrActivatePage(12345);
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->GetActiveView()->IsKindOf(RUNTIME_CLASS(CVqSplitViewBase)));
    EXPECT_TRUE(boxes.calls.empty());
}

// The page of an id opened again (F3 from the board, Esc, F3 ...) is the
// frame opened before, brought to the front; once closed, a new one opens.
TEST_F(StartupTest, APageOpenedByIdAgainIsBroughtForwardNotOpenedAnew) {
    ASSERT_TRUE(app->InitInstance());
    CVqChildFrame* first = GetActiveChildFrame(nullptr);
    CFrameWnd* byId = OpenOrActivatePage(-1);
    ASSERT_NE(byId, nullptr);
    ASSERT_NE(byId, first);
    const HWND opened = byId->GetSafeHwnd();
    first->ActivateFrame(SW_SHOWNORMAL);
    ASSERT_EQ(GetActiveChildFrame(nullptr), first);
    CFrameWnd* again = OpenOrActivatePage(-1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSafeHwnd(), opened);
    EXPECT_EQ(GetActiveChildFrame(nullptr), again) << "brought to the front";
    again->DestroyWindow();
    CFrameWnd* anew = OpenOrActivatePage(-1);
    ASSERT_NE(anew, nullptr);
    EXPECT_TRUE(::IsWindow(anew->GetSafeHwnd()));
    EXPECT_NE(anew->GetSafeHwnd(), opened);
}

TEST_F(StartupTest, PageFilesThatCannotBeReadOpenNothingAndOpenPagesAreActivated) {
    ASSERT_TRUE(app->InitInstance());
    auto* quoteTemplate = dynamic_cast<CVqMultiDocTemplate*>(app->m_pDefaultTemplate);
    ASSERT_NE(quoteTemplate, nullptr);
    size_t docsBefore = quoteTemplate->m_docList.size();
    PageRecord missing = NamedPage("没有这页", 5);
    EXPECT_EQ(quoteTemplate->OpenPage(&missing), nullptr);
    EXPECT_EQ(quoteTemplate->m_docList.size(), docsBefore);

    PageRecord page = NamedPage("自选页", 7);
    PageFileDocument layout;
    layout.pages.emplace_back();
    testsupport::WriteFileBytes(path::ToNative(GetPageFilePath(page.m_strName).view()), WritePageFile(layout));
    CFrameWnd* opened = quoteTemplate->OpenPage(&page);
    ASSERT_NE(opened, nullptr);
    size_t docsAfterOpen = quoteTemplate->m_docList.size();
    EXPECT_EQ(docsAfterOpen, docsBefore + 1);
    OpenOrActivatePage(-1);  // another page becomes active
    EXPECT_EQ(quoteTemplate->OpenPage(&page), opened);
    EXPECT_EQ(GetActiveChildFrame(nullptr), opened);
    EXPECT_EQ(quoteTemplate->m_docList.size(), docsAfterOpen + 1);  // only the page opened by id
}

TEST_F(StartupTest, ExRightsModeIsAppliedAtStartAndSavedAtExit) {
    struct Case {
        const char* stored;  // null: no key
        int written;
    } cases[] = {{"-1", -1}, {"1", 1}, {nullptr, 0}, {"7", 0}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        CString profile = Profile();
        if (c.stored) WriteIniString("system", "除权设置", c.stored, profile);
        ASSERT_TRUE(app->InitInstance());
        EXPECT_EQ(ExRightsModeFromChain(), c.written) << (c.stored ? c.stored : "none");
        WriteIniString("system", "除权设置", "99", profile);  // exit must write the mode back
        app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
        EXPECT_EQ(GetIniInt("system", "除权设置", 12345, profile), c.written) << (c.stored ? c.stored : "none");
    }
}

TEST_F(StartupTest, F12KeyUpIsSwallowed) {
    ASSERT_TRUE(app->InitInstance());
    MSG up{app->m_pMainWnd->GetSafeHwnd(), WM_KEYUP, VK_F12, 0, 0, {0, 0}};
    EXPECT_TRUE(app->PreTranslateMessage(&up));
    MSG other{app->m_pMainWnd->GetSafeHwnd(), WM_KEYUP, VK_F12 - 1, 0, 0, {0, 0}};
    EXPECT_FALSE(app->PreTranslateMessage(&other));
}

TEST_F(StartupTest, NoTemplatesNoPage) {
    EXPECT_EQ(OpenOrActivatePage(-1), nullptr);
}

TEST_F(StartupTest, ArbitragePageIsNeverSaved) {
    ASSERT_TRUE(app->InitInstance());
    CFrameWnd* frame = OpenOrActivatePage(kPageArbitrage);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->GetActiveView()->IsKindOf(RUNTIME_CLASS(CViewTLFX)));
    CDocument* doc = frame->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    std::string target = home + "arbitrage.qte";
    EXPECT_FALSE(doc->DoSave(path::FromNative(target).c_str()));
    EXPECT_FALSE(std::ifstream(target).good());
    // Another page saves.
    CFrameWnd* quote = OpenOrActivatePage(-1);
    ASSERT_NE(quote, nullptr);
    EXPECT_TRUE(quote->GetActiveDocument()->DoSave(path::FromNative(home + "quote.qte").c_str()));
}

// A chart object that refuses the save queries it is told to.
struct RefusingObject : CVqDrawObj {
    std::set<int> refused;
    BOOL QueryHostedObject(int query) override { return refused.count(query) ? FALSE : TRUE; }
};

TEST_F(StartupTest, PageWithoutIdIsSavedOnlyWhenItsHostedObjectAgrees) {
    ASSERT_TRUE(app->InitInstance());
    struct Case {
        int pageId;
        std::set<int> refused;
        BOOL saved;
    } cases[] = {
        {-1, {}, TRUE},      // the object agrees at once
        {-1, {4}, TRUE},     // asked again (query 5), it agrees
        {-1, {4, 5}, FALSE}, // it refuses both: no save
        {7, {4, 5}, TRUE},   // a page with an id is not asked
    };
    int n = 0;
    for (const Case& c : cases) {
        auto* frame = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(-1));
        ASSERT_NE(frame, nullptr);
        PageRecord record = NamedPage("page", c.pageId);
        frame->GetPageRecord(&record);
        auto* view = dynamic_cast<CViewCutPage*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        auto object = std::make_unique<RefusingObject>();
        object->refused = c.refused;
        view->m_pCurrentCut = view->AddObject(std::move(object));
        std::string target = home + "page" + std::to_string(n++) + ".qte";
        EXPECT_EQ(frame->GetActiveDocument()->DoSave(path::FromNative(target).c_str()), c.saved) << n;
    }
}

TEST_F(StartupTest, RecentFileThatCannotBeOpenedLeavesTheList) {
    ASSERT_TRUE(app->InitInstance());
    app->m_recentFiles = {CString(path::FromNative(home + "gone.qte"))};
    app->OnCmdMsg(ID_FILE_MRU_FIRST, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(app->m_recentFiles.empty());
}

TEST_F(StartupTest, ClosingTheMainWindowAsksWhetherToExit) {
    ASSERT_TRUE(app->InitInstance());
    HWND main = app->m_pMainWnd->GetSafeHwnd();
    boxes.QueueResult(IDNO);
    ::SendMessage(main, WM_CLOSE);
    EXPECT_TRUE(::IsWindow(main)) << "No keeps the program running";
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "是否退出系统？");
    EXPECT_EQ(boxes.calls[0].caption, "提示");
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(boxes.calls[0].owner, main);

    // Nobody answering gives the default button, No.
    ::SendMessage(main, WM_CLOSE);
    EXPECT_TRUE(::IsWindow(main));

    // The exit command reaches the same question; Yes closes.
    boxes.QueueResult(IDYES);
    app->OnCmdMsg(ID_APP_EXIT_COMMAND, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(boxes.calls.size(), 3u);
    EXPECT_FALSE(::IsWindow(main));
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(StartupTest, NoExitQuestionWhenTheOptionIsOffOrAnotherCopyAsks) {
    EnvOptionItem* option = nullptr;
    {
        ASSERT_TRUE(app->InitInstance());
        option = GetEnvironment()->FindOptionByKey(26211);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->name, "关闭系统时候显示提示");
        option->value = "0";
        HWND main = app->m_pMainWnd->GetSafeHwnd();
        ::SendMessage(main, WM_CLOSE);
        EXPECT_FALSE(::IsWindow(main));
        option->value = "1";
    }
    TearDown();
    SetUp();
    ASSERT_TRUE(app->InitInstance());
    HWND main = app->m_pMainWnd->GetSafeHwnd();
    dynamic_cast<CMainFrame*>(app->m_pMainWnd)->CloseWithoutAsking();
    EXPECT_FALSE(::IsWindow(main));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(StartupTest, ExitReleasesTheMenuHookAndStartUpClearsTheTabLock) {
    const int holders = GetMenuHookUserCount();
    EXPECT_GE(holders, 1) << "the application holds the hook";
    CTabManagerWnd tabs;
    CTabManagerWnd::LockUpdate();
    ASSERT_TRUE(tabs.m_bUpdateLocked);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_FALSE(tabs.m_bUpdateLocked);
    app->m_pMainWnd->DestroyWindow();
    app->ExitInstance();
    EXPECT_EQ(GetMenuHookUserCount(), holders - 1);

    // A start-up that fails after the base start-up clears the lock too.
    TearDown();
    SetUp();
    app->m_args = {CString("corvelstar"), CString("/Unregister")};  // a shell command that fails
    CTabManagerWnd::LockUpdate();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_FALSE(tabs.m_bUpdateLocked);
}

TEST_F(StartupTest, HtmlPageTakesMenuCommandsUrlCommandsAndCharacters) {
    ASSERT_TRUE(app->InitInstance());
    auto activeHtmlView = [] {
        CVqChildFrame* frame = GetActiveChildFrame(nullptr);
        return frame ? dynamic_cast<CVqHtmlView*>(frame->GetActiveView()) : nullptr;
    };
    // Without a record the id runs as a menu command of the HTML page.
    EXPECT_FALSE(app->ForwardToHtmlPage(29900, nullptr));
    ASSERT_NE(activeHtmlView(), nullptr);
    EXPECT_EQ(GetActiveChildFrame(nullptr)->m_lastMenuCommand, 29900u);

    // The hand-off message: the text after the first "?" is a main-menu
    // command of the HTML page ("kind;number"); the page keeps the record of
    // the last one it ran (kind and second word after each case).
    struct Case {
        const char* text;
        BOOL result;
        LONG kind, word;
    } handOffs[] = {
        {"webmenu.htm?80;7", TRUE, 80, 7},
        {"no-dot?80;1", TRUE, 80, 7},
        {"http://quote.local/index.html", FALSE, 80, 7},
        {"", TRUE, 80, 7},
        {"webmenu.htm?80", TRUE, 80, 7},  // kind 80 needs its number
    };
    // The HTML page frames open so far: the one that ran the command holds
    // its record.
    auto lastRecordOfHtmlPages = [&] {
        std::pair<LONG, LONG> last{0, 0};
        auto* main = dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd);
        CWnd* client = main ? main->GetMDIClient() : nullptr;
        for (CWnd* child = client ? client->GetWindow(GW_CHILD) : nullptr; child; child = child->GetWindow(GW_HWNDNEXT))
            if (auto* frame = dynamic_cast<CFrameWnd*>(child))
                if (auto* view = dynamic_cast<CVqHtmlView*>(frame->GetActiveView()))
                    if (view->GetLastPageParam().m_lId) last = {view->GetLastPageParam().m_lId, view->GetLastPageParam().m_lKind};
        return last;
    };
    for (const Case& c : handOffs) {
        HtmlForwardRecord record{c.text, 0, 0, 0};
        EXPECT_EQ(app->ForwardToHtmlPage(g_uMsgGetNuvMain, &record), c.result) << c.text;
        EXPECT_EQ(lastRecordOfHtmlPages(), std::make_pair(c.kind, c.word)) << c.text;
    }

    // Typed characters go to the page frame, except Enter, Escape and the
    // arrow keys; other keyboard and mouse messages are not forwarded.
    struct Key {
        UINT message;
        WPARAM key;
        BOOL forwarded;
    } keys[] = {
        {WM_CHAR, 'a', TRUE}, {WM_CHAR, 13, FALSE}, {WM_CHAR, 27, FALSE}, {WM_CHAR, 37, FALSE},
        {WM_CHAR, 40, FALSE}, {WM_CHAR, 41, TRUE},  {WM_KEYDOWN, 'b', FALSE}, {WM_LBUTTONDOWN, 1, FALSE},
    };
    for (const Key& k : keys) {
        // The HTML page opened before is brought forward again: its last
        // character is cleared so that each message shows its own.
        if (CVqChildFrame* before = GetActiveChildFrame(nullptr)) before->m_lastChar = 0;
        HtmlForwardRecord record{"", k.message, k.key, 0};
        EXPECT_EQ(app->ForwardToHtmlPage(0, &record), k.forwarded) << k.message << " " << k.key;
        CVqChildFrame* frame = GetActiveChildFrame(nullptr);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_lastChar, k.forwarded ? static_cast<UINT>(k.key) : 0u) << k.message << " " << k.key;
    }
}

TEST_F(StartupTest, StartUpInstallsTheWindowDirectoryThatFindsTheMainWindow) {
    SetProcessWindowDirectory(nullptr);
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(GetProcessWindowDirectory(), nullptr);
    const DWORD self = static_cast<DWORD>(process::CurrentProcessId());
    CWnd* main = app->m_pMainWnd;
    CProcessTool tool;
    EXPECT_EQ(tool.FindProcessWindow(self, CProcessTool::FIND_ANY_ANSWER, main->GetClassNameText()),
              HandleFromHwnd(main->GetSafeHwnd()));
    // The published record names this process, so other programs can tell
    // whose handle it is.
    EXPECT_EQ(registry::GetDword(registry::Root::CurrentUser, PublishedWindowKey(), "ProcessId"), self);
    EXPECT_EQ(registry::GetString(registry::Root::CurrentUser, PublishedWindowKey(), "Name"),
              CString(path::FromNative(process::CurrentExecutablePath()).c_str()));
}
