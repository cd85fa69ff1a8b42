/*
 * Checks how windows are found and reached across processes, using real windows of this process
 * and a started sleep program. The fixture installs its own directory object, through which
 * CProcessTool and the language tool launcher look for windows, and points the registry at a
 * scratch folder. Windows of this process are listed directly, while another program's window is
 * known only from the record it publishes there, so it can be listed but gets no messages.
 */
#include "app/ui/ProcessWindowDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/DirectoryTable.h"
#include "app/LanguageTool.h"
#include "app/ui/MainWindowPublication.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tests/support/TestSupport.h"

namespace {

// The number behind a registered name is settled at run time, so it sits in a variable that the
// message map below can refer to.
const UINT kShareMessage = RegisterWindowMessage("AllProgramShareMsg");

// A top-level window that answers the share message when asked to and
// keeps what WM_COPYDATA brought.
class ProbeWnd : public CWnd {
public:
    // Off by default, so a probe counts as silent until a test turns this on.
    bool answersShare = false;
    uintptr_t copyId = 0;
    std::string copyBytes;
    HWND copySender = nullptr;

    LRESULT OnShare(WPARAM wParam, LPARAM) { return (answersShare && wParam == 1) ? 1 : 0; }
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* cds) override {
        copySender = pWnd ? pWnd->GetSafeHwnd() : nullptr;
        copyId = cds->dwData;
        // The bytes are copied because the sender's buffer is only valid during the message, and
        // by length because they may contain zeros.
        copyBytes.assign(static_cast<const char*>(cds->lpData), cds->cbData);
        return TRUE;
    }
    uint32_t Handle() const { return HandleFromHwnd(GetSafeHwnd()); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeWnd, CWnd)
    ON_REGISTERED_MESSAGE(kShareMessage, OnShare)
END_MESSAGE_MAP()

constexpr const char* kProbeClass = "DirectoryProbe";

// The default style lacks WS_VISIBLE, so windows start hidden; the visibility checks build on
// that. An owner makes the window count as having a parent.
void CreateTop(ProbeWnd& w, const char* title, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* owner = nullptr) {
    ASSERT_TRUE(w.CreateEx(0, kProbeClass, title, style, 0, 0, 60, 40, owner ? owner->GetSafeHwnd() : nullptr,
                           nullptr));
}

// The result points into the list passed in, so that list has to outlive it; null means the window
// is not listed.
const ProcessWindowInfo* Find(const std::vector<ProcessWindowInfo>& list, uint32_t window) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& w) { return w.window == window; });
    return it == list.end() ? nullptr : &*it;
}

class ProcessWindowDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        home = testsupport::MakeScratchDir("windir");
        registry::SetStoreFolderForTesting(home + "registry");
        // The previous directory is put back in TearDown, since the one installed here is a member
        // and dies with the fixture.
        previous = GetProcessWindowDirectory();
        SetProcessWindowDirectory(&directory);
    }
    void TearDown() override {
        SetProcessWindowDirectory(previous);
        registry::SetStoreFolderForTesting("");
        // Ends the helper process when a test stopped early. Zero means that none was started or
        // that the test has already ended it.
        if (otherPid > 0) process::Terminate(otherPid);
    }
    // Writes the record a running copy publishes.
    void Publish(uint32_t handle, const std::string& nativeExe, DWORD pid, const char* title) {
        using registry::Root;
        // The handle is stored as decimal text but the process id as a number, and the path is
        // converted from its native form. All four values have to agree with a live process for
        // the record to count.
        registry::SetString(Root::CurrentUser, PublishedWindowKey(), "Handle", CString::Formatted("%u", handle));
        registry::SetString(Root::CurrentUser, PublishedWindowKey(), "Name", path::FromNative(nativeExe).c_str());
        registry::SetDword(Root::CurrentUser, PublishedWindowKey(), "ProcessId", pid);
        registry::SetString(Root::CurrentUser, PublishedWindowKey(), "Title", title);
    }

    std::string home;
    CProcessWindowDirectory directory;
    IProcessWindowDirectory* previous = nullptr;
    int otherPid = 0;
    const DWORD self = static_cast<DWORD>(process::CurrentProcessId());
};

}  // namespace

TEST_F(ProcessWindowDirectoryTest, OwnTopLevelWindowsAreListedAndFound) {
    ProbeWnd titled, untitled, owned, child;
    CreateTop(titled, "行情窗口");
    CreateTop(untitled, "");
    CreateTop(owned, "弹出", WS_POPUP, &titled);
    ASSERT_TRUE(child.Create(kProbeClass, "子窗口", WS_CHILD, CRect(0, 0, 5, 5), &titled, 1));
    // All four windows answer, so the search result depends only on title and parent.
    titled.answersShare = untitled.answersShare = owned.answersShare = child.answersShare = true;
    // Only this window is shown; the untitled one stays hidden for the activation checks at the
    // end.
    titled.ShowWindow(SW_SHOW);

    auto list = directory.TopLevelWindows();
    const ProcessWindowInfo* t = Find(list, titled.Handle());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->processId, self);
    EXPECT_EQ(t->text, "行情窗口");
    EXPECT_EQ(t->className, kProbeClass);
    EXPECT_TRUE(t->visible);
    EXPECT_FALSE(t->hasParent);
    ASSERT_NE(Find(list, owned.Handle()), nullptr);
    EXPECT_TRUE(Find(list, owned.Handle())->hasParent);  // the owner counts as parent
    EXPECT_NE(Find(list, untitled.Handle()), nullptr);
    // A WS_CHILD window is not top-level, unlike the owned pop-up above, which is listed and
    // merely marked as having a parent.
    EXPECT_EQ(Find(list, child.Handle()), nullptr);

    CProcessTool tool;
    // The first titled, parentless window that answers the share message.
    EXPECT_EQ(tool.FindProcessWindow(self, 0, kProbeClass), titled.Handle());
    // The other three still answer but do not qualify: one has no title, and the other two have a
    // parent.
    titled.answersShare = false;
    EXPECT_EQ(tool.FindProcessWindow(self, 0, kProbeClass), 0u);
    // Flags 3: the first parentless window, untitled and silent or not.
    untitled.answersShare = false;
    EXPECT_EQ(tool.FindProcessWindow(self, 3, kProbeClass), titled.Handle());
    titled.DestroyWindow();
    EXPECT_EQ(tool.FindProcessWindow(self, 3, kProbeClass), untitled.Handle());
    // The same window is found with flags 3 but not with 1, so it takes bit 2 to drop the demand
    // for a title.
    EXPECT_EQ(tool.FindProcessWindow(self, 1, kProbeClass), 0u);  // untitled

    // Bringing a hidden window forward shows it only when asked to.
    directory.Activate(untitled.Handle(), false);
    EXPECT_FALSE(untitled.IsWindowVisible());
    directory.Activate(untitled.Handle(), true);
    EXPECT_TRUE(untitled.IsWindowVisible());
}

TEST_F(ProcessWindowDirectoryTest, CopyDataCarriesTheSenderAndTheBytes) {
    ProbeWnd target;
    CreateTop(target, "目标");
    // The zero in the middle and the bytes above 0x7F show that the data travels by length and is
    // not treated as text.
    const char bytes[5] = {'a', 0, 'b', '\xB1', '\xED'};
    EXPECT_EQ(directory.SendCopyData(target.Handle(), target.Handle(), 0x2000, bytes, sizeof bytes), TRUE);
    EXPECT_EQ(target.copyId, 0x2000u);
    EXPECT_EQ(target.copyBytes, std::string(bytes, sizeof bytes));
    EXPECT_EQ(target.copySender, target.GetSafeHwnd());
    target.DestroyWindow();
    // Once the window is destroyed its handle leads nowhere, and the send answers 0.
    EXPECT_EQ(directory.SendCopyData(target.Handle(), 0, 1, bytes, 1), 0);
}

TEST_F(ProcessWindowDirectoryTest, LanguageToolWindowOfThisProcessGetsThePath) {
    // The tool in the program folder is this very program, so its process
    // is running and its window is one of ours.
    std::filesystem::create_symlink(process::CurrentExecutablePath(), home + "CLanguage.exe");
    SetProgramFolder(path::FromNative(home).c_str());
    ProbeWnd tool;
    CreateTop(tool, "语言工具");
    tool.answersShare = true;
    // Another run of this test program (tests may run in parallel) would be
    // found first and started as the tool.
    if (CProcessTool().FindProcessByPath(GetProgramFolder() + "CLanguage.exe", TRUE) != self) {
        // The program folder still points at the scratch directory, and the skip leaves the test
        // at once, so the reset is needed here as well as at the end.
        ResetDirectoryCachesForTesting();
        GTEST_SKIP() << "another copy of the test program runs";
    }

    EXPECT_EQ(LaunchLanguageTool("c:\\文档.txt", 77), LanguageToolResult::Sent);
    EXPECT_EQ(tool.copyId, kLanguageToolCopyDataId);
    // The size is asserted first, so a message of the wrong length stops the test before its
    // content is compared.
    ASSERT_EQ(tool.copyBytes.size(), sizeof(LanguageToolMessage));
    EXPECT_EQ(tool.copyBytes, EncodeLanguageToolMessage("c:\\文档.txt", 77));
    EXPECT_EQ(tool.copySender, tool.GetSafeHwnd());  // the window's own handle goes as the sender
    EXPECT_FALSE(tool.IsWindowVisible());  // activation does not show a hidden window
    EXPECT_EQ(CWnd::GetForegroundWindow(), &tool);
    ResetDirectoryCachesForTesting();
}

TEST_F(ProcessWindowDirectoryTest, OtherProgramsWindowComesFromItsPublishedRecord) {
    otherPid = process::StartDetached("/bin/sleep", {"30"});
    ASSERT_GT(otherPid, 0);
    std::string sleepExe;
    // Just after the start the process may not yet report the sleep program as its executable, so
    // the path is polled, for at most 200 times 10 ms, or about two seconds.
    for (int i = 0; i < 200 && sleepExe.find("sleep") == std::string::npos; ++i) {
        sleepExe = process::ExecutablePath(otherPid);
        usleep(10000);
    }
    ASSERT_NE(sleepExe.find("sleep"), std::string::npos);

    // Its handle may equal one of ours: it is listed under a handle of our own.
    ProbeWnd mine;
    CreateTop(mine, "本程序");
    // The record deliberately carries the handle of a window in this process, since handle numbers
    // of two programs can coincide.
    Publish(mine.Handle(), sleepExe, static_cast<DWORD>(otherPid), "另一程序");
    auto list = directory.TopLevelWindows();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& w) { return w.processId == DWORD(otherPid); });
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->text, "另一程序");
    EXPECT_NE(it->window, mine.Handle());
    // The handle given out belongs to no window object of this process, so it cannot be mistaken
    // for a local window.
    EXPECT_EQ(CWnd::FromHandle(HwndFromHandle(it->window)), nullptr);
    ASSERT_NE(Find(list, mine.Handle()), nullptr);
    // The local window keeps its own handle and process id despite the record with the same
    // number.
    EXPECT_EQ(Find(list, mine.Handle())->processId, self);

    // Found by its process, under the same handle each time; no message
    // reaches it.
    CProcessTool tool;
    EXPECT_EQ(tool.FindProcessWindow(DWORD(otherPid), 3), it->window);
    EXPECT_EQ(tool.FindProcessWindow(DWORD(otherPid), 3), it->window);
    // Flags 0 require an answer to the share message, which cannot reach the other process, so
    // nothing is found.
    EXPECT_EQ(tool.FindProcessWindow(DWORD(otherPid), 0), 0u);
    EXPECT_EQ(directory.SendCopyData(it->window, 0, 1, "x", 1), 0);

    // Records that name no live copy of that program are not windows.
    struct Case {
        const char* what;
        std::string exe;
        DWORD pid;
    } stale[] = {
        {"another program under that id", "/bin/true-not-this", DWORD(otherPid)},
        {"this process", process::CurrentExecutablePath(), self},
        {"no process", sleepExe, 0},
    };
    // Each record breaks one condition: a live id with the wrong executable, this process itself,
    // and the right executable with id 0.
    for (const Case& c : stale) {
        Publish(mine.Handle(), c.exe, c.pid, "旧记录");
        ProcessWindowInfo info;
        EXPECT_FALSE(directory.PublishedWindow(info)) << c.what;
    }
    // A valid record is written again, so that only the end of the process can make the lookup
    // below fail.
    Publish(mine.Handle(), sleepExe, DWORD(otherPid), "另一程序");
    process::Terminate(otherPid);
    // Keeps TearDown from terminating the id a second time, when the system may already have given
    // it to another process.
    otherPid = 0;
    ProcessWindowInfo info;
    EXPECT_FALSE(directory.PublishedWindow(info)) << "the program has ended";
}
