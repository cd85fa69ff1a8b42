// The title strip below the menu bar through the real window: the demo's
// label buttons open their quote pages (日线 the day K-line, 报价 the quote
// board again).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kButtonY = 44;
constexpr int kQuoteButtonX = 12, kDayButtonX = 76;

TEST(TitleStripScenario, TheLabelButtonsOpenTheirPages) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000")) << session.Log();
    session.Screenshot("title-strip");
    bool opened = false;
    for (int i = 0; i < 3 && !opened; ++i) {
        session.Click(kDayButtonX, kButtonY);
        opened = session.WaitForField("page.id", "105", std::chrono::milliseconds(4000));
    }
    ASSERT_TRUE(opened) << session.ProbeField("page.id");
    session.Screenshot("title-strip-kline");
    bool back = false;
    for (int i = 0; i < 3 && !back; ++i) {
        session.Click(kQuoteButtonX, kButtonY);
        back = session.WaitUntil([&] { return session.ProbeField("page.id") != "105" && !session.ProbeField("board.top").empty(); },
                                 std::chrono::milliseconds(4000));
    }
    EXPECT_TRUE(back) << session.ProbeField("page.id");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
