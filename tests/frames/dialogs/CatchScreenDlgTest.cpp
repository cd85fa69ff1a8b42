// The screen capture over a picture of the screen the test hands out: the
// selection drawn, moved and dropped with the mouse, the title and source
// entry, the saved BMP with its bands, the clipboard's copy, the tip's texts
// and the info box's place near the screen's edges.
#include "dialogs/data/CatchScreenDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/BmpFormat.h"
#include "platform/FileSystem.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/ScreenPicture.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

// A screen of diagonal colour bands, so that a piece shows where it came from.
struct TestScreen : IScreenPictureService {
    ImageData picture;
    IScreenPictureService* previous = nullptr;
    TestScreen(int width, int height) {
        picture.width = width;
        picture.height = height;
        // Widening before the multiplication keeps the product out of int range limits.
        picture.argb.resize(static_cast<size_t>(width) * height);
        // Red is the low byte of x, green the low byte of y, and blue stays 0x40. The point (250,
        // 125) is thus RGB(250, 125, 0x40). The pattern repeats every 256 pixels, so the colours
        // checked below come from coordinates under 256.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.argb[static_cast<size_t>(y) * width + x] =
                    0xFF000000u | (static_cast<uint32_t>(x & 0xFF) << 16) | (static_cast<uint32_t>(y & 0xFF) << 8) | 0x40;
        // Installed once the picture is filled. The service it replaces is kept for the destructor
        // to put back.
        previous = SetScreenPictureService(this);
    }
    ~TestScreen() override { SetScreenPictureService(previous); }
    ImageData Grab() override { return picture; }
};

// Keeps the bytes of each format in memory, so the test can read back what the dialog copied
// without using the desktop's clipboard. Setting a format again replaces its bytes.
struct RecordingClipboard : ClipboardService {
    std::map<UINT, std::string> held;
    BOOL SetBytes(UINT format, const std::string& bytes) override {
        held[format] = bytes;
        return TRUE;
    }
    BOOL GetBytes(UINT format, std::string& bytes) override {
        const auto found = held.find(format);
        // A format that was not set gives FALSE and leaves the caller's bytes as they were.
        if (found == held.end()) return FALSE;
        bytes = found->second;
        return TRUE;
    }
};

// Answers the file dialog with a fixed path. It installs itself while its members are initialised
// and puts the previous service back when destroyed.
struct SavePath : ICommonDialogService {
    std::string path;
    int asked = 0;
    ICommonDialogService* previous = SetCommonDialogService(this);
    ~SavePath() override { SetCommonDialogService(previous); }
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL, OPENFILENAME& ofn) override {
        // Counted before the path is looked at, so a cancelled question counts as well.
        ++asked;
        // Without a path the dialog behaves as if the user had cancelled.
        if (path.empty()) return FALSE;
        std::strncpy(ofn.lpstrFile, path.c_str(), ofn.nMaxFile - 1);
        return TRUE;
    }
};

// The screen, message box and file services are members, so they exist before SetUp runs and
// outlast TearDown. The clipboard is passed by pointer and therefore set and reset explicitly.
class CatchScreenDlgTest : public mainframetest::MainFrameFixture {
protected:
    using Dialog = testsupport::ScriptedModal<CCatchScreenDlg>;
    void SetUp() override {
        MainFrameFixture::SetUp();
        SetClipboardServiceForTesting(&clipboard);
        dir = testsupport::MakeScratchDir("capture");
    }
    void TearDown() override {
        ParkSimulatedMouse();
        // Must happen before the fixture is destroyed, since the service points at its member.
        SetClipboardServiceForTesting(nullptr);
        MainFrameFixture::TearDown();
    }
    static CString Text(CWnd* window) {
        CString text;
        window->GetWindowText(text);
        return text;
    }
    TestScreen screen{1024, 768};
    RecordingClipboard clipboard;
    MessageBoxRecorder boxes;
    SavePath files;
    std::string dir;
};

TEST_F(CatchScreenDlgTest, ADraggedSelectionIsSavedWithItsTitleBandAndGoesToTheClipboard) {
    files.path = dir + "cut.bmp";
    Dialog dialog(main);
    // The step stores what it sees in these locals, because the dialog's windows are to be
    // examined while it is open and most checks come after DoModal.
    CRect selection, moved;
    CString tipBefore, tipAfter;
    bool entryShown = false, tipHiddenWhilePressed = false;
    CRect titleAt;
    dialog.step = [&](Dialog& d) {
        tipBefore = Text(d.Tip());
        // Drawn from the lower right to the upper left.
        SimulateMouseDown(&d, {300, 200});
        SimulateMouseMove(&d, {200, 120});
        // Has to be read in the middle of the drag, while the button is still down.
        tipHiddenWhilePressed = !d.Tip()->IsWindowVisible();
        SimulateMouseMove(&d, {100, 50});
        SimulateMouseUp(&d, {100, 50});
        selection = d.Selection();
        tipAfter = Text(d.Tip());
        EXPECT_TRUE(RenderWindowToPng(&d, (dir + "capture-selection.png").c_str()));
        // A double click inside the selection opens the entry of title and source; the saving
        // itself waits for the button.
        SimulateDoubleClick(&d, {200, 120});
        entryShown = d.GetDlgItem(CCatchScreenDlg::IDC_TITLE)->IsWindowVisible() &&
                     d.GetDlgItem(CCatchScreenDlg::IDC_SOURCE)->IsWindowVisible() &&
                     d.GetDlgItem(CCatchScreenDlg::IDC_SAVE)->IsWindowVisible();
        // Taken while the edit is shown, in screen coordinates.
        d.GetDlgItem(CCatchScreenDlg::IDC_TITLE)->GetWindowRect(&titleAt);
        d.SetDlgItemText(CCatchScreenDlg::IDC_TITLE, "标题");
        EXPECT_TRUE(RenderWindowToPng(&d, (dir + "capture-entry.png").c_str()));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CCatchScreenDlg::IDC_SAVE, BN_CLICKED), 0);
    };
    ASSERT_EQ(IDOK, dialog.DoModal());
    // The corners are put in order and both end pixels belong to the selection, so dragging from
    // (300, 200) to (100, 50) gives 201 by 151 pixels.
    EXPECT_EQ(CRect(100, 50, 301, 201), selection);
    EXPECT_TRUE(tipHiddenWhilePressed);
    EXPECT_NE(tipBefore.Find("按下鼠标左键不放选择截取"), -1);
    EXPECT_NE(tipAfter.Find("截取范围内双击鼠标左键保存"), -1);
    EXPECT_TRUE(entryShown);
    EXPECT_EQ(CPoint(100, 40), titleAt.TopLeft()) << "the title edit stands above the selection";

    std::string file;
    ASSERT_TRUE(files::ReadAll(files.path, file));
    // A row of 201 pixels takes 603 bytes and is padded to 604, a multiple of four. With 201 rows
    // that is 121404 bytes, plus 54 for the headers.
    ASSERT_EQ(file.size(), 121458u) << "54 + 604 x 201";
    bmp::Image image;
    ASSERT_TRUE(bmp::Parse(file, image));
    EXPECT_EQ(image.info.biWidth, 201);
    EXPECT_EQ(image.info.biHeight, 201) << "25 + 151 + 25";
    EXPECT_EQ(image.info.biBitCount, 24);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "保存完毕！");
    // The selection's first screen pixel, just under the title band (rows
    // are stored bottom-up): x 100, y 50.
    const size_t row = 604;
    // Counted from the top the pixel is in row 25, so from the bottom it is row 201 - 1 - 25 =
    // 175.
    const size_t at = image.pixelOffset + row * static_cast<size_t>(201 - 1 - 25);
    // A 24-bit pixel is stored blue, green, red, so red is the third byte and holds x.
    EXPECT_EQ(static_cast<uint8_t>(file[at + 2]), 100);
    EXPECT_EQ(static_cast<uint8_t>(file[at + 1]), 50);
    EXPECT_EQ(static_cast<uint8_t>(file[at]), 0x40);

    // The clipboard holds the same picture, title text and all.
    ImageData copied;
    // Goes through the recording clipboard, so it decodes the bytes the dialog put there.
    ASSERT_TRUE(GetClipboardImage(copied));
    ASSERT_EQ(copied.width, 201);
    ASSERT_EQ(copied.height, 201);
    int inked = 0;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 60; ++x) {
            const COLORREF c = copied.ColorAt(x, y);
            // The comparison adds 1 for a dark pixel. White sums to 765, so a limit of 200 leaves
            // out the background and the pale edges of the letters.
            inked += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
    EXPECT_GT(inked, 10) << "the title is drawn dark on white in its band";
    // The column is 100 + 150 = 250. The row is 50 + 100 - 25 = 125, since the title band takes
    // the first 25 rows.
    EXPECT_EQ(copied.ColorAt(150, 100), RGB(250, 125, 0x40)) << "screen (250, 125)";
}

TEST_F(CatchScreenDlgTest, RightClickAndEscDropTheSelectionAndEscWithoutOneEnds) {
    Dialog dialog(main);
    bool droppedByRight = false, droppedByEsc = false;
    CRect afterMove;
    dialog.step = [&](Dialog& d) {
        // This drag selects (50, 60, 251, 261), so the press at (150, 160) falls inside it.
        SimulateMouseDown(&d, {50, 60});
        SimulateMouseMove(&d, {250, 260});
        SimulateMouseUp(&d, {250, 260});
        // A press in the middle moves the selection.
        SimulateMouseDown(&d, {150, 160});
        SimulateMouseMove(&d, {170, 150});
        SimulateMouseUp(&d, {170, 150});
        afterMove = d.Selection();
        // The right click lies outside the selection and still drops it.
        SimulateClick(&d, {400, 400}, VK_RBUTTON);
        droppedByRight = !d.HasSelection() && d.Tracker().IsEmpty();
        SimulateMouseDown(&d, {10, 500});
        SimulateMouseMove(&d, {90, 600});
        SimulateMouseUp(&d, {90, 600});
        // With a selection present Esc only drops it; the second Esc finds none and ends the
        // dialog.
        SimulateKey(&d, VK_ESCAPE);
        droppedByEsc = !d.HasSelection();
        SimulateKey(&d, VK_ESCAPE);
    };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // The move is +20, -10, which takes the selection to (70, 50, 271, 251); the result lies one
    // pixel inside that on each side.
    EXPECT_EQ(CRect(71, 51, 270, 250), afterMove);
    EXPECT_TRUE(droppedByRight);
    EXPECT_TRUE(droppedByEsc);
    // Ending with Esc never gets as far as asking for a file name.
    EXPECT_EQ(0, files.asked);
}

TEST_F(CatchScreenDlgTest, BandsGrowWithLongTextsAndSelectionsAreClampedToTheScreen) {
    // The dialog is not opened in this test: the screen's size and the picture are available from
    // the object alone.
    CCatchScreenDlg dialog(main);
    EXPECT_EQ(CSize(1024, 768), dialog.ScreenSize());
    // The height is title band, selection, source band. The expected bands fit 25 rows times one
    // plus the whole number of times the width goes into the text's bytes: 20 / 20 gives 50 rows,
    // 21 / 10 gives 75. Clamping comes first, so 1000 to 1100 on a screen 1024 wide leaves 24
    // columns, and 760 to 800 leaves 8 rows.
    const struct {
        const char* title;
        const char* source;
        CRect rect;
        int width, height;
    } cases[] = {
        {"", "", CRect(10, 10, 30, 20), 20, 25 + 10 + 25},
        {"0123456789ABCDEFGHIJ", "", CRect(10, 10, 30, 20), 20, 50 + 10 + 25},   // 20 bytes over 20: one more
        {"0123456789ABCDEFGHIJK", "x", CRect(10, 10, 20, 20), 10, 75 + 10 + 25},  // 21 over 10: two more
        {"", "", CRect(1000, 760, 1100, 800), 24, 25 + 8 + 25},                   // past the edges
        {"", "", CRect(-5, -5, 5, 5), 5, 25 + 5 + 25},
    };
    for (const auto& c : cases) {
        dialog.m_strTitle = c.title;
        dialog.m_strSource = c.source;
        const ImageData picture = dialog.MakeCaptureBitmap(c.rect, true);
        EXPECT_EQ(c.width, picture.width) << c.title;
        EXPECT_EQ(c.height, picture.height) << c.title;
    }
    // A rectangle wholly off the screen, or one without width, gives no picture at all instead of
    // two bare bands.
    EXPECT_TRUE(dialog.MakeCaptureBitmap(CRect(2000, 2000, 2100, 2100), true).IsNull());
    EXPECT_TRUE(dialog.MakeCaptureBitmap(CRect(5, 5, 5, 50), true).IsNull());
}

TEST_F(CatchScreenDlgTest, TheInfoBoxFlipsAwayFromTheRightAndTopEdges) {
    CCatchScreenDlg dialog(main);
    const int width = 60, line = 12;
    // The box is six lines high, 6 x 12 = 72, and stands right of and above the cursor with a gap
    // of 3: left 503, bottom 497.
    EXPECT_EQ(CRect(503, 425, 563, 497), dialog.InfoBoxRect({500, 500}, width, line));
    // On the right it would reach 1063, past 1024, so its right edge goes to 1000 - 3 = 997.
    EXPECT_EQ(CRect(937, 425, 997, 497), dialog.InfoBoxRect({1000, 500}, width, line)) << "left of the cursor";
    // Above the cursor the top would be 30 - 3 - 72 = -45, so the box starts at 30 + 3 = 33
    // instead.
    EXPECT_EQ(CRect(503, 33, 563, 105), dialog.InfoBoxRect({500, 30}, width, line)) << "below the cursor";
}

TEST_F(CatchScreenDlgTest, AFileThatCannotBeMadeIsNotReportedAsSaved) {
    ImageData picture;
    picture.width = picture.height = 4;
    picture.argb.assign(16, 0xFF102030u);
    // The folder does not exist and saving does not create it, so the result is 0. The same
    // picture saved straight into the scratch folder gives 1, which leaves the path as the only
    // difference.
    EXPECT_EQ(0, CCatchScreenDlg::SaveBitmapFile(picture, (dir + "missing/folder/x.bmp").c_str()));
    EXPECT_EQ(1, CCatchScreenDlg::SaveBitmapFile(picture, (dir + "x.bmp").c_str()));
}

}  // namespace
