// The base view's mouse gestures, keys, coordinates, painting and
// invalidation, driven through the window's messages.
#include "PageFixture.h"

#include "bars/MenuXP.h"
#include "platform/ui/Dc.h"
#include "platform/ui/TestInput.h"

using namespace pagetest;

namespace {

// Drives one active page view with mouse, key, paint and menu input and reads back what the view,
// its frame and its two fake objects recorded. The view is made active in SetUp because an
// inactive one ignores presses. A mouse test sends a press, perhaps a move, then a release, and
// checks the gesture state along the way. Objects are placed in logical units while mouse points
// are device pixels, so (20, 20) hits the left object and (110, 20) the right one.
struct ViewFixture : PageFixture {
    CViewCutPage* view = nullptr;
    FakeObject* left = nullptr;
    FakeObject* right = nullptr;
    void SetUp() override {
        PageFixture::SetUp();
        view = NewPage();
        // Logical (100ths of an inch): device 96 dpi, so 10..30 is 10..29 px.
        left = AddFake(view, CRect(10, 10, 30, 30), "left");
        right = AddFake(view, CRect(100, 10, 130, 30), "right");
        view->m_bActive = TRUE;
    }
    // For steps that must set the key flags themselves, such as a drag with Shift held.
    void Press(UINT msg, UINT flags, CPoint device) {
        view->SendMessage(msg, flags, MAKELPARAM(device.x, device.y));
    }
};

TEST_F(ViewFixture, LogicalUnitsAreHundredthsOfAnInch) {
    EXPECT_EQ(CPoint(96, 48), view->LogicalToDevice(CPoint(100, 50)));
    EXPECT_EQ(CPoint(100, 50), view->DeviceToLogical(CPoint(96, 48)));
    EXPECT_EQ(CRect(0, 0, 96, 48), view->LogicalToDevice(CRect(100, 50, 0, 0)));  // normalised
}

TEST_F(ViewFixture, ClickOnEmptySpaceEmptiesTheSelectionAndStartsARubberBand) {
    view->SelectObject(left, FALSE);
    // The right object ends near pixel 125 (130 * 96 / 100), so this point misses both objects.
    SimulateMouseDown(view, CPoint(200, 150));
    EXPECT_TRUE(view->m_selected.empty());
    EXPECT_EQ(kGestureRubberBand, view->m_nMouseState);
    SimulateMouseUp(view, CPoint(200, 150));
    EXPECT_EQ(kGestureNone, view->m_nMouseState);
}

TEST_F(ViewFixture, ShiftBandAddsTheObjectsItTouchesAtTheRelease) {
    view->SelectObject(left, FALSE);
    Press(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, CPoint(80, 60));
    EXPECT_EQ(kGestureRubberBand, view->m_nMouseState);
    EXPECT_EQ(1u, view->m_selected.size());  // Shift keeps it
    // The band runs up and to the right from (80, 60), so its start is not its top left corner. It
    // covers the right object, about pixels 96..125 by 10..29, and misses the left one, which
    // stays in the result only because Shift kept it.
    Press(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, CPoint(150, 5));
    EXPECT_EQ(1u, view->m_selected.size());  // nothing added before the release
    Press(WM_LBUTTONUP, MK_SHIFT, CPoint(150, 5));
    EXPECT_EQ((std::vector<CVqDrawObj*>{left, right}), view->m_selected);
}

TEST_F(ViewFixture, DragOfTheOnlySelectedObjectTogglesDragModeAndEndsWithATrack) {
    left->hitAnswer = kDragHitCode;
    left->m_dwState = kObjTrackable;
    view->SelectObject(left, FALSE);
    SimulateMouseDown(view, CPoint(20, 20));
    EXPECT_TRUE(view->m_dwStyle & kHostDragMode);
    EXPECT_EQ(kGestureTracking, view->m_nMouseState);
    SimulateMouseUp(view, CPoint(24, 20));
    ASSERT_FALSE(left->tracks.empty());
    EXPECT_EQ(kDragHitCode, left->tracks.back());
    EXPECT_EQ(514u, left->trackFlags.back());
}

TEST_F(ViewFixture, PressOnAnObjectSelectsItAndAnInactiveViewIgnoresPresses) {
    SimulateMouseDown(view, CPoint(20, 20));
    SimulateMouseUp(view, CPoint(20, 20));
    EXPECT_EQ((std::vector<CVqDrawObj*>{left}), view->m_selected);

    view->m_bActive = FALSE;
    // The first half left an object selected. It is dropped here so that an empty selection at the
    // end shows the press on the right object did nothing.
    view->SelectObject(nullptr, FALSE);
    SimulateMouseDown(view, CPoint(110, 20));
    SimulateMouseUp(view, CPoint(110, 20));
    EXPECT_TRUE(view->m_selected.empty());
    EXPECT_EQ(kGestureNone, view->m_nMouseState);
}

TEST_F(ViewFixture, CharactersGoToTheFrameByTheirKind) {
    struct Case {
        UINT ch;
        int objectAnswer;
        bool toFrame;
        bool offered;
    };
    const Case cases[] = {
        {'a', 0, true, false},   // 0x60..0x87: straight to the frame
        {'+', 0, false, false},  // never
        {'\r', 0, false, false},
        {'5', 0, true, true},    // offered, nobody takes it
        {'5', 1, false, true},   // taken by an object
        {'.', 1, true, true},    // taken, and still to the frame
    };
    for (const Case& c : cases) {
        // Frame and object are shared by all rows, so both records are cleared first; 0 then means
        // that the frame got no character.
        frame->m_lastChar = 0;
        left->keys.clear();
        left->keyAnswer = c.objectAnswer;
        view->SendMessage(WM_CHAR, c.ch, 1);
        EXPECT_EQ(c.toFrame ? c.ch : 0u, frame->m_lastChar) << static_cast<char>(c.ch);
        EXPECT_EQ(c.offered, !left->keys.empty()) << static_cast<char>(c.ch);
    }
}

TEST_F(ViewFixture, PaintCopiesOnlyTheClipBoxAndKeepsTheBackBuffer) {
    std::vector<std::string> drawn;
    left->log = right->log = &drawn;
    CRecordingDC dc(400, 300);
    dc.IntersectClipRect(10, 10, 60, 40);
    view->OnDraw(&dc);
    const auto blits = dc.CallsOf("BitBlt");
    ASSERT_EQ(1u, blits.size());
    // The first four BitBlt arguments are x, y, width and height: the clip box 10..60 by 10..40
    // gives 10, 10, 50, 30.
    EXPECT_EQ((std::vector<LONG>{10, 10, 50, 30}), std::vector<LONG>(blits[0].args.begin(), blits[0].args.begin() + 4));
    EXPECT_EQ((std::vector<std::string>{"left"}), drawn);  // the right one lies outside the box
    drawn.clear();
    CRecordingDC whole(400, 300);
    view->OnDraw(&whole);
    EXPECT_EQ((std::vector<std::string>{"left", "right"}), drawn);
    const CSize grown = view->BackBufferSize();
    EXPECT_GE(grown.cx, 300);
    // The window is now smaller than the buffer. The next paint must leave the buffer at its grown
    // size, not shrink it to fit.
    view->MoveWindow(0, 0, 100, 80);
    CRecordingDC small(400, 300);
    view->OnDraw(&small);
    EXPECT_EQ(grown, view->BackBufferSize());
}

TEST_F(ViewFixture, InvalidationAreasAreRememberedPerView) {
    CViewCutPage* other = NewPage(nullptr, CRect(0, 0, 300, 200));
    FakeObject* same = AddFake(other, left->m_rect);
    view->SelectObject(left, FALSE);  // selected: widened for the trackers
    view->InvalidateObject(left);
    other->InvalidateObject(same);
    EXPECT_NE(view->LastInvalidRect(), other->LastInvalidRect());
    // The unselected object covers pixels 10..29 and gets 4 more on each side: 10 - 4 = 6 and 29 +
    // 4 = 33. The selected one below has the same rectangle but reaches 4 or 5 pixels further out
    // on each side.
    EXPECT_EQ(CRect(6, 6, 33, 33), other->LastInvalidRect());
    EXPECT_EQ(CRect(2, 1, 38, 37), view->LastInvalidRect());
}

}  // namespace

// A page view's own pop-ups are drawn by the program: converted as they
// open, their mnemonics found among the drawn items.
TEST_F(ViewFixture, APageViewDrawsItsOwnPopUps) {
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 101, "&Open");
    popup.AppendMenu(MF_STRING, 102, "&Close");
    const LPARAM hMenu = reinterpret_cast<LPARAM>(popup.GetSafeHmenu());
    view->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.GetSafeHmenu()), 0);
    EXPECT_TRUE(MenuXP_IsOwnerDraw(&popup));
    // WM_MENUCHAR answers with an action in the high word and an item index in the low word: 2 is
    // MNC_EXECUTE and 1 is the second item, Close. The lower case c must match the mnemonic C.
    EXPECT_EQ(view->SendMessage(WM_MENUCHAR, MAKEWPARAM('c', MF_POPUP), hMenu), 0x20001);
    popup.DestroyMenu();
}
