/*
 * Checks how plain push buttons in a dialog are swapped for CSkinButton objects and handed back
 * later. One test feeds button styles to the rule that picks them; the others create real dialogs,
 * let the dialog's own skinner or a local one do the swap, and look up what object now stands
 * behind each control. CSkinButton::LiveCount is shared by all skinned buttons, so the tests
 * compare it with the value taken at their start to see that each object is freed.
 */
#include "controls/ControlSkinner.h"
#include "controls/NuvBaseDialog.h"
#include "controls/SkinButton.h"
#include "DialogFixture.h"

using namespace dlgtest;

namespace {

// A dialog with the two cases the skinner has to leave alone: a button already bound to a member
// by data exchange, and a nested dialog with a button of its own.
class ButtonsDialog : public CNuvBaseDialog {
public:
    ButtonsDialog() : CNuvBaseDialog(kButtonsDlg) {}
    CButton m_bound;
    CDialog m_nested{kNestedDlg};

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_NuvControl(pDX, IDC_BOUND, m_bound); }
    BOOL OnInitDialog() override {
        // Created before the base class's OnInitDialog, so the nested dialog is already a child
        // when the base class does its start-up work.
        m_nested.Create(kNestedDlg, this);
        return CNuvBaseDialog::OnInitDialog();
    }
};

// Gives false for a missing control as well as for one that is not skinned.
bool IsSkinned(CWnd* parent, int id) {
    CWnd* w = parent->GetDlgItem(id);
    return w && w->IsKindOf(RUNTIME_CLASS(CSkinButton));
}

}  // namespace

TEST(ControlSkinnerRule, ReplacesOnlyPushDefaultAndUserButtons) {
    struct Case {
        DWORD style;
        bool skinned;
    } cases[] = {
        {BS_PUSHBUTTON, true},      {BS_DEFPUSHBUTTON, true},       {BS_USERBUTTON, true},
        {BS_CHECKBOX, false},       {BS_AUTOCHECKBOX, false},       {BS_RADIOBUTTON, false},
        {BS_3STATE, false},         {BS_AUTO3STATE, false},         {BS_GROUPBOX, false},
        {BS_AUTORADIOBUTTON, false}, {BS_OWNERDRAW, false},         {BS_PUSHBUTTON | BS_FLAT, false},
        {BS_DEFPUSHBUTTON | BS_FLAT, false}, {BS_PUSHBUTTON | WS_TABSTOP | BS_CENTER, true},
    };
    // The button type decides, and BS_FLAT rules a button out whatever its type. Other bits, such
    // as WS_TABSTOP and BS_CENTER, change nothing.
    for (const Case& c : cases)
        EXPECT_EQ(CControlSkinner::IsSkinnableButtonStyle(c.style), c.skinned) << std::hex << c.style;
}

TEST_F(DialogTest, SkinnerReplacesPlainButtonsAndRestoresThemOnDestroy) {
    const int liveBefore = CSkinButton::LiveCount();
    ButtonsDialog dlg;
    ASSERT_TRUE(dlg.Create(kButtonsDlg));
    EXPECT_TRUE(IsSkinned(&dlg, IDC_PUSH));
    EXPECT_TRUE(IsSkinned(&dlg, IDC_DEFPUSH));
    for (int id : {IDC_CHECK, IDC_RADIO, IDC_GROUP, IDC_OWNERDRAW, IDC_FLAT}) EXPECT_FALSE(IsSkinned(&dlg, id)) << id;
    // The member bound by data exchange stays the member.
    EXPECT_EQ(dlg.GetDlgItem(IDC_BOUND), &dlg.m_bound);
    // Children of the nested dialog are the nested dialog's business.
    EXPECT_FALSE(IsSkinned(&dlg.m_nested, IDC_NESTED_PUSH));
    // The two are IDC_PUSH and IDC_DEFPUSH.
    EXPECT_EQ(dlg.m_controlSkinner.SkinnedCount(), 2u);
    // Skinning builds the faces for the button's size and makes it owner-drawn.
    auto* skinned = static_cast<CSkinButton*>(dlg.GetDlgItem(IDC_PUSH));
    CRect rc;
    skinned->GetClientRect(&rc);
    EXPECT_EQ(skinned->NormalFace().Width(), rc.Width());
    // The type is now BS_OWNERDRAW, which the rule tested above does not accept as skinnable.
    EXPECT_EQ(skinned->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));

    // A second pass replaces nothing.
    dlg.m_controlSkinner.SkinChildControls(dlg.GetSafeHwnd());
    EXPECT_EQ(dlg.m_controlSkinner.SkinnedCount(), 2u);
    EXPECT_EQ(CSkinButton::LiveCount(), liveBefore + 2);

    // A skinned button still answers as the button it replaced.
    CWnd* push = dlg.GetDlgItem(IDC_PUSH);
    CString text;
    push->GetWindowText(text);
    EXPECT_EQ(text, "Push");

    // The dialog object outlives its window here, so its skinner can still be asked whether it let
    // go of everything.
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_controlSkinner.SkinnedCount(), 0u);
    EXPECT_EQ(CSkinButton::LiveCount(), liveBefore);
}

TEST_F(DialogTest, RestoreGivesTheControlBackToItsFormerObject) {
    // A plain CDialog does no skinning of its own, so the local skinner makes the only change.
    CDialog dlg(kButtonsDlg);
    ASSERT_TRUE(dlg.Create(kButtonsDlg));
    CControlSkinner skinner;
    // The window handle stays the same while the C++ object behind it is swapped, so the test
    // holds on to the handle and not to a CWnd pointer.
    HWND push = dlg.GetDlgItem(IDC_PUSH)->GetSafeHwnd();
    // The calls return how many controls they changed: 1 the first time, 0 when the button is
    // already skinned or already restored.
    EXPECT_EQ(skinner.SkinControl(push, nullptr), 1);
    EXPECT_EQ(skinner.SkinControl(push, nullptr), 0);
    EXPECT_EQ(skinner.RestoreControl(push), 1);
    EXPECT_EQ(skinner.RestoreControl(push), 0);
    CWnd* w = CWnd::FromHandle(push);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->IsKindOf(RUNTIME_CLASS(CSkinButton)));
    // Before skinning, no permanent object was attached to this button, so none may be left
    // afterwards; FromHandle above makes do with a temporary one.
    EXPECT_EQ(CWnd::FromHandlePermanent(push), nullptr);
    dlg.DestroyWindow();
}

TEST_F(DialogTest, SkinnerThatGoesFreesEveryButtonItStillHolds) {
    const int liveBefore = CSkinButton::LiveCount();
    CDialog dlg(kButtonsDlg);
    ASSERT_TRUE(dlg.Create(kButtonsDlg));
    HWND push = dlg.GetDlgItem(IDC_PUSH)->GetSafeHwnd();
    {
        CControlSkinner skinner;
        ASSERT_EQ(skinner.SkinControl(push, nullptr), 1);
        // A skinned button destroyed on its own is no longer among the
        // parent's children, so restoring the parent cannot reach it.
        HWND def = dlg.GetDlgItem(IDC_DEFPUSH)->GetSafeHwnd();
        ASSERT_EQ(skinner.SkinControl(def, nullptr), 1);
        ::DestroyWindow(def);
        // Destroying the window does not free the button object: the count stays at two until the
        // skinner's destructor runs at the end of this scope.
        EXPECT_EQ(CSkinButton::LiveCount(), liveBefore + 2);
    }
    EXPECT_EQ(CSkinButton::LiveCount(), liveBefore);
    // The live control went back to its former object.
    CWnd* w = CWnd::FromHandle(push);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->IsKindOf(RUNTIME_CLASS(CSkinButton)));
    dlg.DestroyWindow();
}
