// The pages linked to a split page's unit, edited in the field-group
// dialog's linkage form: the frame's titled pages numbered in their order,
// the linked ones chosen, and the chosen numbers handed back on OK only.
#include "dialogs/layout/DlgFieldGroup.h"

#include "platform/ui/RenderImage.h"
#include "tests/frames/dialogs/ColumnDialogsFixture.h"
#include "tests/support/ScriptedModal.h"

namespace {

using namespace columndialogs;
using Scripted = testsupport::ScriptedModal<CDlgFieldGroup>;

class LinkedPagesDialogTest : public ColumnDialogsFixture {
protected:
    static void Offer(Scripted& dialog) {
        dialog.m_bForSplitPage = true;
        dialog.m_splitTitle = "分析单元：1";
        dialog.m_pages = {{"分析单元：2", 12, false}, {"", 13, true}, {"分析单元：3", 14, true}, {"分析单元：4", 15, false}};
    }
};

TEST_F(LinkedPagesDialogTest, TitledPagesAreNumberedAndTheChosenOnesComeBackOnOk) {
    Scripted dialog(nullptr, CDlgFieldGroup::kLinkedPages);
    Offer(dialog);
    dialog.step = [&](Scripted& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(caption, CString("请给“分析单元：1”设定关联页面")) << "no stray quotes or blanks";
        // The untitled page is left out; the linked one shows as chosen.
        EXPECT_EQ(ListTexts(d.Available()), (Texts{"1、分析单元：2", "2、分析单元：3", "3、分析单元：4"}));
        EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"2、分析单元：3"}));
        SelectEntry(d.Available(), "3、分析单元：4");
        Click(d, CDlgFieldGroup::IDC_ADD);
        SelectEntry(d.Available(), "1、分析单元：2");
        Click(d, CDlgFieldGroup::IDC_ADD);
        EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"2、分析单元：3", "3、分析单元：4", "1、分析单元：2"}));
        // Removing all refills the available list without marks.
        Click(d, CDlgFieldGroup::IDC_REMOVE_ALL);
        EXPECT_TRUE(ListTexts(d.Chosen()).empty());
        EXPECT_EQ(ListTexts(d.Available()), (Texts{"1、分析单元：2", "2、分析单元：3", "3、分析单元：4"}));
        SelectEntry(d.Available(), "2、分析单元：3");
        Click(d, CDlgFieldGroup::IDC_ADD);
        SelectEntry(d.Available(), "1、分析单元：2");
        Click(d, CDlgFieldGroup::IDC_ADD);
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "linked-pages.png").c_str()));
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_linkedNumbers, (std::vector<int>{14, 12}));
}

TEST_F(LinkedPagesDialogTest, WithoutASplitPageTheListsStayEmptyAndOkStaysOpen) {
    Scripted dialog(nullptr, CDlgFieldGroup::kLinkedPages);
    dialog.step = [&](Scripted& d) {
        EXPECT_EQ(d.Available().GetCount(), 0);
        d.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd())) << "OK does nothing";
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.m_linkedNumbers.empty());
}

}  // namespace
