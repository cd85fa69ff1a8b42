// The star field's 参数设置... in the real window: the axis fields dialog
// opens from the page's menu, shows each axis's fields, and OK writes the
// fields added to the Y axis.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kAnalysisMenuX = 176, kMenuBarY = 10, kStarFieldX = 197, kStarFieldY = 99;
// The page's menu opened at (800, 500) and its 参数设置... item.
constexpr int kMenuX = 800, kMenuY = 500, kSettingsX = 858, kSettingsY = 696;
// From the dialog's top-left corner: the Y-axis radio button, the first
// available field and 确认.
constexpr int kYAxisX = 156, kYAxisY = 20, kFirstFieldX = 31, kFirstFieldY = 114, kOkX = 585, kOkY = 250;

TEST(StarFieldAxesScenario, TheSettingsItemOpensTheAxesAndOkWritesTheYAxis) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    session.Type("600000");
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("page.id", "96")) << session.ProbeField("page.id");
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kStarFieldX, kStarFieldY);
        opened = session.WaitForField("page.id", "114", std::chrono::milliseconds(5000));
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.ProbeField("page.id");

    const std::string title = e2e::Utf8(u8"选项");
    for (int attempt = 0; attempt < 3 && !session.HasWindow(title); ++attempt) {
        session.Click(kMenuX, kMenuY, 3);
        session.Click(kSettingsX, kSettingsY);
        session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(3000));
    }
    e2e::Window dialog;
    ASSERT_TRUE(session.FindWindow(title, dialog)) << "参数设置... opens the axes dialog";
    session.Click(dialog.x + kYAxisX, dialog.y + kYAxisY);
    session.DoubleClick(dialog.x + kFirstFieldX, dialog.y + kFirstFieldY);
    session.Screenshot("star-field-axes");
    session.Click(dialog.x + kOkX, dialog.y + kOkY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << "确认 closes the dialog";
    const std::string profile = e2e::ReadBytes(session.Path("Setting/CorvelStar.ini"));
    const size_t section = profile.find("[星空图Y]");
    ASSERT_NE(section, std::string::npos);
    EXPECT_NE(profile.find("29211=", section), std::string::npos) << "the Y axis is written";
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
