// Drawing on 600000's K-line page through the real window: the drawing
// tool bar (工具 → 画线工具条), a segment, a rectangle and an up arrow dragged
// with the mouse, the drawings file they are kept in, and the same drawings
// after the terminal is closed and opened again.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr const char* kFile = "SaveDrawInfo/600000,10,1.dawline";
// Header, count, then per drawing its code and 153 bytes (no additions for
// these three tools).
constexpr long kThreeDrawings = 16 + 4 + 3 * (4 + 153);

long FileSize(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 ? static_cast<long>(s.st_size) : -1;
}

bool ShowKLine(e2e::Session& session) {
    session.MoveMouse(1590, 990);
    session.Type("600000");
    session.Key("Return");
    if (!session.WaitForField("page.id", "96")) return false;
    session.Key("F5");
    if (!session.WaitForField("page.id", "105")) return false;
    return session.WaitUntil([&] { return !session.ProbeField("kline.view").empty(); });
}

// The floating drawing tool bar: two buttons a row, 22 pixels high.
bool FindToolBar(e2e::Session& session, e2e::Window& bar) {
    for (const e2e::Window& w : session.Windows())
        if (w.width > 30 && w.width < 100 && w.height > 200) {
            bar = w;
            return true;
        }
    return false;
}

void Choose(e2e::Session& session, const e2e::Window& bar, int command) {
    const int k = command - 30082;
    session.Click(bar.x + 15 + 23 * (k % 2), bar.y + 12 + 22 * (k / 2));
}

TEST(DrawingToolsScenario, DrawingsDraggedOnTheKLinePageAreKeptAndComeBack) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(ShowKLine(session)) << session.Log();
    e2e::Window bar;
    for (int attempt = 0; attempt < 3 && !FindToolBar(session, bar); ++attempt) {
        session.Click(432, 10);  // 工具
        // The popup comes up under load too: its item is clicked once shown.
        session.WaitUntil([] { return false; }, e2e::milliseconds(700));
        session.Click(460, 277);  // 画线工具条
        session.WaitUntil([&] { return FindToolBar(session, bar); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(FindToolBar(session, bar)) << session.Log();

    const struct {
        int command;
        int x1, y1, x2, y2;
    } drawings[] = {{30084, 300, 350, 600, 250}, {30095, 800, 300, 900, 400}, {30099, 700, 420, 720, 440}};
    std::string codes;
    for (const auto& d : drawings) {
        const std::string tool = std::to_string(d.command);
        for (int attempt = 0; attempt < 3 && session.ProbeField("page.tool") != tool; ++attempt) {
            Choose(session, bar, d.command);
            session.WaitForField("page.tool", tool, e2e::milliseconds(2000));
        }
        ASSERT_EQ(session.ProbeField("page.tool"), tool);
        // The first move ends the tool's wait, the next one reaches the page.
        session.MoveMouse(d.x1 - 5, d.y1 - 5);
        session.MoveMouse(d.x1, d.y1);
        session.Drag(d.x1, d.y1, d.x2, d.y2);
        codes += (codes.empty() ? "" : ",") + tool;
        ASSERT_TRUE(session.WaitForField("kline.drawings", codes)) << session.ProbeField("kline.drawings");
    }
    const std::string path = session.Path(kFile);
    ASSERT_TRUE(session.WaitUntil([&] { return FileSize(path) == kThreeDrawings; })) << FileSize(path);
    session.Screenshot("drawings-600000");
    const std::string saved = e2e::ReadBytes(path);

    // Another stock shows none of them and keeps no file of its own.
    session.Type("600036");
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("page.stock", "600036"));
    EXPECT_EQ(FileSize(session.Path("SaveDrawInfo/600036,10,1.dawline")), -1);
    EXPECT_EQ(e2e::ReadBytes(path), saved);
    const std::string home = session.Home();
    session.KeepScratch();
    EXPECT_EQ(session.Stop(), 0) << session.Log();

    // Opened again: the drawings load from the file, which stays as it was.
    e2e::Session again;
    ASSERT_TRUE(again.Start(e2e::RestartOn(home))) << again.Error();
    ASSERT_TRUE(again.WaitForField("board.top", "600000"));
    ASSERT_TRUE(ShowKLine(again)) << again.Log();
    EXPECT_TRUE(again.WaitForField("kline.drawings", codes)) << again.ProbeField("kline.drawings");
    again.Screenshot("drawings-600000-again");
    EXPECT_EQ(e2e::ReadBytes(again.Path(kFile)), saved);
    EXPECT_EQ(again.Stop(), 0) << again.Log();
}

}  // namespace
