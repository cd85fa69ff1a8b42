/*
 * Checks the two dialogs that edit a list's column set: one chooses and orders the shown columns,
 * the other edits labels and widths. Both are created without a modal loop, and the tests set the
 * controls and mostly call the handlers directly. The column set should change only when OnOK
 * accepts the input. Column 0 is a placeholder that the dialogs do not offer but must keep in
 * front.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "lists/report/GfxColumnFormatDlg.h"
#include "lists/report/GfxColumnsDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "tests/lists/ReportListFixture.h"

namespace {

class DialogTest : public ReportListTest {
protected:
    CListBox* Box(CWnd& dialog, int id) { return static_cast<CListBox*>(dialog.GetDlgItem(id)); }
    std::vector<std::string> Entries(CListBox* box) {
        std::vector<std::string> out;
        for (int i = 0; i < box->GetCount(); ++i) {
            CString text;
            box->GetText(i, text);
            out.emplace_back(text.GetString());
        }
        return out;
    }
};

}  // namespace

TEST_F(DialogTest, ColumnsDialogMovesColumnsAndWritesBackFromColumnZero) {
    MakeList("Cols");
    CGfxColumnSet* set = list.GetColumnSet();
    // Column 0 is the placeholder, so the dialog should list two entries for these three columns.
    // The other two of the five columns are left for the available box.
    const int shown[] = {0, 1, 3};
    set->SetShownColumns(3, shown);
    CGfxColumnsDlg dialog(&owner);
    dialog.m_columnSet = set;
    ASSERT_TRUE(dialog.Create(CGfxColumnsDlg::IDD, &owner));
    EXPECT_EQ((std::vector<std::string>{"名称", "金额"}), Entries(Box(dialog, CGfxColumnsDlg::IDC_SHOWN))) << "no placeholder";
    EXPECT_EQ((std::vector<std::string>{"备注", "数量"}).size(), Entries(Box(dialog, CGfxColumnsDlg::IDC_AVAILABLE)).size());
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled()) << "nothing moved yet";
    Box(dialog, CGfxColumnsDlg::IDC_AVAILABLE)->SetCurSel(0);
    dialog.OnAdd();
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    // The added column was appended after the two shown ones, so it has index 2.
    Box(dialog, CGfxColumnsDlg::IDC_SHOWN)->SetCurSel(2);
    dialog.OnMove(true);
    dialog.OnOK();
    // Three entries in the box and the placeholder make four. Had OnOK written the box entries
    // alone, column 0 would be lost from the front.
    ASSERT_EQ(4u, set->Shown().size());
    EXPECT_EQ(0, set->Shown()[0]);
    EXPECT_EQ(1, set->Shown()[1]);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, AnEmptyShownListIsRefusedAndRestoreSetsTheFlag) {
    MakeList("Cols");
    MessageBoxRecorder boxes;
    CGfxColumnsDlg dialog(&owner);
    dialog.m_columnSet = list.GetColumnSet();
    ASSERT_TRUE(dialog.Create(CGfxColumnsDlg::IDD, &owner));
    CListBox* shown = Box(dialog, CGfxColumnsDlg::IDC_SHOWN);
    // Each OnRemove must take out the selected entry, or this loop would not end.
    while (shown->GetCount() > 0) {
        shown->SetCurSel(0);
        dialog.OnRemove();
    }
    // The box is empty by now, but the set still has its old columns, as removing works on the
    // dialog's own entries. A refused OnOK must leave them as they are.
    const std::vector<int> before = list.GetColumnSet()->Shown();
    dialog.OnOK();
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(CString("E' necessario inserire almeno una colonna .."), boxes.calls[0].text);
    EXPECT_EQ(before, list.GetColumnSet()->Shown());
    EXPECT_TRUE(dialog.IsWindowVisible() || dialog.GetSafeHwnd()) << "stays open";
    // This goes in as a command message, so the link from the button to its handler is checked as
    // well. The window may be closed afterwards, hence the guard before DestroyWindow.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CGfxColumnsDlg::IDC_RESTORE, BN_CLICKED), 0);
    EXPECT_EQ(1, dialog.m_restoreDefaults);
    if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
}

TEST_F(DialogTest, FormatDialogEditsACopyUntilOk) {
    MakeList();
    CGfxColumnFormatDlg dialog(&owner);
    dialog.m_listSet = list.GetColumnSet();
    ASSERT_TRUE(dialog.Create(CGfxColumnFormatDlg::IDD, &owner));
    EXPECT_EQ(4, Box(dialog, CGfxColumnFormatDlg::IDC_COLUMNS)->GetCount());
    dialog.SetDlgItemText(CGfxColumnFormatDlg::IDC_LABEL1, "新名称");
    // The handler is called by hand, so the test does not depend on a change notice from the edit
    // control.
    dialog.OnLabel1Changed();
    EXPECT_EQ(CString("名称"), list.GetColumnSet()->Definition(1)->text) << "the list's set is untouched";
    // The width is entered in average characters and stored in pixels, so an entry of 10 must be
    // stored as 10 * a.
    const int a = dialog.AverageCharWidth();
    dialog.SetDlgItemText(CGfxColumnFormatDlg::IDC_WIDTH, "10");
    EXPECT_TRUE(dialog.OnWidthChanged());
    // The recorder starts after the accepted width, so the single message can come only from the
    // entry of 2000.
    MessageBoxRecorder boxes;
    dialog.SetDlgItemText(CGfxColumnFormatDlg::IDC_WIDTH, "2000");
    EXPECT_FALSE(dialog.OnWidthChanged());
    EXPECT_EQ(1u, boxes.calls.size());
    // A valid width is put back first, so that OnOK does not meet the refused 2000 in the field.
    dialog.SetDlgItemText(CGfxColumnFormatDlg::IDC_WIDTH, "10");
    dialog.OnOK();
    EXPECT_EQ(CString("新名称"), list.GetColumnSet()->Definition(1)->text);
    EXPECT_EQ(10 * a, list.GetColumnSet()->Definition(1)->width);
    if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
}

TEST_F(DialogTest, PictureOfBothDialogs) {
    MakeList();
    // With the variable set, the picture goes to that folder and can be looked at after the run;
    // otherwise it goes to a scratch folder.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string dir = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("column_dialogs_png");
    CGfxColumnsDlg columns(&owner);
    columns.m_columnSet = list.GetColumnSet();
    ASSERT_TRUE(columns.Create(CGfxColumnsDlg::IDD, &owner));
    CGfxColumnFormatDlg format(&owner);
    format.m_listSet = list.GetColumnSet();
    ASSERT_TRUE(format.Create(CGfxColumnFormatDlg::IDD, &owner));
    const ImageData a = RenderWindowToImage(&columns);
    const ImageData b = RenderWindowToImage(&format);
    ImageData both;
    both.width = a.width + b.width + 10;
    both.height = std::max(a.height, b.height);
    // The canvas starts as opaque white, which leaves the 10-pixel gap and the space below the
    // shorter dialog white.
    both.argb.assign(static_cast<size_t>(both.width) * static_cast<size_t>(both.height), 0xFFFFFFFFu);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) both.argb[static_cast<size_t>(y) * both.width + x] = a.Pixel(x, y);
    // The second picture starts at column a.width + 10. The row offset uses the width of the
    // joined picture, not that of b.
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) both.argb[static_cast<size_t>(y) * both.width + a.width + 10 + x] = b.Pixel(x, y);
    EXPECT_TRUE(SaveImageDataToPng(both, (dir + "column-dialogs.png").c_str()));
    columns.DestroyWindow();
    format.DestroyWindow();
}

TEST_F(DialogTest, SeveralSelectedColumnsMoveTogetherHighestIndexFirst) {
    MakeList("Cols");
    CGfxColumnSet* set = list.GetColumnSet();
    const int shown[] = {0, 1};
    set->SetShownColumns(2, shown);
    CGfxColumnsDlg dialog(&owner);
    dialog.m_columnSet = set;
    ASSERT_TRUE(dialog.Create(CGfxColumnsDlg::IDD, &owner));
    CListBox* available = Box(dialog, CGfxColumnsDlg::IDC_AVAILABLE);
    CListBox* shownBox = Box(dialog, CGfxColumnsDlg::IDC_SHOWN);
    const std::vector<std::string> before = Entries(available);
    ASSERT_EQ(3u, before.size());
    available->SetSel(0);
    available->SetSel(2);
    // Selecting by code sends no selection notice in Win32, so the button states are refreshed
    // explicitly.
    dialog.RefreshButtons();
    EXPECT_TRUE(dialog.GetDlgItem(CGfxColumnsDlg::IDC_ADD)->IsWindowEnabled());
    // Entries 0 and 2 are moved from the highest index down, because removing entry 0 first would
    // shift the other to index 1. The shown box therefore gets before[2] ahead of before[0].
    dialog.OnAdd();
    EXPECT_EQ((std::vector<std::string>{"名称", before[2], before[0]}), Entries(shownBox)) << "taken from the highest index";
    EXPECT_EQ((std::vector<std::string>{before[1]}), Entries(available));
    EXPECT_FALSE(dialog.GetDlgItem(CGfxColumnsDlg::IDC_ADD)->IsWindowEnabled()) << "nothing left selected";

    shownBox->SetSel(1);
    shownBox->SetSel(2);
    dialog.RefreshButtons();
    EXPECT_TRUE(dialog.GetDlgItem(CGfxColumnsDlg::IDC_REMOVE)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CGfxColumnsDlg::IDC_UP)->IsWindowEnabled()) << "moves need exactly one entry";
    EXPECT_FALSE(dialog.GetDlgItem(CGfxColumnsDlg::IDC_DOWN)->IsWindowEnabled());
    // The button is disabled, but the handler is called directly and must refuse two selected
    // entries by itself.
    dialog.OnMove(true);
    EXPECT_EQ((std::vector<std::string>{"名称", before[2], before[0]}), Entries(shownBox)) << "two selected: no move";
    // Both selected entries go back together, so the available box has its three columns again.
    dialog.OnRemove();
    EXPECT_EQ((std::vector<std::string>{"名称"}), Entries(shownBox));
    EXPECT_EQ(3u, Entries(available).size());
    dialog.DestroyWindow();
}
