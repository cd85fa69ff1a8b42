// The information publishing window's road in the real window: the main
// menu page's "专家信息发布" link sends the frame 28694. The demo has no
// information login, so the user holds no publishing right: the program
// says so and opens no window. With a staff member's rights (given through
// CORVEL_E2E_PUBLISH_RIGHTS, see docs/e2e-tests.md) the window opens over
// the loopback server, which also serves as the information server: an item
// written and formatted in the HTML editor is submitted, the server keeps
// it and lists it back in the answers list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

using std::chrono::milliseconds;

// A message box of the program (it carries the program's name).
bool HasMessageBox(const e2e::Session& session) {
    for (const e2e::Window& window : session.Windows())
        if (window.title == "corvelstar" && window.width > 100) return true;
    return false;
}

bool OnMainMenu(const e2e::Session& session) { return session.ProbeField("html.page").rfind("主菜单|", 0) == 0; }

// The main menu page ("0" and Enter in the keyboard wizard).
bool OpenMainMenu(e2e::Session& session) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        session.Type("0");
        session.Key("Return");
        if (session.WaitUntil([&] { return OnMainMenu(session); })) return true;
    }
    return false;
}

// The ninth link of the main menu page, below the table: 专家信息发布.
bool FollowPublishingLink(e2e::Session& session, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (int i = 0; i < 9; ++i) session.Key("Down");
        session.Key("Return");
        if (session.WaitUntil(done)) return true;
        if (!OnMainMenu(session)) OpenMainMenu(session);
    }
    return false;
}

TEST(InfoSendScenario, ThePublishingLinkTellsAUserWithoutRightsAndOpensNothing) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");
    ASSERT_TRUE(OpenMainMenu(session)) << session.ProbeField("html.page") << session.Log();
    EXPECT_EQ(session.ProbeField("info.send"), "0");
    const bool told = FollowPublishingLink(session, [&] { return HasMessageBox(session); });
    ASSERT_TRUE(told) << session.ProbeField("html.page") << session.ProbeField("focus") << session.Log();
    session.Screenshot("info-send-no-rights");
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return !HasMessageBox(session); }));
    // No window was made, and no placeholder either.
    EXPECT_EQ(session.ProbeField("info.send"), "0");
    EXPECT_TRUE(OnMainMenu(session));

    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// "|"-separated parts of a probe value.
std::vector<std::string> Parts(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
    return parts;
}

struct BarButton {
    int x = 0, y = 0;
    bool checked = false, disabled = false;
};

// The editor tool bar's buttons by command (probe info.send.bar).
std::map<int, BarButton> BarButtons(const e2e::Session& session) {
    std::map<int, BarButton> buttons;
    std::stringstream in(session.ProbeField("info.send.bar"));
    for (std::string item; std::getline(in, item, ';');) {
        int id = 0;
        BarButton b;
        if (std::sscanf(item.c_str(), "%d@%d,%d", &id, &b.x, &b.y) != 3) continue;
        b.checked = item.find('*') != std::string::npos;
        b.disabled = item.find('-') != std::string::npos;
        buttons[id] = b;
    }
    return buttons;
}

// Pixels of the picture inside the rectangle that pass the test.
template <typename Test>
int CountPixels(const ImageData& image, int left, int top, int right, int bottom, Test test) {
    int count = 0;
    for (int y = std::max(top, 0); y < bottom && y < image.height; ++y)
        for (int x = std::max(left, 0); x < right && x < image.width; ++x) count += test(image.ColorAt(x, y)) ? 1 : 0;
    return count;
}

// Runs of at least length dark pixels, along rows (horizontal) or columns,
// counted once per row or column that holds one.
int DarkLines(const ImageData& image, int left, int top, int right, int bottom, int length, bool horizontal) {
    auto dark = [&](int x, int y) {
        const COLORREF c = image.ColorAt(x, y);
        return GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110;
    };
    int lines = 0;
    const int outerFrom = horizontal ? top : left, outerTo = horizontal ? bottom : right;
    const int innerFrom = horizontal ? left : top, innerTo = horizontal ? right : bottom;
    for (int o = outerFrom; o < outerTo; ++o) {
        int run = 0, best = 0;
        for (int i = innerFrom; i < innerTo; ++i) {
            run = (horizontal ? dark(i, o) : dark(o, i)) ? run + 1 : 0;
            best = std::max(best, run);
        }
        lines += best >= length ? 1 : 0;
    }
    return lines;
}

TEST(InfoSendScenario, AStaffMembersFormattedItemGoesToTheServerAndComesBackInTheAnswersList) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        ASSERT_TRUE(server.ServeSession(home, false, {}, true)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    // Submission, review and every star level.
    options.environment = {{"CORVEL_E2E_PUBLISH_RIGHTS", "1F800000"}};
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    // The quote link and the information link.
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 2; }, milliseconds(20000))) << session.Log();
    ASSERT_TRUE(session.ShowStock("600001", milliseconds(12000), 3)) << session.ProbeField("page.stock");
    ASSERT_TRUE(OpenMainMenu(session)) << session.ProbeField("html.page") << session.Log();
    auto shown = [&] { return session.ProbeField("info.send").rfind("1|1|", 0) == 0; };
    ASSERT_TRUE(FollowPublishingLink(session, shown)) << session.ProbeField("info.send") << session.Log();
    int left = 0, top = 0;
    const std::string caption = e2e::Utf8(u8"资讯录入    账号:[行情本机]名称[]");
    ASSERT_TRUE(session.WindowAt(caption, left, top)) << session.Log();

    // The window asks for no columns: the server sends them to its key.
    const std::string key = Parts(session.ProbeField("info.send.key")).at(0);
    ASSERT_TRUE(server.Command("publishing " + key));
    ASSERT_TRUE(session.WaitUntil([&] {
        const std::vector<std::string> parts = Parts(session.ProbeField("info.send.key"));
        return parts.size() == 2 && !parts[1].empty();
    })) << session.ProbeField("info.send.key");

    session.Click(left + 241, top + 20);
    session.Type("Morning note");
    ASSERT_TRUE(session.WaitUntil([&] { return Parts(session.ProbeField("info.send")).at(2) == "Morning note"; }))
        << session.ProbeField("info.send");
    session.Click(left + 380, top + 211);
    session.Type("Hello traders");
    session.Key("ctrl+a");
    std::map<int, BarButton> bar = BarButtons(session);
    ASSERT_TRUE(bar.count(33375) && bar.count(33379)) << session.ProbeField("info.send.bar");
    // Every button of the bar lies inside the window (the bar wraps into a
    // second row rather than running past the right edge).
    int windowWidth = 0;
    for (const e2e::Window& window : session.Windows())
        if (window.title == caption) windowWidth = window.width;
    ASSERT_GT(windowWidth, 0) << session.Log();
    EXPECT_EQ(bar.size(), 29u) << session.ProbeField("info.send.bar");
    for (const auto& [id, button] : bar)
        EXPECT_TRUE(button.x > left && button.x + 8 < left + windowWidth) << id << " at " << button.x;
    for (int id : {33396, 33397, 33398, 33399, 33400, 33401, 33402})
        EXPECT_TRUE(bar.count(id)) << id;
    session.Screenshot("html-editor-bar");
    // B, then 前 and the palette's red swatch (the third row's second).
    session.Click(bar[33375].x, bar[33375].y);
    ASSERT_TRUE(session.WaitUntil([&] { return BarButtons(session)[33375].checked; })) << session.ProbeField("info.send.bar");
    const size_t windows = session.Windows().size();
    session.Click(bar[33379].x, bar[33379].y);
    EXPECT_TRUE(session.WaitUntil([&] { return session.Windows().size() > windows; })) << "no palette";
    session.Screenshot("html-editor-palette");
    session.Click(bar[33379].x + 46, bar[33379].y + 90);
    EXPECT_TRUE(session.WaitUntil([&] { return session.Windows().size() == windows; })) << "the palette stayed";
    auto red = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60; };
    const int editorLeft = left + 10, editorTop = top + 100, editorRight = left + 760, editorBottom = top + 345;
    // The keys go straight back to the text: End leaves the selection that
    // hides the colour, Enter makes a paragraph and submits nothing; Ctrl+T
    // a table of 2 x 2.
    session.Key("ctrl+End");
    session.Key("Return");
    EXPECT_EQ(Parts(session.ProbeField("info.send")).at(2), "Morning note") << "Enter right after the pick submitted";
    EXPECT_TRUE(session.WaitUntil([&] {
        const ImageData shot = session.Screenshot("html-editor-red");
        return CountPixels(shot, editorLeft, editorTop, editorRight, editorBottom, red) > 30;
    })) << "the text turns red";
    session.Type("Table below");
    session.Key("Return");
    session.Key("ctrl+t");
    EXPECT_EQ(Parts(session.ProbeField("info.send")).at(2), "Morning note") << "Enter submitted the item";
    // The source pane is not offered by the bar: its button stays disabled.
    EXPECT_TRUE(BarButtons(session)[33394].disabled) << session.ProbeField("info.send.bar");

    ImageData editor;
    bool drawn = false;
    for (int i = 0; i < 20 && !drawn; ++i) {
        std::this_thread::sleep_for(milliseconds(250));
        editor = session.Screenshot("html-editor");
        drawn = CountPixels(editor, editorLeft, editorTop, editorRight, editorBottom, red) > 30 &&
                DarkLines(editor, editorLeft, editorTop, editorRight, editorBottom, 30, false) >= 3;
    }
    EXPECT_GT(CountPixels(editor, editorLeft, editorTop, editorRight, editorBottom, red), 30) << "the red text";
    // The table's border: its left, middle and right lines down both rows,
    // its top, middle and bottom lines across both cells.
    EXPECT_GE(DarkLines(editor, editorLeft, editorTop, editorRight, editorBottom, 30, false), 3) << "table columns";
    EXPECT_GE(DarkLines(editor, editorLeft, editorTop, editorRight, editorBottom, 18, true), 3) << "table rows";

    // Ctrl+S saves the item (导出文件's work; that button is hidden, the
    // bar's 存 does the same): the save dialog proposes
    // DhtmlEdit.htm, a typed path takes the file.
    const std::string saveAs = e2e::Utf8(u8"另存为");
    session.Key("ctrl+s");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(saveAs); })) << "Ctrl+S opens the save dialog";
    session.Screenshot("html-editor-save");
    const std::string saved = session.Path("item.htm");
    session.Type(saved);
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(saveAs); })) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return !e2e::ReadBytes(saved).empty(); })) << saved;
    for (const char* part : {"<B>Hello&nbsp;traders</B>", "color=#FF0000", "<TABLE "})
        EXPECT_NE(e2e::ReadBytes(saved).find(part), std::string::npos) << part << " in " << e2e::ReadBytes(saved);

    // 递交审核: the server keeps the item and replies; the form empties.
    session.Click(left + 706, top + 364);
    ASSERT_TRUE(session.WaitUntil([&] { return Parts(session.ProbeField("info.send")).at(2).empty(); }))
        << session.ProbeField("info.send") << e2e::ReadBytes(server.TracePath());
    const std::string trace = e2e::ReadBytes(server.TracePath());
    const size_t kept = trace.find("submission kept: ");
    ASSERT_NE(kept, std::string::npos) << trace;
    const std::string body = trace.substr(kept, trace.find('\n', kept) - kept);
    for (const char* part : {"<B>Hello&nbsp;traders</B>", "color=#FF0000", "<TABLE border=1 ", "<TD><P", "below"})
        EXPECT_NE(body.find(part), std::string::npos) << part << " in " << body;

    // 刷新: the list request goes out and the item comes back, unreviewed,
    // in its colour (0xFF7F3F: light blue).
    session.Click(left + 570, top + 596);
    ASSERT_TRUE(session.WaitUntil([&] { return Parts(session.ProbeField("info.send")).at(4) != "0"; }))
        << session.ProbeField("info.send") << e2e::ReadBytes(server.TracePath());
    const ImageData list = session.Screenshot("info-send");
    auto rowColour = [](COLORREF c) {
        return GetRValue(c) < 110 && GetGValue(c) > 100 && GetGValue(c) < 170 && GetBValue(c) > 220;
    };
    EXPECT_GT(CountPixels(list, left + 10, top + 465, left + 760, top + 575, rowColour), 40);

    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
