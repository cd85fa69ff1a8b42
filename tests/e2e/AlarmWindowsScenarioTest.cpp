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

// The place of a mapped window in the stacking order (higher is nearer the
// top); -1 when it is not shown.
int StackPlace(const e2e::Session& session, const std::string& title) {
    const std::vector<e2e::Window> windows = session.Windows();
    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i].title == title) return static_cast<int>(i);
    return -1;
}

// 预警列表 → 设置 → 预警设置 (a modal sheet) → 指定品种 → 增加 opens the keyboard
// wizard, and 修改 a small dialog of its own; when either closes, the modal
// sheet stays above the list it was opened from (no window manager runs).
TEST_F(AlarmWindowsScenario, TheModalSheetStaysAboveTheListWhenItsSmallWindowsClose) {
    ASSERT_TRUE(session.Start()) << session.Error();
    const std::string sheetTitle = e2e::Utf8(u8"预警设置"), listTitle = e2e::Utf8(u8"预警列表");
    const std::string wizardTitle = e2e::Utf8(u8"键盘精灵"), editTitle = e2e::Utf8(u8"修改绝对预警条件");
    auto shown = [&](const std::string& title) { return [&session = session, title] { return session.HasWindow(title); }; };
    auto gone = [&](const std::string& title) { return [&session = session, title] { return !session.HasWindow(title); }; };
    auto sheetOnTop = [&] { return StackPlace(session, sheetTitle) > StackPlace(session, listTitle); };

    session.Key("alt+f");
    session.Key("l");
    ASSERT_TRUE(session.WaitUntil(shown(listTitle))) << session.Log();
    e2e::Window list;
    ASSERT_TRUE(session.FindWindow(listTitle, list));
    session.Click(list.x + list.width - 142, list.y + list.height - 21);  // 设置
    ASSERT_TRUE(session.WaitUntil(shown(sheetTitle))) << session.Log();
    e2e::Window sheet;
    ASSERT_TRUE(session.FindWindow(sheetTitle, sheet));
    session.Click(sheet.x + 125, sheet.y + 25);  // the 指定品种 page

    // 增加: the keyboard wizard takes the code; Enter adds it and closes it.
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
        session.Click(sheet.x + 72, sheet.y + 331);
        asked = session.WaitUntil(shown(wizardTitle), std::chrono::milliseconds(4000));
    }
    ASSERT_TRUE(asked) << session.Log();
    session.Type("600000");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil(gone(wizardTitle)));
    session.Screenshot("after-add");
    EXPECT_TRUE(session.WaitUntil(sheetOnTop, std::chrono::milliseconds(3000)))
        << StackPlace(session, sheetTitle) << " " << StackPlace(session, listTitle);

    // 修改 on the added row: its dialog, closed with Esc.
    session.Click(sheet.x + 67, sheet.y + 78);
    bool editing = false;
    for (int attempt = 0; attempt < 3 && !editing; ++attempt) {
        session.Click(sheet.x + 280, sheet.y + 331);
        editing = session.WaitUntil(shown(editTitle), std::chrono::milliseconds(4000));
    }
    ASSERT_TRUE(editing) << session.Log();
    session.Screenshot("modify-dialog");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil(gone(editTitle)));
    session.Screenshot("after-modify");
    EXPECT_TRUE(session.WaitUntil(sheetOnTop, std::chrono::milliseconds(3000)))
        << StackPlace(session, sheetTitle) << " " << StackPlace(session, listTitle);
    EXPECT_TRUE(session.HasWindow(sheetTitle));
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil(gone(sheetTitle)));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
