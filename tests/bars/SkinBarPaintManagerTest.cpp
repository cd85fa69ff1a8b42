// The frame bars in the skin: MDI buttons, menu-bar cells and the dock area
// from the pictures of face 2, and the plain look where one is missing.
#include "bars/skin/SkinBarPaintManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ProfileHelpers.h"
#include "bars/MenuSkinColors.h"
#include "controls/SkinImages.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/BmpFormat.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

using namespace marketfixtures;

namespace {

// Loaded menu colours and the installed paint manager are shared by the whole process, so they are
// cleared around each test. The pictures go into the face folder that the base fixture's
// environment provides.
class SkinBarPaintManagerTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ResetMenuSkinColorsForTesting();
    }
    void TearDown() override {
        // Undoes InstallSkinBarPaintManager, which two of the tests call, so later tests paint
        // with no skin manager installed.
        SetBarPaintManager(nullptr);
        ResetMenuSkinColorsForTesting();
        MarketTest::TearDown();
    }
    // A one-colour picture of face 2.
    void Picture(const char* name, int width, int height, COLORREF colour) {
        // A COLORREF keeps red in its low byte while the pixel wants it above green and blue:
        // RGB(200, 0, 0) is 0x0000C8 and becomes 0xFFC80000, fully opaque.
        const uint32_t argb = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height), argb);
        const std::string dib = bmp::MakeDib32(width, height, pixels.data());
        files::CreateFolderTree((GetFaceFolder(2, 0) + "images\\").view());
        // The DIB has no file header of its own, so one is put in front. A failed ASSERT here
        // leaves only this helper; the calling test runs on.
        ASSERT_TRUE(atomicfile::WriteFile(GetSkinImagePath(name, 2).view(), bmp::FileHeaderFor(dib) + dib));
    }
    // What a face paints onto a 40 x 30 white picture at (5, 5).
    COLORREF Painted(const std::function<bool(CDC*)>& paint, bool* painted = nullptr) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(nullptr, 40, 30);
        dc.SelectObject(&bitmap);
        // White marks "nothing drawn": a face that declines leaves the pixel read below white.
        dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
        const bool done = paint(&dc);
        if (painted) *painted = done;
        // One pixel inside the top left corner of the faces, which start at (5, 5). It is enough
        // because each picture has a single colour.
        return dc.GetPixel(6, 6);
    }
    // Called directly by the first two tests, without being installed for the bars.
    CSkinBarPaintManager skin;
};

TEST_F(SkinBarPaintManagerTest, MdiButtonsTakeTheCloseHotPicturesSizeAndFaces) {
    // Taken from the system rather than written as numbers, so the expected sizes hold under any
    // metrics.
    const CSize metrics(GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYSIZE));
    EXPECT_EQ(CSize(metrics.cx - 2, metrics.cy - 2), skin.MdiButtonSize(false)) << "no picture";
    // Wider than the metric but only 4 high, so the two directions are told apart. With metrics of
    // 18 by 18 the picture is 28 by 4 and the button 26 by 16: the width follows the picture, the
    // height stays at the metric, each less 2.
    Picture("关闭2.bmp", metrics.cx + 10, 4, RGB(200, 0, 0));
    EXPECT_EQ(CSize(metrics.cx + 8, metrics.cy - 2), skin.MdiButtonSize(false));

    // Restore of a child with a minimise box: 最大化.bmp, hot its "2" file.
    MdiButtonsLayout layout;
    const CRect rect(5, 5, 25, 25);
    bool painted = false;
    EXPECT_EQ(RGB(255, 255, 255),
              Painted([&](CDC* dc) { return skin.PaintMdiButtonFace(dc, MdiButton::kRestore, rect, false, false, layout); },
                      &painted));
    EXPECT_FALSE(painted) << "no picture: the plain button";
    Picture("最大化.bmp", 16, 14, RGB(0, 0, 200));
    Picture("最大化2.bmp", 16, 14, RGB(0, 200, 0));
    Picture("最小化.bmp", 16, 14, RGB(10, 20, 30));
    // Restore and maximise share one picture. The hot close row relies on 关闭2.bmp, written above
    // for the size check.
    const struct {
        MdiButton button;
        bool hot;
        COLORREF colour;
    } cases[] = {{MdiButton::kRestore, false, RGB(0, 0, 200)},
                 {MdiButton::kRestore, true, RGB(0, 200, 0)},
                 {MdiButton::kMaximise, false, RGB(0, 0, 200)},
                 {MdiButton::kMinimise, false, RGB(10, 20, 30)},
                 {MdiButton::kClose, true, RGB(200, 0, 0)}};
    for (const auto& c : cases)
        EXPECT_EQ(c.colour,
                  Painted([&](CDC* dc) { return skin.PaintMdiButtonFace(dc, c.button, rect, c.hot, false, layout); }))
            << static_cast<int>(c.button) << " hot " << c.hot;
    // The help button has no picture, so the answer must be false; the null DC means it has to
    // come without any drawing.
    EXPECT_FALSE(skin.PaintMdiButtonFace(nullptr, MdiButton::kHelp, rect, false, false, layout));
}

TEST_F(SkinBarPaintManagerTest, ACellShowsItsCaptionsPictureElseItsTextInTheToolBarColour) {
    // The mnemonic suffix "(&Q)" is cut off before the caption serves as a file name; a caption
    // without one passes unchanged.
    EXPECT_EQ(CString("行情报价"), CSkinBarPaintManager::CaptionPictureName("行情报价(&Q)"));
    EXPECT_EQ(CString("帮助"), CSkinBarPaintManager::CaptionPictureName("帮助"));
    const CRect cell(5, 5, 35, 25);
    BarCellState normal, pressed;
    pressed.pressed = true;
    // Starts as true, so the false checked below must come from PaintCellFace itself.
    bool painted = true;
    Painted([&](CDC* dc) { return skin.PaintCellFace(dc, cell, "行情报价(&Q)", normal); }, &painted);
    EXPECT_FALSE(painted);
    // The profile entry has to be written before LoadMenuSkinColors, which reads it.
    WritePrivateProfileString(kMenuColorSection, "工具条-文本颜色", "10,20,30", GetAdvanceFileCfgPath().GetString());
    LoadMenuSkinColors();
    EXPECT_EQ(RGB(10, 20, 30), skin.CellTextColor(normal));
    BarCellState grayed;
    // Graying wins over the configured colour, which is still loaded at this point.
    grayed.grayed = true;
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), skin.CellTextColor(grayed));

    // Cells use the pair the other way round from the MDI buttons: the "2" file is the normal look
    // and the plain name the pressed one.
    Picture("行情报价2.bmp", 8, 8, RGB(0, 100, 0));
    Picture("行情报价.bmp", 8, 8, RGB(100, 0, 0));
    EXPECT_EQ(RGB(0, 100, 0), Painted([&](CDC* dc) { return skin.PaintCellFace(dc, cell, "行情报价(&Q)", normal); }));
    EXPECT_EQ(RGB(100, 0, 0), Painted([&](CDC* dc) { return skin.PaintCellFace(dc, cell, "行情报价(&Q)", pressed); }));
}

TEST_F(SkinBarPaintManagerTest, TheDockAreaAndTheEmbeddedMenuBarShowMenuBackAndNoneOfThePlainFace) {
    Picture("menu_back.bmp", 4, 4, RGB(90, 60, 30));
    // From here the bars paint through the skin, so it has to precede the rendering below.
    InstallSkinBarPaintManager();
    auto* frame = new CFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "框架", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 200)));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    CControlBar docked;
    ASSERT_TRUE(docked.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE810));
    docked.EnableDocking(CBRS_ALIGN_TOP);
    frame->DockControlBar(&docked, AFX_IDW_DOCKBAR_TOP);
    // Gives the docked bar its place and size; it is rendered only after that.
    frame->RecalcLayout();
    auto plainPixels = [](const ImageData& image) {
        int plain = 0;
        // Counts pixels that match the system button face exactly, so a single spot the picture
        // fails to cover shows up. The picture's brown must differ from that system colour for the
        // count to mean anything.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) plain += image.ColorAt(x, y) == GetSysColor(COLOR_BTNFACE);
        return plain;
    };
    const ImageData dock = RenderWindowToImage(&docked);
    // An image without pixels would also count 0 plain ones, so it is ruled out first.
    ASSERT_FALSE(dock.IsNull());
    EXPECT_EQ(0, plainPixels(dock));
    EXPECT_EQ(RGB(90, 60, 30), dock.ColorAt(3, 3));

    CMenuBarCtrl embedded;
    embedded.SetDisplayMode(CMenuBarCtrl::kModeHtmlBar);
    ASSERT_TRUE(embedded.CreateBar(frame, WS_CHILD | WS_VISIBLE, 0xFFFE));
    // This bar is not docked, so the frame's layout does not size it and the test does so by hand.
    embedded.MoveWindow(0, 100, 300, 23);
    const ImageData bar = RenderWindowToImage(&embedded);
    EXPECT_EQ(0, plainPixels(bar));
    // The bars live on the stack and are destroyed before their parent frame. The frame comes
    // last, and its pointer is dead afterwards.
    docked.DestroyWindow();
    embedded.DestroyWindow();
    frame->DestroyWindow();
}

TEST_F(SkinBarPaintManagerTest, AMaximisedPageFramesSkinnedButtonsAndCaptionedCellsInTheMenuBar) {
    // Each picture has its own colour, so one pixel tells which file was drawn. No button is hot
    // here, hence the names without "2"; the cell at rest needs its "2" file.
    Picture("关闭.bmp", 18, 16, RGB(200, 40, 40));
    Picture("最大化.bmp", 18, 16, RGB(40, 120, 200));
    Picture("最小化.bmp", 18, 16, RGB(40, 160, 80));
    Picture("行情报价2.bmp", 8, 8, RGB(230, 180, 60));
    InstallSkinBarPaintManager();
    // The first caption has a picture and the second has none, so one menu covers both ways of
    // drawing a cell.
    RegisterMenuResource(41600, {{"行情报价(&Q)", 0, MF_POPUP, {{"分时", 41601, MF_STRING, {}}}},
                                 {"分析(&A)", 0, MF_POPUP, {{"日线", 41602, MF_STRING, {}}}}});
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(41600));
    auto* frame = new CMDIFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "框架", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 200)));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    CMenuBarCtrl bar;
    ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xFFFF));
    bar.SetMenu(menu);
    bar.EnableDocking(CBRS_ALIGN_TOP);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 100), frame));
    // The layout read next names this child, so maximising must come first.
    frame->MDIMaximize(child);
    const MdiButtonsLayout layout = bar.GetMdiButtonsLayout();
    ASSERT_EQ(child, layout.child);
    const ImageData image = RenderWindowToImage(&bar);
    ASSERT_FALSE(image.IsNull());
    // Sampled three pixels in from the corner, clear of the button's edge.
    EXPECT_EQ(RGB(40, 160, 80), image.ColorAt(layout.minimiseRect.left + 3, layout.minimiseRect.top + 3));
    EXPECT_EQ(RGB(40, 120, 200), image.ColorAt(layout.restoreRect.left + 3, layout.restoreRect.top + 3));
    EXPECT_EQ(RGB(200, 40, 40), image.ColorAt(layout.closeRect.left + 3, layout.closeRect.top + 3));
    const CRect pictured = bar.GetCellRect(0);
    // The centre is used because the cell can be larger than the 8 by 8 picture.
    EXPECT_EQ(RGB(230, 180, 60), image.ColorAt(pictured.CenterPoint().x, pictured.CenterPoint().y));
    // Without a picture the caption is written in the tool bar text colour.
    const CRect plain = bar.GetCellRect(1);
    int text = 0;
    // Searches the whole cell for the exact text colour. One hit is enough, so the check depends
    // on neither the font nor the glyph positions.
    for (int y = plain.top; y < plain.bottom; ++y)
        for (int x = plain.left; x < plain.right; ++x) text += image.ColorAt(x, y) == GetMenuSkinColor("工具条-文本颜色", 1);
    EXPECT_GT(text, 0);
    // Leaves a picture of the whole frame for viewing; the test checks only that it was written.
    EXPECT_TRUE(RenderWindowToPng(frame, (testsupport::MakeScratchDir("menu-bar-skin") + "menu-bar-skin.png").c_str()));
    // The bar is a local object, so its window is destroyed before the frame that holds it.
    bar.DestroyWindow();
    frame->DestroyWindow();
}

}  // namespace
