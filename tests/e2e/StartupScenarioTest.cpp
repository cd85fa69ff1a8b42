// The terminal starts in a real window on the demo folder, shows the quote
// board with the keyboard on it, and ends in order on a session end.
#include <gtest/gtest.h>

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
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
