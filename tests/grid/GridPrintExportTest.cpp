// The grid printed page by page (geometry, header, footer, the print job
// into a PDF) and written out as tab or comma text or as a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/EnvItems.h"
#include "grid/GridColumn.h"
#include "grid/VqGridCtrl.h"
#include "controls/PrintSettings.h"
#include "platform/Time.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintInfo.h"
#include "tests/grid/CatalogueFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class TextGrid : public CVqGridCtrl {
public:
    // The grid has one fixed row, and a fixed column only if it has columns at all. Auto-delete is
    // off because the fixture's unique_ptr owns the object; a window that deleted it too would
    // free it twice.
    TextGrid(int rows, int columns) : CVqGridCtrl(rows, columns, 1, columns > 0 ? 1 : 0) { m_autoDelete = 0; }
};

class GridPrintExportTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr));
        // The print settings are shared by the whole process, so they go back to their defaults
        // before and after each test.
        GetPrintSettings() = PrintSettings{};
    }
    void TearDown() override {
        // The grid is a child of the host window, so it is destroyed first, while its parent still
        // exists.
        if (m_grid) m_grid->DestroyWindow();
        m_host.DestroyWindow();
        GetPrintSettings() = PrintSettings{};
        CatalogueFixture::TearDown();
    }
    // A grid of rows x columns whose cells read "r<row>c<column>", captions
    // "C<column>"; with column objects (which the painters need) the
    // captions are the columns' own (总手).
    TextGrid& Grid(int rows, int columns, bool withColumns = false) {
        // Each call replaces the previous grid, so a reference returned by an earlier call must
        // not be used after it.
        if (m_grid) m_grid->DestroyWindow();
        m_grid = std::make_unique<TextGrid>(rows, columns);
        EXPECT_NE(m_grid->Create(RECT{0, 0, 600, 400}, &m_host, 0), 0u);
        // The old grid refers to these objects by raw pointer, so they are released only once that
        // grid has been replaced.
        m_columns.clear();
        for (int column = 0; withColumns && column < columns; ++column) {
            m_columns.push_back(std::make_unique<CGridColumn>(10051));
            // The header item keeps the column's address as a plain number and does not own it. As
            // m_columns stores unique_ptrs, the objects stay in place when the vector grows.
            m_grid->SetItemParam(0, column, reinterpret_cast<LPARAM>(m_columns.back().get()));
        }
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                CString text;
                if (row == 0) text.Format("C%d", column);
                else text.Format("r%dc%d", row, column);
                m_grid->SetItemText(row, column, text);
            }
        return *m_grid;
    }
    std::string File(const char* name) { return m_home + name; }

    CWnd m_host;
    std::unique_ptr<TextGrid> m_grid;
    // Owns the column objects behind the header items, so it has to keep them for as long as the
    // grid may read them.
    std::vector<std::unique_ptr<CGridColumn>> m_columns;
};

TEST_F(GridPrintExportTest, TabAndCommaFilesHoldEveryCellAsItStands) {
    struct Case {
        const char* name;
        int rows, columns;
        const char* tab;
        const char* comma;
    };
    // The tab form ends every field with a tab, the last one included, while the comma form only
    // separates fields. Without columns the tab form still writes a line end and the comma form
    // writes nothing.
    const Case cases[] = {
        {"header only", 1, 3, "C0\tC1\tC2\t\r\n", "C0,C1,C2\r\n"},
        {"no columns", 1, 0, "\r\n", ""},
        {"two rows", 3, 2, "C0\tC1\t\r\nr1c0\tr1c1\t\r\nr2c0\tr2c1\t\r\n", "C0,C1\r\nr1c0,r1c1\r\nr2c0,r2c1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextGrid& grid = Grid(c.rows, c.columns);
        std::filesystem::remove(File("out.txt"));
        // The comma export asks before it replaces an existing file, so the one from the previous
        // pass is removed first.
        std::filesystem::remove(File("out.csv"));
        EXPECT_EQ(grid.SaveToTextFile(File("out.txt").c_str(), 0), TRUE);
        EXPECT_EQ(testsupport::ReadFileBytes(File("out.txt")), c.tab);
        EXPECT_TRUE(grid.SaveToCsvFile(File("out.csv").c_str()));
        EXPECT_EQ(testsupport::ReadFileBytes(File("out.csv")), c.comma);
    }
    // A comma inside a text is not protected: the line gets one more field.
    TextGrid& grid = Grid(2, 2);
    grid.SetItemText(1, 0, "A,B");
    std::filesystem::remove(File("out.csv"));
    ASSERT_TRUE(grid.SaveToCsvFile(File("out.csv").c_str()));
    EXPECT_EQ(testsupport::ReadFileBytes(File("out.csv")), "C0,C1\r\nA,B,r1c1\r\n");
}

TEST_F(GridPrintExportTest, QuoteColumnsAreWrittenAsTheTraderReadsThem) {
    // A price below the previous close is stored "-23.48" and shown green as
    // 23.48; 涨跌 shows its sign as a triangle, 涨幅% keeps it; the
    // information-mine column's caption is never drawn; a hidden column is
    // not written.
    const int ids[] = {10058, 10075, 10049, 10050, 10057, 10051, 10059};
    const int count = static_cast<int>(std::size(ids));
    // Grid is called without column objects, because this test attaches a different column id to
    // each column itself.
    TextGrid& grid = Grid(2, count);
    m_columns.clear();
    for (int column = 0; column < count; ++column) {
        m_columns.push_back(std::make_unique<CGridColumn>(ids[column]));
        grid.SetItemParam(0, column, reinterpret_cast<LPARAM>(m_columns.back().get()));
        grid.SetItemText(0, column, m_columns.back()->GetCaption());
    }
    const char* cells[] = {"600000", "!", "-23.48", "-0.42", "-1.76", "+27673", " 23.90"};
    for (int column = 0; column < count; ++column) grid.SetItemText(1, column, cells[column]);
    // Width 0 hides the last column, so seven columns give six fields a line. The "!" cell is
    // still written, as an empty field, which keeps the later fields under their captions.
    grid.SetColumnWidth(6, 0);
    std::filesystem::remove(File("quote.txt"));
    ASSERT_EQ(grid.SaveToTextFile(File("quote.txt").c_str(), 0), TRUE);
    EXPECT_EQ(testsupport::ReadFileBytes(File("quote.txt")),
              "代码\t\t现价\t涨跌\t涨幅%\t总手\t\r\n600000\t\t23.48\t-0.42\t-1.76\t27673\t\r\n");
}

TEST_F(GridPrintExportTest, KindTwoWritesThePictureAndOtherKindsTheTabText) {
    TextGrid& grid = Grid(3, 2);
    // Kind 2 returns 0 on success and -1 on failure, while the text kinds return TRUE or FALSE. A
    // result of 0 therefore means the opposite for a picture and for a text.
    EXPECT_EQ(grid.SaveToTextFile(File("grid.bmp").c_str(), 2), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(File("grid.bmp")).substr(0, 2), "BM");
    for (int kind : {0, 1, 3}) {
        std::filesystem::remove(File("kind.txt"));
        EXPECT_EQ(grid.SaveToTextFile(File("kind.txt").c_str(), kind), TRUE);
        EXPECT_EQ(testsupport::ReadFileBytes(File("kind.txt")).substr(0, 7), "C0\tC1\t\r");
    }
    // A picture that cannot be written says so.
    MessageBoxRecorder boxes;
    // The folder "missing" does not exist, so the file cannot be created.
    EXPECT_EQ(grid.SaveToTextFile(File("missing/grid.bmp").c_str(), 2), -1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("保存失败"));
}

TEST_F(GridPrintExportTest, TheCommaFileAsksBeforeItReplacesAFileAndAFailedWriteSaysSo) {
    TextGrid& grid = Grid(2, 2);
    testsupport::WriteFileBytes(File("old.csv"), "keep");
    MessageBoxRecorder boxes;
    boxes.QueueResult(IDNO);
    EXPECT_FALSE(grid.SaveToCsvFile(File("old.csv").c_str()));
    EXPECT_EQ(testsupport::ReadFileBytes(File("old.csv")), "keep");
    ASSERT_EQ(boxes.calls.size(), 1u);
    CString question;
    question.Format("文件\"%s\"已经存在，确定覆盖吗(Y/N)？", File("old.csv").c_str());
    EXPECT_EQ(boxes.calls[0].text, question);
    EXPECT_EQ(boxes.calls[0].caption, CString("提示："));
    boxes.QueueResult(IDYES);
    EXPECT_TRUE(grid.SaveToCsvFile(File("old.csv").c_str()));
    EXPECT_EQ(testsupport::ReadFileBytes(File("old.csv")), "C0,C1\r\nr1c0,r1c1\r\n");
    // The tab form replaces without asking; an unwritable place reports.
    EXPECT_EQ(grid.SaveToTextFile(File("old.csv").c_str(), 0), TRUE);
    // Still the two questions of the comma export: the tab export replaced the file without adding
    // a box.
    EXPECT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(grid.SaveToTextFile(File("missing/out.txt").c_str(), 0), FALSE);
    EXPECT_EQ(boxes.calls.back().text, CString("表格内容未能保存到文件：") + File("missing/out.txt").c_str());
    boxes.QueueResult(IDYES);
    EXPECT_FALSE(grid.SaveToCsvFile(File("missing/out.csv").c_str()));
    EXPECT_EQ(boxes.calls.back().text, CString("表格内容未能保存到文件：") + File("missing/out.csv").c_str());
}

// The row area of a page as the printing computes it on this DC.
int RowArea(CDC& dc, CVqGridCtrl& grid) {
    CEnvValueItem* item = GetEnvironment()->FindFontItem(2016);
    // Without the font item the measuring uses whatever font the DC already has, and there is
    // nothing to restore afterwards.
    CFont* old = item && item->font ? dc.SelectObject(item->font.get()) : nullptr;
    const CSize extent = dc.GetTextExtent("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ", 52);
    if (old) dc.SelectObject(old);
    CRect visible;
    grid.GetVisibleCellRange(&visible);
    const int width = visible.Width() + 8 * (extent.cx / 52);
    const int paperWidth = dc.GetDeviceCaps(HORZRES), paperHeight = dc.GetDeviceCaps(VERTRES);
    // Adding half the divisor rounds to the nearest pixel: a width of 400 on 794 x 1123 paper
    // gives 449597 / 794 = 566. The product is formed in 64 bits so that it cannot overflow an
    // int.
    const int height = static_cast<int>((static_cast<long long>(width) * paperHeight + paperWidth / 2) / paperWidth);
    return height - grid.GetFixedRowsHeight() - 6 * extent.cy;
}

TEST_F(GridPrintExportTest, RowsThatFillTheRowAreaExactlyPrintOnOnePageAndOnePixelMoreOnTwo) {
    TextGrid& grid = Grid(6, 3, true);
    CRecordingDC dc(794, 1123);
    const int area = RowArea(dc, grid);
    for (int row = 1; row < 5; ++row) grid.SetRowHeight(row, 20);
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        // Rows 1 to 4 take 80 px, so row 5 fills the area exactly when extra is 0 and passes it by
        // one pixel when extra is 1.
        grid.SetRowHeight(5, area - 80 + extra);
        CPrintInfo info;
        info.m_rectDraw.SetRect(0, 0, 794, 1123);
        grid.OnBeginPrinting(&dc, &info);
        EXPECT_EQ(info.GetMaxPage(), 1u + extra);
        EXPECT_EQ(info.m_nCurPage, 1u);
    }
    // A grid without data rows sets no page count.
    TextGrid& empty = Grid(1, 3);
    // A fresh info, since the one in the loop already holds a page count. 0xFFFF is the value it
    // starts with.
    CPrintInfo info;
    empty.OnBeginPrinting(&dc, &info);
    EXPECT_EQ(info.GetMaxPage(), 0xFFFFu);
}

TEST_F(GridPrintExportTest, ThePagePrintsTheTitleItsOwnRowsAndTheFooterWithPageAndTime) {
    bool ok = false;
    // Fixes the clock, so the footer's date and time can be compared as an exact text. FromLocal's
    // result is multiplied by 1000 for the clock.
    timeutil::ScopedTestClock clock(timeutil::FromLocal(2026, 12, 10, 18, 5, 9, &ok) * 1000);
    ASSERT_TRUE(ok);
    TextGrid& grid = Grid(6, 3, true);
    CRecordingDC dc(794, 1123);
    const int area = RowArea(dc, grid);
    // The division rounds down, so three rows always fit in the area. Five data rows then put 1 to
    // 3 on the first page and 4 and 5 on the second.
    for (int row = 1; row < 6; ++row) grid.SetRowHeight(row, area / 3);  // three rows a page
    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, 794, 1123);
    grid.OnBeginPrinting(&dc, &info);
    ASSERT_EQ(info.GetMaxPage(), 2u);
    // OnBeginPrinting leaves the current page at 1, so page 2 is chosen after it and before
    // OnPrint.
    info.m_nCurPage = 2;
    info.m_rectDraw.SetRect(0, 0, 794, 1123);
    grid.OnPrint(&dc, &info);
    std::vector<CString> texts;
    for (const DcRecord& r : dc.CallsOf("DrawText")) texts.push_back(r.text);
    auto has = [&](const char* text) { return std::find(texts.begin(), texts.end(), CString(text)) != texts.end(); };
    EXPECT_TRUE(has("报价表")) << "an empty header text prints the title";
    EXPECT_TRUE(has("总手")) << "the headings";
    EXPECT_TRUE(has("r4c0"));
    EXPECT_TRUE(has("r5c0"));
    EXPECT_FALSE(has("r1c0")) << "page 1's rows";
    EXPECT_TRUE(has("第 2 页,共 2 页"));
    EXPECT_TRUE(has("2026/12/10-18:05:09"));
    // The logical page is mapped onto the paper.
    const auto ext = dc.CallsOf("SetViewportExt");
    ASSERT_FALSE(ext.empty());
    EXPECT_EQ((std::vector<LONG>{794, 1123}), ext.back().args);
}

TEST_F(GridPrintExportTest, PrintRunsAWholeJobIntoTheChosenFile) {
    TextGrid& grid = Grid(40, 3, true);
    PdfPrintDialogStub stub(CString(File("grid.pdf").c_str()));
    grid.Print();
    EXPECT_EQ(stub.m_calls, 1);
    const std::string pdf = testsupport::ReadFileBytes(File("grid.pdf"));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Cancelled: no job.
    stub.m_cancel = TRUE;
    // The first job's file is removed, so a file found after the cancelled call could only come
    // from a new job.
    std::filesystem::remove(File("grid.pdf"));
    grid.Print();
    EXPECT_FALSE(std::filesystem::exists(File("grid.pdf")));
}

}  // namespace
