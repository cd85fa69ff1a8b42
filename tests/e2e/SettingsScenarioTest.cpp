// Settings through the real window: a colour chosen in the status bar's
// settings sheet is applied at once and read again by the next start.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/support/TestSupport.h"


namespace {

// The scroll text of the status bar on the 1600 x 1000 display, the sheet's
// controls and the colour dialog's dark blue swatch and OK button.
constexpr int kTickerY = 989;
constexpr int kTickerLeft = 380, kTickerRight = 1150;

// Places in 系统设置 from its window's top-left corner: the sheet is as wide
// as its nine tabs and centred, its pages at its left, its buttons at its right.
struct SheetPoint {
    int dx, dy;
};
constexpr SheetPoint kOk{661, 378};
constexpr SheetPoint kBackgroundSample{59, 88}, kPureRed{86, 174};
constexpr SheetPoint kBasicTab{204, 25}, kQuickHideBox{191, 195};
constexpr SheetPoint kAddProgram{441, 79};
constexpr int kProgramFieldX = 244;
constexpr SheetPoint kKeyboardTab{751, 25};
// 工具 → 字体设置; on the font page the first row's 字体设置 button; in the
// font dialog the size box and 确定.
constexpr int kFontSettingsY = 121, kFontSizeX = 452, kFontSizeY = 36, kFontOkX = 362, kFontOkY = 336;
constexpr SheetPoint kFirstFontButton{64, 88};
// 指标组合设置: its tab, 保存 and 另存为.
constexpr SheetPoint kCombinationTab{659, 25}, kCombinationSave{327, 60}, kCombinationSaveAs{461, 60};
// The sample of the row 分时图，网格横线 (item 19); in its palette the line
// style button; in 设置线条风格 the style and width pickers, the dash and
// width-3 rows of their lists and 确定.
constexpr SheetPoint kGridLineSample{60, 284};
constexpr int kLineStyleButtonX = 78, kLineStyleButtonY = 188;
constexpr int kStylePickerX = 127, kStylePickerY = 25, kDashRowX = 107, kDashRowY = 44;
constexpr int kWidthPickerY = 62, kWidth3RowY = 83, kStyleOkX = 242, kStyleOkY = 27;

// A point of the open sheet on the screen.
bool AtSheet(e2e::Session& session, SheetPoint point, int& x, int& y) {
    if (!session.WindowAt(e2e::Utf8(u8"系统设置"), x, y)) return false;
    x += point.dx;
    y += point.dy;
    return true;
}
void ClickSheet(e2e::Session& session, SheetPoint point) {
    int x = 0, y = 0;
    if (AtSheet(session, point, x, y)) session.Click(x, y);
}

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
    int redX = 0, redY = 0;
    ASSERT_TRUE(AtSheet(first, kPureRed, redX, redY));
    auto paletteShown = [&] {
        const ImageData image = first.Screenshot("palette");
        if (image.IsNull()) return false;
        const COLORREF c = image.ColorAt(redX, redY);
        return GetRValue(c) > 240 && GetGValue(c) < 15 && GetBValue(c) < 15;
    };
    for (int tries = 0; tries < 3 && !paletteShown(); ++tries) {
        ClickSheet(first, kBackgroundSample);
        first.WaitUntil(paletteShown, std::chrono::milliseconds(2000));
    }
    ASSERT_TRUE(paletteShown()) << "the row's palette opens";
    first.Click(redX, redY);
    ClickSheet(first, kOk);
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
    ClickSheet(session, kBasicTab);
    ClickSheet(session, kQuickHideBox);
    session.Key("shift+F11");
    session.Screenshot("settings-294");
    ClickSheet(session, kOk);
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
// saved by 确定 and started from 工具 → 外部程序 after a yes to the question
// that names it (it is on no list of code the program trusts).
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
    ClickSheet(session, kAddProgram);
    const struct {
        int y;
        std::string text;
    } fields[] = {{509, "Touch"}, {537, "/usr/bin/touch"}, {593, marker}};  // 标题, 命令行, 参数
    int sheetX = 0, sheetY = 0;
    ASSERT_TRUE(session.WindowAt(sheet, sheetX, sheetY));
    for (const auto& field : fields) {
        session.Click(sheetX + kProgramFieldX, field.y);
        session.Key("ctrl+a");
        session.Type(field.text);
    }
    session.Screenshot("settings-10020");
    ClickSheet(session, kOk);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(sheet); })) << "确定 closes the sheet";
    std::string profile;
    ASSERT_TRUE(session.WaitUntil([&] {
        profile = testsupport::ReadFileBytes(session.Home() + "/Setting/CorvelStar.ini");
        return profile.find("Touch=Touch;\\usr\\bin\\touch;" + marker) != std::string::npos;
    })) << profile;

    const std::string question = e2e::Utf8(u8"安全确认");
    bool asked = false;
    for (int tries = 0; tries < 3 && !std::filesystem::exists(marker); ++tries) {
        session.Click(433, 10);   // 工具
        session.Click(455, 232);  // 外部程序
        session.Click(668, 232);  // Touch
        // A program of the trader's own entry that is not on the trader's
        // list of code is started only after a yes to the question naming it.
        if (session.WaitUntil([&] { return session.HasWindow(question); }, std::chrono::milliseconds(3000))) {
            session.Screenshot("external-program-question");
            session.Key("y");
            asked = true;
        }
        session.WaitUntil([&] { return std::filesystem::exists(marker); }, std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(asked) << "the program not on the list is started only after the question";
    session.Screenshot("external-program-started");
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the program ran";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 自定义键盘 (the sheet's last tab): Ctrl+F9 pressed for 成交明细 and the
// sheet's 确定, which asks for the new table's name, make a table of the
// Keyboard folder; Ctrl+F9 on 600000's chart then shows its tick details,
// also after a restart.
TEST(SettingsScenario, AKeyDefinedOnTheKeyboardPageOpensItsPage) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session first;
    ASSERT_TRUE(first.Start()) << first.Error();
    ASSERT_TRUE(first.WaitForField("board.top", "600000"));
    const std::string sheet = e2e::Utf8(u8"系统设置");
    for (int tries = 0; tries < 3 && !first.HasWindow(sheet); ++tries) {
        first.Click(433, 10);  // 工具
        first.Click(467, 99);  // 系统设置(S)...
        first.WaitUntil([&] { return first.HasWindow(sheet); }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(first.HasWindow(sheet)) << "the settings sheet opens";
    first.Screenshot("settings-sheet");
    ClickSheet(first, kKeyboardTab);
    const std::string unbound = e2e::Utf8(u8"成交明细=,分价表=,");
    ASSERT_TRUE(first.WaitUntil([&] { return first.ProbeField("keyboard.page").rfind(unbound, 0) == 0; }))
        << first.ProbeField("keyboard.page");
    const std::string page = first.ProbeField("keyboard.page");
    int rowX = 0, rowY = 0;
    ASSERT_EQ(std::sscanf(page.c_str() + page.find('|') + 1, "%d,%d", &rowX, &rowY), 2) << page;
    const std::string keyDialog = e2e::Utf8(u8"定义键盘");
    for (int tries = 0; tries < 3 && !first.HasWindow(keyDialog); ++tries) {
        first.DoubleClick(rowX, rowY);
        first.WaitUntil([&] { return first.HasWindow(keyDialog); }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(first.HasWindow(keyDialog)) << first.Log();
    first.Key("ctrl+F9");
    first.Screenshot("settings-keyset");
    first.Key("Return");
    const std::string bound = e2e::Utf8(u8"成交明细=Ctrl+F9,");
    ASSERT_TRUE(first.WaitUntil([&] { return first.ProbeField("keyboard.page").rfind(bound, 0) == 0; }))
        << first.ProbeField("keyboard.page");
    first.Screenshot("settings-30851");
    ClickSheet(first, kOk);
    const std::string prompt = e2e::Utf8(u8"请输入名称...");
    ASSERT_TRUE(first.WaitUntil([&] { return first.HasWindow(prompt); })) << "确定 asks for the table's name";
    first.Type("mykeys");
    first.Key("Return");
    ASSERT_TRUE(first.WaitUntil([&] { return !first.HasWindow(sheet); })) << "the sheet closes";
    EXPECT_TRUE(std::filesystem::exists(first.Home() + "/Keyboard/mykeys"));

    auto tickDetailsOnCtrlF9 = [](e2e::Session& session) {
        if (!session.ShowStock("600000")) return false;
        session.Key("ctrl+F9");
        return session.WaitUntil([&] {
            return session.ProbeField("page.class") == "CViewDetail" && session.ProbeField("page.stock") == "600000";
        });
    };
    EXPECT_TRUE(tickDetailsOnCtrlF9(first)) << first.ProbeField("page.class");
    first.Screenshot("ctrl-f9-tick-details");
    EXPECT_EQ(first.Stop(), 0) << first.Log();

    e2e::Session second;
    ASSERT_TRUE(second.Start(e2e::RestartOn(first.Home()))) << second.Error();
    ASSERT_TRUE(second.WaitForField("board.top", "600000"));
    EXPECT_TRUE(tickDetailsOnCtrlF9(second)) << second.ProbeField("page.class");
    EXPECT_EQ(second.Stop(), 0) << second.Log();
}

// A line row's palette offers 设置线条风格...: the dash style and width 3
// chosen there are written with the row's colour by the sheet's 确定.
TEST(SettingsScenario, ALineRowsStyleAndWidthSetInItsDialogAreSaved) {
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
    const std::string palette = e2e::Utf8(u8"颜色"), dialog = e2e::Utf8(u8"设置线条风格");
    for (int tries = 0; tries < 3 && !session.HasWindow(dialog); ++tries) {
        if (!session.HasWindow(palette)) ClickSheet(session, kGridLineSample);
        session.WaitUntil([&] { return session.HasWindow(palette); }, std::chrono::milliseconds(2000));
        int x = 0, y = 0;
        if (session.WindowAt(palette, x, y)) session.Click(x + kLineStyleButtonX, y + kLineStyleButtonY);
        session.WaitUntil([&] { return session.HasWindow(dialog); }, std::chrono::milliseconds(2000));
    }
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(dialog, x, y)) << "the palette's button opens the dialog";
    session.Click(x + kStylePickerX, y + kStylePickerY);
    session.Click(x + kDashRowX, y + kDashRowY);
    session.Click(x + kStylePickerX, y + kWidthPickerY);
    session.Click(x + kDashRowX, y + kWidth3RowY);
    session.Screenshot("line-style-dialog");
    session.Click(x + kStyleOkX, y + kStyleOkY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(dialog); })) << "确定 closes it";
    // A click outside the palette closes it; 确定 again when it took the first.
    for (int tries = 0; tries < 3 && session.HasWindow(sheet); ++tries) {
        ClickSheet(session, kOk);
        session.WaitUntil([&] { return !session.HasWindow(sheet); }, std::chrono::milliseconds(3000));
    }
    ASSERT_FALSE(session.HasWindow(sheet)) << "确定 closes the sheet";
    std::string scheme;
    EXPECT_TRUE(session.WaitUntil([&] {
        scheme = testsupport::ReadFileBytes(session.Home() + "/Setting/ColorTempl.cfg");
        return scheme.find("=1;19;1;3;") != std::string::npos;
    })) << scheme.substr(0, 600);
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// Opens 工具 and the item at itemY until the settings sheet shows.
bool OpenSheet(e2e::Session& session, int itemY) {
    const std::string sheet = e2e::Utf8(u8"系统设置");
    for (int tries = 0; tries < 3 && !session.HasWindow(sheet); ++tries) {
        session.Click(433, 10);  // 工具
        session.Click(467, itemY);
        session.WaitUntil([&] { return session.HasWindow(sheet); }, std::chrono::milliseconds(3000));
    }
    return session.HasWindow(sheet);
}

// 工具 → 字体设置 opens the sheet on its font page: the first row's 字体设置
// button opens the font dialog, a size of 16 points chosen there is written
// into the current font scheme by the sheet's 确定.
TEST(SettingsScenario, AFontChosenOnTheFontPageIsWrittenIntoTheFontScheme) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(OpenSheet(session, kFontSettingsY)) << "the settings sheet opens";
    const std::string fonts = e2e::Utf8(u8"选择字体");
    for (int tries = 0; tries < 3 && !session.HasWindow(fonts); ++tries) {
        ClickSheet(session, kFirstFontButton);
        session.WaitUntil([&] { return session.HasWindow(fonts); }, std::chrono::milliseconds(3000));
    }
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(fonts, x, y)) << "the row's button opens the font dialog";
    session.Click(x + kFontSizeX, y + kFontSizeY);
    session.Key("ctrl+a");
    session.Type("16");
    session.Key("Tab");
    session.Screenshot("font-dialog");
    session.Click(x + kFontOkX, y + kFontOkY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(fonts); })) << "确定 closes it";
    session.Screenshot("settings-30853");
    const std::string sheet = e2e::Utf8(u8"系统设置");
    for (int tries = 0; tries < 3 && session.HasWindow(sheet); ++tries) {
        ClickSheet(session, kOk);
        session.WaitUntil([&] { return !session.HasWindow(sheet); }, std::chrono::milliseconds(3000));
    }
    ASSERT_FALSE(session.HasWindow(sheet)) << "确定 closes the sheet";
    // 16 points are 21 pixels; the other rows keep their lines.
    const std::string scheme = testsupport::ReadFileBytes(session.Home() + "/Setting/FontTempl.cfg");
    const size_t row = scheme.find("指数条-2001=2;2001;-21;");
    ASSERT_NE(row, std::string::npos) << scheme.substr(0, 400);
    // The face this machine lacks is kept, not replaced by its substitute.
    const std::string line = scheme.substr(row, scheme.find('\n', row) - row);
    EXPECT_NE(line.find(";宋体"), std::string::npos) << line;
    EXPECT_NE(scheme.find("固定文本-2003=2;2003;-16;"), std::string::npos) << scheme.substr(0, 400);
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// With the pocket bar open (工具 → 收藏栏), a combination saved as "AB" on
// 指标组合设置 and saved again with 保存 is one entry of the favourites, and
// the bar keeps its folders.
TEST(SettingsScenario, ACombinationSavedTwiceIsOneFavourite) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    for (int tries = 0; tries < 3 && session.ProbeField("pocket.bar").empty(); ++tries) {
        session.Click(433, 10);   // 工具
        session.Click(449, 523);  // 收藏栏
        session.WaitUntil([&] { return !session.ProbeField("pocket.bar").empty(); }, std::chrono::milliseconds(3000));
    }
    const std::string bar = session.ProbeField("pocket.bar");
    ASSERT_FALSE(bar.empty()) << "the pocket bar opens";
    ASSERT_TRUE(OpenSheet(session, 99)) << "the settings sheet opens";
    ClickSheet(session, kCombinationTab);
    const std::string saveAs = e2e::Utf8(u8"指标组合另存为...");
    for (int tries = 0; tries < 3 && !session.HasWindow(saveAs); ++tries) {
        ClickSheet(session, kCombinationSaveAs);
        session.WaitUntil([&] { return session.HasWindow(saveAs); }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(session.HasWindow(saveAs)) << "另存为 asks for the name";
    session.Type("AB");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(saveAs); }));
    const std::string profile = session.Home() + "/Setting/CorvelStar.ini";
    ASSERT_TRUE(session.WaitUntil([&] { return testsupport::ReadFileBytes(profile).find("\nAB=") != std::string::npos; }));
    ClickSheet(session, kCombinationSave);  // 保存, enabled for "AB"
    session.Screenshot("settings-10091");
    const std::string sheet = e2e::Utf8(u8"系统设置");
    for (int tries = 0; tries < 3 && session.HasWindow(sheet); ++tries) {
        ClickSheet(session, kOk);
        session.WaitUntil([&] { return !session.HasWindow(sheet); }, std::chrono::milliseconds(3000));
    }
    ASSERT_FALSE(session.HasWindow(sheet)) << "确定 closes the sheet";
    const std::string twice = testsupport::ReadFileBytes(profile);
    const size_t at = twice.find("\nAB=");
    ASSERT_NE(at, std::string::npos) << twice;
    EXPECT_EQ(twice.find("\nAB=", at + 1), std::string::npos) << "one entry";
    EXPECT_EQ(twice.substr(at, twice.find_first_of("\r\n", at + 1) - at), "\nAB=VOL;MACD");
    EXPECT_EQ(session.ProbeField("pocket.bar").substr(0, bar.find('|', bar.find('|') + 1)),
              bar.substr(0, bar.find('|', bar.find('|') + 1)))
        << "the bar keeps its folders";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
