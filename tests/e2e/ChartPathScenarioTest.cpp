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

}  // namespace
