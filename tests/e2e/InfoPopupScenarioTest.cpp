// The information pop-up (信息速递) through the real window: the loopback
// server pushes an information item, the pop-up shows its title at the main
// window's lower right and the item goes into the user's PrompList.dat; the
// same title pushed again only repaints, a new one takes the next slot.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

using std::chrono::milliseconds;

// The pop-up's probe value: shown, mode, title, rectangle.
bool PopupShows(const std::string& field, const std::string& title, int& l, int& t, int& r, int& b) {
    const std::string head = "1|item|" + title + "|";
    return field.rfind(head, 0) == 0 && std::sscanf(field.c_str() + head.size(), "%d,%d,%d,%d", &l, &t, &r, &b) == 4;
}

std::string RingHead(const std::string& home) {
    const std::string file = e2e::ReadBytes(home + "/Temp/demo/2/PrompList.dat");
    const size_t at = file.find("LIST=");
    return at == std::string::npos ? std::string() : file.substr(at, file.find('\r', at) - at);
}

TEST(InfoPopupScenario, APushedItemShowsInThePopupAndIsKeptInTheRing) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    std::string home;
    options.prepareHome = [&](const std::string& folder) {
        home = folder;
        ASSERT_TRUE(server.ServeSession(folder)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, milliseconds(20000))) << session.Log();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", milliseconds(12000), 3)) << session.ProbeField("page.stock");

    const std::string first = "[公告]今日休市提示";
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(server.Command("infoitem " + first));
    ASSERT_TRUE(session.WaitUntil([&] { return PopupShows(session.ProbeField("info.popup"), first, l, t, r, b); },
                                  milliseconds(10000)))
        << session.ProbeField("info.popup") << session.Log();
    // At the main window's lower right corner.
    int ml = 0, mt = 0, mr = 0, mb = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("main.rect"), ml, mt, mr, mb));
    EXPECT_LE(r, mr);
    EXPECT_GE(r, mr - 40);
    EXPECT_LE(b, mb);
    EXPECT_GE(b, mb - 80);
    EXPECT_TRUE(session.WaitUntil([&] { return RingHead(home) == "LIST=1"; })) << RingHead(home);
    // Its heading and text are drawn: dark strokes on the pop-up.
    session.WaitUntil([] { return false; }, milliseconds(500));
    const ImageData shot = session.Screenshot("info-popup");
    int dark = 0;
    for (int y = std::max(t, 0); y < std::min(b, shot.height); ++y)
        for (int x = std::max(l, 0); x < std::min(r, shot.width); ++x) {
            const uint32_t p = shot.Pixel(x, y) & 0xFFFFFF;
            dark += ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
        }
    EXPECT_GT(dark, 40) << "the item's text";

    // The same title again only repaints; a new title takes the next slot.
    ASSERT_TRUE(server.Command("infoitem " + first));
    session.WaitUntil([] { return false; }, milliseconds(1500));
    EXPECT_EQ(RingHead(home), "LIST=1");
    const std::string second = "[公告]第二条提示";
    ASSERT_TRUE(server.Command("infoitem " + second));
    EXPECT_TRUE(session.WaitUntil([&] { return PopupShows(session.ProbeField("info.popup"), second, l, t, r, b); }))
        << session.ProbeField("info.popup");
    EXPECT_TRUE(session.WaitUntil([&] { return RingHead(home) == "LIST=2"; })) << RingHead(home);
    session.Screenshot("info-popup-second");

    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
