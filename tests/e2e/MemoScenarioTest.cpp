// 工具 → 备忘录 on a stock's chart in the real window: the memo browser opens
// on that stock, a memo typed into its title and body is saved with 保存
// and listed, Esc closes the window and the stock's memo index holds the
// memo; opened again, the window lists it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// Display positions for the way to the memo window; kTries bounds both the opening and the saving
// loop, so a lost click costs a retry and not the test.
constexpr int kToolsMenuX = 434, kMenuBarY = 10, kMemoItemX = 475, kMemoItemY = 54, kTries = 3;
// Inside the window, from its top-left corner.
constexpr int kTitleX = 313, kTitleY = 79, kBodyX = 263, kBodyY = 185, kSaveX = 45, kSaveY = 334;

// Gives -1 when stat fails, so a missing index can't pass for an empty one.
long FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

TEST(MemoScenario, AMemoTypedIntoTheBrowserIsSavedAndListedForItsStock) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    session.MoveMouse(60, 960);
    const std::string title = e2e::Utf8(u8"备忘录 [ 600000");
    // Also used for the second opening, so it accepts any memo count. rfind with position 0 is a
    // prefix test: "600000|0|||" and "600000|1|Results,..." both pass, another stock's field
    // doesn't.
    const auto open = [&] {
        bool shown = false;
        for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
            session.Click(kToolsMenuX, kMenuBarY);
            session.Click(kMemoItemX, kMemoItemY);
            shown = session.WaitUntil([&] { return session.ProbeField("memo.browser").rfind("600000|", 0) == 0; },
                                      std::chrono::milliseconds(5000));
            // A menu left open by a missed click would get in the way of the next attempt's first
            // click.
            if (!shown) session.Key("Escape");
        }
        return shown;
    };
    ASSERT_TRUE(open()) << session.ProbeField("memo.browser") << session.Log();
    // The stock has no memos yet: the count after the code is 0 and the remaining parts are empty.
    EXPECT_EQ(session.ProbeField("memo.browser"), "600000|0|||");
    e2e::Window window;
    bool found = false;
    // The first window whose title starts with the caption wins; its corner is the origin for the
    // clicks below.
    for (const e2e::Window& w : session.Windows())
        if (!found && w.title.rfind(title, 0) == 0) window = w, found = true;
    ASSERT_TRUE(found) << "the caption names the stock";

    const std::string saved = "600000|1|Results,";
    bool listed = false;
    for (int attempt = 0; attempt < kTries && !listed; ++attempt) {
        session.Click(window.x + kTitleX, window.y + kTitleY);
        // Selecting everything first makes a retry replace the text typed before instead of adding
        // to it.
        session.Key("ctrl+a");
        session.Type("Results");
        session.Click(window.x + kBodyX, window.y + kBodyY);
        session.Key("ctrl+a");
        session.Type("profit up");
        session.Click(window.x + kSaveX, window.y + kSaveY);
        listed = session.WaitUntil([&] { return session.ProbeField("memo.browser").rfind(saved, 0) == 0; },
                                   std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(listed) << session.ProbeField("memo.browser");
    const std::string field = session.ProbeField("memo.browser");
    EXPECT_EQ(field.substr(field.size() - std::string("|Results|profit up").size()), "|Results|profit up");
    session.Screenshot("memo-browser");

    bool closed = false;
    // The probe field goes empty once the browser is closed; a second Escape is sent only if the
    // first left it open.
    for (int attempt = 0; attempt < 2 && !closed; ++attempt) {
        session.Key("Escape");
        closed = session.WaitUntil([&] { return session.ProbeField("memo.browser").empty(); });
    }
    ASSERT_TRUE(closed) << session.ProbeField("memo.browser");
    EXPECT_EQ(FileSize(session.Path("Memo/600000/600000.idx")), 335) << "one memo in the stock's index";

    ASSERT_TRUE(open());
    // The reopened window must list the memo again by itself, as nothing has been typed since it
    // was closed.
    EXPECT_EQ(session.ProbeField("memo.browser").rfind(saved, 0), 0u) << session.ProbeField("memo.browser");
    session.Key("Escape");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
