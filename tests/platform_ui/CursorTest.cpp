#include "platform/ui/Cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/Wnd.h"
#include "tests/support/TestSupport.h"

namespace {

// A window that answers WM_SETCURSOR with its own cursor over its left half.
class CursorWnd : public CWnd {
public:
    HCURSOR own = nullptr;
    std::vector<UINT> asked;  // the mouse messages WM_SETCURSOR announced
    CWnd* under = nullptr;    // the window the mouse is over, as announced
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override {
        asked.push_back(message);
        under = pWnd;
        EXPECT_EQ(nHitTest, static_cast<UINT>(HTCLIENT));
        POINT pt{};
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        if (own && pt.x < 20) {
            ::SetCursor(own);
            return TRUE;
        }
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    }
};

}  // namespace

TEST(Cursors, StandardAndResourceCursorsAreSharedHandles) {
    // Registrations last for the process: each run takes an id of its own.
    static UINT nextId = 27001;
    const UINT id = nextId;
    const UINT pictureId = nextId + 1;
    nextId += 2;
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursor(nullptr, IDC_CROSS), arrow);
    EXPECT_EQ(GetCursorId(arrow), IDC_ARROW);

    EXPECT_EQ(LoadCursor(nullptr, id), nullptr);  // not registered
    RegisterCursorResourceAs(id, IDC_HAND);
    const HCURSOR hand = LoadCursor(nullptr, id);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, id), hand);  // the same cursor loaded twice
    EXPECT_EQ(GetCursorId(hand), id);

    // A picture cursor with a hot spot.
    std::vector<uint32_t> pixels(16 * 16, 0xFF000000u);
    ImageData image{16, 16, pixels};
    std::string png;
    {
        // A folder of this run's own: test programs of other build trees run
        // at the same time.
        const std::string path = testsupport::MakeScratchDir("cursor") + "cursor.png";
        ASSERT_TRUE(SaveImageDataToPng(image, path.c_str()));
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) png.append(buf, n);
        std::fclose(f);
        std::remove(path.c_str());
    }
    RegisterCursorResource(pictureId, png, POINT{6, 0});
    EXPECT_TRUE(HasCursorResource(pictureId));
    EXPECT_NE(LoadCursor(nullptr, pictureId), nullptr);
    EXPECT_TRUE(DestroyCursor(hand));
    EXPECT_EQ(LoadCursor(nullptr, id), hand);  // shared cursors stay
}

TEST(Cursors, MouseMovesAskTheWindowBeforeTheClassCursorIsShown) {
    CursorWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "c", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr));
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    w.own = LoadCursor(nullptr, IDC_SIZEWE);
    EXPECT_EQ(GetWindowCursor(w), arrow);  // the default class cursor

    SimulateMouseMove(&w, POINT{5, 5});
    EXPECT_EQ(GetWindowCursor(w), w.own);
    EXPECT_EQ(GetCursor(), w.own);
    SimulateMouseMove(&w, POINT{40, 5});
    EXPECT_EQ(GetWindowCursor(w), arrow);
    SimulateMouseDown(&w, POINT{40, 5});
    const std::vector<UINT> expected = {WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN};
    EXPECT_EQ(w.asked, expected);

    // While a window holds the capture nobody is asked.
    w.SetCapture();
    SimulateMouseMove(&w, POINT{5, 5});
    EXPECT_EQ(w.asked.size(), 3u);
    ::ReleaseCapture();
    w.DestroyWindow();
}

TEST(Cursors, ClassCursorAndParentsAnswerFirst) {
    // A class registered with the cross shows it, unless the parent (asked
    // first) answers with a cursor of its own.
    LPCTSTR crossClass = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_CROSS));
    EXPECT_STRNE(crossClass, AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW)));
    CursorWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr));
    parent.own = LoadCursor(nullptr, IDC_NO);
    CWnd child;
    ASSERT_TRUE(child.Create(crossClass, "c", WS_CHILD | WS_VISIBLE, RECT{10, 0, 90, 50}, &parent, 1));

    SimulateMouseMove(&child, POINT{40, 5});  // parent x = 50: the parent declines
    EXPECT_EQ(GetWindowCursor(child), LoadCursor(nullptr, IDC_CROSS));
    ASSERT_EQ(parent.asked.size(), 1u);
    EXPECT_EQ(parent.under, &child);

    SimulateMouseMove(&child, POINT{2, 5});  // parent x = 12: the parent's cursor
    EXPECT_EQ(GetWindowCursor(child), parent.own);
    parent.DestroyWindow();
}
