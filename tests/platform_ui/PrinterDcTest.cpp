// The printer DC: the paper's metrics, the page image under an anisotropic
// mapping, and the PDF it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ui/PrinterDC.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the printer DC against PDF files in a scratch directory and checks the paper's metrics,
// drawing under a scaled mapping, and which pages reach the file. A printed page needs the calls
// in order: CreatePdf, StartDoc, StartPage, drawing, EndPage, and at the end EndDoc. CountPdfPages
// counts page objects in the raw bytes, which gives a figure independent of the DC's own
// PagesPrinted.
int CountPdfPages(const std::string& pdf) {
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
        // The search text is also the start of "/Type /Pages", the page tree's node, so that
        // 12-character form is left out: two pages under one node give three matches and a count
        // of 2. This relies on page objects being stored uncompressed with a single space after
        // the key.
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

TEST(PrinterDc, MetricsComeFromTheA4PaperAtItsResolution) {
    CPrinterDC dc;
    EXPECT_FALSE(dc.CreatePdf(""));
    const std::string dir = testsupport::MakeScratchDir("printerdc");
    ASSERT_TRUE(dc.CreatePdf((dir + "a.pdf").c_str(), 96));
    // 210 x 297 mm at 96 dots per inch.
    EXPECT_NEAR(794, dc.GetDeviceCaps(HORZRES), 1);
    // 297 / 25.4 * 96 is about 1122.5, and the width about 793.7, so the tolerance of 1 allows
    // rounding either way.
    EXPECT_NEAR(1123, dc.GetDeviceCaps(VERTRES), 1);
    EXPECT_EQ(96, dc.GetDeviceCaps(LOGPIXELSX));
    EXPECT_TRUE(dc.IsPrinting());
}

TEST(PrinterDc, AnisotropicMappingDrawsLogicalUnitsScaledOntoThePaper) {
    CPrinterDC dc;
    const std::string dir = testsupport::MakeScratchDir("printerdc");
    ASSERT_TRUE(dc.CreatePdf((dir + "a.pdf").c_str(), 96));
    ASSERT_GT(dc.StartDoc("doc"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    // The mode has to be set before the extents, which GDI ignores in its fixed mapping modes.
    dc.SetMapMode(MM_ANISOTROPIC);
    const int paperWidth = dc.GetDeviceCaps(HORZRES), paperHeight = dc.GetDeviceCaps(VERTRES);
    // Two logical units fall on each paper pixel, so the logical page is about 1588 x 2246 on
    // paper of 794 x 1123.
    dc.SetWindowExt(2 * paperWidth, 2 * paperHeight);
    dc.SetViewportExt(paperWidth, paperHeight);
    // The page image holds the whole logical page; the paper stays as it is.
    EXPECT_EQ(2 * paperWidth, dc.GetImageData().width);
    EXPECT_EQ(paperWidth, dc.GetDeviceCaps(HORZRES));
    // This square lies beyond the paper's 794 x 1123 pixels but within the logical page, so it
    // survives only if the image really has the larger size.
    dc.FillSolidRect(1500, 2200, 10, 10, RGB(255, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), dc.GetImageData().ColorAt(1505, 2205));
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_EQ(1, dc.EndDoc());
}

TEST(PrinterDc, EveryPageEndsUpInThePdfAndAnAbortLeavesNoFile) {
    const std::string dir = testsupport::MakeScratchDir("printerdc");
    {
        CPrinterDC dc;
        ASSERT_TRUE(dc.CreatePdf((dir + "two.pdf").c_str()));
        ASSERT_GT(dc.StartDoc("doc"), 0);
        for (int page = 0; page < 2; ++page) {
            ASSERT_GT(dc.StartPage(), 0);
            dc.TextOut(10, 10, CString("第一页"));
            ASSERT_GT(dc.EndPage(), 0);
        }
        EXPECT_EQ(1, dc.EndDoc());
        EXPECT_EQ(2, dc.PagesPrinted());
    }
    // Read only after the block above has closed, when the document has ended and the DC is gone.
    const std::string pdf = testsupport::ReadFileBytes(dir + "two.pdf");
    EXPECT_EQ("%PDF", pdf.substr(0, 4));
    EXPECT_EQ(2, CountPdfPages(pdf));
    {
        CPrinterDC dc;
        ASSERT_TRUE(dc.CreatePdf((dir + "aborted.pdf").c_str()));
        ASSERT_GT(dc.StartDoc("doc"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        // The destructor aborts the open document.
    }
    // The inner block matters: the DC must be destroyed before the file's absence can be checked.
    EXPECT_FALSE(std::filesystem::exists(dir + "aborted.pdf"));
}

}  // namespace
