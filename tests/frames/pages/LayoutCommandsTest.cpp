// The layout commands of a page frame: save under another name, close,
// the switch to the current page style, and the stock-pool layout files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/HotKeyTable.h"
#include "app/WindowStyle.h"
#include "app/PageFileVersion.h"
#include "pages/PageTemplates.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/VqMultiDocTemplate.h"
#include "frames/ChildFrameSplit.h"
#include "frames/ChildFrame.h"
#include "frames/FrameCreation.h"
#include "chart/framework/PageNameMap.h"
#include "pages/PageFileView.h"
#include "pages/PageDialogPrompt.h"
#include "pages/PageKinds.h"
#include "pages/PageRegistry.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/frames/pages/PageFramesSetup.h"

namespace {

// A page view that describes itself with the record it was given.
class LayoutView : public CView, public IPageFileView {
    DECLARE_DYNCREATE(LayoutView)
public:
    // What a save writes and a load fills. A test that changes it on an open view changes the page
    // file the next save produces.
    PageFileRecord record;
    // Store and load copy the whole record, so a page that is opened and saved unchanged gives
    // back what was read. That is what lets the tests compare page files byte for byte.
    void StorePageRecord(PageFileRecord& out) override { out = record; }
    void LoadPageRecord(const PageFileRecord& in) override { record = in; }
};
// The document templates create the view through its runtime class, which needs this entry and a
// default constructor.
IMPLEMENT_DYNCREATE(LayoutView, CView)

class LayoutCommandsTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        // Fills in main and manager. A fatal assertion inside a helper ends only the helper, so
        // the check below must stop SetUp before manager is used.
        pagetest::OpenPageFramesMain(app, main, manager);
        if (HasFatalFailure()) return;
        // Each id gets a template of its own, all with LayoutView as the view, so that opening a
        // page under one of them ends in a view whose record the tests control.
        for (int id : {kSplitPageId, 26201, -1}) {
            auto* t = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                              RUNTIME_CLASS(LayoutView));
            manager->AddDocTemplate(t);
            CVqDocManager::SetPageTemplate(id, t);
        }
        // The registry entry and the page file both have to be there before a test opens a page. 甲
        // and 乙 differ only in the class name stored in their files, which later tells whose
        // layout a file holds.
        WriteFile(Registry(), kCfg);
        WriteFile(PageFile("甲"), PageFileOf("CViewQuote"));
        WriteFile(PageFile("乙"), PageFileOf("CViewReport"));
        // Stands in for the page dialog. It reads answerName when it is called, so a test can
        // change the answer between two commands; an empty name returns false, as Cancel does.
        previousRunner = SetPageDialogRunner([this](PageDialogMode, const char*, PageRecord& record) {
            if (answerName.empty()) return false;
            record.m_strName = answerName.c_str();
            return true;
        });
    }
    void TearDown() override {
        // The runner set in SetUp captures this fixture, so it is taken out before the fixture
        // goes away.
        SetPageDialogRunner(previousRunner);
        pagetest::ClosePageFramesMain(app, main);
        EnvironmentFixture::TearDown();
    }
    static constexpr const char* kCfg = "[甲]\r\n页面ID=26043\r\n[乙]\r\n页面ID=26043\r\n";
    static std::string Registry() { return path::ToNative((GetDirectory(DIR_SELF_DIR) + kPageRegistryFile).view()); }
    static std::string PageFile(const char* name) { return path::ToNative(GetPageFilePath(name).view()); }
    static void WriteFile(const std::string& path, const std::string& bytes) { testsupport::WriteFileBytes(path, bytes); }
    static std::string ReadFile(const std::string& path) { return testsupport::ReadFileBytes(path); }
    // Builds a file of one page with only the class name set. The tests use it both to write the
    // starting files and as the expected content after a save.
    static std::string PageFileOf(const char* className) {
        PageFileDocument file;
        PageFileRecord page;
        page.className = className;
        file.pages.push_back(page);
        return WritePageFile(file);
    }
    CVqChildFrame* Open(const char* name) { return CVqChildFrame::OpenRegisteredPage(name, FALSE); }
    // By the window handle taken at opening: a closed page frame deletes
    // itself, so its object must not be asked.
    static bool Live(HWND h) { return h && ::IsWindow(h); }

    CWinApp app{"版面命令测试"};
    CMDIFrameWnd* main = nullptr;
    CVqDocManager* manager = nullptr;  // owned by the application
    // Records message boxes; a result queued beforehand is the answer to the next one.
    MessageBoxRecorder boxes;
    PageDialogRunner previousRunner;
    std::string answerName;  // what the page dialog answers (empty: Cancel)
};

TEST_F(LayoutCommandsTest, SaveAsUnderTheCurrentNameIsRefusedAndWritesNothing) {
    CVqChildFrame* first = Open("甲");
    const HWND firstWnd = first ? first->GetSafeHwnd() : nullptr;
    ASSERT_NE(first, nullptr);
    answerName = "甲";
    // Command 40505 is save as: it asks the runner for a name, here the page's own.
    first->SendMessage(WM_COMMAND, 40505, 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "不能保存和当前相同的版面!");
    EXPECT_EQ(ReadFile(Registry()), kCfg);
    EXPECT_EQ(ReadFile(PageFile("甲")), PageFileOf("CViewQuote"));
    EXPECT_TRUE(Live(firstWnd));
    // A cancelled dialog does nothing at all.
    answerName.clear();
    first->SendMessage(WM_COMMAND, 40505, 0);
    EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST_F(LayoutCommandsTest, SaveAsUnderAnotherOpenPageClosesThatPageFirstWhenTheUserSaysYes) {
    // 乙 is opened first so that 甲 ends up as the active frame, the one that saves.
    CVqChildFrame* second = Open("乙");
    const HWND secondWnd = second ? second->GetSafeHwnd() : nullptr;
    CVqChildFrame* first = Open("甲");
    ASSERT_TRUE(first && second);
    ASSERT_EQ(GetActiveChildFrame(nullptr), first);
    // No keeps everything.
    answerName = "乙";
    boxes.QueueResult(IDNO);
    first->SendMessage(WM_COMMAND, 40505, 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "版面\" 乙 \"已经存在，是否覆盖？");
    EXPECT_TRUE(Live(secondWnd));
    EXPECT_EQ(ReadFile(PageFile("乙")), PageFileOf("CViewReport"));

    boxes.QueueResult(IDYES);
    first->SendMessage(WM_COMMAND, 40505, 0);
    // Closing may be left to a pending GUI task, so the tasks run before the handle of 乙 is
    // checked.
    guitask::ServePendingGuiTasks();
    EXPECT_FALSE(Live(secondWnd));
    // The page 甲 keeps its file; 乙 now holds 甲's layout and is open.
    EXPECT_EQ(ReadFile(PageFile("甲")), PageFileOf("CViewQuote"));
    // Only the class name is looked for: 甲's class in 乙's file shows that the layout was copied
    // over.
    EXPECT_NE(ReadFile(PageFile("乙")).find("CViewQuote"), std::string::npos);
    auto* saved = dynamic_cast<CVqChildFrame*>(FindFrameByPageName("乙"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->PageRecordRef().m_strName, "乙");
    PageRecord kept;
    EXPECT_EQ(GetPageRegistry()->ReadPage("甲", &kept), 1);
}

TEST_F(LayoutCommandsTest, CloseKeepsTheLastPageAndClosesAnotherOne) {
    CVqChildFrame* only = Open("甲");
    const HWND onlyWnd = only ? only->GetSafeHwnd() : nullptr;
    ASSERT_NE(only, nullptr);
    only->SendMessage(WM_COMMAND, 40507, 0);
    // Even for a frame that should stay, the pending tasks run first; otherwise a close that was
    // merely put off would go unnoticed.
    guitask::ServePendingGuiTasks();
    EXPECT_TRUE(Live(onlyWnd));
    CVqChildFrame* other = Open("乙");
    const HWND otherWnd = other ? other->GetSafeHwnd() : nullptr;
    ASSERT_NE(other, nullptr);
    other->SendMessage(WM_COMMAND, 40507, 0);
    guitask::ServePendingGuiTasks();
    EXPECT_FALSE(Live(otherWnd));
    EXPECT_TRUE(Live(onlyWnd));
    // Closing keeps the page registered.
    PageRecord kept;
    EXPECT_EQ(GetPageRegistry()->ReadPage("乙", &kept), 1);
}

TEST_F(LayoutCommandsTest, AStyleWithoutDefaultPageKeepsThisFrameAndReloadsTheHotKeys) {
    CVqChildFrame* other = Open("乙");
    const HWND otherWnd = other ? other->GetSafeHwnd() : nullptr;
    CVqChildFrame* first = Open("甲");
    const HWND firstWnd = first ? first->GetSafeHwnd() : nullptr;
    ASSERT_TRUE(first && other);
    // The style's shortcut-key table: Ctrl+F5 to the tick details.
    std::filesystem::create_directories(GetDirectory(DIR_KEYBOARD).str());
    HotKeyEntry& entry = *HotKeyEntries().emplace_back(std::make_unique<HotKeyEntry>(0, "成交明细"));
    entry.code = HotKeyCode{kHotKeyCtrl, VK_F5};
    // Nothing else in the test writes the table 键表, so this call has to put the entry there for
    // ApplyPageStyle to bring back.
    ASSERT_TRUE(LoadHotKeys(HotKeyTablePath("键表").GetString(), 0));
    // The default page is left empty, which is the case under test. The file must be written
    // before LoadWindowStyle reads it.
    WriteFile(path::ToNative((GetDirectory(DIR_SETTING) + kWindowStyleFileName).view()),
              "[页面风格]\r\n当前风格=经典\r\n[经典]\r\n风格ID=128\r\n默认页面=\r\n");
    GetEnvironment()->LoadWindowStyle();
    // The third name is the shortcut-key table, the one stored above.
    GetEnvironment()->SaveTemplateNames("", "", "键表");
    // Empties the table in memory, so that Ctrl+F5 can only come back by being read from the file.
    ClearHotKeyTable();
    // Null because the style names no page to open; 甲 stays and the other frame, 乙, is closed.
    EXPECT_EQ(first->ApplyPageStyle(), nullptr);
    guitask::ServePendingGuiTasks();
    EXPECT_TRUE(Live(firstWnd));
    EXPECT_FALSE(Live(otherWnd));
    EXPECT_EQ(FindHotKeyAction(HotKeyCode{kHotKeyCtrl, VK_F5}.LookupCode()), 0);
    // The table is shared by the whole program, so it is not left filled for the next test.
    ClearHotKeyTable();
}

TEST_F(LayoutCommandsTest, SaveAndSaveAsNeedARegisteredPage) {
    CVqChildFrame* first = Open("甲");
    ASSERT_NE(first, nullptr);
    for (UINT id : {40501u, 40504u, 40505u}) {
        CCmdUI ui;
        ui.m_nID = id;
        // The update is routed from the main window to the active page frame. TRUE disables an
        // item whose command has no handler.
        ui.DoUpdate(main, TRUE);
        EXPECT_TRUE(ui.m_bEnabled) << id;
    }
    // This page has no entry in kCfg. Its frame becomes the active one, so the same update sent
    // through main now asks a page that is not registered.
    CVqChildFrame* report = CVqChildFrame::OpenLayoutFrom(first, "动态显示牌", nullptr);
    ASSERT_NE(report, nullptr);
    CCmdUI ui;
    ui.m_nID = 40505;
    ui.DoUpdate(main, TRUE);
    EXPECT_FALSE(ui.m_bEnabled);
}

// A page inside a split unit has no document of its own: saving while it is
// the active view saves the page it lies in.
TEST_F(LayoutCommandsTest, SaveWhileAPageInsideTheLayoutIsActiveWritesTheLayout) {
    CVqChildFrame* first = Open("甲");
    ASSERT_NE(first, nullptr);
    auto* layout = dynamic_cast<LayoutView*>(first->GetActiveView());
    ASSERT_NE(layout, nullptr);
    // Created on the heap because a view deletes itself with its window, here as a child of the
    // layout view.
    auto* inner = new LayoutView;  // no document, as a unit's sub-page
    ASSERT_TRUE(inner->Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), layout, 1, nullptr));
    first->SetActiveView(inner);
    // Set only on the outer view, so CViewMulti in the file shows that the layout was stored and
    // not the active inner view.
    layout->record.className = "CViewMulti";
    first->SendMessage(WM_COMMAND, 40504, 0);
    // The text after << is evaluated only when the check fails, so calls[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(boxes.calls.empty()) << boxes.calls[0].text;
    EXPECT_EQ(ReadFile(PageFile("甲")), PageFileOf("CViewMulti"));
}

TEST_F(LayoutCommandsTest, StockPoolLayoutFilesAreListedAndAChoiceOpensTheStockPoolPage) {
    auto* pool = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CChildFrameSuperStock),
                                         RUNTIME_CLASS(CViewSuperStock));
    manager->AddDocTemplate(pool);
    // Registered under the stock-pool id so that the menu choice below finds a template for the
    // page.
    CVqDocManager::SetPageTemplate(CVqChildFrame::kStockPoolPage, pool);
    const CString folder = GetDirectory(CVqChildFrame::kStockPoolFolder);
    // An empty name gives the folder itself, as used on the next line.
    auto native = [&folder](const char* name) { return path::ToNative((folder + name).view()); };
    files::CreateFolderTree(native(""));
    for (const char* name : {"早盘.page", "b.page", "c.txt"}) WriteFile(native(name), "x");
    // A folder whose name ends like a layout file, to show that the ending alone does not get an
    // entry listed.
    files::CreateFolderTree(native("d.page"));
    CVqChildFrame* first = Open("甲");
    ASSERT_NE(first, nullptr);

    // The files take the placeholder's place, in name order; the folder and
    // the other file are left out.
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 40613, "1.风格");
    menu.AppendMenu(MF_STRING, 40624, "无");
    menu.AppendMenu(MF_STRING, 40700, "后");
    // The handler is called directly, so the fields a menu update loop would set are filled in by
    // hand: the placeholder at position 1 of 3 items.
    CCmdUI ui;
    ui.m_pMenu = &menu;
    ui.m_nID = 40624;
    ui.m_nIndex = 1;
    ui.m_nIndexMax = 3;
    first->OnUpdatePageStyleCommand(&ui);
    ASSERT_EQ(menu.GetMenuItemCount(), 4);
    // File ids count up from the one after the placeholder: 40624 + 1 for b.page, 40624 + 2 for
    // 早盘.page. The neighbours keep their ids and order.
    const std::vector<std::pair<UINT, CString>> items = {{40613, "1.风格"}, {40625, "b.page"}, {40626, "早盘.page"}, {40700, "后"}};
    for (int i = 0; i < 4; ++i) {
        CString text;
        menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        EXPECT_EQ(menu.GetMenuItemID(i), items[static_cast<size_t>(i)].first) << i;
        EXPECT_EQ(text, items[static_cast<size_t>(i)].second) << i;
    }
    // One placeholder out and two files in makes 3 - 1 + 2 = 4 items. The index rests on the last
    // file, so an update loop stepping on reaches 后 next.
    EXPECT_EQ(ui.m_nIndex, 2u);
    EXPECT_EQ(ui.m_nIndexMax, 4u);

    // A choice opens the stock-pool page with that file; an empty text or a
    // name with folder parts opens nothing.
    AllMenuChoice choice;
    // The message is sent, not posted, so the address of the local choice stays valid until the
    // handler returns. The result is 1 when a page was opened and 0 when the choice was refused.
    EXPECT_EQ(first->SendMessage(g_uMsgAllMenu, 40626, reinterpret_cast<LPARAM>(&choice)), 0);
    choice.text = "../b.page";
    EXPECT_EQ(first->SendMessage(g_uMsgAllMenu, 40626, reinterpret_cast<LPARAM>(&choice)), 0);
    // Neither refused choice left a stock-pool frame behind, so the one found below comes from the
    // valid name.
    EXPECT_EQ(FindFrameByPageName(GetSystemPageName(CVqChildFrame::kStockPoolPage)), nullptr);
    choice.text = "早盘.page";
    EXPECT_EQ(first->SendMessage(g_uMsgAllMenu, 40626, reinterpret_cast<LPARAM>(&choice)), 1);
    auto* opened = dynamic_cast<CChildFrameSplit*>(GetActiveChildFrame(nullptr));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->m_strLayoutPath, folder + "早盘.page");
    EXPECT_EQ(opened->m_nOpenMode, CChildFrameSplit::kStockPoolOpenMode);
    EXPECT_NE(opened->m_dwStateFlags & CVqChildFrame::kStockPoolLayoutState, 0u);
    // The page view anchors the frame and hides: the page shows nothing.
    auto* view = dynamic_cast<CViewSuperStock*>(opened->m_pMainView);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsWindowVisible());
    // Again: the same frame comes to the front.
    choice.text = "b.page";
    EXPECT_EQ(first->SendMessage(g_uMsgAllMenu, 40625, reinterpret_cast<LPARAM>(&choice)), 1);
    EXPECT_EQ(GetActiveChildFrame(nullptr), opened);
    // The frame is reused, but its layout path follows the new choice.
    EXPECT_EQ(opened->m_strLayoutPath, folder + "b.page");
    // An id outside the layout files does nothing.
    EXPECT_EQ(first->SendMessage(g_uMsgAllMenu, 40646, reinterpret_cast<LPARAM>(&choice)), 0);
}

}  // namespace
