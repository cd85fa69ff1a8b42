// Settings through the real window: a colour chosen in the status bar's
// settings sheet is applied at once and read again by the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/support/TestSupport.h"


namespace {

// The scroll text of the status bar on the 1600 x 1000 display, the sheet's
// controls and the colour dialog's dark blue swatch and OK button.
constexpr int kTickerY = 989;
constexpr int kTickerLeft = 380, kTickerRight = 1150;

// True when the ticker's row shows the dark blue background somewhere.
bool TickerIsDarkBlue(e2e::Session& session, const std::string& shot) {
    const ImageData image = session.Screenshot(shot);
    if (image.IsNull()) return false;
    for (int x = kTickerLeft; x < kTickerRight; x += 3) {
        const COLORREF c = image.ColorAt(x, kTickerY);
        if (GetRValue(c) < 40 && GetGValue(c) < 40 && GetBValue(c) > 100) return true;
    }
    return false;
}

TEST(SettingsScenario, TheTickerColourChosenInItsSheetSurvivesARestart) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session first;
    ASSERT_TRUE(first.Start()) << first.Error();
    ASSERT_TRUE(first.WaitForField("board.top", "600000"));
    EXPECT_FALSE(TickerIsDarkBlue(first, "ticker-before"));

    first.Click(800, kTickerY, 3);
    first.Click(852, 955);  // 高级设置
    const std::string sheet = e2e::Utf8(u8"设置"), colours = e2e::Utf8(u8"选择颜色");
    ASSERT_TRUE(first.WaitUntil([&] { return first.HasWindow(sheet); })) << "the settings sheet opens";
    first.Click(940, 384);  // 滚动背景颜色
    ASSERT_TRUE(first.WaitUntil([&] { return first.HasWindow(colours); })) << "the colour dialog opens";
    first.Click(535, 328);  // dark blue
    first.Click(930, 638);  // the colour dialog's 确定
    ASSERT_TRUE(first.WaitUntil([&] { return !first.HasWindow(colours); }));
    first.Click(857, 668);  // the sheet's 确定
    ASSERT_TRUE(first.WaitUntil([&] { return !first.HasWindow(sheet); })) << "确定 closes the sheet";
    EXPECT_TRUE(first.WaitUntil([&] { return TickerIsDarkBlue(first, "ticker-applied"); })) << "applied at once";
    EXPECT_EQ(first.Stop(), 0) << first.Log();

    // The next start reads the colour the sheet wrote.
    const e2e::SessionOptions options = e2e::RestartOn(first.Home());
    e2e::Session second;
    ASSERT_TRUE(second.Start(options)) << second.Error();
    ASSERT_TRUE(second.WaitForField("board.top", "600000"));
    EXPECT_TRUE(second.WaitUntil([&] { return TickerIsDarkBlue(second, "ticker-restarted"); }));
    EXPECT_EQ(second.Stop(), 0) << second.Log();
}

// The quote board's rows between the name and price columns: how many of
// its pixels are pure red (the background chosen below).
int RedBoardPixels(e2e::Session& session, const std::string& shot) {
    const ImageData image = session.Screenshot(shot);
    if (image.IsNull()) return 0;
    int red = 0;
    for (int y = 300; y < 900; y += 7)
        for (int x = 200; x < 1500; x += 11) {
            const COLORREF c = image.ColorAt(x, y);
            red += GetRValue(c) > 240 && GetGValue(c) < 15 && GetBValue(c) < 15;
        }
    return red;
}

// 工具 → 系统设置 opens on 风格设置; the palette of the row 背景 (the first)
// picks pure red; 确定 writes the current scheme, which the next start applies.
TEST(SettingsScenario, TheBackgroundChosenInSystemSettingsIsShownAtOnceAndAfterARestart) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session first;
    ASSERT_TRUE(first.Start()) << first.Error();
    ASSERT_TRUE(first.WaitForField("board.top", "600000"));
    EXPECT_LT(RedBoardPixels(first, "board-before"), 100);

    const std::string sheet = e2e::Utf8(u8"系统设置");
    for (int tries = 0; tries < 3 && !first.HasWindow(sheet); ++tries) {
        first.Click(433, 10);  // 工具
        first.Click(467, 99);  // 系统设置(S)...
        first.WaitUntil([&] { return first.HasWindow(sheet); }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(first.HasWindow(sheet)) << "the settings sheet opens";
    first.Screenshot("settings-130");
    // The sample of the row 背景 opens the palette; its pure red cell.
    auto paletteShown = [&] {
        const ImageData image = first.Screenshot("palette");
        if (image.IsNull()) return false;
        const COLORREF c = image.ColorAt(625, 472);
        return GetRValue(c) > 240 && GetGValue(c) < 15 && GetBValue(c) < 15;
    };
    for (int tries = 0; tries < 3 && !paletteShown(); ++tries) {
        first.Click(598, 386);
        first.WaitUntil(paletteShown, std::chrono::milliseconds(2000));
    }
    ASSERT_TRUE(paletteShown()) << "the row's palette opens";
    first.Click(625, 472);
    first.Click(909, 676);  // the sheet's 确定
    ASSERT_TRUE(first.WaitUntil([&] { return !first.HasWindow(sheet); })) << "确定 closes the sheet";
    EXPECT_TRUE(first.WaitUntil([&] { return RedBoardPixels(first, "board-applied") > 1000; })) << "shown at once";
    EXPECT_EQ(first.Stop(), 0) << first.Log();

    e2e::Session second;
    ASSERT_TRUE(second.Start(e2e::RestartOn(first.Home()))) << second.Error();
    ASSERT_TRUE(second.WaitForField("board.top", "600000"));
    EXPECT_TRUE(second.WaitUntil([&] { return RedBoardPixels(second, "board-restarted") > 1000; }));
    EXPECT_EQ(second.Stop(), 0) << second.Log();
}

// 基本参数设置: Shift+F11 pressed in the quick-hide box is written into the
// current scheme by 确定 ("8;4048;2;65658").
TEST(SettingsScenario, AHotKeyPressedOnTheParametersPageIsSaved) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string sheet = e2e::Utf8(u8"系统设置");
    for (int tries = 0; tries < 3 && !session.HasWindow(sheet); ++tries) {
        session.Click(433, 10);  // 工具
        session.Click(467, 99);  // 系统设置(S)...
        session.WaitUntil([&] { return session.HasWindow(sheet); }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(session.HasWindow(sheet)) << "the settings sheet opens";
    session.Click(743, 323);  // the tab 基本参数设置
    session.Click(730, 493);  // the box 激活热键
    session.Key("shift+F11");
    session.Screenshot("settings-294");
    session.Click(909, 676);  // 确定
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(sheet); })) << "确定 closes the sheet";
    std::string scheme;
    EXPECT_TRUE(session.WaitUntil([&] {
        scheme = testsupport::ReadFileBytes(session.Home() + "/Setting/ColorTempl.cfg");
        return scheme.find("=8;4048;2;65658") != std::string::npos;
    })) << scheme;
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 工具 → 外部程序设置 opens the sheet on 外部程序; a program added there
// (/usr/bin/touch with a file of the scratch folder as its parameter) is
// saved by 确定 and started from 工具 → 外部程序.
TEST(SettingsScenario, AProgramAddedOnTheExternalProgramsPageStartsFromTheToolsMenu) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string sheet = e2e::Utf8(u8"系统设置");
    for (int tries = 0; tries < 3 && !session.HasWindow(sheet); ++tries) {
        session.Click(433, 10);   // 工具
        session.Click(478, 209);  // 外部程序设置(E)...
        session.WaitUntil([&] { return session.HasWindow(sheet); }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(session.HasWindow(sheet)) << "the settings sheet opens";
    const std::string marker = session.Home() + "/ran.txt";
    session.Click(980, 377);  // 添加(A)
    const struct {
        int y;
        std::string text;
    } fields[] = {{509, "Touch"}, {537, "/usr/bin/touch"}, {593, marker}};  // 标题, 命令行, 参数
    for (const auto& field : fields) {
        session.Click(783, field.y);
        session.Key("ctrl+a");
        session.Type(field.text);
    }
    session.Screenshot("settings-10020");
    session.Click(909, 676);  // 确定
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(sheet); })) << "确定 closes the sheet";
    std::string profile;
    ASSERT_TRUE(session.WaitUntil([&] {
        profile = testsupport::ReadFileBytes(session.Home() + "/Setting/CorvelStar.ini");
        return profile.find("Touch=Touch;\\usr\\bin\\touch;" + marker) != std::string::npos;
    })) << profile;

    for (int tries = 0; tries < 3 && !std::filesystem::exists(marker); ++tries) {
        session.Click(433, 10);   // 工具
        session.Click(455, 232);  // 外部程序
        session.Click(668, 232);  // Touch
        session.WaitUntil([&] { return std::filesystem::exists(marker); }, std::chrono::milliseconds(3000));
    }
    session.Screenshot("external-program-started");
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the program ran";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
