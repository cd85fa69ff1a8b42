// The chart objects' title button bar: descriptions and shared pictures,
// right-aligned layout, presses handed to the host, hover frames and
// tooltips, image and visibility switches.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/Environment.h"
#include "chart/figures/ObjButtonBar.h"
#include "platform/Path.h"
#include "platform/ui/Dc.h"
#include "tests/data/MarketFixtures.h"
#include "ButtonFolder.h"
#include "TestPageView.h"

namespace {

// Writes small one-colour bitmaps, adds buttons from comma-separated descriptions and checks the
// bar by the rectangles it stores, the pixels it paints and the calls it makes to its host.
// LayoutButtons has to run before HitTest and OnMouseMove, which work on the rectangles it stored.
// Bars and hosts are local to a test, while loaded pictures are shared by name across the whole
// process. Blue stands for a button's own picture, green for the wide or alternate one, and white
// for background that must stay untouched.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Records the notifications it gets.
class NotifyHost : public charttest::TestPageView {
public:
    // The cast relies on the bar passing a CObjButton; the bar keeps ownership of it. Since this
    // returns 0, the 1 that HitTest gives for a press is the bar's own answer.
    int OnObjectNotify(int code, void* object) override {
        codes.push_back(code);
        buttons.push_back(static_cast<CObjButton*>(object));
        return 0;
    }
    // Grows in step with buttons, so one index in both vectors means one call.
    std::vector<int> codes;
    std::vector<CObjButton*> buttons;
};

class ObjButtonBarTest : public marketfixtures::MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        // The files must exist before a test adds its buttons, because AddButton gives null for a
        // missing picture. The differing width of wide.bmp shows in the layout which button stands
        // where.
        charttest::WriteButtonBitmap("a.bmp", 16, 12, kBlue);
        charttest::WriteButtonBitmap("b.bmp", 16, 12, kBlue);
        charttest::WriteButtonBitmap("wide.bmp", 20, 12, kGreen);
        charttest::WriteButtonBitmap("alt.bmp", 16, 12, kGreen);
    }
    // Three buttons of widths 16, 16 and 20 (keys 1, 2, 3 ... as given).
    void AddThree(CObjButtonBar& bar) {
        // The fields are file, flags, key, two texts and tooltip, so the keys are 1, 2 and 4 and
        // the second button has no tooltip. A failed ASSERT leaves this helper but not the calling
        // test.
        ASSERT_NE(bar.AddButton("a.bmp,0,1,,,first"), nullptr);
        ASSERT_NE(bar.AddButton("b.bmp,0,2"), nullptr);
        ASSERT_NE(bar.AddButton("wide.bmp,0,4,,,third"), nullptr);
    }
};

TEST_F(ObjButtonBarTest, ButtonsStandRightAlignedTheLastAddedRightmost) {
    CObjButtonBar bar;
    EXPECT_EQ(bar.LayoutButtons(nullptr, CRect(0, 10, 300, 30)), 0) << "no buttons: no width";
    AddThree(bar);
    CRecordingDC dc(320, 40);
    dc.FillSolidRect(0, 0, 320, 40, kWhite);
    // The widths 16 + 16 + 20 make 52, and the returned width is 2 more.
    EXPECT_EQ(bar.LayoutButtons(&dc, CRect(0, 10, 300, 30)), 54);
    // Placed from the right edge inwards: 300 - 20 = 280, then 264, then 248. The height is the
    // picture's 12 rows, not the 20 of the given rectangle.
    EXPECT_EQ(bar.GetButton(2)->rect, CRect(280, 10, 300, 22));
    EXPECT_EQ(bar.GetButton(1)->rect, CRect(264, 10, 280, 22));
    EXPECT_EQ(bar.GetButton(0)->rect, CRect(248, 10, 264, 22));
    EXPECT_EQ(dc.GetPixel(248, 10), kBlue);
    // Right and bottom edges are exclusive, so (299, 21) is the last pixel inside and row 22 is
    // already background.
    EXPECT_EQ(dc.GetPixel(299, 21), kGreen);
    EXPECT_EQ(dc.GetPixel(247, 10), kWhite);
    EXPECT_EQ(dc.GetPixel(299, 22), kWhite) << "drawn unscaled from the rectangle's top";

    // A hidden button leaves no gap and cannot be hit.
    EXPECT_EQ(bar.SetButtonFlags(2, TRUE, kButtonHidden), 1);
    EXPECT_EQ(bar.LayoutButtons(nullptr, CRect(0, 10, 300, 30)), 38);
    // GetButton counts in the order of adding, while SetButtonFlags goes by key. Button 0 keeps
    // its index and moves to where key 2 stood, so the press at x = 270 now reaches it.
    EXPECT_EQ(bar.GetButton(0)->rect, CRect(264, 10, 280, 22));
    NotifyHost host;
    EXPECT_EQ(bar.HitTest(270, 15, &host), 1);
    EXPECT_EQ(host.buttons.back(), bar.GetButton(0));
    EXPECT_EQ(bar.SetButtonFlags(2, FALSE, kButtonHidden), 1);
    EXPECT_EQ(bar.SetButtonFlags(99, TRUE, kButtonHidden), 0);
    EXPECT_EQ(bar.LayoutButtons(nullptr, CRect(0, 10, 300, 30)), 54);
}

TEST_F(ObjButtonBarTest, DescriptionsAndSharedPictures) {
    CObjButtonBar bar;
    struct Refused {
        const char* description;
        const char* why;
    };
    for (const Refused& c : {Refused{"a.bmp,0", "fewer than three fields"}, Refused{"", "empty"},
                             Refused{"missing.bmp,0,1", "no such file"}})
        EXPECT_EQ(bar.AddButton(c.description), nullptr) << c.why;
    EXPECT_EQ(bar.GetButtonCount(), 0);

    // Blanks round the fields are dropped, and 512 in the second field comes back as
    // kButtonCommand.
    CObjButton* button = bar.AddButton(" A.BMP , 512 , 7 , one , two , 提示 ", 0x20003);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->flags, kButtonCommand);
    EXPECT_EQ(button->key, 7);
    EXPECT_STREQ(button->text1.GetString(), "one");
    EXPECT_STREQ(button->text2.GetString(), "two");
    EXPECT_STREQ(button->tooltip.GetString(), "提示");
    EXPECT_EQ(button->owner, 0x20003);
    EXPECT_EQ(button->bitmapCurrent, nullptr);
    CObjButton* same = bar.AddButton("a.bmp,0,8");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->bitmap, button->bitmap) << "one picture per name, whatever the letter case";
    // The second picture is the name with ".bmp" added, even after ".bmp".
    EXPECT_EQ(button->bitmapBmp, GetSharedBitmap("a.bmp.bmp"));
    // A missing second picture just holds no image; unlike a missing first one it does not refuse
    // the button.
    EXPECT_FALSE(HasImage(button->bitmapBmp));
    // The widths 10 and 14 tell afterwards which of the two files each bitmap was read from.
    charttest::WriteButtonBitmap("pair", 10, 12, kBlue);
    charttest::WriteButtonBitmap("pair.bmp", 14, 12, kGreen);
    CObjButton* pair = bar.AddButton("pair,0,10");
    ASSERT_NE(pair, nullptr) << "a name without an extension is read as written";
    BITMAP plain{}, bmp{};
    ASSERT_TRUE(pair->bitmap->GetBitmap(&plain));
    ASSERT_TRUE(pair->bitmapBmp->GetBitmap(&bmp));
    EXPECT_EQ(plain.bmWidth, 10);
    EXPECT_EQ(bmp.bmWidth, 14);

    // A file that is no BMP gives no button; once it is mended the next
    // description reads it.
    // Pictures are kept for the process by name: each run takes a name of its own.
    static int run = 0;
    const std::string late = "late" + std::to_string(++run) + ".bmp";
    const std::string lateButton = late + ",0,9";
    const CString broken = GetDirectory(31) + late.c_str();
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // AddButton reads them.
    std::ofstream(path::ToNative(broken.view()), std::ios::binary) << "XXnot a picture";
    EXPECT_EQ(bar.AddButton(lateButton.c_str()), nullptr);
    charttest::WriteButtonBitmap(late.c_str(), 8, 8);
    EXPECT_NE(bar.AddButton(lateButton.c_str()), nullptr);

    bar.RemoveAllButtons();
    EXPECT_EQ(bar.GetButtonCount(), 0);
    EXPECT_EQ(bar.FindButton(7), nullptr);
}

TEST_F(ObjButtonBarTest, TheAlternateImageShowsWhileTheStateIsOn) {
    CObjButtonBar bar;
    CObjButton* button = bar.AddButton("a.bmp,0,13", 0, "alt.bmp");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->bitmapAlt, nullptr);
    EXPECT_EQ(bar.SetButtonState(13, TRUE), 1);
    CRecordingDC dc(40, 20);
    bar.LayoutButtons(&dc, CRect(0, 0, 40, 20));
    // One button of 16 px against the right edge 40 covers x = 24 to 39, so (30, 5) lies in its
    // picture.
    EXPECT_EQ(dc.GetPixel(30, 5), kGreen);
    EXPECT_EQ(bar.SetButtonState(13, FALSE), 1);
    bar.LayoutButtons(&dc, CRect(0, 0, 40, 20));
    EXPECT_EQ(dc.GetPixel(30, 5), kBlue);
    EXPECT_EQ(bar.SetButtonState(12, TRUE), 0) << "no such key";

    // Without an alternate image the button keeps its own.
    CObjButtonBar other;
    // An alternate picture that cannot be found does not refuse the button either.
    ASSERT_NE(other.AddButton("a.bmp,0,13", 0, "nothere.bmp"), nullptr);
    other.SetButtonState(13, TRUE);
    other.LayoutButtons(&dc, CRect(0, 0, 40, 20));
    EXPECT_EQ(dc.GetPixel(30, 5), kBlue);
}

TEST_F(ObjButtonBarTest, TheRightPanelToggleFollowsThePanelOption) {
    CObjButtonBar bar;
    ASSERT_NE(bar.AddButton("a.bmp,0,3,,,隐藏/显示右小图", 0, "alt.bmp"), nullptr);
    CEnvironment* env = GetEnvironment();
    CRecordingDC dc(40, 20);
    // No SetButtonState is called here: the bar reads the option bit anew at each layout and picks
    // the picture by it.
    env->SetOptionMask(0x20000000, 0);
    bar.LayoutButtons(&dc, CRect(0, 0, 40, 20));
    EXPECT_EQ(dc.GetPixel(30, 5), kBlue) << "panel shown: its own image";
    env->ClearOptionMask(0x20000000, 0);
    bar.LayoutButtons(&dc, CRect(0, 0, 40, 20));
    EXPECT_EQ(dc.GetPixel(30, 5), kGreen) << "panel hidden: the alternate image";
}

TEST_F(ObjButtonBarTest, PressesGoToTheHost) {
    CObjButtonBar bar;
    AddThree(bar);
    bar.LayoutButtons(nullptr, CRect(0, 10, 300, 30));
    NotifyHost host;
    // Set by hand, as if the mouse stood on the third button, so that the press can be seen to
    // clear it.
    bar.m_rcHover = CRect(280, 10, 300, 22);
    EXPECT_EQ(bar.HitTest(290, 12, nullptr), 0) << "nothing without a host";
    EXPECT_EQ(bar.HitTest(290, 12, &host), 1);
    ASSERT_EQ(host.codes, std::vector<int>{kButtonPressedNotify});
    EXPECT_EQ(host.buttons[0]->key, 4);
    EXPECT_TRUE(bar.m_rcHover.IsRectEmpty());
    // The buttons begin at x = 248, so 200 is beside them. Neither this miss nor the next one
    // notifies the host.
    EXPECT_EQ(bar.HitTest(200, 12, &host), 0);
    EXPECT_EQ(bar.HitTest(290, 22, &host), 0) << "below the picture";
    EXPECT_EQ(host.codes.size(), 1u);
}

TEST_F(ObjButtonBarTest, HoverFramesTheButtonAndLeavingRepaintsTheHost) {
    CObjButtonBar bar;
    AddThree(bar);
    bar.LayoutButtons(nullptr, CRect(0, 10, 300, 30));
    NotifyHost host;
    EXPECT_EQ(bar.OnMouseMove(290, 12, nullptr), 0);
    EXPECT_EQ(bar.OnMouseMove(290, 12, &host), 1) << "a button with a tooltip";
    EXPECT_EQ(bar.m_rcHover, CRect(280, 10, 300, 22));
    EXPECT_EQ(bar.m_rcTrack, bar.m_rcHover);
    // Entering a button from empty space asks for no repaint; leaving one does.
    EXPECT_TRUE(host.redrawn.empty());

    EXPECT_EQ(bar.OnMouseMove(270, 12, &host), 0) << "no tooltip: framed, but 0";
    EXPECT_EQ(bar.m_rcHover, CRect(264, 10, 280, 22));
    ASSERT_EQ(host.redrawn.size(), 1u) << "leaving the first button repaints";
    EXPECT_EQ(host.redrawn[0], nullptr);

    // Left of all buttons: both rectangles are emptied, and leaving the second button adds one
    // more repaint.
    EXPECT_EQ(bar.OnMouseMove(100, 12, &host), 0);
    EXPECT_TRUE(bar.m_rcHover.IsRectEmpty());
    EXPECT_TRUE(bar.m_rcTrack.IsRectEmpty());
    EXPECT_EQ(host.redrawn.size(), 2u);
    EXPECT_EQ(bar.OnMouseMove(101, 12, &host), 0);
    EXPECT_EQ(host.redrawn.size(), 2u) << "nothing tracked: no repaint";

    // The hover frame is drawn with the next layout, in red.
    bar.OnMouseMove(290, 12, &host);
    CRecordingDC dc(320, 40);
    bar.LayoutButtons(&dc, CRect(0, 10, 300, 30));
    // The frame runs inside the rectangle: its corner (280, 10) and its last row 21 are red, while
    // the middle keeps the picture.
    EXPECT_EQ(dc.GetPixel(280, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(290, 21), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(290, 15), kGreen);
}

}  // namespace
