// A report's columns chosen in the field-group dialog through the real
// window: three fields saved as a new group, chosen from the header menu,
// and shown again after a restart; the header menu's column format.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// The board's header row on the maximised window, and where the header menu
// opened on 现价 shows its last item (设置显示字段) while the demo folder has
// no saved groups, and its first item (a saved group).
constexpr int kHeaderX = 375, kHeaderY = 76;
constexpr int kFieldsItemX = 440, kFieldsItemY = 178;
constexpr int kFirstItemX = 440, kFirstItemY = 86;
// Below it the column format of the clicked column.
constexpr int kFormatItemY = 200;
// Places in the column format dialog from its top-left corner: the field
// list's row of 现价, the width edit and 确认.
constexpr int kFormatWidthX = 348, kFormatWidthY = 102;
constexpr int kFormatOkX = 480, kFormatOkY = 393;
// Places in the field-group dialog from its top-left corner: the rows of
// the available list (代码, 名称, 涨幅%), 另存为 and 确认.
constexpr int kListX = 40, kCodeY = 102, kNameY = 88, kChangeY = 242;
constexpr int kSaveAsX = 584, kSaveAsY = 23;
constexpr int kOkX = 584, kOkY = 289;

TEST(ColumnSetScenario, ASavedFieldGroupIsChosenFromTheHeaderMenuAndKeptAfterARestart) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session first;
    ASSERT_TRUE(first.Start()) << first.Error();
    ASSERT_TRUE(first.WaitForField("board.top", "600000"));
    ASSERT_TRUE(first.WaitUntil([&] { return !first.ProbeField("board.columns").empty(); }));
    ASSERT_NE(first.ProbeField("board.columns"), "代码,名称,涨幅%");

    const std::string fields = e2e::Utf8(u8"显示字段"), saveAs = e2e::Utf8(u8"字段分组另存为...");
    for (int i = 0; i < 3 && !first.HasWindow(fields); ++i) {
        first.Click(kHeaderX, kHeaderY, 3);
        first.Click(kFieldsItemX, kFieldsItemY);
        first.WaitUntil([&] { return first.HasWindow(fields); }, e2e::milliseconds(3000));
    }
    e2e::Window dialog;
    ASSERT_TRUE(first.FindWindow(fields, dialog)) << "设置显示字段 opens the dialog";
    for (int y : {kCodeY, kNameY, kChangeY}) first.DoubleClick(dialog.x + kListX, dialog.y + y);
    first.Screenshot("field-group");
    first.Click(dialog.x + kSaveAsX, dialog.y + kSaveAsY);
    ASSERT_TRUE(first.WaitUntil([&] { return first.HasWindow(saveAs); })) << "另存为 asks for the name";
    first.Type("mine");
    first.Key("Return");
    ASSERT_TRUE(first.WaitUntil([&] { return !first.HasWindow(saveAs); }));
    first.Click(dialog.x + kOkX, dialog.y + kOkY);
    ASSERT_TRUE(first.WaitUntil([&] { return !first.HasWindow(fields); })) << "确认 closes the dialog";
    EXPECT_NE(e2e::ReadBytes(first.Path("Setting/TableColGroup.cfg")).find("[mine]"), std::string::npos);

    // The saved group leads the header menu; choosing it shows its columns.
    for (int i = 0; i < 3 && first.ProbeField("board.columns") != "代码,名称,涨幅%"; ++i) {
        first.Click(kHeaderX, kHeaderY, 3);
        first.Click(kFirstItemX, kFirstItemY);
        first.WaitForField("board.columns", "代码,名称,涨幅%", e2e::milliseconds(3000));
    }
    EXPECT_EQ(first.ProbeField("board.columns"), "代码,名称,涨幅%");
    first.Screenshot("board-mine");
    EXPECT_EQ(first.Stop(), 0) << first.Log();

    e2e::Session second;
    ASSERT_TRUE(second.Start(e2e::RestartOn(first.Home()))) << second.Error();
    ASSERT_TRUE(second.WaitForField("board.top", "600000"));
    EXPECT_TRUE(second.WaitForField("board.columns", "代码,名称,涨幅%")) << second.ProbeField("board.columns");
    EXPECT_EQ(second.Stop(), 0) << second.Log();
}

// The chosen fields' list is a drag list: 代码 dragged onto 涨幅% lands
// before it (an insert mark shows where while the button is held) and stays
// selected; dropped on the entry right after it, it does not move. The saved
// group keeps the new order.
TEST(ColumnSetScenario, AChosenFieldDraggedOntoAnotherMovesBeforeIt) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string fields = e2e::Utf8(u8"显示字段"), saveAs = e2e::Utf8(u8"字段分组另存为...");
    for (int i = 0; i < 3 && !session.HasWindow(fields); ++i) {
        session.Click(kHeaderX, kHeaderY, 3);
        session.Click(kFieldsItemX, kFieldsItemY);
        session.WaitUntil([&] { return session.HasWindow(fields); }, e2e::milliseconds(3000));
    }
    e2e::Window dialog;
    ASSERT_TRUE(session.FindWindow(fields, dialog)) << "设置显示字段 opens the dialog";
    for (int y : {kCodeY, kNameY, kChangeY}) session.DoubleClick(dialog.x + kListX, dialog.y + y);
    // The chosen list's rows: 代码, 名称, 涨幅%.
    constexpr int kChosenX = 361, kRow0 = 89, kRowStep = 14;
    const int x = dialog.x + kChosenX;
    session.Press(x, dialog.y + kRow0);
    session.MoveHeld(x, dialog.y + kRow0, x, dialog.y + kRow0 + 2 * kRowStep + 1);
    session.Screenshot("drag-list");
    session.Release();
    session.Screenshot("drag-list-dropped");
    // 名称 (now first) dropped on the entry after it: nothing moves.
    session.Drag(x, dialog.y + kRow0, x, dialog.y + kRow0 + kRowStep);
    session.Click(dialog.x + kSaveAsX, dialog.y + kSaveAsY);
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(saveAs); })) << "另存为 asks for the name";
    session.Type("dragged");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(saveAs); }));
    // 名称 10058, 代码 10047, 涨幅% 10057.
    const std::string groups = e2e::ReadBytes(session.Path("Setting/TableColGroup.cfg"));
    EXPECT_NE(groups.find("[dragged]\r\n0=10058\r\n1=10047\r\n2=10057"), std::string::npos) << groups;
    session.Key("Escape");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The header menu's last item opens the column format dialog of the column
// the menu was opened on; 取消 (Esc) closes it.
TEST(ColumnSetScenario, TheHeaderMenuOpensTheColumnFormat) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string format = e2e::Utf8(u8"设置列格式");
    for (int i = 0; i < 3 && !session.HasWindow(format); ++i) {
        session.Click(kHeaderX, kHeaderY, 3);
        session.Click(kFieldsItemX, kFormatItemY);
        if (!session.WaitUntil([&] { return session.HasWindow(format); }, e2e::milliseconds(3000))) session.Key("Escape");
    }
    ASSERT_TRUE(session.HasWindow(format)) << session.Log();
    session.Screenshot("column-format-from-header");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(format); })) << session.Log();
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// An arrow key in the field list loads the field it moves to, and the width
// typed then is saved under that field's own id (before, the list moved
// without telling the dialog, and 确认 wrote the first field's settings
// under the id of the one the arrow had reached).
TEST(ColumnSetScenario, AnArrowKeyInTheColumnFormatEditsTheFieldItReaches) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string format = e2e::Utf8(u8"设置列格式");
    for (int i = 0; i < 3 && !session.HasWindow(format); ++i) {
        session.Click(kHeaderX, kHeaderY, 3);
        session.Click(kFieldsItemX, kFormatItemY);
        if (!session.WaitUntil([&] { return session.HasWindow(format); }, e2e::milliseconds(3000))) session.Key("Escape");
    }
    e2e::Window dialog;
    ASSERT_TRUE(session.FindWindow(format, dialog)) << session.Log();
    // 现价, the column under the pointer, is selected; the entry above it is
    // 开盘. The list is reached by its label's key, not by a row's place.
    session.Key("alt+v");
    session.Key("Up");
    session.Click(dialog.x + kFormatWidthX, dialog.y + kFormatWidthY);
    session.Key("ctrl+a");
    session.Type("14");
    session.Screenshot("column-format-arrow");
    session.Click(dialog.x + kFormatOkX, dialog.y + kFormatOkY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(format); })) << session.Log();
    const std::string properties = e2e::ReadBytes(session.Path("Setting/ColProperty.cfg"));
    EXPECT_NE(properties.find("10048=开盘;"), std::string::npos) << properties;
    EXPECT_NE(properties.find(";14\r\n"), std::string::npos) << properties;
    EXPECT_EQ(properties.find("=现价;"), std::string::npos) << "现价 was not saved: " << properties;
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
