/*
 * Checks that a property page replaces its plain push buttons with skinned ones while its window
 * exists, and that it can be created by class name. The page is shown inside a real sheet, and the
 * skin counts are compared before, during and after.
 */
#include "controls/NuvPropertyPage.h"

#include <memory>

#include "DialogFixture.h"
#include "controls/NuvBaseDialog.h"
#include "controls/SkinButton.h"

using namespace dlgtest;

namespace {

class ButtonsPage : public CNuvPropertyPage {
public:
    ButtonsPage() : CNuvPropertyPage(kButtonsDlg) {}
    CButton m_bound;

protected:
    // Attaches m_bound to its control, which the page must then leave unskinned.
    void DoDataExchange(CDataExchange* pDX) override { DDX_NuvControl(pDX, IDC_BOUND, m_bound); }
};

// Gives false for a missing control as well as for an unskinned one.
bool IsSkinned(CWnd* parent, int id) {
    CWnd* w = parent->GetDlgItem(id);
    return w && w->IsKindOf(RUNTIME_CLASS(CSkinButton));
}

}  // namespace

TEST_F(DialogTest, PropertyPageSkinsItsPlainButtonsWhileItLives) {
    // The count covers all skinned buttons, so the test compares differences.
    const int liveBefore = CSkinButton::LiveCount();
    ButtonsPage page;
    EXPECT_EQ(page.m_psp.dwSize, CNuvPropertyPage::kPageRecordSize);
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    ASSERT_NE(page.GetSafeHwnd(), nullptr);

    EXPECT_TRUE(IsSkinned(&page, IDC_PUSH));
    EXPECT_TRUE(IsSkinned(&page, IDC_DEFPUSH));
    for (int id : {IDC_CHECK, IDC_RADIO, IDC_GROUP, IDC_OWNERDRAW, IDC_FLAT}) EXPECT_FALSE(IsSkinned(&page, id)) << id;
    EXPECT_EQ(page.GetDlgItem(IDC_BOUND), &page.m_bound);
    // The sheet's own buttons are not the page's to skin.
    EXPECT_FALSE(IsSkinned(&sheet, IDOK));
    EXPECT_EQ(page.m_controlSkinner.SkinnedCount(), 2u);
    EXPECT_EQ(CSkinButton::LiveCount(), liveBefore + 2);

    // Only the windows go away here; the page object lives on, so its skinner can still be
    // queried.
    sheet.DestroyWindow();
    EXPECT_EQ(page.GetSafeHwnd(), nullptr);
    EXPECT_EQ(page.m_controlSkinner.SkinnedCount(), 0u);
    EXPECT_EQ(CSkinButton::LiveCount(), liveBefore);
}

TEST(NuvPropertyPageClass, IsCreatableByName) {
    const CRuntimeClass* rc = CRuntimeClass::FromName("CNuvPropertyPage");
    ASSERT_NE(rc, nullptr);
    std::unique_ptr<CObject> page(rc->CreateObject());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsKindOf(RUNTIME_CLASS(CPropertyPage)));
}
