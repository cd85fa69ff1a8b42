// The information service's dialogs through the real window, connected to
// the loopback quote server: an item of the message list that the user's
// grade may not read offers the grade application, the wizard loads the
// grades and their services from the server and shows its first page; the
// message pop-up's 服务预约 link opens the reservation dialog with the
// server's reservable items.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

constexpr int kTries = 3;
// The status bar's information icon on the 1600 x 1000 display.
constexpr int kInfoIconX = 1525, kInfoIconY = 990;

// Bytes as the program's nibble letters (two letters a byte, signed).
std::string Letters(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const int b = static_cast<signed char>(c);
        out += static_cast<char>(65 + b % 16);
        out += static_cast<char>(65 + b / 16);
    }
    return out;
}

// The demo user's message list with one item of service 301, which no
// grade the user holds may read.
void WriteMessageList(const std::string& home) {
    std::string record(340, '\0');
    auto put32 = [&](size_t at, int32_t value) { std::memcpy(record.data() + at, &value, 4); };
    const std::string path = "Info\\每日要闻.txt", title = "（演示）金卡会员专享研究报告";
    std::memcpy(record.data() + 20, path.data(), path.size());
    put32(87, 20241231);
    put32(91, 93000);
    std::memcpy(record.data() + 95, title.data(), title.size());
    put32(283, 301);
    const std::string folder = home + "/Temp/demo/2";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/PrompList.dat", std::ios::binary)
        << "[PROMP]\r\nLISTCOUNT=20\r\nLIST=1\r\n0=" << Letters(record) << "\r\n";
}

// The numbers of a probe value "a|b|...|x,y,w,h": the rectangle at its end.
bool RectAtEnd(const std::string& field, int& x, int& y, int& w, int& h) {
    const size_t at = field.rfind('|');
    return at != std::string::npos && std::sscanf(field.c_str() + at + 1, "%d,%d,%d,%d", &x, &y, &w, &h) == 4;
}

bool MessagePopup(const std::string& field, int& x, int& y, int& w, int& h) {
    const size_t at = field.find("4:");
    return at != std::string::npos && (at == 0 || field[at - 1] == ';') &&
           std::sscanf(field.c_str() + at, "4:%d,%d,%d,%d", &x, &y, &w, &h) == 4;
}

TEST(InfoServiceScenario, TheGradeWizardAndTheReservationDialogLoadFromTheServer) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
        WriteMessageList(home);
    };
    options.arguments = {"/StartAutoConnect"};
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, std::chrono::milliseconds(20000))) << session.Log();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");

    // The message list's item asks for a higher grade; Yes opens the wizard.
    bool wizard = false;
    for (int attempt = 0; attempt < kTries && !wizard; ++attempt) {
        if (session.ProbeField("info.messages").empty()) {
            session.Click(kInfoIconX, kInfoIconY);
            if (!session.WaitUntil([&] { return session.ProbeField("info.messages").rfind("1|", 0) == 0; },
                                   std::chrono::milliseconds(4000)))
                continue;
        }
        int x = 0, y = 0, w = 0, h = 0;
        if (!RectAtEnd(session.ProbeField("info.messages"), x, y, w, h)) continue;
        session.DoubleClick(x + 100, y + 28);
        session.WaitUntil([] { return false; }, std::chrono::milliseconds(800));
        session.Key("Return");
        wizard = session.WaitUntil([&] { return !session.ProbeField("info.grade").empty(); },
                                   std::chrono::milliseconds(4000));
    }
    ASSERT_TRUE(wizard) << session.ProbeField("info.messages") << session.Log();
    // Page 0 once the grades, their services and the applicable grade came.
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("info.grade").rfind("0|4|0|", 0) == 0; },
                                  std::chrono::milliseconds(10000)))
        << session.ProbeField("info.grade");
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(RectAtEnd(session.ProbeField("info.grade"), x, y, w, h));
    int white = 0, dark = 0;
    for (int attempt = 0; attempt < kTries && (white < 5000 || dark < 50); ++attempt) {
        const ImageData shot = session.Screenshot("grade-wizard");
        ASSERT_FALSE(shot.IsNull());
        white = dark = 0;
        // The services table in the upper half: white with dark text.
        for (int py = y + h / 4; py < y + h / 2; py += 2)
            for (int px = x + 20; px < x + w - 20; px += 2) {
                const COLORREF c = shot.ColorAt(px, py);
                white += c == RGB(255, 255, 255) ? 1 : 0;
                dark += GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128 ? 1 : 0;
            }
        if (white < 5000 || dark < 50) session.WaitUntil([] { return false; }, std::chrono::milliseconds(400));
    }
    EXPECT_GT(white, 5000) << "the services table's background";
    EXPECT_GT(dark, 50) << "its grades, services and marks";

    // 退出 asks first; Yes (the button before the preselected No) closes.
    bool closed = false;
    for (int attempt = 0; attempt < kTries && !closed; ++attempt) {
        session.Key("Escape");
        session.WaitUntil([] { return false; }, std::chrono::milliseconds(500));
        session.Key("shift+Tab");
        session.Key("space");
        closed = session.WaitUntil([&] { return session.ProbeField("info.grade").empty(); },
                                   std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(closed) << session.ProbeField("info.grade");
    for (int attempt = 0; attempt < kTries && !session.ProbeField("info.messages").empty(); ++attempt) {
        session.Key("Escape");
        session.WaitUntil([&] { return session.ProbeField("info.messages").empty(); }, std::chrono::milliseconds(2000));
    }
    ASSERT_TRUE(session.ProbeField("info.messages").empty());

    // The server's message pop-up: 服务预约 opens the reservation dialog.
    bool shown = false;
    for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
        ASSERT_TRUE(server.Command("message"));
        shown = session.WaitUntil([&] { return MessagePopup(session.ProbeField("html.popups"), x, y, w, h); },
                                  std::chrono::milliseconds(6000));
    }
    ASSERT_TRUE(shown) << session.ProbeField("html.popups");
    const std::string reservations = "2|3|专家诊股|";
    bool firm = false;
    for (int attempt = 0; attempt < kTries && !firm; ++attempt) {
        if (session.ProbeField("info.firm").empty()) session.Click(x + 273, y + 55);
        firm = session.WaitUntil([&] { return session.ProbeField("info.firm").rfind(reservations, 0) == 0; },
                                 std::chrono::milliseconds(5000));
    }
    ASSERT_TRUE(firm) << session.ProbeField("info.firm") << session.ProbeField("html.popups");
    session.Screenshot("reservation-dialog");
    // 关闭 (Escape) ends it at once.
    bool gone = false;
    for (int attempt = 0; attempt < kTries && !gone; ++attempt) {
        session.Key("Escape");
        gone = session.WaitUntil([&] { return session.ProbeField("info.firm").empty(); }, std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(gone) << session.ProbeField("info.firm");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    server.Stop();
}

}  // namespace
