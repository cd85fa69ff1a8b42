// The external program page over a real program: the catalogue offers each
// program of ExternExeProgram.ini; inserted into a unit, the page starts the
// program in its own folder with its parameters and the page's handle, once;
// the page's end, message 0x70A and the main window's close end it.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "app/TrustedCodeLists.h"
#include "pages/split/ContentCatalogue.h"
#include "pages/split/ViewExternExePage.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/GuiTask.h"
#include "platform/LocalCopyData.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/TrustedCode.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Menu.h"
#include "tests/support/TestSupport.h"

using namespace pagetest;

namespace {

class ExternExePageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("externexe");
        SetProgramFolder(home.c_str());
        const std::string folder = home + "ExternExeProgram/";
        std::filesystem::create_directories(folder + "Demo");
        std::filesystem::copy_file(EXTERN_PROGRAM_SAMPLE, folder + "Demo/demo");
        std::filesystem::create_directories(folder + "Other");
        std::filesystem::copy_file(EXTERN_PROGRAM_SAMPLE, folder + "Other/other");
        // The trader installed the demo program: it is on the trader's list.
        std::filesystem::create_directories(home + "Setting");
        LoadTrustedCodeLists();
        ASSERT_TRUE(trustedcode::Trust(path::FromNative(folder + "Demo/demo"),
                                       testsupport::ReadFileBytes(folder + "Demo/demo")));
        // The texts are GBK, as the file is.
        testsupport::WriteFileBytes(folder + "ExternExeProgram.ini",
                                    "[Demo]\r\nName=演示程序\r\nFileName=demo\r\nParam=-a \"b c\"\r\n"
                                    "[NoName]\r\nFileName=demo\r\n"
                                    "[Missing]\r\nName=缺少程序\r\nFileName=none\r\n"
                                    "[Other]\r\nName=未安装程序\r\nFileName=other\r\n");
        ResetContentCatalogue();
        BuildContentCatalogue();
    }
    void TearDown() override {
        TerminateAllExternPrograms();
        PageFixture::TearDown();
        ResetContentCatalogue();
        ResetDirectoryCachesForTesting();
        trustedcode::Clear();
    }
    // The catalogue's entry named so, or 0.
    int EntryNamed(const char* name) {
        for (int id = 40531; id <= 40611; ++id)
            if (const ContentEntry* entry = FindContentEntry(id); entry && entry->name == name) return id;
        return 0;
    }
    // The program's page inserted into a new unit.
    CViewExternExePage* Insert(int id) {
        auto* unit = NewPage<CVqSplitViewBase>(frame, CRect(0, 0, 600, 400));
        unit->SendMessage(WM_COMMAND, static_cast<WPARAM>(id));
        return dynamic_cast<CViewExternExePage*>(unit->GetActiveSubPage());
    }
    // The arguments the program wrote, one a line; empty until it has.
    std::string Arguments() {
        const std::string file = home + "ExternExeProgram/Demo/args.txt";
        guitask::WaitServingGui([&] { return !testsupport::ReadFileBytes(file).empty(); }, std::chrono::seconds(10));
        return testsupport::ReadFileBytes(file);
    }

    std::string home;
};

TEST_F(ExternExePageTest, TheCatalogueOffersEachNamedProgramAndThePageStartsItOnce) {
    EXPECT_EQ(EntryNamed("演示程序"), 40583) << "after the right-hand panels";
    // The content menu's sixteenth item: it starts a second column.
    EXPECT_EQ(GetContentMenu()->GetMenuItemID(15), 40583u);
    EXPECT_NE(GetContentMenu()->GetMenuState(40583, MF_BYCOMMAND) & MF_MENUBREAK, 0u);
    // The copy a unit's menu shows keeps the column.
    {
        std::unique_ptr<CMenu> copy(CreateSplitContentMenu());
        EXPECT_NE(copy->GetMenuState(40583, MF_BYCOMMAND) & MF_MENUBREAK, 0u);
        EXPECT_EQ(copy->GetMenuState(15, MF_BYPOSITION) & MF_MENUBREAK, copy->GetMenuState(40583, MF_BYCOMMAND) & MF_MENUBREAK);
        EXPECT_EQ(copy->GetMenuState(14, MF_BYPOSITION) & (MF_MENUBREAK | MF_MENUBARBREAK), 0u);
    }
    EXPECT_NE(EntryNamed("缺少程序"), 0);
    const ContentEntry* entry = FindContentEntry(EntryNamed("演示程序"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->programKey, CString("Demo"));
    CViewExternExePage* page = Insert(EntryNamed("演示程序"));
    ASSERT_NE(page, nullptr);
    const int pid = page->GetProcessId();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(page->GetProgramKey(), CString("Demo"));
    EXPECT_EQ(CViewExternExePage::RunningPrograms(), std::vector<int>{pid});
    const std::string handle = std::to_string(HandleFromHwnd(page->GetSafeHwnd()));
    EXPECT_EQ(Arguments(), "-a\nb c\n/" + handle + "\n") << "the parameters, then the page's handle";
    // Opening or painting the page again starts no second copy.
    EXPECT_EQ(page->ShowPage(page->GetPageRequest(), TRUE, TRUE, 0, FALSE), 0);
    EXPECT_EQ(page->StartProgram(), 0);
    EXPECT_EQ(page->GetProcessId(), pid);
    // The page's end ends its program, though it never showed a window.
    page->GetParent()->DestroyWindow();
    EXPECT_FALSE(process::IsAlive(pid));
    EXPECT_TRUE(CViewExternExePage::RunningPrograms().empty());
}

TEST_F(ExternExePageTest, AMissingProgramStartsNothing) {
    CViewExternExePage* page = Insert(EntryNamed("缺少程序"));
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->StartProgram(), 0);
    EXPECT_EQ(page->GetProcessId(), 0);
    EXPECT_TRUE(CViewExternExePage::RunningPrograms().empty());
}

// A program the trader never installed starts only after the trader's yes
// to a question naming it and its SHA-256; a no starts nothing.
TEST_F(ExternExePageTest, AProgramNotOnTheTradersListStartsOnlyAfterTheTradersYes) {
    MessageBoxRecorder boxes;
    CViewExternExePage* page = Insert(EntryNamed("未安装程序"));
    ASSERT_NE(page, nullptr);
    const size_t asked = boxes.calls.size();  // the page's showing asks too
    EXPECT_NE(page->StartProgram(), 0);
    EXPECT_EQ(page->GetProcessId(), 0);
    ASSERT_EQ(boxes.calls.size(), asked + 1);
    const std::string digest = trustedcode::Digest(testsupport::ReadFileBytes(home + "ExternExeProgram/Other/other"));
    EXPECT_NE(boxes.calls.back().text.Find(digest.c_str()), -1) << boxes.calls.back().text;
    boxes.QueueResult(IDYES);
    EXPECT_EQ(page->StartProgram(), 0);
    EXPECT_GT(page->GetProcessId(), 0);
    page->GetParent()->DestroyWindow();
}

TEST_F(ExternExePageTest, MessageSevenTenAndTheMainWindowsCloseEndThePrograms) {
    CViewExternExePage* first = Insert(EntryNamed("演示程序"));
    CViewExternExePage* second = Insert(EntryNamed("演示程序"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const int one = first->GetProcessId(), two = second->GetProcessId();
    ASSERT_GT(one, 0);
    ASSERT_GT(two, 0);
    first->SendMessage(CViewExternExePage::kStopMessage, 0, 0);
    EXPECT_FALSE(process::IsAlive(one));
    EXPECT_EQ(first->GetProcessId(), 0);
    EXPECT_TRUE(process::IsAlive(two));
    TerminateAllExternPrograms();
    EXPECT_FALSE(process::IsAlive(two));
    // The page no longer ends what the close ended (its id may be reused).
    second->StopProgram();
    EXPECT_TRUE(CViewExternExePage::RunningPrograms().empty());
}

// The program's reports over the page's socket: a window id that is no
// window is ignored but answered; the menu request opens the page's menu at
// its corner; other kinds are not the page's.
TEST_F(ExternExePageTest, TheProgramsReportsAreAnsweredAndADeadWindowIsIgnored) {
    CViewExternExePage* page = Insert(EntryNamed("演示程序"));
    ASSERT_NE(page, nullptr);
    const std::string socket =
        path::ToNative(CViewExternExePage::PageSocketPath(HandleFromHwnd(page->GetSafeHwnd())).GetString());
    const uint32_t dead = 0x7FFFFFF0;
    EXPECT_EQ(copydata::Send(socket, CViewExternExePage::kReportWindow, &dead, sizeof dead), 1);
    EXPECT_EQ(copydata::Send(socket, 77, &dead, sizeof dead), 0);
    EXPECT_EQ(copydata::Send(socket, CViewExternExePage::kAskForMenu, nullptr, 0), 1);
    guitask::WaitServingGui([] { return guitask::PendingCount() == 0; }, std::chrono::seconds(5));
    guitask::ServePendingGuiTasks();
    EXPECT_FALSE(page->HasLiveWindow());
    EXPECT_EQ(page->GetParentFrame()->GetActiveView(), page) << "the menu's commands go to the page's unit";
    MSG msg;
    // A whole right click: the menu opens on the release.
    for (UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP}) {
        ASSERT_TRUE(PeekMessage(&msg, page->GetSafeHwnd(), message, message, PM_REMOVE)) << message;
        EXPECT_EQ(msg.wParam, 0u);
        EXPECT_EQ(msg.lParam, 0);
    }
}

}  // namespace
