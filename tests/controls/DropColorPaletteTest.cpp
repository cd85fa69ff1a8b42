/*
 * Opens a drop-down colour palette for an owner window, drives it with simulated mouse, keyboard
 * and activation messages, and checks the grid, the selected cell and what the owner is told. A
 * choice travels in two posted messages, first to the palette window and then to the owner, so the
 * queue has to be emptied before the recorded messages are read. The grid has six rows of eight
 * cells, numbered row by row from 0. The placement of the window is checked separately on plain
 * rectangles.
 */
#include "controls/DropColorPalette.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

struct Posted {
    UINT message;
    COLORREF color;
};

// The owner: records the palette's notifications.
class PaletteOwner : public CWnd {
public:
    std::vector<Posted> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The test takes the whole range of ids between these two, and wParam carries the colour.
        // The message still goes on to the base class.
        if (message >= WM_PALETTE_PICKED && message <= WM_PALETTE_LINE_STYLE)
            got.push_back({message, static_cast<COLORREF>(wParam)});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Runs posted messages until none is left (the palette posts to its window,
// which posts on to the owner).
void Settle() {
    MSG m{};
    // Handling one posted message may post another, hence the loop. Peeking leaves the message in
    // the queue for ProcessPendingEvents, and the limit of 100 keeps a window that keeps posting
    // from hanging the test.
    for (int i = 0; i < 100 && ::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++i) ProcessPendingEvents();
    ProcessPendingEvents();
}

class PaletteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 40, nullptr, nullptr));
    }
    void TearDown() override {
        // The palette goes first, while the owner window it was created with still exists.
        palette.reset();
        owner.DestroyWindow();
    }
    CFODropColorPaletteControl& Open(COLORREF color) {
        palette = std::make_unique<CFODropColorPaletteWnd>();
        // Style bit 1 asks for a place below or above the anchor; without it the palette opens
        // beside it. EXPECT is used because a fatal ASSERT needs a function that returns void.
        EXPECT_TRUE(palette->Create(WS_VISIBLE | 1, CRect(20, 20, 120, 40), &owner, color));
        return *palette->GetControl();
    }
    void Click(CPoint pt) {
        SimulateMouseDown(palette.get(), pt);
        SimulateMouseUp(palette.get(), pt);
        Settle();
    }
    PaletteOwner owner;
    std::unique_ptr<CFODropColorPaletteWnd> palette;
};

}  // namespace

TEST_F(PaletteTest, CellsAreLaidOutBelowTheTitleLineAndAboveTheButtons) {
    CFODropColorPaletteControl& c = Open(RGB(255, 0, 0));
    EXPECT_EQ(c.CellRect(8), CRect(2, 40, 39, 67));
    // Cell 47 is column 7 of the last row. Columns are 37 wide and start at 2, so its left edge is
    // 2 + 7 * 37 = 261.
    EXPECT_EQ(c.CellRect(47), CRect(261, 147, 298, 174));
    EXPECT_EQ(c.CellColor(8), RGB(224, 224, 224));
    EXPECT_EQ(c.CurrentCell(), 17);
    const std::string dir = testsupport::MakeScratchDir("drop_color_palette");
    EXPECT_TRUE(RenderWindowToPng(palette.get(), (dir + "drop_color_palette.png").c_str()));
}

TEST_F(PaletteTest, ForeignColourFramesNoCellAndShowsASample) {
    // A colour that is in no cell gives the current cell -1; it is shown in the sample box at the
    // right of the button row instead.
    const COLORREF foreign = RGB(1, 2, 3);
    CFODropColorPaletteControl& c = Open(foreign);
    EXPECT_EQ(c.CurrentCell(), -1);
    const ImageData img = RenderWindowToImage(palette.get());
    const CRect row = c.ButtonRowRect();
    EXPECT_EQ(img.ColorAt(row.right - 10, (row.top + row.bottom) / 2), foreign) << "the sample box";
    const CRect cell = c.CellRect(0);
    EXPECT_NE(img.ColorAt(cell.left + 1, cell.top + 1), RGB(255, 255, 255)) << "no selection frame on cell 0";
}

TEST_F(PaletteTest, ArrowKeysWalkAndWrapTheGrid) {
    CFODropColorPaletteControl& c = Open(RGB(1, 2, 3));
    // Left and right walk the cell numbers and so cross row ends; right wraps from 47 to 0, but
    // left stays at 0. Up and down keep the column: from 3, up goes to 3 + 5 * 8 = 43 and down
    // comes back. A foreign colour moves as if from cell 0, so down gives 8.
    struct Case {
        const char* name;
        int from;  // -1: a foreign colour
        UINT key;
        int to;
    } cases[] = {
        {"down from a foreign colour", -1, VK_DOWN, 8},  {"right on the last cell", 47, VK_RIGHT, 0},
        {"left on the first cell", 0, VK_LEFT, 0},       {"left at a row start", 8, VK_LEFT, 7},
        {"right at a row end", 7, VK_RIGHT, 8},          {"up on the top row", 3, VK_UP, 43},
        {"down on the bottom row", 43, VK_DOWN, 3},
    };
    for (const Case& k : cases) {
        // The start cell is set through its colour, so the control has to find the same cell again
        // from that colour.
        c.SetCurrentColor(k.from < 0 ? RGB(1, 2, 3) : c.CellColor(k.from));
        SimulateKey(palette.get(), static_cast<int>(k.key));
        EXPECT_EQ(c.CurrentCell(), k.to) << k.name;
    }
}

TEST_F(PaletteTest, CellClickPicksOnceAndHides) {
    CFODropColorPaletteControl& c = Open(RGB(1, 2, 3));
    Click(c.CellRect(9).CenterPoint());
    // The pick also hides the palette, and that must not send the owner a second message.
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].message, static_cast<UINT>(WM_PALETTE_PICKED));
    EXPECT_EQ(owner.got[0].color, c.CellColor(9));
    EXPECT_FALSE(palette->IsWindowVisible());
}

TEST_F(PaletteTest, ButtonHalvesRequestLineStyleOrMoreColours) {
    CFODropColorPaletteControl& c = Open(RGB(255, 0, 0));
    const CRect row = c.ButtonRowRect();
    Click(CPoint(row.left + 10, row.top + 5));
    EXPECT_TRUE(c.IsLineStyleHot()) << "kept until the next move";
    palette->ShowWindow(SW_SHOW);
    // The deactivation is sent by hand, with the palette shown again, because a visible palette
    // that loses activation otherwise picks its highlighted colour.
    palette->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    Settle();
    ASSERT_EQ(owner.got.size(), 1u) << "the deactivation after a line-style request picks nothing";
    EXPECT_EQ(owner.got[0].message, static_cast<UINT>(WM_PALETTE_LINE_STYLE));

    owner.got.clear();
    palette->ShowWindow(SW_SHOW);
    Click(CPoint(row.right - 10, row.top + 5));
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].message, static_cast<UINT>(WM_PALETTE_MORE_COLORS));

    // Deactivated while shown, the palette keeps the highlighted colour.
    owner.got.clear();
    palette->ShowWindow(SW_SHOW);
    // The move highlights cell 5 and the press holds it without completing a click, so the pick
    // below can come from nothing but the deactivation.
    SimulateMouseMove(palette.get(), c.CellRect(5).CenterPoint());
    SimulateMouseDown(palette.get(), c.CellRect(5).CenterPoint());
    palette->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    Settle();
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].message, static_cast<UINT>(WM_PALETTE_PICKED));
    EXPECT_EQ(owner.got[0].color, c.CellColor(5));
    // The release comes after the checks and just balances the press above.
    SimulateMouseUp(palette.get(), c.CellRect(5).CenterPoint());
}

TEST_F(PaletteTest, EscapeCancelsAndPlacementAvoidsTheWorkAreaEdges) {
    CFODropColorPaletteControl& c = Open(RGB(0, 0, 255));
    SimulateKey(palette.get(), VK_ESCAPE);
    Settle();
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].message, static_cast<UINT>(WM_PALETTE_CANCELLED));
    // Cancelling still sends a colour, the current one.
    EXPECT_EQ(owner.got[0].color, c.GetCurrentColor());
    const CRect work(0, 0, 1000, 800);
    // The palette is 300 by 200 in a work area of 1000 by 800. Below an anchor ending at 720 it
    // would reach 920, so it goes above, at 700 - 200 = 500. From a left edge of 800 it would
    // reach 1100, so the right edges are aligned at 900 - 300 = 600. Beside an anchor from 700 to
    // 800 it would also reach 1100, so it moves to the left, at 700 - 300 = 400.
    struct Case {
        const char* name;
        DWORD style;
        CRect anchor;
        CPoint at;
    } cases[] = {
        {"below, left edges aligned", 1, CRect(100, 100, 200, 120), CPoint(100, 120)},
        {"near the bottom: above", 1, CRect(100, 700, 200, 720), CPoint(100, 500)},
        {"near the right: right edges aligned", 1, CRect(800, 100, 900, 120), CPoint(600, 120)},
        {"beside on the right", 0, CRect(100, 100, 200, 120), CPoint(200, 120)},
        {"beside on the left near the right edge", 0, CRect(700, 100, 800, 120), CPoint(400, 120)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CFODropColorPaletteWnd::Placement(k.style, k.anchor, work, 300, 200), k.at) << k.name;
}
