// The paragraph dialog's line-height presets and its OK and Cancel.
#include "controls/HyperParagraphProp.h"

#include <gtest/gtest.h>

#include "platform/ui/Controls.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// One host window per test serves as the dialogs' parent; each test creates its dialog modeless
// and drives it by messages.
class HyperParagraphPropTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    }
    void TearDown() override { host.DestroyWindow(); }
    // Chooses a preset as the user does: the selection, then its notice.
    static void Choose(CHyperParagraphProp& dlg, int index) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CHyperParagraphProp::IDC_LINE_HEIGHT_CHOICE));
        combo->SetCurSel(index);
        // SetCurSel changes the selection without notifying the parent, so the handler runs only
        // if the notice is sent here.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CHyperParagraphProp::IDC_LINE_HEIGHT_CHOICE, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    }
    static CString LineHeight(CHyperParagraphProp& dlg) {
        CString text;
        dlg.GetDlgItemText(CHyperParagraphProp::IDC_LINE_HEIGHT, text);
        return text;
    }
    CWnd host;
};

}  // namespace

TEST_F(HyperParagraphPropTest, PresetsFillTheLineHeightFieldAndLeaveTheComboUnselected) {
    CHyperParagraphProp dlg(&host);
    dlg.m_sLineHeight = "3";
    ASSERT_TRUE(dlg.Create(CHyperParagraphProp::IDD, &host));
    dlg.SetDlgItemText(CHyperParagraphProp::IDC_LINE_HEIGHT, "3");
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CHyperParagraphProp::IDC_LINE_HEIGHT_CHOICE));
    // The indices passed to Choose rely on this list being filled when the dialog is created.
    ASSERT_EQ(5, combo->GetCount());
    Choose(dlg, CHyperParagraphProp::kOneAndHalf);
    EXPECT_EQ(CString("1.5"), LineHeight(dlg));
    // The field holds the value; the combo works like a menu and drops its selection after every
    // choice.
    EXPECT_EQ(-1, combo->GetCurSel());
    Choose(dlg, CHyperParagraphProp::kMultiple);  // keeps what the field holds
    EXPECT_EQ(CString("1.5"), LineHeight(dlg));
    Choose(dlg, CHyperParagraphProp::kDefault);
    // The default is expressed as an empty field, not as a number.
    EXPECT_EQ(CString(), LineHeight(dlg));
    // Typed over the emptied field, to show that OK takes what the field holds and not the last
    // preset.
    dlg.SetDlgItemText(CHyperParagraphProp::IDC_LINE_HEIGHT, "2.5");
    dlg.SetDlgItemText(CHyperParagraphProp::IDC_TEXT_INDENT, "2em");
    EXPECT_TRUE(RenderWindowToPng(&dlg, (testsupport::MakeScratchDir("para") + "paragraph.png").c_str()));
    dlg.SendMessage(WM_COMMAND, IDOK);
    // OK copies the fields into the members, units included: "2em" stays text.
    EXPECT_EQ(CString("2.5"), dlg.m_sLineHeight);
    EXPECT_EQ(CString("2em"), dlg.m_sTextIndent);
    // OK may already have destroyed the window, so the handle is checked first.
    if (dlg.GetSafeHwnd()) dlg.DestroyWindow();
}

TEST_F(HyperParagraphPropTest, CancelKeepsWhatTheEditorSet) {
    CHyperParagraphProp dlg(&host);
    // The editor's part: members are filled before Create, as the dialog's starting values.
    dlg.m_sSpace1 = "10px";
    dlg.m_nAlign = 3;
    dlg.m_sLineHeight = "2";
    ASSERT_TRUE(dlg.Create(CHyperParagraphProp::IDD, &host));
    dlg.SetDlgItemText(CHyperParagraphProp::IDC_SPACE_LEFT, "99px");
    // Two kinds of change, one typed and one by preset; Cancel has to drop both.
    Choose(dlg, CHyperParagraphProp::kSingle);
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
    // The members still hold the starting values, so the caller can read them after either button.
    EXPECT_EQ(CString("10px"), dlg.m_sSpace1);
    EXPECT_EQ(3, dlg.m_nAlign);
    EXPECT_EQ(CString("2"), dlg.m_sLineHeight);
    if (dlg.GetSafeHwnd()) dlg.DestroyWindow();
}
