// Printing a page: the sheet's title and footer lines, the print command
// writing a PDF through the print dialog service, the preview window and
// the page as a .bmp file.
#include "PageFixture.h"

#include "pages/NuvNewsPreView.h"
#include "controls/PrintSettings.h"
#include "platform/Time.h"
#include "platform/ui/DialogBar.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/PrintInfo.h"
#include "tests/support/TestSupport.h"

using namespace pagetest;

namespace {

// Counts page objects by searching the raw bytes. The search text is also the start of "/Type
// /Pages", the page tree node, so hits that continue with an "s" are left out: a file with one
// tree node and one page gives two hits and the result 1.
int CountPdfPages(const std::string& pdf) {
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

struct PrintFixture : PageFixture {
    CViewCutPage* view = nullptr;
    std::string dir;
    void SetUp() override {
        PageFixture::SetUp();
        view = NewPage();
        // The print settings are shared by the whole program, so they go back to defaults before
        // and after each test; otherwise a header or margin set in one test would show up in the
        // next.
        GetPrintSettings() = PrintSettings{};
        dir = testsupport::MakeScratchDir("printing");
    }
    void TearDown() override {
        GetPrintSettings() = PrintSettings{};
        PageFixture::TearDown();
    }
    // Runs the view's OnPrint on a recording DC, with the whole device area as the drawing
    // rectangle, and returns the DrawText calls in the order they were made. Tests can therefore
    // check texts, flags and fonts without a printer.
    std::vector<DcRecord> PrintOnRecorder(CRecordingDC& dc) {
        CPrintInfo info;
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        view->OnPrint(&dc, &info);
        return dc.CallsOf("DrawText");
    }
};

TEST_F(PrintFixture, FooterShowsPageNumbersLeftAndTheTimeRight) {
    bool ok = false;
    // The clock takes milliseconds while FromLocal yields seconds, hence the factor 1000. With the
    // time fixed, the footer must read exactly 18:05:09.
    timeutil::ScopedTestClock clock(timeutil::FromLocal(2026, 12, 10, 18, 5, 9, &ok) * 1000);
    ASSERT_TRUE(ok);
    CRecordingDC dc(794, 1123);
    const auto texts = PrintOnRecorder(dc);
    const DcRecord* pages = nullptr;
    const DcRecord* time = nullptr;
    for (const DcRecord& r : texts) {
        if (r.text == CString("第 1 页,共 1 页")) pages = &r;
        if (r.text == CString("2026/12/10-18:05:09")) time = &r;
    }
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(time, nullptr);
    // DT_LEFT is zero and cannot be tested as a bit, so left alignment shows as the absence of the
    // right and center flags.
    EXPECT_EQ(0u, pages->flags & (DT_RIGHT | DT_CENTER));
    EXPECT_NE(0u, time->flags & DT_RIGHT);
    EXPECT_EQ(FW_BOLD, time->font.lfWeight);
    // The sheet is mapped from the page's logical size onto the device.
    const auto ext = dc.CallsOf("SetViewportExt");
    ASSERT_FALSE(ext.empty());
    EXPECT_EQ((std::vector<LONG>{794, 1123}), ext.back().args);
    // The logical sheet is wider than the device by eight character widths: with a character width
    // of 10 it would be 794 + 80 = 874 units mapped onto 794 pixels.
    EXPECT_EQ(view->m_nPageWidth, 794 + 8 * view->m_nCharWidth);
    EXPECT_GT(view->m_nCharWidth, 0);
}

TEST_F(PrintFixture, HeaderShowsTheSettingsTextElseThePageTitle) {
    view->SetWindowText("自选股");
    for (const char* header : {"", "我的标题"}) {
        SCOPED_TRACE(header);
        GetPrintSettings().header = header;
        CRecordingDC dc(794, 1123);
        const auto texts = PrintOnRecorder(dc);
        ASSERT_FALSE(texts.empty());
        // The title is the first text drawn. An empty header setting falls back to the window
        // text, and a filled one replaces it.
        EXPECT_EQ(CString(*header ? header : "自选股"), texts[0].text);
        EXPECT_NE(0u, texts[0].flags & DT_CENTER);
    }
}

TEST_F(PrintFixture, PrintMessagePrintsIntoTheGivenDcOnlyWithArguments) {
    const UINT message = RegisterWindowMessage("NUV PRINT ONPRINT");
    CRecordingDC dc(400, 600);
    view->SendMessage(message, 0, 0);
    EXPECT_TRUE(dc.Calls().empty());
    // Printing sets the character width, so a value still at zero shows that the message without
    // arguments did not start a print at all.
    EXPECT_EQ(0, view->m_nCharWidth);
    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, 400, 600);
    view->SendMessage(message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(&info));
    EXPECT_FALSE(dc.CallsOf("DrawText").empty());
}

TEST_F(PrintFixture, PrintCommandWritesAOnePagePdf) {
    const std::string pdf = dir + "page.pdf";
    PdfPrintDialogStub dialog(pdf.c_str());
    MessageBoxRecorder boxes;
    view->SendMessage(WM_COMMAND, 57607, 0);
    EXPECT_EQ(1, dialog.m_calls);
    EXPECT_TRUE(boxes.calls.empty());
    const std::string bytes = testsupport::ReadFileBytes(pdf);
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ("%PDF", bytes.substr(0, 4));
    EXPECT_EQ(1, CountPdfPages(bytes));
}

TEST_F(PrintFixture, NoPrinterDcStopsWithTheMessageAndACancelSaysNothing) {
    PdfPrintDialogStub dialog("");  // a choice no printer DC can be made of
    MessageBoxRecorder boxes;
    view->SendMessage(WM_COMMAND, 57607, 0);
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(CString("指定的打印机不能打开，请检查打印机安装是否正确！"), boxes.calls[0].text);
    // The same stub now reports a cancel. The count stays at the one box from the first attempt,
    // so a cancel adds no message.
    dialog.m_cancel = TRUE;
    view->SendMessage(WM_COMMAND, 57607, 0);
    EXPECT_EQ(1u, boxes.calls.size());
}

TEST_F(PrintFixture, PreviewOpensOnceAndItsFrameClearsThePointerWhenItCloses) {
    MessageBoxRecorder boxes;
    AddFake(view, CRect(10, 10, 60, 40));
    view->SendMessage(WM_COMMAND, 57609, 0);
    CFrameWnd* preview = view->m_pPreviewFrame;
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsWindowVisible());
    // Hiding the frame keeps it alive; the second command must show this same frame again and not
    // build another one.
    preview->ShowWindow(SW_HIDE);
    view->SendMessage(WM_COMMAND, 57609, 0);
    EXPECT_EQ(preview, view->m_pPreviewFrame);
    EXPECT_TRUE(preview->IsWindowVisible());
    EXPECT_TRUE(boxes.calls.empty());

    // The sheet the preview shows is printed by the view: the title line is
    // drawn in black across the page.
    auto* sheetView = static_cast<CNuvPrintWnd*>(preview)->m_pPreview;
    ASSERT_NE(sheetView, nullptr);
    CBitmap sheet;
    ASSERT_TRUE(sheetView->RenderSheet(sheet));
    const ImageData image = sheet.GetImageData();
    int black = 0;
    // Scans the middle column from top to bottom. A line drawn across the sheet crosses that
    // column wherever it lies, so the test does not depend on its exact height.
    for (int y = 0; y < image.height; ++y)
        if (image.ColorAt(image.width / 2, y) == RGB(0, 0, 0)) ++black;
    EXPECT_GT(black, 0);

    preview->DestroyWindow();
    EXPECT_EQ(nullptr, view->m_pPreviewFrame);
}

TEST_F(PrintFixture, PreviewBarEditsTheProgramWidePrintSettingsAsTheyAreTyped) {
    // Set before the preview opens, because the bar's edit is expected to start with the value
    // already in the settings.
    GetPrintSettings().left = 12;
    view->SendMessage(WM_COMMAND, 57609, 0);
    auto* frame = static_cast<CNuvPrintWnd*>(view->m_pPreviewFrame);
    ASSERT_NE(frame, nullptr);
    CNuvNewsPreView* preview = frame->m_pPreview;
    ASSERT_NE(preview, nullptr);
    CDialogBar* bar = preview->Bar();
    ASSERT_NE(bar, nullptr);
    CString shown;
    bar->GetDlgItem(CNuvNewsPreView::IDC_LEFT)->GetWindowText(shown);
    EXPECT_EQ(CString("12"), shown);
    EXPECT_TRUE(bar->GetDlgItem(CNuvNewsPreView::IDC_TITLE)->IsWindowEnabled());
    EXPECT_FALSE(bar->GetDlgItem(CNuvNewsPreView::IDC_RIGHT)->IsWindowVisible());
    // Each row types into one edit and reads one setting through a member pointer. Text that is no
    // number gives 0, and 99999 is held at the upper limit of 2000.
    const struct {
        UINT edit;
        const char* typed;
        int PrintSettings::*field;
        int expected;
    } cases[] = {{CNuvNewsPreView::IDC_LEFT, "20", &PrintSettings::left, 20},
                 {CNuvNewsPreView::IDC_LEFT, "x", &PrintSettings::left, 0},
                 {CNuvNewsPreView::IDC_TOP, "30", &PrintSettings::top, 30},
                 {CNuvNewsPreView::IDC_TOP, "99999", &PrintSettings::top, 2000}};
    for (const auto& c : cases) {
        bar->GetDlgItem(c.edit)->SetWindowText(c.typed);  // the edit tells its change at once
        EXPECT_EQ(c.expected, GetPrintSettings().*c.field) << c.typed;
    }
    bar->GetDlgItem(CNuvNewsPreView::IDC_TITLE)->SetWindowText("周报");
    EXPECT_EQ(CString("周报"), GetPrintSettings().header);
    // The last row left the top margin at 2000, and the view reads the same settings, so it
    // reports that value without the preview being closed first.
    EXPECT_EQ(2000, view->GetPrintTopMargin());
    // The frame shows its 操作 menu.
    EXPECT_EQ(1, frame->MenuBar().GetCellCount());
    EXPECT_TRUE(RenderWindowToPng(frame, (dir + "print-preview.png").c_str()));
    // 关闭 closes the frame and the page forgets it.
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(CNuvNewsPreView::ID_CLOSE, BN_CLICKED), 0);
    // Closing may finish only through queued events, so these run before the pointer is checked.
    ProcessPendingEvents();
    EXPECT_EQ(nullptr, view->m_pPreviewFrame);
}

namespace {
// A main window that keeps the commands it is sent.
class CommandLog : public CWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        // TRUE marks the command as handled, so it goes no further than this log.
        return TRUE;
    }
};
}  // namespace

// 打印 in the preview asks the main window to print and closes the preview.
TEST_F(PrintFixture, PreviewPrintAsksTheMainWindowAndCloses) {
    view->SendMessage(WM_COMMAND, 57609, 0);
    auto* frame = static_cast<CNuvPrintWnd*>(view->m_pPreviewFrame);
    ASSERT_NE(frame, nullptr);
    CNuvNewsPreView* preview = frame->m_pPreview;
    ASSERT_NE(preview, nullptr);
    CommandLog log;
    ASSERT_TRUE(log.CreateEx(0, nullptr, "main", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    CWnd* savedMain = app.m_pMainWnd;
    // The log lives on the stack, so the saved main window is put back right after the message and
    // the application keeps no pointer to it.
    app.m_pMainWnd = &log;
    preview->SendMessage(WM_COMMAND, CNuvNewsPreView::ID_PRINT, 0);
    app.m_pMainWnd = savedMain;
    ProcessPendingEvents();
    // 0xE107 is 57607, the print command the other tests send straight to the view.
    EXPECT_EQ(log.commands, std::vector<UINT>{0xE107});
    EXPECT_EQ(nullptr, view->m_pPreviewFrame);
    log.DestroyWindow();
}

TEST_F(PrintFixture, PreviewPagesThroughTheSourcesPagesOnly) {
    view->SendMessage(WM_COMMAND, 57609, 0);
    auto* frame = static_cast<CNuvPrintWnd*>(view->m_pPreviewFrame);
    ASSERT_NE(frame, nullptr);
    CNuvNewsPreView* preview = frame->m_pPreview;
    CBitmap sheet;
    // The sheet is rendered before the page count is read.
    ASSERT_TRUE(preview->RenderSheet(sheet));
    EXPECT_EQ(1, preview->m_nPageCount) << "a page prints on one sheet";
    frame->SendMessage(WM_COMMAND, CNuvNewsPreView::ID_NEXT_PAGE, 0);  // through the menu's route
    EXPECT_EQ(1, preview->m_nPage);
    // The count is raised by hand to give the buttons room. From page 1, three steps forward go to
    // 2, then 3, and stay at 3; one step back gives 2.
    preview->m_nPageCount = 3;
    preview->SendMessage(WM_COMMAND, CNuvNewsPreView::ID_NEXT_PAGE, 0);
    preview->SendMessage(WM_COMMAND, CNuvNewsPreView::ID_NEXT_PAGE, 0);
    preview->SendMessage(WM_COMMAND, CNuvNewsPreView::ID_NEXT_PAGE, 0);
    EXPECT_EQ(3, preview->m_nPage);
    preview->SendMessage(WM_COMMAND, CNuvNewsPreView::ID_PREV_PAGE, 0);
    EXPECT_EQ(2, preview->m_nPage);
    frame->DestroyWindow();
    EXPECT_EQ(nullptr, view->m_pPreviewFrame);
}

TEST_F(PrintFixture, SaveAsBitmapWritesTheDrawingRectangleAsBmp) {
    const std::string file = dir + "page.bmp";
    ASSERT_EQ(1, view->SaveAsBitmap(file.c_str()));
    const std::string bytes = testsupport::ReadFileBytes(file);
    // The size check comes first because the height field ends at byte 26; a shorter file would be
    // read past its end below.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ("BM", bytes.substr(0, 2));
    int32_t width = 0, height = 0;
    std::memcpy(&width, bytes.data() + 18, 4);
    std::memcpy(&height, bytes.data() + 22, 4);
    EXPECT_EQ(300, width);
    // A BMP stores a negative height when its rows run from top to bottom, so only the magnitude
    // is compared.
    EXPECT_EQ(200, std::abs(height));
    EXPECT_EQ(0, view->SaveAsBitmap(""));
}

}  // namespace
