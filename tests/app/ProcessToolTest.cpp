/*
 * Exercises the process tool against real child processes and a scripted window list. Programs are
 * copied or written into scratch folders and started, and a script reports back through a file
 * that the test polls for. Window searches never touch a desktop: they go through a directory
 * object installed for the process, which must be removed before the local fake ends.
 */
#include "app/ProcessTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "platform/Path.h"
#include "platform/Process.h"
#include "tests/support/TestSupport.h"

namespace {

// Waits up to 1000 rounds of 10 ms for a file with content. Existence alone is not enough, because
// the shell creates the file before the script writes into it.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0) {
            // A short pause lets a write that has just begun finish before the caller reads.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A script that writes its arguments, each followed by '|', to out.txt
// beside itself.
std::string WriteArgsScript(const std::string& path) {
    // The output is placed through $0, so it lands beside the script whatever the working folder
    // is. With no arguments printf still writes one bar, so the file is never empty and
    // WaitForFile can succeed.
    testsupport::WriteFileBytes(path, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/out.txt\"\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// Serves a fixed window list and answers the share message with 1 only for listed windows. It
// records activations in order, so a test can check which window was chosen.
class FakeWindows : public IProcessWindowDirectory {
public:
    std::vector<ProcessWindowInfo> windows;
    std::vector<uint32_t> answering;
    std::vector<uint32_t> activated;
    std::vector<ProcessWindowInfo> TopLevelWindows() override { return windows; }
    intptr_t SendShareMessage(uint32_t w) override {
        return std::find(answering.begin(), answering.end(), w) != answering.end() ? 1 : 0;
    }
    void Activate(uint32_t w, bool) override { activated.push_back(w); }
    intptr_t SendCopyData(uint32_t, uint32_t, uintptr_t, const void*, size_t) override { return 1; }
};

}  // namespace

TEST(ProcessTool, FindsAProgramByPathOrByItsFolder) {
    std::string dir = testsupport::MakeScratchDir("findproc") + "bin/";
    std::filesystem::create_directories(dir);
    std::string exe = dir + "Sleeper";
    std::filesystem::copy_file("/bin/sleep", exe);
    // The 30 seconds are a limit of their own: the child ends by itself if the test stops early.
    int pid = process::StartDetached(exe, {"30"});
    ASSERT_GT(pid, 0);
    // Right after the start the process may not yet show the new program's path, so the search
    // waits up to 5 seconds for it.
    for (int i = 0; i < 500 && process::ExecutablePath(pid) != exe; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    CProcessTool tool;
    const std::string sys = path::FromNativeToSystem(dir);
    struct Case {
        std::string path;
        BOOL exact;
        bool found;
    } cases[] = {
        {sys + "Sleeper", TRUE, true},
        {sys + "SLEEPER", TRUE, true},      // letter case does not matter
        {sys + "Other.exe", TRUE, false},
        {sys + "Other.exe", FALSE, true},   // another program of the same folder
        {sys + "sub\\Sleeper", FALSE, false},
        {"Sleeper", FALSE, false},          // no folder part: no folder match
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool.FindProcessByPath(c.path.c_str(), c.exact), c.found ? static_cast<DWORD>(pid) : 0u)
            << c.path << " exact=" << c.exact;
    process::Terminate(pid);
}

TEST(ProcessTool, CommandLineQuotesPathsWithBlanks) {
    struct Case {
        const char* path;
        const char* args;
        const char* line;
    } cases[] = {
        {"\\opt\\my prog\\x.exe", "-s 1", "\"\\opt\\my prog\\x.exe\" -s 1"},
        {"\\opt\\tab\tname", "", "\"\\opt\\tab\tname\""},
        {"\\opt\\x.exe", "a", "\\opt\\x.exe a"},
        {"\\opt\\x.exe", nullptr, "\\opt\\x.exe"},
    };
    // A blank or a tab in the path calls for quotes. Arguments follow after one space, and null or
    // empty ones add nothing, not even that space.
    for (const auto& c : cases) EXPECT_STREQ(CProcessTool::BuildCommandLine(c.path, c.args), c.line) << c.path;
}

TEST(ProcessTool, LaunchesAPathWithABlankAndPassesTheArguments) {
    std::string dir = testsupport::MakeScratchDir("launch") + "my dir/";
    std::string script = WriteArgsScript(dir + "show args.sh");
    CProcessTool tool;
    // The quoted part must arrive as one argument, so the script reports a and b c, not three
    // pieces.
    int pid = tool.Launch(path::FromNativeToSystem(script).c_str(), "a \"b c\"", "");
    EXPECT_GT(pid, 0);
    ASSERT_TRUE(WaitForFile(dir + "out.txt"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "out.txt"), "a|b c|");

    // A relative name is found in the working folder.
    std::filesystem::remove(dir + "out.txt");
    EXPECT_GT(tool.Launch("show args.sh", "", path::FromNativeToSystem(dir).c_str()), 0);
    ASSERT_TRUE(WaitForFile(dir + "out.txt"));

    // Written without execute permission, so it exists but cannot be started and gives -1 just
    // like a missing file.
    testsupport::WriteFileBytes(dir + "doc.txt", "not a program");
    EXPECT_EQ(tool.Launch((dir + "doc.txt").c_str(), "", ""), -1);
    EXPECT_EQ(tool.Launch((dir + "missing").c_str(), "", ""), -1);
    EXPECT_EQ(tool.Launch("", "", ""), -1);
}

TEST(ProcessTool, ShortcutsResolveAndStartTheirTarget) {
    std::string dir = testsupport::MakeScratchDir("shortcut");
    std::string script = WriteArgsScript(dir + "target.sh");
    // The link target is relative, so it has to be resolved against the link's folder, not the
    // working folder.
    std::filesystem::create_symlink("target.sh", dir + "Start.lnk");
    CProcessTool tool;
    CString target;
    // The file is named Start.lnk, so this lookup succeeds only if letter case is ignored.
    ASSERT_TRUE(tool.ResolveShortcut((dir + "start.LNK").c_str(), target));
    EXPECT_EQ(path::ToNative(target.view()), script);
    EXPECT_FALSE(tool.ResolveShortcut(script.c_str(), target));  // not a shortcut

    // For a shortcut -1 does not mean that nothing started; no process id is handed back.
    EXPECT_EQ(tool.Launch((dir + "Start.lnk").c_str(), "ignored", ""), -1);
    EXPECT_TRUE(WaitForFile(dir + "out.txt"));  // yet the target ran
}

TEST(ProcessTool, WindowSearchFollowsTheFlags) {
    FakeWindows fake;
    const DWORD pid = 4242;
    fake.windows = {
        {1, 999, false, true, false, "other process", "Main"},
        {2, pid, true, true, false, "child", "Main"},
        {3, pid, false, false, false, "", "Untitled"},
        {4, pid, false, false, false, "Hidden", "Main"},
        {5, pid, false, true, false, "Shown", "main"},
    };
    fake.answering = {5};
    SetProcessWindowDirectory(&fake);
    CProcessTool tool;
    struct Case {
        DWORD flags;
        const char* className;
        uint32_t window;
    } cases[] = {
        {3, nullptr, 3},   // untitled and silent still count
        {1, nullptr, 4},   // titled, any answer
        {0, nullptr, 5},   // titled and answering
        {3, "MAIN", 4},    // class compared without regard to case
        {3, "None", 0},
    };
    // Bit 1 drops the need for an answer and bit 2 the need for a title. The first window in list
    // order that passes wins, and windows of other processes and child windows are skipped even
    // with both bits set.
    for (const auto& c : cases)
        EXPECT_EQ(tool.FindProcessWindow(pid, c.flags, c.className), c.window) << c.flags;
    EXPECT_EQ(tool.ActivateProcessWindow(pid), 4u);
    // This variant passes over window 4, which is not visible, and takes 5.
    EXPECT_TRUE(tool.ActivateVisibleProcessWindow(pid));
    EXPECT_EQ(fake.activated, std::vector<uint32_t>({4, 5}));
    EXPECT_FALSE(tool.ActivateVisibleProcessWindow(777));
    // The fake is a local object, so the shared pointer to it must be cleared before the test
    // returns. Without a directory the search finds nothing.
    SetProcessWindowDirectory(nullptr);
    EXPECT_EQ(tool.FindProcessWindow(pid, 3), 0u);
}
