/*
 * Checks skinned push, check and radio buttons by reading back their face bitmaps, their painted
 * pixels and their state after simulated mouse input. The fixture keeps a pop-up host window and
 * owns the buttons created in it. A test that paints or reads a face sets any colours first, then
 * calls BuildFaces, then renders or inspects pixels. Input tests send presses, moves and releases
 * and query the button after each step. The random source is state shared between tests, so
 * teardown resets it.
 */
#include "controls/SkinButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/BmpFormat.h"
#include "platform/SysColors.h"
#include "platform/ui/Resources.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

class SkinButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    // The windows go first, while the C++ button objects still exist; the vector is destroyed
    // later, with the fixture. Passing nullptr drops a generator installed by a test, so the next
    // test does not inherit it.
    void TearDown() override {
        host.DestroyWindow();
        SetRandomSource(nullptr);
    }
    // The returned reference stays valid when more buttons are added, because the vector holds
    // pointers and only those move when it grows. A failed creation is reported without ending the
    // test.
    CSkinButton& Add(DWORD style, RECT r, UINT id) {
        buttons.push_back(std::make_unique<CSkinButton>());
        EXPECT_TRUE(buttons.back()->Create("Btn", WS_CHILD | WS_VISIBLE | style, r, &host, id));
        return *buttons.back();
    }
    CWnd host;
    std::vector<std::unique_ptr<CSkinButton>> buttons;
};

int AlwaysZero() { return 0; }
int AlwaysTop() { return 32767; }

COLORREF PixelOf(CWnd* w, int x, int y) { return RenderWindowToImage(w).ColorAt(x, y); }

}  // namespace

TEST_F(SkinButtonTest, FacePaletteRunsFromShadowThroughFaceToHighlight) {
    CSkinButton& b = Add(BS_PUSHBUTTON, {0, 0, 40, 20}, 1);
    // The colours have to be set before BuildFaces, which derives the palette from them.
    b.m_shadow = RGB(0x80, 0x80, 0x80), b.m_face = RGB(0xC0, 0xC0, 0xC0), b.m_highlight = RGB(0xFF, 0xFF, 0xFF);
    b.BuildFaces(2, 0, 0, 0, 0);
    const CSkinDib& face = b.NormalFace();
    EXPECT_EQ(face.GetPaletteColor(0), RGB(0x80, 0x80, 0x80));
    // Entry 128 lies one step of 128 from face towards highlight: (127 * 192 + 255) / 128 is 192
    // once the fraction is dropped.
    const int mid = (127 * 0xC0 + 0xFF) / 128;
    EXPECT_EQ(face.GetPaletteColor(128), RGB(mid, mid, mid));
    EXPECT_EQ(face.GetPaletteColor(255), RGB(0xFF, 0xFF, 0xFF));
    // The focus strips alternate shadow and highlight from the left and bottom.
    EXPECT_EQ(b.HorizontalFocusStrip().Width(), 40 - 8 - 1);
    // Strip pixels are palette indices, so 0 is the shadow end of the palette and 255 the
    // highlight end.
    EXPECT_EQ(b.HorizontalFocusStrip().PixelFromBottom(0, 0), 0);
    EXPECT_EQ(b.HorizontalFocusStrip().PixelFromBottom(1, 0), 255);
    EXPECT_EQ(b.VerticalFocusStrip().Height(), 20 - 8);
}

TEST_F(SkinButtonTest, VerticalGradientRowsCountFromTheBottom) {
    CSkinButton& b = Add(BS_PUSHBUTTON, {0, 0, 40, 20}, 1);
    struct Case {
        const char* name;
        RandomSource source;
        int add;  // noise: rand / 32767 with noise amount 0
    } cases[] = {{"generator gives 0", &AlwaysZero, 0}, {"generator gives 32767", &AlwaysTop, 1}};
    for (const Case& c : cases) {
        SetRandomSource(c.source);
        b.BuildFaces(2, 0, 0, 0, 0);
        const CSkinDib& face = b.NormalFace();
        EXPECT_EQ(face.PixelFromBottom(5, 0), 0 + c.add) << c.name;
        // The indices fit 255 * row / 20 with the fraction dropped: row 10 gives 127 and row 19
        // gives 242. A generator stuck at 32767 adds 32767 / 32767 = 1 to that even though the
        // noise amount is 0.
        EXPECT_EQ(face.PixelFromBottom(5, 10), 127 + c.add) << c.name;
        EXPECT_EQ(face.PixelFromBottom(5, 19), 242 + c.add) << c.name;
    }
}

TEST_F(SkinButtonTest, FacesOfTinyOrEmptyButtonsAreBuiltWithoutFault) {
    struct Case {
        // Two of the sizes are below the 8 pixels that the focus strips leave off: a width of 5
        // would give 5 - 8 - 1 = -4, a height of 1 would give 1 - 8 = -7. Only the 0 by 0 button
        // may end up with an empty face.
        RECT r;
        bool empty;
    } cases[] = {{{0, 0, 0, 0}, true}, {{0, 0, 5, 20}, false}, {{0, 0, 20, 1}, false}};
    for (const Case& c : cases) {
        CSkinButton& b = Add(BS_PUSHBUTTON, c.r, 1);
        for (int kind = 0; kind <= 9; ++kind) {
            // Seeding with the kind gives each kind the same random sequence on every run, so a
            // failure can be repeated.
            SeedRandom(static_cast<unsigned>(kind));
            b.BuildFaces(kind, 8, 10, 0, 0);
            EXPECT_EQ(b.NormalFace().IsEmpty(), c.empty) << kind;
        }
    }
}

TEST_F(SkinButtonTest, DefaultButtonShowsSunkenOuterAndRaisedInnerEdge) {
    CSkinButton& b = Add(BS_PUSHBUTTON, {0, 0, 60, 24}, 1);
    b.BuildFaces(0, 0, 0, 0, 0);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(60, 24, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    // Both states are drawn into the same bitmap, the default one first. The plain drawing must
    // therefore cover the extra outer edge, or pixel (0, 0) would still hold the shadow colour.
    // The default frame pushes the raised edge in by one pixel, from (0, 0) and (1, 1) to (1, 1)
    // and (2, 2).
    for (UINT state : {static_cast<UINT>(ODS_DEFAULT), 0u}) {
        DRAWITEMSTRUCT dis{ODT_BUTTON, 1, 0, ODA_DRAWENTIRE, state, b.GetSafeHwnd(), dc.GetSafeHdc(), RECT{0, 0, 60, 24}, 0};
        b.DrawItem(&dis);
        if (state) {
            EXPECT_EQ(dc.GetPixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
            EXPECT_EQ(dc.GetPixel(1, 1), GetSysColor(COLOR_3DLIGHT));
            EXPECT_EQ(dc.GetPixel(2, 2), GetSysColor(COLOR_BTNHIGHLIGHT));
        } else {
            EXPECT_EQ(dc.GetPixel(0, 0), GetSysColor(COLOR_3DLIGHT));
            EXPECT_EQ(dc.GetPixel(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
        }
    }
    // The bitmap is destroyed before the DC, being declared after it, and GDI does not delete a
    // bitmap that is still selected.
    dc.SelectObject(old);
}

TEST_F(SkinButtonTest, FlatButtonShowsNoEdgeUntilHovered) {
    CSkinButton& b = Add(BS_PUSHBUTTON | BS_FLAT, {10, 10, 70, 34}, 1);
    // An unusual highlight colour keeps the corner pixel from matching by chance.
    b.m_highlight = RGB(250, 240, 230);
    b.BuildFaces(0, 0, 0, 0, 0);
    EXPECT_NE(PixelOf(&b, 0, 0), b.m_highlight);
    // Mouse points are in the button's client coordinates; the button is 60 by 24 there, although
    // it sits at (10, 10) in the host.
    SimulateMouseMove(&b, {20, 10});
    ASSERT_TRUE(b.IsHover());
    EXPECT_EQ(PixelOf(&b, 0, 0), b.m_highlight);
    SimulateMouseLeave(&b);
    EXPECT_FALSE(b.IsHover());
    EXPECT_NE(PixelOf(&b, 0, 0), b.m_highlight);
    const std::string dir = testsupport::MakeScratchDir("skin_button");
    EXPECT_TRUE(RenderWindowToPng(&host, (dir + "skin_button.png").c_str()));
}

TEST_F(SkinButtonTest, HeldButtonFollowsTheMouseOutAndBackIn) {
    CSkinButton& b = Add(BS_PUSHBUTTON, {10, 10, 70, 34}, 1);
    b.BuildFaces(6, 8, 10, 0, 0);
    SimulateMouseDown(&b, {20, 10});
    EXPECT_TRUE(b.IsHeld());
    EXPECT_TRUE(b.GetState() & BST_PUSHED);
    // x 100 is past the width of 60. The pushed look goes, but the hold must survive, since moving
    // back in pushes the button again without a new press.
    SimulateMouseMove(&b, {100, 10});
    EXPECT_FALSE(b.GetState() & BST_PUSHED) << "left while held";
    SimulateMouseMove(&b, {20, 10});
    EXPECT_TRUE(b.GetState() & BST_PUSHED) << "back in";
    SimulateMouseUp(&b, {20, 10});
    EXPECT_FALSE(b.IsHeld());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(SkinButtonTest, CheckBoxReleasedOutsideKeepsItsStateAndRadioUnchecksItsGroup) {
    CSkinButton& check = Add(BS_AUTOCHECKBOX | BS_PUSHLIKE, {0, 0, 60, 20}, 1);
    EXPECT_EQ(check.GetButtonType(), CSkinButton::kCheckBox);
    SimulateMouseDown(&check, {10, 10});
    // The release at x 200 is outside the 60 pixel width, so the press is abandoned and the check
    // state stays 0.
    SimulateMouseUp(&check, {200, 10});
    EXPECT_EQ(check.GetCheck(), 0);
    SimulateClick(&check, {10, 10});
    EXPECT_EQ(check.GetCheck(), 1);

    // WS_GROUP starts a group that runs up to the next control with that style, so r1 and r2
    // belong together and other begins a new one.
    CSkinButton& r1 = Add(BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP, {0, 30, 60, 50}, 2);
    CSkinButton& r2 = Add(BS_AUTORADIOBUTTON | BS_PUSHLIKE, {0, 60, 60, 80}, 3);
    CSkinButton& other = Add(BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP, {0, 90, 60, 110}, 4);
    r1.SetCheck(1);
    other.SetCheck(1);
    ProcessPendingEvents();
    r2.SetCheck(1);
    // Pending events are processed before the states are read, so the test does not depend on the
    // group being updated inside SetCheck itself.
    ProcessPendingEvents();
    EXPECT_EQ(r1.GetCheck(), 0);
    EXPECT_EQ(r2.GetCheck(), 1);
    EXPECT_EQ(other.GetCheck(), 1) << "another group";
    EXPECT_EQ(check.GetCheck(), 1) << "the check box before the group";
    // A push button never checks.
    CSkinButton& push = Add(BS_PUSHBUTTON, {100, 0, 160, 20}, 5);
    push.SetCheck(1);
    EXPECT_EQ(push.GetCheck(), 0);
}

namespace {
// Builds a square icon of one colour, registers it as an icon file under the id and loads it back
// from there. The ink is 0xAARRGGBB, so 0xFF0000FF is opaque blue, which reads back as RGB(0, 0,
// 255). Each icon needs its own id.
HICON FilledIcon(UINT id, int size, uint32_t ink) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size * size), ink);
    const std::string dib = bmp::MakeDib32(size, size, pixels.data());
    RegisterIconResource(id, bmp::FileHeaderFor(dib) + dib);
    return ::LoadIcon(nullptr, id);
}
}  // namespace

TEST_F(SkinButtonTest, AnIconTakesItsPlaceBesideTheCaptionAndFollowsTheButtonsState) {
    HICON icon = FilledIcon(9711, 8, 0xFF0000FFu), pressed = FilledIcon(9712, 8, 0xFF00FF00u);
    ASSERT_NE(icon, nullptr);
    struct Case {
        int placement;
        // For an 8 pixel icon in an 80 by 24 button: left starts at the margin of 6, right at 80 -
        // 6 - 8 = 66, both centred at (24 - 8) / 2 = 8. Above is centred across at (80 - 8) / 2 =
        // 36.
        CRect rect;
    } cases[] = {{CSkinButton::kIconLeft, CRect(6, 8, 14, 16)},
                 {CSkinButton::kIconRight, CRect(66, 8, 74, 16)},
                 {CSkinButton::kIconAbove, CRect(36, 5, 44, 13)}};
    for (const Case& c : cases) {
        CSkinButton& b = Add(BS_PUSHBUTTON, {0, 0, 80, 24}, 10);
        b.BuildFaces(0, 0, 0, 0, 0);
        b.SetIcons(icon, pressed, nullptr, c.placement);
        ImageData shot = RenderWindowToImage(&b);
        EXPECT_EQ(b.IconRect(), c.rect) << c.placement;
        EXPECT_EQ(shot.ColorAt(c.rect.left + 4, c.rect.top + 4), RGB(0, 0, 255)) << c.placement;
    }
    // Held down: the pressed icon, one pixel right and down on a push button.
    CSkinButton& b = *buttons.back();
    SimulateMouseDown(&b, {40, 12});
    const ImageData shot = RenderWindowToImage(&b);
    const CRect at = b.IconRect();
    // IconRect still gives the resting place while the button is held. Its right and bottom lie
    // just outside it, so green there and none at the top-left corner proves the shift by one
    // pixel.
    EXPECT_EQ(shot.ColorAt(at.right, at.bottom), RGB(0, 255, 0));
    EXPECT_NE(shot.ColorAt(at.left, at.top), RGB(0, 255, 0));
    SimulateMouseUp(&b, {40, 12});
    b.EnableWindow(FALSE);
    EXPECT_EQ(RenderWindowToImage(&b).ColorAt(at.left + 4, at.top + 4), GetSysColor(COLOR_BTNSHADOW)) << "embossed";
}
