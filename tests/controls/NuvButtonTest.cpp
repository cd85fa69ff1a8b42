/*
 * Checks the custom button by drawing it into an image and reading single pixels after simulated
 * mouse input, and by measuring the size it gives itself. Two neighbours are tested with the same
 * host window: the tray window, which gets its callback messages directly, and the file dialog
 * base, whose system dialog is replaced by a scripted answer. Pixel checks depend on the order of
 * the mouse steps, since hover, press and capture carry over from one step to the next.
 */
#include "controls/NuvButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SystemLook.h"
#include "controls/NuvFileDialogBase.h"
#include "controls/NuvSystemTray.h"
#include "platform/FileSystem.h"
#include "platform/SysColors.h"
#include "platform/ui/Resources.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {
class NuvButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override { host.DestroyWindow(); }
    CWnd host;
};
}  // namespace

TEST_F(NuvButtonTest, FlatButtonFramesOnlyWhileHoveredAndSinksWhilePressed) {
    CNuvButton b;
    // Set before Create, so the button is flat from its first drawing.
    b.m_nBorderStyle = 1;
    ASSERT_TRUE(b.Create("Flat", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 10, 90, 34}, &host, 1));
    const CSystemLook& look = GetSystemLook();
    // Pixel 0,0 lies on the frame, so its colour alone tells flat (face), raised (highlight) and
    // sunken (dark shadow) apart.
    EXPECT_EQ(RenderWindowToImage(&b).ColorAt(0, 0), look.m_clrBtnFace) << "no frame";
    SimulateMouseMove(&b, {20, 10});
    EXPECT_TRUE(b.m_bHover);
    EXPECT_EQ(RenderWindowToImage(&b).ColorAt(0, 0), look.m_clrBtnHilite) << "raised while hovered";
    SimulateMouseDown(&b, {20, 10});
    EXPECT_EQ(RenderWindowToImage(&b).ColorAt(0, 0), look.m_clr3DDkShadow) << "sunken while pressed";
    // Dragged off: the pressed look goes, the capture stays until the release.
    SimulateMouseMove(&b, {200, 10});
    // The button is 80 pixels wide, so x = 200 is outside. The pressed look follows the pointer,
    // while the capture lasts until the button is released.
    EXPECT_FALSE(b.m_bPressed);
    EXPECT_NE(RenderWindowToImage(&b).ColorAt(0, 0), look.m_clr3DDkShadow);
    SimulateMouseUp(&b, {200, 10});
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_FALSE(b.m_bCaptured);
    const std::string dir = testsupport::MakeScratchDir("nuv_button");
    EXPECT_TRUE(RenderWindowToPng(&host, (dir + "nuv_button.png").c_str()));
}

TEST_F(NuvButtonTest, SizeToContentAddsImageAndMargins) {
    CNuvButton b;
    ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &host, 1));
    ImageData img;
    img.width = 16, img.height = 30;
    img.argb.assign(16 * 30, 0xFF000000u);
    auto* bitmap = new CBitmap;
    ASSERT_TRUE(bitmap->FromImageData(img));
    b.SetBitmapHandles(bitmap, TRUE);
    // Five pixels on each side would make the 10 that are added to both directions: 16 x 30
    // becomes 26 x 40.
    EXPECT_EQ(b.SizeToContent(), CSize(16 + 10, 30 + 10)) << "image only";
    b.SetWindowText("Text");
    CClientDC dc(&b);
    // Text width depends on the font, so it is measured with the button's own. The old font goes
    // back before the DC is released.
    CFont* old = dc.SelectObject(b.m_pFont);
    const CSize text = dc.GetTextExtent(CString("Text"));
    dc.SelectObject(old);
    // With image and text together the width grows by 20, not 10. The height follows the taller of
    // the two.
    EXPECT_EQ(b.SizeToContent(), CSize(text.cx + 16 + 20, std::max<int>(30, text.cy) + 10));
    CRect rc;
    b.GetClientRect(&rc);
    // Shows that SizeToContent has resized the window as well as returned the size: 16 + 20 = 36
    // pixels beside the text.
    EXPECT_EQ(rc.Width(), text.cx + 36);
    b.SetBitmaps(9599);  // no such bitmap: the button hides
    EXPECT_FALSE(b.IsWindowVisible());
    EXPECT_EQ(b.m_sizeImage, CSize(0, 0));
}

TEST_F(NuvButtonTest, TooltipFollowsTheTextGiven) {
    CNuvButton b;
    ASSERT_TRUE(b.Create("Tip", WS_CHILD | WS_VISIBLE, RECT{10, 10, 90, 34}, &host, 1));
    b.SetTooltipText("报价");
    ASSERT_TRUE(b.m_toolTip.GetSafeHwnd());
    SimulateMouseMove(&b, {20, 10});
    EXPECT_EQ(b.m_toolTip.ShownText(), CString("报价"));
    // A null text switches the tip off and also clears what it was showing.
    b.SetTooltipText(nullptr);
    EXPECT_FALSE(b.m_toolTip.IsActive());
    EXPECT_TRUE(b.m_toolTip.ShownText().IsEmpty());
}

TEST_F(NuvButtonTest, TrayClickForItsIdRestoresTheMainWindow) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    main.ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(main.IsIconic());
    CNuvSystemTray tray;
    ASSERT_TRUE(tray.CreateEx(0, nullptr, "tray", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    tray.m_pMainWnd = &main;
    // The id and callback message are set by hand, with no icon added. They are what the window
    // compares incoming messages with: wParam carries the id and lParam the mouse message.
    tray.m_nid.uID = 7;
    tray.m_nid.uCallbackMessage = WM_USER + 77;
    EXPECT_EQ(tray.SendMessage(WM_USER + 77, 8, WM_LBUTTONDBLCLK), 0) << "another id";
    EXPECT_TRUE(main.IsIconic());
    EXPECT_EQ(tray.SendMessage(WM_USER + 77, 7, WM_LBUTTONDBLCLK), 1);
    EXPECT_FALSE(main.IsIconic());
    // A message for its own id is answered with 1 even when it does nothing to the main window.
    EXPECT_EQ(tray.SendMessage(WM_USER + 77, 7, WM_MOUSEMOVE), 1);
    EXPECT_EQ(tray.SetIcon(nullptr), 0) << "no icon was added";
    tray.DestroyWindow();
    main.DestroyWindow();
}

namespace {
// Answers the file dialog at once, so the test never waits for a user, and keeps the request for
// checking.
class AnsweringDialogs : public ICommonDialogService {
public:
    OPENFILENAME seen{};
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL, OPENFILENAME& ofn) override {
        // Copied before the answer is written. The copy is shallow, so its pointers still refer to
        // the caller's buffers.
        seen = ofn;
        // The path has no extension on purpose, so that the caller has to add the default one.
        std::strcpy(ofn.lpstrFile, "/tmp/导出");
        return TRUE;
    }
};
}  // namespace

TEST_F(NuvButtonTest, FileDialogBaseTakesTheRecordSizeAndTheDefaultExtension) {
    AnsweringDialogs answers;
    // The service is shared by the whole program, so the old one is put back at the end.
    ICommonDialogService* old = SetCommonDialogService(&answers);
    CNuvFileDialogBase dlg(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT, "文本|*.txt||", &host);
    EXPECT_EQ(dlg.m_ofn.lStructSize, 88u);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(answers.seen.hwndOwner, host.GetSafeHwnd());
    // The default extension "txt" is added with its dot, while the title leaves it out.
    EXPECT_EQ(dlg.GetPathName(), CString("/tmp/导出.txt"));
    EXPECT_EQ(dlg.GetFileTitle(), CString("导出"));
    SetCommonDialogService(old);
}

namespace {
// A 12 x 12 icon: a black square on transparent pixels, its hot twin red.
// (PNG keeps the transparency.)
HICON SquareIcon(UINT id, uint32_t ink) {
    ImageData image;
    image.width = image.height = 12;
    // Alpha 0 makes the whole picture transparent; the loops then fill pixels 3 to 8 in both
    // directions, a 6 x 6 square.
    image.argb.assign(12 * 12, 0x00FFFFFFu);
    for (int y = 3; y < 9; ++y)
        for (int x = 3; x < 9; ++x) image.argb[static_cast<size_t>(y * 12 + x)] = ink;
    // Icons are registered as file bytes, so the picture is saved as PNG and read back. The id in
    // the name keeps the two icons in separate files.
    const std::string path = testsupport::MakeScratchDir("nuv_button_icons") + std::to_string(id) + ".png";
    std::string bytes;
    // A null return signals that writing or reading failed.
    if (!SaveImageDataToPng(image, path.c_str()) || !files::ReadAllNative(path, bytes)) return nullptr;
    RegisterIconResource(id, bytes);
    return ::LoadIcon(nullptr, id);
}
}  // namespace

TEST_F(NuvButtonTest, AnIconIsDrawnWithItsTransparencyItsHotTwinWhileHoveredAndEmbossedWhenDisabled) {
    HICON normal = SquareIcon(9701, 0xFF000000u), hot = SquareIcon(9702, 0xFFFF0000u);
    ASSERT_NE(normal, nullptr);
    CNuvButton b;
    b.m_nBorderStyle = 1;  // flat: the hover look is tracked
    ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 10, 42, 42}, &host, 1));
    b.SetIcons(normal, hot);
    EXPECT_EQ(b.m_sizeImage, CSize(12, 12));
    EXPECT_EQ(b.SizeToContent(nullptr, TRUE).cx, 12 + 10) << "the icon counts as the image";
    // The icon is centred: its square covers the middle, its clear border shows the face.
    const COLORREF face = GetSystemLook().m_clrBtnFace;
    ImageData shot = RenderWindowToImage(&b);
    // The middle falls on pixel 6 of the centred 12-pixel icon, inside the square. Five pixels up
    // and left is icon pixel 1, in the transparent border.
    const int mid = shot.width / 2;
    EXPECT_EQ(shot.ColorAt(mid, mid), RGB(0, 0, 0));
    EXPECT_EQ(shot.ColorAt(mid - 5, mid - 5), face) << "transparent pixels leave the face";
    SimulateMouseMove(&b, {16, 16});
    ASSERT_TRUE(b.m_bHover);
    EXPECT_EQ(RenderWindowToImage(&b).ColorAt(mid, mid), RGB(255, 0, 0)) << "the hot icon";
    // The pointer leaves first, so that the disabled look is not mixed with the hover look.
    SimulateMouseLeave(&b);
    b.EnableWindow(FALSE);
    shot = RenderWindowToImage(&b);
    EXPECT_EQ(shot.ColorAt(mid, mid), GetSysColor(COLOR_BTNSHADOW)) << "embossed";
    // Removing the icon must also reset the image size, or the button would keep room for it.
    b.SetIcons(nullptr);
    EXPECT_EQ(b.m_hIcon, nullptr);
    EXPECT_EQ(b.m_sizeImage, CSize(0, 0));
}
