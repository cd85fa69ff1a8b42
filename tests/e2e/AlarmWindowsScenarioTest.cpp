// The price alarm's windows in the real window: 公式 → 预警设置 and the
// alarm list's 设置 button open the settings sheet as a window of its own,
// the second cascaded from the list; the list's 代码 column takes a whole
// code.
#include <gtest/gtest.h>

#include "tests/e2e/E2ESession.h"

namespace {

class AlarmWindowsScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
    e2e::Session session;
};

TEST_F(AlarmWindowsScenario, TheSettingsSheetIsAWindowOfItsOwnFromTheMenuAndFromTheList) {
    ASSERT_TRUE(session.Start()) << session.Error();
    const std::string sheetTitle = e2e::Utf8(u8"预警设置"), listTitle = e2e::Utf8(u8"预警列表");
    auto shown = [&](const std::string& title) { return [&session = session, title] { return session.HasWindow(title); }; };

    // 公式 → 预警设置...
    session.Key("alt+f");
    session.Key("s");
    ASSERT_TRUE(session.WaitUntil(shown(sheetTitle))) << session.Log();
    session.Screenshot("sheet-from-menu");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(sheetTitle); }));

    // 公式 → 预警列表..., then its 设置 button (anchored to the list's
    // lower right corner).
    session.Key("alt+f");
    session.Key("l");
    ASSERT_TRUE(session.WaitUntil(shown(listTitle))) << session.Log();
    e2e::Window list;
    ASSERT_TRUE(session.FindWindow(listTitle, list));
    session.Click(list.x + list.width - 142, list.y + list.height - 21);
    ASSERT_TRUE(session.WaitUntil(shown(sheetTitle))) << session.Log();
    e2e::Window sheet;
    ASSERT_TRUE(session.FindWindow(sheetTitle, sheet));
    session.Screenshot("sheet-from-list");
    // Its own window, cascaded from the list's corner rather than inside it.
    EXPECT_NE(sheet.id, list.id);
    EXPECT_GT(sheet.x, list.x);
    EXPECT_GT(sheet.y, list.y);
    EXPECT_GT(sheet.y + sheet.height, list.y + list.height);
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(sheetTitle); }));
    EXPECT_TRUE(session.HasWindow(listTitle));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
