#include "controls/NuvShadeButton.h"

#include "DialogFixture.h"
#include "controls/NuvBaseDialog.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"

using namespace dlgtest;

namespace {
class ShadeDialog : public CNuvBaseDialog {
public:
    ShadeDialog() : CNuvBaseDialog(kButtonsDlg) {}
    CNuvShadeButton m_shade;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_NuvControl(pDX, IDC_PUSH, m_shade); }
};
}  // namespace

TEST_F(DialogTest, ShadeButtonBindsOwnerDrawnAndIsNotSkinned) {
    ShadeDialog dlg;
    ASSERT_TRUE(dlg.Create(kButtonsDlg));
    EXPECT_EQ(dlg.GetDlgItem(IDC_PUSH), &dlg.m_shade);
    EXPECT_EQ(dlg.m_shade.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ShadeButtonDrawsByState) {
    ShadeDialog dlg;
    ASSERT_TRUE(dlg.Create(kButtonsDlg));
    struct Case {
        const char* name;
        UINT state;
        BYTE hover;
        COLORREF fill;
        COLORREF text;
    } cases[] = {
        {"normal", 0, 0, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT)},
        {"hover", 0, 1, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNTEXT)},
        {"disabled never hovers", ODS_DISABLED, 1, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_GRAYTEXT)},
        {"focused", ODS_FOCUS, 0, GetSysColor(COLOR_INFOBK), GetSysColor(COLOR_BTNTEXT)},
    };
    for (const Case& c : cases) {
        CRecordingDC dc(60, 20);
        dlg.m_shade.m_bHover = c.hover;
        DRAWITEMSTRUCT dis{ODT_BUTTON, IDC_PUSH, 0, ODA_DRAWENTIRE, c.state, dlg.m_shade.GetSafeHwnd(),
                           dc.GetSafeHdc(), RECT{0, 0, 60, 20}, 0};
        dlg.m_shade.DrawItem(&dis);
        const auto fills = dc.CallsOf("FillSolidRect");
        ASSERT_FALSE(fills.empty()) << c.name;
        EXPECT_EQ(fills.back().color, c.fill) << c.name;
        const auto texts = dc.CallsOf("DrawText");
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_EQ(texts[0].textColor, c.text) << c.name;
        EXPECT_EQ(texts[0].text, "Push") << c.name;
    }
    dlg.m_shade.m_bHover = 0;
    dlg.DestroyWindow();
}
