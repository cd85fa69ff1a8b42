// The terminal starts in a real window on the demo folder, shows the quote
// board with the keyboard on it, and ends in order on a session end.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include "tests/e2e/E2ESession.h"

namespace {

TEST(StartupScenario, ShowsTheQuoteBoardInARealWindowAndEndsInOrder) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    std::map<std::string, std::string> probe = session.Probe();
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(probe["main.rect"], left, top, right, bottom)) << probe["main.rect"];
    // Maximised on the 1600 x 1000 display.
    EXPECT_GE(right - left, 1500);
    EXPECT_GE(bottom - top, 900);
    EXPECT_FALSE(probe["page.class"].empty());
    ImageData shot = session.Screenshot("startup");
    ASSERT_FALSE(shot.IsNull());
    // Something is drawn: the board is not one flat colour.
    const uint32_t corner = shot.Pixel(200, 300);
    bool varied = false;
    for (int y = 100; y < 900 && !varied; y += 7)
        for (int x = 10; x < 1500 && !varied; x += 13) varied = shot.Pixel(x, y) != corner;
    EXPECT_TRUE(varied);
    // The main window asks for a minimum size, so that a window manager
    // never squeezes the panels over each other.
    const e2e::Window* main = nullptr;
    const std::vector<e2e::Window> windows = session.Windows();
    for (const e2e::Window& w : windows)
        if (!main || w.width * w.height > main->width * main->height) main = &w;
    ASSERT_NE(main, nullptr);
    int minWidth = 0, minHeight = 0;
    ASSERT_TRUE(session.MinimumSize(main->id, minWidth, minHeight)) << main->title;
    EXPECT_GE(minWidth, 640);
    EXPECT_GE(minHeight, 480);
    EXPECT_LE(minWidth, 1024);
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// A program folder on a read-only mount: the board still shows the day's
// quotes from the files it can read, and the trader is told once that
// nothing will be kept.
TEST(StartupScenario, AReadOnlyProgramFolderShowsQuotesAndSaysNothingIsKept) {
    E2E_SKIP_UNLESS_AVAILABLE();
    std::string mounted;
    // Undone before the session removes its scratch folder.
    struct Unmount {
        std::string* folder;
        ~Unmount() {
            if (!folder->empty()) ::umount2(folder->c_str(), MNT_DETACH);
        }
    };
    e2e::Session session;
    Unmount unmount{&mounted};
    bool mountable = true;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        if (::mount(home.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            mountable = false;
            return;
        }
        mounted = home;
        if (::mount(nullptr, home.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) mountable = false;
    };
    const bool started = session.Start(options);
    if (!mountable) GTEST_SKIP() << "cannot make a read-only mount here";
    ASSERT_TRUE(started) << session.Error();
    // The warning is a message box over the main window.
    e2e::Window box;
    ASSERT_TRUE(session.WaitUntil([&] {
        for (const e2e::Window& w : session.Windows())
            if (w.width < 900 && w.height < 400) {
                box = w;
                return true;
            }
        return false;
    })) << session.Log();
    session.Screenshot("read-only-warning");
    EXPECT_NE(session.Log().find(e2e::Utf8(u8"是只读的")), std::string::npos) << session.Log();
    session.Key("Return");
    // The board's quotes come from the snapshot file it could only read.
    ASSERT_TRUE(session.WaitUntil([&] {
        const std::string quotes = session.ProbeField("board.quotes");
        return !quotes.empty() && quotes.find("=0/") == std::string::npos;
    })) << session.ProbeField("board.quotes");
    session.Screenshot("read-only-board");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
