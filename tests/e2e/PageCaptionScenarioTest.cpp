// A page window restored from its maximised state keeps a caption: the
// menu bar's restore box gives the page its own caption band, a drag on the
// band moves the page, a double click on it maximises the page again; the
// band's minimise box leaves the band alone at the bottom and brings the
// next page forward.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// The restore box of a maximised page at the menu bar's right end (left of
// the Top buttons of the demo's TopTitleButton.cfg).
constexpr int kRestoreBoxX = 1340, kRestoreBoxY = 7;

bool ParseFrame(const std::string& probe, std::string& state, int& left, int& top, int& right, int& bottom) {
    const size_t space = probe.find(' ');
    if (space == std::string::npos) return false;
    state = probe.substr(0, space);
    return std::sscanf(probe.c_str() + space + 1, "%d,%d,%d,%d", &left, &top, &right, &bottom) == 4;
}

TEST(PageCaptionScenario, ARestoredPageIsMovedByItsCaptionAndMaximisedByADoubleClick) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.frame").rfind("max ", 0) == 0; }))
        << session.ProbeField("page.frame");

    bool restored = false;
    for (int attempt = 0; attempt < 3 && !restored; ++attempt) {
        session.Click(kRestoreBoxX, kRestoreBoxY);
        restored = session.WaitUntil([&] { return session.ProbeField("page.frame").rfind("normal ", 0) == 0; });
    }
    ASSERT_TRUE(restored) << session.ProbeField("page.frame");
    std::string state;
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(ParseFrame(session.ProbeField("page.frame"), state, left, top, right, bottom));
    session.Screenshot("page-restored-caption");

    // The band is the page's top 20 pixels: dragged 80 left and 60 down.
    session.Drag(left + 200, top + 10, left + 120, top + 70);
    int movedLeft = 0, movedTop = 0, r = 0, b = 0;
    EXPECT_TRUE(session.WaitUntil([&] {
        return ParseFrame(session.ProbeField("page.frame"), state, movedLeft, movedTop, r, b) && state == "normal" &&
               movedLeft == left - 80 && movedTop == top + 60;
    })) << session.ProbeField("page.frame") << " from " << left << "," << top;
    EXPECT_EQ(right - left, r - movedLeft);

    session.DoubleClick(movedLeft + 200, movedTop + 10);
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.frame").rfind("max ", 0) == 0; }))
        << session.ProbeField("page.frame");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

TEST(PageCaptionScenario, TheMinimiseBoxLeavesTheBandAtTheBottomAndTheNextPageComesForward) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.Key("Escape");
    // A second page: the board's first stock's intraday chart.
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.frame").rfind("max ", 0) == 0; }))
        << session.ProbeField("page.frame");
    const std::string front = session.ProbeField("page.class");
    bool restored = false;
    for (int attempt = 0; attempt < 3 && !restored; ++attempt) {
        session.Click(kRestoreBoxX, kRestoreBoxY);
        restored = session.WaitUntil([&] { return session.ProbeField("page.frame").rfind("normal ", 0) == 0; });
    }
    ASSERT_TRUE(restored) << session.ProbeField("page.frame");
    std::string state;
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(ParseFrame(session.ProbeField("page.frame"), state, left, top, right, bottom));
    session.Screenshot("page-restored-boxes");
    EXPECT_EQ(session.ProbeField("pages.minimised"), "");

    // Boxes from the right: close, maximise, minimise (16 wide, 2 apart).
    session.Click(right - 2 - 2 * 18 - 8, top + 10);
    EXPECT_TRUE(session.WaitUntil([&] { return !session.ProbeField("pages.minimised").empty(); }))
        << session.ProbeField("page.frame");
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("pages.minimised"), l, t, r, b))
        << session.ProbeField("pages.minimised");
    EXPECT_EQ(r - l, 160);
    EXPECT_EQ(b - t, 20);
    EXPECT_TRUE(session.WaitUntil([&] {
        const std::string now = session.ProbeField("page.class");
        return !now.empty() && now != front;
    })) << "another page is in front: " << session.ProbeField("page.class");
    session.Screenshot("page-minimised");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
