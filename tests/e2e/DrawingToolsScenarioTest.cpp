// Drawing on 600000's K-line page through the real window: the floating
// drawing tool bar (工具 → 画线工具条), tools dragged with the mouse, the
// drawings file they are kept in (SaveDrawInfo/<code>,<period>,<market>.dawline),
// the reload command, another stock, the keyboard staying with the chart,
// and the same drawings (the same picture) after the terminal is closed and
// opened again.
//
// Every step waits on the state probe: a tool is dragged only once the page
// waits for it and the tool wait has ended, and an input the program did not
// take is repeated (bounded).
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr const char* kFile = "SaveDrawInfo/600000,10,1.dawline";
// The floating tool bar sits below its window's caption band.
constexpr int kCaptionBand = 16;
constexpr int kHeader = 16 + 4;  // file header and drawing count
constexpr int kEntry = 4 + 153;  // type code and the common part

long FileSize(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 ? static_cast<long>(s.st_size) : -1;
}

// The file's bytes once it has this size and has not changed for half a
// second (a drag saves on its way and again on release); empty when it did
// not settle.
std::string SettledBytes(e2e::Session& session, const std::string& path, long size) {
    std::string bytes;
    const bool settled = session.WaitUntil([&] {
        const std::string before = e2e::ReadBytes(path);
        session.WaitUntil([] { return false; }, e2e::milliseconds(500));
        bytes = e2e::ReadBytes(path);
        return static_cast<long>(bytes.size()) == size && bytes == before;
    });
    return settled ? bytes : std::string();
}

// The price panel of the K-line page (below the tool row, above the volume
// panel): what a restart must draw again pixel for pixel.
bool SamePricePanel(const ImageData& a, const ImageData& b, int& differing) {
    differing = 0;
    if (a.width != b.width || a.height != b.height || a.height < 600) return false;
    for (int y = 60; y < 600; ++y)
        for (int x = 0; x < a.width; ++x) differing += a.Pixel(x, y) != b.Pixel(x, y);
    return differing == 0;
}

std::string Join(const std::string& list, int code) {
    return list + (list.empty() ? "" : ",") + std::to_string(code);
}


// 600000's K-line page with the drawing tool bar over it.
class DrawingPage {
public:
    explicit DrawingPage(e2e::Session& session) : s_(session) {}

    bool ShowKLine(const std::string& code = "600000") {
        for (int attempt = 0; attempt < 3 && s_.ProbeField("page.stock") != code; ++attempt) {
            // A click on the floating tool bar leaves the keyboard there:
            // a click on the main window's empty menu bar brings it back.
            if (s_.ProbeField("focus").empty()) s_.Click(1000 + attempt, 9);
            Park();
            s_.Type(code);
            s_.Key("Return");
            s_.WaitForField("page.stock", code, e2e::milliseconds(4000));
        }
        for (int attempt = 0; attempt < 3 && s_.ProbeField("page.id") != "105"; ++attempt) {
            s_.Key("F5");
            s_.WaitForField("page.id", "105", e2e::milliseconds(4000));
        }
        return s_.ProbeField("page.stock") == code &&
               s_.WaitUntil([&] { return !s_.ProbeField("kline.view").empty(); });
    }

    bool OpenToolBar() {
        // Ctrl+X, then the menu when the key went astray.
        s_.Key("ctrl+x");
        s_.WaitUntil([&] { return FindToolBar(); }, e2e::milliseconds(3000));
        for (int attempt = 0; attempt < 2 && !FindToolBar(); ++attempt) {
            s_.Click(432, 10);  // 工具
            // The popup's item is clicked once the popup is up.
            s_.WaitUntil([&] { return s_.Windows().size() > windowsBefore_; }, e2e::milliseconds(2000));
            s_.Click(460, 277);  // 画线工具条
            s_.WaitUntil([&] { return FindToolBar(); }, e2e::milliseconds(3000));
        }
        return FindToolBar();
    }

    // Chooses the command on the tool bar and waits until the page waits for it.
    bool Choose(int command) {
        const std::string tool = std::to_string(command);
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (s_.ProbeField("page.tool") == tool && s_.ProbeField("page.toolwait") == "1") return true;
            ClickCommand(command);
            s_.WaitUntil([&] { return s_.ProbeField("page.tool") == tool && s_.ProbeField("page.toolwait") == "1"; },
                         e2e::milliseconds(3000));
        }
        return s_.ProbeField("page.tool") == tool;
    }

    // Chooses the tool, ends its wait with a move and drags it; true once the
    // page lists one more drawing of that code.
    bool Draw(int command, int x1, int y1, int x2, int y2) {
        if (!Choose(command)) return false;
        for (int attempt = 0; attempt < 5 && s_.ProbeField("page.toolwait") != "0"; ++attempt) {
            s_.MoveMouse(x1 - 5 + attempt, y1 - 5);
            s_.WaitForField("page.toolwait", "0", e2e::milliseconds(1000));
        }
        if (s_.ProbeField("page.toolwait") != "0") return false;
        // The drag starts with a move to its first point, which must differ
        // from where the pointer is.
        const std::string codes = Join(s_.ProbeField("kline.drawings"), command);
        s_.Drag(x1, y1, x2, y2);
        return s_.WaitForField("kline.drawings", codes);
    }

    // Hides the tool bar (Ctrl+X), and parks the pointer off the chart.
    bool HideToolBar() {
        for (int attempt = 0; attempt < 3 && FindToolBar(); ++attempt) {
            s_.Key("ctrl+x");
            s_.WaitUntil([&] { return !FindToolBar(); }, e2e::milliseconds(3000));
        }
        Park();
        return !FindToolBar();
    }

    // A button of the tool bar: two a row, from 30082 on.
    void ClickCommand(int command) {
        const int k = command - 30082;
        s_.Click(bar_.x + 15 + 23 * (k % 2), bar_.y + kCaptionBand + 12 + 22 * (k / 2));
    }

private:
    // Moves the pointer off the chart. A move to where the pointer already
    // is would wait for a move that never comes, so two places take turns.
    void Park() {
        parked_ = !parked_;
        s_.MoveMouse(parked_ ? 1590 : 1585, 990);
    }

    // The floating tool bar: two buttons a row, 22 pixels high.
    bool FindToolBar() {
        const std::vector<e2e::Window> windows = s_.Windows();
        if (windowsBefore_ == 0) windowsBefore_ = windows.size();
        for (const e2e::Window& w : windows)
            if (w.width > 30 && w.width < 100 && w.height > 200) {
                bar_ = w;
                return true;
            }
        return false;
    }

    e2e::Session& s_;
    e2e::Window bar_;
    size_t windowsBefore_ = 0;
    bool parked_ = false;
};

TEST(DrawingToolsScenario, SegmentRectangleAndArrowAreSavedForTheirStockAndReload) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    DrawingPage page(session);
    ASSERT_TRUE(page.ShowKLine()) << session.Log();
    ASSERT_TRUE(page.OpenToolBar()) << session.Log();

    ASSERT_TRUE(page.Draw(30084, 300, 350, 600, 250)) << session.ProbeField("kline.drawings");
    ASSERT_TRUE(page.Draw(30095, 800, 300, 900, 400)) << session.ProbeField("kline.drawings");
    ASSERT_TRUE(page.Draw(30099, 700, 420, 720, 440)) << session.ProbeField("kline.drawings");
    const std::string codes = "30084,30095,30099";
    const std::string path = session.Path(kFile);
    const std::string saved = SettledBytes(session, path, kHeader + 3 * kEntry);
    ASSERT_FALSE(saved.empty()) << FileSize(path);
    session.Screenshot("drawings-600000");

    // 保存 (30108) once the page has drawn them: the same bytes again.
    page.ClickCommand(30108);
    EXPECT_EQ(SettledBytes(session, path, kHeader + 3 * kEntry), saved) << "a second save changed the file";

    // 重新读入 (30109): the same drawings from the file, which stays as it was.
    page.ClickCommand(30109);
    EXPECT_TRUE(session.WaitForField("kline.drawings", codes)) << session.ProbeField("kline.drawings");
    EXPECT_EQ(e2e::ReadBytes(path), saved);

    // Another stock shows none of them and keeps no file of its own; the
    // first one shows them again.
    ASSERT_TRUE(page.ShowKLine("600036"));
    EXPECT_TRUE(session.WaitForField("kline.drawings", ""));
    EXPECT_EQ(FileSize(session.Path("SaveDrawInfo/600036,10,1.dawline")), -1);
    ASSERT_TRUE(page.ShowKLine("600000"));
    EXPECT_TRUE(session.WaitForField("kline.drawings", codes)) << session.ProbeField("kline.drawings");
    EXPECT_EQ(e2e::ReadBytes(path), saved);
}

TEST(DrawingToolsScenario, DrawingsComeBackAfterARestart) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    DrawingPage page(session);
    ASSERT_TRUE(page.ShowKLine()) << session.Log();
    ASSERT_TRUE(page.OpenToolBar()) << session.Log();
    ASSERT_TRUE(page.Draw(30084, 300, 350, 600, 250)) << session.ProbeField("kline.drawings");
    const std::string path = session.Path(kFile);
    ASSERT_FALSE(SettledBytes(session, path, kHeader + kEntry).empty()) << FileSize(path);
    const std::string home = session.Home();
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    const std::string saved = e2e::ReadBytes(path);

    e2e::Session again;
    ASSERT_TRUE(again.Start(e2e::RestartOn(home))) << again.Error();
    DrawingPage reopened(again);
    ASSERT_TRUE(reopened.ShowKLine()) << again.Log();
    EXPECT_TRUE(again.WaitForField("kline.drawings", "30084")) << again.ProbeField("kline.drawings");
    again.Screenshot("drawings-600000-again");
    EXPECT_EQ(e2e::ReadBytes(again.Path(kFile)), saved);
    EXPECT_EQ(again.Stop(), 0) << again.Log();
}

// Parallel, golden-section, cycle and arc tools and a typed text: choosing a
// tool on the floating bar leaves the keyboard with the chart, and so does
// the text's edit box once Enter ends it.
TEST(DrawingToolsScenario, ToolBarClicksAndATypedTextLeaveTheKeyboardWithTheChart) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    DrawingPage page(session);
    ASSERT_TRUE(page.ShowKLine()) << session.Log();
    ASSERT_TRUE(page.OpenToolBar()) << session.Log();
    const std::string chart = session.ProbeField("focus");
    ASSERT_FALSE(chart.empty());

    ASSERT_TRUE(page.Draw(30086, 250, 330, 450, 260)) << session.ProbeField("kline.drawings");
    EXPECT_EQ(session.ProbeField("focus"), chart) << "a click on the tool bar took the keyboard";
    ASSERT_TRUE(page.Draw(30087, 520, 360, 600, 250)) << session.ProbeField("kline.drawings");
    ASSERT_TRUE(page.Draw(30093, 660, 430, 720, 430)) << session.ProbeField("kline.drawings");
    ASSERT_TRUE(page.Draw(30096, 820, 300, 920, 380)) << session.ProbeField("kline.drawings");
    ASSERT_TRUE(page.Draw(30098, 300, 440, 330, 460)) << session.ProbeField("kline.drawings");
    EXPECT_EQ(session.ProbeField("focus"), chart);

    // The first key typed opens an empty edit box and is its first
    // character; the text is kept when Enter ends the edit, and the keys are
    // the chart's again.
    const std::string typed = e2e::Utf8(u8"支撑");
    const std::string support = "\xD6\xA7\xB3\xC5";  // the same in the file's GBK
    session.Type(typed);
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("focus") != chart; })) << "no edit box opened";
    ASSERT_TRUE(session.WaitForField("focus.text", typed)) << session.ProbeField("focus.text");
    session.Key("Return");
    EXPECT_TRUE(session.WaitForField("focus", chart)) << session.ProbeField("focus");
    const std::string path = session.Path(kFile);
    const std::string saved = SettledBytes(session, path, kHeader + 5 * kEntry + 100 + 96 + 96 + 0 + 260);
    ASSERT_FALSE(saved.empty()) << FileSize(path);
    EXPECT_NE(saved.find(support), std::string::npos);
    session.Screenshot("drawings-more-600000");
}

// The regression band, the speed-resistance line and the upper/lower line:
// after a restart the page draws the same picture from the file, which the
// reload leaves as it was.
TEST(DrawingToolsScenario, FittedAndFanToolsComeBackPixelEqualAfterARestart) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    DrawingPage page(session);
    ASSERT_TRUE(page.ShowKLine()) << session.Log();
    ASSERT_TRUE(page.OpenToolBar()) << session.Log();
    ASSERT_TRUE(page.Draw(30091, 200, 330, 500, 280)) << session.ProbeField("kline.drawings");
    ASSERT_TRUE(page.Draw(30082, 620, 480, 860, 300)) << session.ProbeField("kline.drawings");
    ASSERT_TRUE(page.Draw(30083, 940, 520, 1120, 360)) << session.ProbeField("kline.drawings");
    const std::string codes = "30091,30082,30083";
    const std::string path = session.Path(kFile);
    const long size = kHeader + 3 * kEntry + 112 + 96 + 96;
    const std::string drawn = SettledBytes(session, path, size);
    ASSERT_FALSE(drawn.empty()) << FileSize(path);

    // 保存 (30108), then 重新读入 (30109), which leaves no drawing chosen, so
    // the picture has no handles.
    page.ClickCommand(30108);
    const std::string saved = SettledBytes(session, path, size);
    ASSERT_FALSE(saved.empty()) << FileSize(path);
    EXPECT_EQ(saved, drawn) << "a second save changed the file";
    page.ClickCommand(30109);
    EXPECT_TRUE(session.WaitForField("kline.drawings", codes)) << session.ProbeField("kline.drawings");
    ASSERT_TRUE(page.HideToolBar());
    const std::string view = session.ProbeField("kline.view");
    const ImageData before = session.Screenshot("drawings2-600000");
    const std::string home = session.Home();
    EXPECT_EQ(session.Stop(), 0) << session.Log();

    e2e::Session again;
    ASSERT_TRUE(again.Start(e2e::RestartOn(home))) << again.Error();
    DrawingPage reopened(again);
    ASSERT_TRUE(reopened.ShowKLine()) << again.Log();
    ASSERT_TRUE(again.WaitForField("kline.drawings", codes)) << again.ProbeField("kline.drawings");
    ASSERT_EQ(again.ProbeField("kline.view"), view);
    reopened.HideToolBar();
    int differing = 0;
    ImageData after;
    // Bounded: the first picture after the reload may still be on its way.
    for (int attempt = 0; attempt < 5; ++attempt) {
        after = again.Screenshot("drawings2-600000-again");
        if (SamePricePanel(before, after, differing)) break;
        again.WaitUntil([] { return false; }, e2e::milliseconds(400));
    }
    EXPECT_EQ(differing, 0) << "pixels of the price panel differ after the restart";
    EXPECT_EQ(e2e::ReadBytes(again.Path(kFile)), saved);
    EXPECT_EQ(again.Stop(), 0) << again.Log();
}

// 画线列表 (30103) lists the segment; its 属性... opens the object's sheet,
// where 藏青色 and width 4 chosen on 线条风格 are drawn and saved with the
// drawing (its pen: width 4, reserved 0, colour 0x00FFFF00); its 文字 box,
// disabled for a segment, looks disabled.
TEST(DrawingToolsScenario, TheListsPropertiesSheetChangesTheSegmentsColourAndWidth) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    DrawingPage page(session);
    ASSERT_TRUE(page.ShowKLine()) << session.Log();
    ASSERT_TRUE(page.OpenToolBar()) << session.Log();
    ASSERT_TRUE(page.Draw(30084, 500, 450, 800, 354)) << session.ProbeField("kline.drawings");
    const std::string path = session.Path(kFile);
    ASSERT_FALSE(SettledBytes(session, path, kHeader + kEntry).empty()) << FileSize(path);

    const std::string list = e2e::Utf8(u8"画线列表"), sheet = e2e::Utf8(u8"属性");
    for (int attempt = 0; attempt < 3 && !session.HasWindow(list); ++attempt) {
        page.ClickCommand(30103);
        session.WaitUntil([&] { return session.HasWindow(list); }, e2e::milliseconds(3000));
    }
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(list, x, y)) << session.Log();
    for (int attempt = 0; attempt < 3 && !session.HasWindow(sheet); ++attempt) {
        session.Click(x + 100, y + 18);  // the segment's row
        session.Click(x + 325, y + 22);  // 属性...
        session.WaitUntil([&] { return session.HasWindow(sheet); }, e2e::milliseconds(3000));
    }
    int sx = 0, sy = 0;
    ASSERT_TRUE(session.WindowAt(sheet, sx, sy)) << session.Log();
    session.Click(sx + 180, sy + 97);  // 颜色
    session.Click(sx + 120, sy + 52);  // 藏青色, third in the list
    session.Click(sx + 180, sy + 65);  // 宽度
    session.Click(sx + 120, sy + 100);  // 4
    // A segment takes no text: the page's 文字 box is disabled and shows the
    // sheet's face, not the white of a box that takes input.
    const ImageData shot = session.Screenshot("line-style-page");
    ASSERT_FALSE(shot.IsNull());
    EXPECT_EQ(shot.Pixel(sx + 221, sy + 159) & 0xFFFFFF, shot.Pixel(sx + 10, sy + 159) & 0xFFFFFF);
    EXPECT_NE(shot.Pixel(sx + 221, sy + 159) & 0xFFFFFF, 0xFFFFFFu);
    const std::string pen("\x04\0\0\0\0\0\0\0\0\xFF\xFF\0", 12);
    for (int attempt = 0; attempt < 3 && session.HasWindow(sheet); ++attempt) {
        session.Click(sx + 135, sy + 272);  // 确定
        session.WaitUntil([&] { return !session.HasWindow(sheet); }, e2e::milliseconds(3000));
    }
    ASSERT_FALSE(session.HasWindow(sheet)) << "确定 closes the sheet";
    EXPECT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(path).find(pen) != std::string::npos; }))
        << "the drawing keeps its new pen";
    session.Screenshot("segment-restyled");
    session.Key("Escape");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// A left click on the segment selects it and the tool bar's 属 opens its
// sheet; a right click on it shows the drawing's menu, whose first item
// 属性 opens the sheet too; a click beside the line selects nothing.
TEST(DrawingToolsScenario, AClickedSegmentOpensItsSheetFromTheToolBarAndItsMenu) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    DrawingPage page(session);
    ASSERT_TRUE(page.ShowKLine()) << session.Log();
    ASSERT_TRUE(page.OpenToolBar()) << session.Log();
    ASSERT_TRUE(page.Draw(30084, 500, 450, 800, 354)) << session.ProbeField("kline.drawings");
    const std::string sheet = e2e::Utf8(u8"属性");
    const auto closeSheet = [&] {
        for (int attempt = 0; attempt < 3 && session.HasWindow(sheet); ++attempt) {
            session.Key("Escape");
            session.WaitUntil([&] { return !session.HasWindow(sheet); }, e2e::milliseconds(3000));
        }
        return !session.HasWindow(sheet);
    };

    session.Click(300, 500);  // the price panel below the bars: nothing selected
    ASSERT_TRUE(session.WaitForField("kline.drawing", "-1")) << session.ProbeField("kline.drawing");
    session.Click(650, 402);  // the segment's middle
    ASSERT_TRUE(session.WaitForField("kline.drawing", "0")) << session.ProbeField("kline.drawing");
    for (int attempt = 0; attempt < 3 && !session.HasWindow(sheet); ++attempt) {
        page.ClickCommand(30105);
        session.WaitUntil([&] { return session.HasWindow(sheet); }, e2e::milliseconds(3000));
    }
    EXPECT_TRUE(session.HasWindow(sheet)) << "属 opens the selected segment's sheet";
    session.Screenshot("segment-sheet-from-tool-bar");
    ASSERT_TRUE(closeSheet());

    session.Click(300, 500);
    ASSERT_TRUE(session.WaitForField("kline.drawing", "-1"));
    const size_t before = session.Windows().size();
    for (int attempt = 0; attempt < 3 && !session.HasWindow(sheet); ++attempt) {
        session.Click(650, 402, 3);
        session.WaitUntil([&] { return session.Windows().size() > before; }, e2e::milliseconds(3000));
        EXPECT_EQ(session.ProbeField("kline.drawing"), "0") << "the right button selects the segment";
        if (attempt == 0) session.Screenshot("segment-menu");
        session.Click(650 + 30, 402 + 10);  // 属性, the menu's first item
        session.WaitUntil([&] { return session.HasWindow(sheet); }, e2e::milliseconds(3000));
    }
    EXPECT_TRUE(session.HasWindow(sheet)) << "the drawing's menu offers its 属性";
    ASSERT_TRUE(closeSheet());

    // Inside the segment's box, well off the line: the chart's own menu.
    session.Click(520, 370, 3);
    EXPECT_TRUE(session.WaitForField("kline.drawing", "-1")) << session.ProbeField("kline.drawing");
    session.Key("Escape");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
