/*
 * Checks an owner-drawn button inside a real dialog, from its binding to its painting and its
 * mouse handling. The dialog's data exchange ties the button object to the control when the window
 * is created, so each test creates the dialog before touching the button. Painting is tested by
 * calling DrawItem with a recording DC and a hand-set hover flag. Mouse handling is tested by
 * sending simulated input and reading the button's flags, the capture and the clicks that reach
 * the dialog.
 */
#include "controls/NuvShadeButton.h"

#include <functional>

#include "DialogFixture.h"
#include "controls/NuvBaseDialog.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/TestInput.h"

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
    // GetDlgItem must return the address of the member itself, which shows that the control is
    // bound to it and not to some other wrapper object.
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
        // The flag is set by hand, so no mouse input is needed; state bits such as ODS_DISABLED
        // reach the button only through the structure below.
        dlg.m_shade.m_bHover = c.hover;
        DRAWITEMSTRUCT dis{ODT_BUTTON, IDC_PUSH, 0, ODA_DRAWENTIRE, c.state, dlg.m_shade.GetSafeHwnd(),
                           dc.GetSafeHdc(), RECT{0, 0, 60, 20}, 0};
        dlg.m_shade.DrawItem(&dis);
        const auto fills = dc.CallsOf("FillSolidRect");
        ASSERT_FALSE(fills.empty()) << c.name;
        // Only the last fill is compared, as it covers whatever was filled before it. The disabled
        // case sets hover as well, and must still give the plain face colour.
        EXPECT_EQ(fills.back().color, c.fill) << c.name;
        const auto texts = dc.CallsOf("DrawText");
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_EQ(texts[0].textColor, c.text) << c.name;
        EXPECT_EQ(texts[0].text, "Push") << c.name;
    }
    dlg.m_shade.m_bHover = 0;
    dlg.DestroyWindow();
}

namespace {
// Counts the clicks the bound shade button reports.
class ClickCountingShadeDialog : public ShadeDialog {
    DECLARE_MESSAGE_MAP()
public:
    int clicks = 0;
    // Counted apart from clicks, so that a double click reported as its own notification would be
    // noticed; it is expected to stay 0 in every case.
    int doubleClicks = 0;

protected:
    void OnPushClicked() { ++clicks; }
    void OnPushDoubleClicked() { ++doubleClicks; }
};
BEGIN_MESSAGE_MAP(ClickCountingShadeDialog, ShadeDialog)
    ON_BN_CLICKED(IDC_PUSH, OnPushClicked)
    ON_BN_DOUBLECLICKED(IDC_PUSH, OnPushDoubleClicked)
END_MESSAGE_MAP()
}  // namespace

TEST_F(DialogTest, ShadeButtonFollowsRealMouseInput) {
    constexpr POINT kInside{10, 5};
    constexpr POINT kOutside{-30, -30};  // left of and above the button
    struct Case {
        const char* name;
        std::function<void(ClickCountingShadeDialog&)> steps;
        BYTE hover, held;
        bool pushed, captured;
        int clicks;
    } cases[] = {
        {"a move over it hovers", [&](auto& d) { SimulateMouseMove(&d.m_shade, kInside); }, 1, 0, false, false, 0},
        {"leaving ends the hover",
         [&](auto& d) {
             SimulateMouseMove(&d.m_shade, kInside);
             SimulateMouseLeave(&d.m_shade);
         },
         0, 0, false, false, 0},
        {"a press holds, pushes and drops the hover",
         [&](auto& d) {
             // The move comes first so that hover is already 1 when the press arrives; the
             // expected 0 then shows that the press cleared it.
             SimulateMouseMove(&d.m_shade, kInside);
             SimulateMouseDown(&d.m_shade, kInside);
         },
         0, 1, true, true, 0},
        {"a click clicks once", [&](auto& d) { SimulateClick(&d.m_shade, kInside); }, 0, 0, false, false, 1},
        {"dragging out unpushes, capture kept",
         [&](auto& d) {
             // Held and pushed differ here: held lasts as long as the mouse button is down, while
             // pushed follows whether the pointer is over the control. The capture is what keeps
             // moves outside coming to the button.
             SimulateMouseDown(&d.m_shade, kInside);
             SimulateMouseMove(&d.m_shade, kOutside);
         },
         0, 1, false, true, 0},
        {"dragging back pushes again",
         [&](auto& d) {
             SimulateMouseDown(&d.m_shade, kInside);
             SimulateMouseMove(&d.m_shade, kOutside);
             SimulateMouseMove(&d.m_shade, kInside);
         },
         0, 1, true, true, 0},
        {"releasing outside does not click",
         [&](auto& d) {
             // The release must still reach the button although the pointer is outside, or it
             // would stay held; it ends the press without reporting a click.
             SimulateMouseDown(&d.m_shade, kInside);
             SimulateMouseMove(&d.m_shade, kOutside);
             SimulateMouseUp(&d.m_shade, kOutside);
         },
         0, 0, false, false, 0},
        {"losing the focus while pressed ends the press",
         [&](auto& d) {
             // Giving the focus to another control takes the place of a release: held, pushed and
             // capture all end, and no click is counted.
             SimulateMouseDown(&d.m_shade, kInside);
             d.GetDlgItem(IDC_CHECK)->SetFocus();
         },
         0, 0, false, false, 0},
        {"a double click is two presses",
         [&](auto& d) { SimulateDoubleClick(&d.m_shade, kInside); }, 0, 0, false, false, 2},
        {"a disabled button never hovers",
         [&](auto& d) {
             d.m_shade.EnableWindow(FALSE);
             SimulateMouseMove(&d.m_shade, kInside);
         },
         0, 0, false, false, 0},
    };
    // Every case gets its own dialog, so flags, capture and click counts start fresh and the order
    // of the cases does not matter.
    for (const Case& c : cases) {
        ClickCountingShadeDialog dlg;
        ASSERT_TRUE(dlg.Create(kButtonsDlg)) << c.name;
        dlg.ShowWindow(SW_SHOW);
        c.steps(dlg);
        EXPECT_EQ(dlg.m_shade.m_bHover, c.hover) << c.name;
        EXPECT_EQ(dlg.m_shade.m_bHeld, c.held) << c.name;
        // The pushed state is read from the control itself, apart from the object's own held flag,
        // because a drag outside makes the two disagree.
        EXPECT_EQ((dlg.m_shade.GetState() & BST_PUSHED) != 0, c.pushed) << c.name;
        EXPECT_EQ(CWnd::GetCapture() == &dlg.m_shade, c.captured) << c.name;
        EXPECT_EQ(dlg.clicks, c.clicks) << c.name;
        EXPECT_EQ(dlg.doubleClicks, 0) << c.name;
        ::ReleaseCapture();
        // Some cases end in the middle of a press, so the capture is let go before the window that
        // holds it is destroyed; otherwise it could carry over into the next case.
        dlg.DestroyWindow();
    }
}
