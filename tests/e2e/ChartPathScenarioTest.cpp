// The chart path through the real window: a page that is not built yet is
// refused in Chinese and the trader stays where he was.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

TEST(ChartPathScenario, F1OnTheIntradayPageSaysTheDetailPageIsNotReadyAndStays) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.DoubleClick(53, 160);
    ASSERT_TRUE(session.WaitForField("page.stock", "600003")) << session.ProbeField("page.stock");
    const std::string pageClass = session.ProbeField("page.class");
    const std::string kind = session.ProbeField("page.kind");
    const std::string notice = e2e::Utf8(u8"提示");
    session.Key("F1");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(notice); })) << session.Log();
    session.Screenshot("f1-notice");
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(notice); }));
    // Still the same page of the same stock: no black page in between.
    EXPECT_EQ(session.ProbeField("page.class"), pageClass);
    EXPECT_EQ(session.ProbeField("page.kind"), kind);
    EXPECT_EQ(session.ProbeField("page.stock"), "600003");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// F3 and F4 on the board ask for the lead index pages, whose chart is not
// built yet: a notice in Chinese, and the board stays. The index in the
// status bar opens its page, which says in Chinese what it cannot show
// (never a class name), and Esc goes back to the board.
TEST(ChartPathScenario, TheIndexPagesSaySoInChineseAndTheBoardStays) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    const std::string notice = e2e::Utf8(u8"提示");
    for (const char* key : {"F3", "F4"}) {
        session.Key(key);
        ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(notice); })) << key << session.Log();
        session.Screenshot(std::string("lead-notice-") + key);
        session.Key("Return");
        EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(notice); })) << key;
        EXPECT_EQ(session.ProbeField("page.class"), "CViewReport") << key;
        EXPECT_EQ(session.ProbeField("page.id"), "130") << key;
    }

    // The Shanghai index at the status bar's left end.
    session.DoubleClick(40, 990);
    ASSERT_TRUE(session.WaitForField("page.stock", "1A0001")) << session.ProbeField("page.stock");
    EXPECT_EQ(session.ProbeField("page.id"), "18");
    session.Screenshot("index-page");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitForField("page.class", "CViewReport"));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
