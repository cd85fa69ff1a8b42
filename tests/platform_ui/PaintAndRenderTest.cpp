// Painting, drawing outside WM_PAINT and off-screen pictures of windows.
#include <gtest/gtest.h>

#include "platform/ui/Dc.h"
#include "platform/ui/PictureReader.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/Wnd.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks when windows repaint, what a client DC leaves on them and what their off-screen pictures
// hold. The windows fill themselves with one solid colour, so a single sampled pixel tells which
// window painted there. PaintWnd counts its paints, and ClipBoxWnd, built on it, also keeps the
// clip box it was given. The tests invalidate, draw or rearrange windows, then read the result
// back through RenderWindowToImage or a decoded PNG.
class PaintWnd : public CWnd {
public:
    COLORREF fill;
    int paints = 0;
    explicit PaintWnd(COLORREF c) : fill(c) {}
    void OnPaint() override {
        ++paints;
        // Constructing the paint DC validates the update region, as BeginPaint does. An OnPaint
        // without it would leave the window invalid, and the next UpdateWindow would paint again.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, fill);
    }
};

}  // namespace

TEST(Paint, UpdateWindowPaintsOnlyWhenInvalid) {
    PaintWnd w(RGB(200, 0, 0));
    ASSERT_TRUE(w.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr));
    // A new window starts out wholly invalid, so the first update paints without any call to
    // Invalidate. The second one below finds nothing to do and the count stays at 1.
    w.UpdateWindow();
    EXPECT_EQ(1, w.paints);
    w.UpdateWindow();
    EXPECT_EQ(1, w.paints);
    CRect part(0, 0, 5, 5);
    w.InvalidateRect(&part);
    CRect upd;
    EXPECT_TRUE(w.GetUpdateRect(&upd));
    EXPECT_EQ(part, upd);
    w.UpdateWindow();
    EXPECT_EQ(2, w.paints);
    // The paint has used up the update region, so GetUpdateRect reports that there is none.
    EXPECT_FALSE(w.GetUpdateRect(&upd));
}

TEST(Render, WindowWithChildrenToImageAndPng) {
    PaintWnd top(RGB(200, 0, 0));
    ASSERT_TRUE(top.CreateEx(0, nullptr, "render", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr));
    PaintWnd child(RGB(0, 0, 200));
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 30, 20), &top, 1));
    PaintWnd hidden(RGB(0, 200, 0));
    // Created without WS_VISIBLE. It would cover columns 40 to 59 of rows 0 to 9, which is where
    // (45,5) is sampled below.
    ASSERT_TRUE(hidden.Create(nullptr, nullptr, WS_CHILD, CRect(40, 0, 60, 10), &top, 2));
    // Nothing has called UpdateWindow yet, so the render has to bring the windows' painting up to
    // date by itself.
    const ImageData img = RenderWindowToImage(&top);
    ASSERT_EQ(60, img.width);
    ASSERT_EQ(40, img.height);
    EXPECT_EQ(RGB(200, 0, 0), img.ColorAt(5, 5));
    EXPECT_EQ(RGB(0, 0, 200), img.ColorAt(15, 15));
    EXPECT_EQ(RGB(200, 0, 0), img.ColorAt(30, 20));  // the child's right/bottom edge is exclusive
    EXPECT_EQ(RGB(200, 0, 0), img.ColorAt(45, 5));   // hidden children are not drawn

    const std::string dir = testsupport::MakeScratchDir("render");
    const std::string png = dir + "top.png";
    ASSERT_TRUE(RenderWindowToPng(&top, png.c_str()));
    const std::string bytes = testsupport::ReadFileBytes(png);
    ASSERT_GT(bytes.size(), 8u);
    // The length is passed explicitly and covers the first four bytes of the PNG signature. The
    // hex escape ends at P, which is not a hex digit.
    EXPECT_EQ(std::string("\x89PNG", 4), bytes.substr(0, 4));
}

// The file is packed a band of rows at a time: a child across the bands'
// edges and one in the last, shorter band come out as in the whole picture.
TEST(Render, PngHoldsTheSamePixelsAsTheWholePicture) {
    PaintWnd top(RGB(200, 0, 0));
    ASSERT_TRUE(top.CreateEx(0, nullptr, "bands", WS_POPUP | WS_VISIBLE, 0, 0, 90, 201, nullptr, nullptr));
    PaintWnd across(RGB(0, 0, 200));
    ASSERT_TRUE(across.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 50, 60, 140), &top, 1));
    PaintWnd last(RGB(0, 150, 0));
    ASSERT_TRUE(last.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(30, 190, 90, 201), &top, 2));
    const ImageData whole = RenderWindowToImage(&top);
    const std::string png = testsupport::MakeScratchDir("render-bands") + "bands.png";
    ASSERT_TRUE(RenderWindowToPng(&top, png.c_str()));
    const std::string bytes = testsupport::ReadFileBytes(png);
    ImageData read;
    // The last argument is a limit for the decoder; 90 x 201 is 18,090 pixels, or 72,360 bytes at
    // four bytes each, well below 1,048,576 either way.
    ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), read, int64_t{1} << 20));
    ASSERT_EQ(read.width, whole.width);
    ASSERT_EQ(read.height, whole.height);
    // Mismatches are counted, so a shifted band gives one failure instead of up to 18,090.
    int wrong = 0;
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x) wrong += read.ColorAt(x, y) != whole.ColorAt(x, y) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
    // Fixed colours are checked as well, because two pictures that were wrong in the same way
    // would still match each other.
    EXPECT_EQ(read.ColorAt(40, 195), RGB(0, 150, 0));
    EXPECT_EQ(read.ColorAt(20, 64), RGB(0, 0, 200));
}

TEST(ClientDc, DrawsAtOnceOutsidePaintAndARepaintRestores) {
    PaintWnd w(RGB(255, 255, 255));
    ASSERT_TRUE(w.CreateEx(0, nullptr, "xor", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr));
    // Uses up the first paint now. Left pending, it could run during the render below and cover
    // the line drawn through the client DC.
    w.UpdateWindow();
    {
        // An XOR cross-hair as a chart cursor draws it.
        CClientDC dc(&w);
        CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
        dc.SelectObject(&pen);
        dc.SetROP2(R2_XORPEN);
        dc.MoveTo(0, 10);
        // LineTo leaves out its end point, so ending at 40 covers columns 0 to 39, the full width.
        dc.LineTo(40, 10);
    }
    ImageData img = RenderWindowToImage(&w);
    // White over white under XOR: 255 ^ 255 = 0 in each channel, hence black.
    EXPECT_EQ(RGB(0, 0, 0), img.ColorAt(20, 10));
    {
        CClientDC dc(&w);  // drawn again: erased
        CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
        dc.SelectObject(&pen);
        dc.SetROP2(R2_XORPEN);
        dc.MoveTo(0, 10);
        dc.LineTo(40, 10);
    }
    img = RenderWindowToImage(&w);
    // The second pass gives 0 ^ 255 = 255, so the ground is back without an Invalidate in between.
    EXPECT_EQ(RGB(255, 255, 255), img.ColorAt(20, 10));

    {
        CClientDC dc(&w);
        CRect r(0, 0, 40, 30);
        dc.FillSolidRect(&r, RGB(9, 9, 9));
    }
    // The window keeps no record of what was drawn over it from outside OnPaint; invalidating all
    // of it makes OnPaint lay its white over the dark fill.
    w.Invalidate();
    w.UpdateWindow();
    img = RenderWindowToImage(&w);
    EXPECT_EQ(RGB(255, 255, 255), img.ColorAt(20, 20));
}

namespace {

// Records the clip box of its latest paint. Each paint overwrites lastClip, so read it right after
// the UpdateWindow of interest.
class ClipBoxWnd : public PaintWnd {
public:
    using PaintWnd::PaintWnd;
    CRect lastClip;
    void OnPaint() override {
        ++paints;
        CPaintDC dc(this);
        dc.GetClipBox(&lastClip);
        // Fills the fixed 60 x 40 of the test's top window without looking at its children; only
        // the clip keeps the fill off them.
        dc.FillSolidRect(CRect(0, 0, 60, 40), fill);
    }
};

}  // namespace

// A window's painting skips what its visible children cover; that part is
// painted when something shows it: the child hidden or moved away.
TEST(Paint, TheAreaUnderAChildIsPaintedWhenItShows) {
    // Lambdas without captures convert to plain function pointers. The move leaves the child on
    // rows 30 to 39 only, so both points sampled after uncovering are free either way.
    const struct {
        const char* name;
        void (*uncover)(CWnd&);
    } ways[] = {
        {"hidden", [](CWnd& child) { child.ShowWindow(SW_HIDE); }},
        {"moved", [](CWnd& child) { child.MoveWindow(CRect(0, 30, 30, 40)); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ClipBoxWnd top(RGB(200, 0, 0));
        ASSERT_TRUE(top.CreateEx(0, nullptr, "cover", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr));
        PaintWnd child(RGB(0, 0, 200));
        ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 40), &top, 1));
        top.Invalidate();
        top.UpdateWindow();
        // All of top was invalidated, so the narrowing comes from the child alone: 60 x 40 less
        // columns 0 to 29 leaves 30 to 59.
        EXPECT_EQ(CRect(30, 0, 60, 40), top.lastClip);
        ImageData img = RenderWindowToImage(&top);
        EXPECT_EQ(RGB(0, 0, 200), img.ColorAt(10, 10));
        EXPECT_EQ(RGB(200, 0, 0), img.ColorAt(45, 10));

        way.uncover(child);
        // The test does not invalidate here. Hiding or moving the child must itself cause the
        // uncovered part to be painted.
        img = RenderWindowToImage(&top);
        EXPECT_EQ(RGB(200, 0, 0), img.ColorAt(10, 10));
        // Column 29 was the last one under the child, so this catches a repaint that stops one
        // pixel short.
        EXPECT_EQ(RGB(200, 0, 0), img.ColorAt(29, 5));
    }
}
