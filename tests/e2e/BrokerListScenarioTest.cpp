// The broker queue window from 工具 → 分析工具 → 港股经纪追踪... through the
// real window: one window; a seat code no broker has is refused with the
// message and asks the server nothing; Esc closes the window.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// Menu places on the 1600 x 1000 display (menu bar, items, sub-menu items).
constexpr int kToolsMenuX = 432, kMenuBarY = 10, kItemX = 460, kSubItemX = 700;
constexpr int kAnalysisToolsY = 455, kBrokerListY = 543;
// From the window's top-left corner: the seat code box.
constexpr int kCodeX = 110, kCodeY = 20;

TEST(BrokerListScenario, AnUnknownSeatIsRefusedAndTheWindowStaysOne) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string title = e2e::Utf8(u8"经纪信息");
    auto open = [&] {
        for (int attempt = 0; attempt < 3 && !session.HasWindow(title); ++attempt) {
            session.Click(kToolsMenuX, kMenuBarY);
            session.Click(kItemX, kAnalysisToolsY);
            session.Click(kSubItemX, kBrokerListY);
            if (!session.WaitUntil([&] { return session.HasWindow(title); }, e2e::milliseconds(3000)))
                session.Key("Escape");
        }
        return session.HasWindow(title);
    };
    ASSERT_TRUE(open()) << session.Log();

    // The demo folder names no broker: every seat is unknown.
    int left = 0, top = 0;
    ASSERT_TRUE(session.WindowAt(title, left, top));
    const size_t before = session.Windows().size();
    for (int attempt = 0; attempt < 3 && session.Windows().size() == before; ++attempt) {
        session.Click(left + kCodeX, top + kCodeY);
        session.Type("1234");
        session.Key("Return");
        session.WaitUntil([&] { return session.Windows().size() > before; }, e2e::milliseconds(3000));
    }
    ASSERT_GT(session.Windows().size(), before) << "the message box";
    session.Screenshot("broker-unknown-seat");
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return session.Windows().size() == before; })) << "the message went";

    // The command again keeps the one window; Esc closes it.
    session.Click(kToolsMenuX, kMenuBarY);
    session.Click(kItemX, kAnalysisToolsY);
    session.Click(kSubItemX, kBrokerListY);
    session.WaitUntil([] { return false; }, e2e::milliseconds(500));
    int count = 0;
    for (const e2e::Window& window : session.Windows()) count += window.title == title;
    EXPECT_EQ(count, 1);
    for (int attempt = 0; attempt < 3 && session.HasWindow(title); ++attempt) {
        if (session.WindowAt(title, left, top)) session.Click(left + kCodeX, top + kCodeY);
        session.Key("Escape");
        session.WaitUntil([&] { return !session.HasWindow(title); }, e2e::milliseconds(3000));
    }
    EXPECT_FALSE(session.HasWindow(title)) << session.Log();
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
