// The formula windows through the real window: 公式 → 公式管理 with the
// library's tree and its editor, and Ctrl+I on a K-line page choosing an
// indicator that the page then shows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/E2ESession.h"

namespace {

// Places on the 1600 x 1000 display: menu bar, items, and points inside the
// formula windows relative to their top-left corner.
constexpr int kFormulaMenuX = 242, kAnalysisMenuX = 176, kMenuBarY = 10;
constexpr int kManagerItemX = 250, kManagerItemY = 32, kColourBarsItemY = 165;
constexpr int kFirstItemX = 197, kTechAnalysisY = 31;
constexpr int kEditButtonX = 641, kEditButtonY = 58;

class FormulaScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
    e2e::Session session;
};

TEST_F(FormulaScenario, TheFormulaMenuOpensTheManagerAndItsEditor) {
    ASSERT_TRUE(session.Start()) << session.Error();
    const std::string manager = e2e::Utf8(u8"公式管理");
    session.Click(kFormulaMenuX, kMenuBarY);
    session.Click(kManagerItemX, kManagerItemY);
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(manager); })) << session.Log();
    session.Screenshot("formula-manager");
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(manager, x, y));
    // 修改 on the first indicator (MA) opens its editor.
    session.Click(x + kEditButtonX, y + kEditButtonY);
    const std::string editor = e2e::Utf8(u8"公式编辑器 - MA");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(editor); })) << session.Log();
    session.Screenshot("formula-editor");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(editor); }));
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(manager); }));
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(FormulaScenario, CtrlIOnTheKLinePageChoosesAnIndicatorThePageShows) {
    ASSERT_TRUE(session.Start()) << session.Error();
    session.Click(kAnalysisMenuX, kMenuBarY);
    session.Click(kFirstItemX, kTechAnalysisY);
    ASSERT_TRUE(session.WaitForField("page.id", "105")) << session.ProbeField("page.id");
    ASSERT_EQ(session.ProbeField("kline.panels").find("KDJ"), std::string::npos);
    session.Key("ctrl+i");
    const std::string chooser = e2e::Utf8(u8"请选择技术指标");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(chooser); })) << session.Log();
    session.Type("KDJ");
    session.Screenshot("chooser-kdj");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(chooser); }));
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("kline.panels").find("KDJ") != std::string::npos; }))
        << session.ProbeField("kline.panels");
    session.Screenshot("kline-kdj");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The pixels of the price figure (below the title, above the volume) in
// the colour the demo library's 红绿灯 fills rising bars with.
int ColourBarPixels(const ImageData& shot) {
    constexpr COLORREF kRisingFill = RGB(255, 255, 179);
    int count = 0;
    for (int y = 80; y < 600 && y < shot.height; ++y)
        for (int x = 80; x < 1580 && x < shot.width; ++x)
            if (shot.ColorAt(x, y) == kRisingFill) ++count;
    return count;
}

// 公式 → 五彩K线指示 on the K-line page: the chooser offers the colour K-line
// formulas, and the one chosen colours the page's bars.
TEST_F(FormulaScenario, AColourKLineFormulaChosenColoursTheBars) {
    ASSERT_TRUE(session.Start()) << session.Error();
    session.Click(kAnalysisMenuX, kMenuBarY);
    session.Click(kFirstItemX, kTechAnalysisY);
    ASSERT_TRUE(session.WaitForField("page.id", "105")) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("kline.bars").c_str()) > 2; }));
    EXPECT_EQ(0, ColourBarPixels(session.Screenshot("kline-plain")));
    const std::string chooser = e2e::Utf8(u8"五彩K线指示");
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(kFormulaMenuX, kMenuBarY);
        session.Click(kManagerItemX, kColourBarsItemY);
        opened = session.WaitUntil([&] { return session.HasWindow(chooser); }, e2e::milliseconds(4000));
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.Log();
    session.Screenshot("colour-bars-chooser");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(chooser); }));
    int coloured = 0;
    session.WaitUntil([&] { return (coloured = ColourBarPixels(session.Screenshot("kline-colour-bars"))) > 200; });
    EXPECT_GT(coloured, 200);
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// A changed parameter reaches the figure that draws the formula: 修改 on
// MACD with SHORT 10 makes the K-line page's MACD read (10,26,9). Under load
// a click can reach a window before it is ready, so each step checks what it
// did (the editor's title, the focused box's text) and tries again.
TEST_F(FormulaScenario, AParameterChangedInTheEditorReachesTheFigure) {
    constexpr int kMacdRowX = 230, kMacdRowY = 76;
    constexpr int kShortDefaultX = 319, kShortDefaultY = 103, kOkX = 629, kOkY = 591;
    constexpr int kTries = 4;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.Click(kAnalysisMenuX, kMenuBarY);
    session.Click(kFirstItemX, kTechAnalysisY);
    ASSERT_TRUE(session.WaitForField("page.id", "105")) << session.ProbeField("page.id");
    ASSERT_NE(session.ProbeField("kline.params").find("MACD(12,26,9)"), std::string::npos)
        << session.ProbeField("kline.params");
    session.Key("ctrl+f");
    const std::string manager = e2e::Utf8(u8"公式管理");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(manager); })) << session.Log();
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(manager, x, y));
    // The editor's title names the formula it opened with.
    const std::string editorPrefix = e2e::Utf8(u8"公式编辑器");
    const std::string macdEditor = e2e::Utf8(u8"公式编辑器 - MACD");
    auto openEditor = [&] {
        std::string editor;
        session.WaitUntil([&] {
            for (const e2e::Window& window : session.Windows())
                if (window.title.rfind(editorPrefix, 0) == 0) editor = window.title;
            return !editor.empty();
        });
        return editor;
    };
    bool opened = false;
    std::string seen;  // the editors that opened instead, for the failure message
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        session.Click(x + kMacdRowX, y + kMacdRowY + attempt % 2);
        session.Click(x + kEditButtonX, y + kEditButtonY + attempt % 2);
        const std::string editor = openEditor();
        opened = editor == macdEditor;
        if (!opened) seen += "[" + editor + "]";
        if (!opened && !editor.empty()) {
            session.Key("Escape");
            session.WaitUntil([&] { return !session.HasWindow(editor); });
        }
    }
    ASSERT_TRUE(opened) << x << "," << y << " " << seen << "\n" << session.Log();
    session.Screenshot("macd-editor");
    ASSERT_TRUE(session.WindowAt(macdEditor, x, y));
    bool typed = false;
    for (int attempt = 0; attempt < kTries && !typed; ++attempt) {
        session.Click(x + kShortDefaultX + attempt % 2, y + kShortDefaultY);
        session.Key("ctrl+a");
        session.Type("10");
        typed = session.WaitForField("focus.text", "10", std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(typed) << session.ProbeField("focus.text");
    session.Click(x + kOkX, y + kOkY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(macdEditor); })) << session.Log();
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(manager); }));
    EXPECT_TRUE(session.WaitUntil(
        [&] { return session.ProbeField("kline.params").find("MACD(10,26,9)") != std::string::npos; }))
        << session.ProbeField("kline.params");
    session.Screenshot("kline-macd-10");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
