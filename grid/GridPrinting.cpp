// Printing the grid: what the window shows (header rows, fixed columns and
// the scrollable columns on screen) over all data rows, page after page,
// scaled so that the grid's visible width fills the paper's width. Each page
// has a header line (title and status text), the column headings, the rows
// and a footer with the page number and the time of printing.
//
// The geometry is computed by OnBeginPrinting and read by every later step;
// it is one set for the whole process, so two grids never print at once.
#include <cstring>
#include <memory>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "grid/GridColumn.h"
#include "grid/VqGridCtrl.h"
#include "controls/PrintSettings.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrinterDC.h"
#include "platform/ui/Resources.h"

namespace {

// Only the first 52 characters are measured (the text has 53).
constexpr const char kMeasureText[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";
constexpr int kMeasureLength = 52;
constexpr SHORT kPrintTitleFont = 2016;   // 打印标题文本
constexpr SHORT kPrintFooterFont = 2017;  // 打印页脚文本
constexpr UINT kAppTitleString = 57344;

// character is the mean character size of the title font on the printer. page is the sheet
// measured in grid pixels and paper the same sheet in device pixels; OnPrint uses the two as
// window and viewport extents, so their ratio is the print scale. rowArea is the height, in grid
// pixels, left for data rows.
struct PrintGeometry {
    CSize character{0, 0};
    CSize page{0, 0};
    CSize paper{0, 0};
    int rowArea = 0;
};
PrintGeometry g_print;

// Multiplies in 64 bits so that a * b does not overflow, and rounds halves away from zero for a
// positive c: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. A zero divisor gives -1.
int MulDivRounded(int a, int b, int c) {
    if (c == 0) return -1;
    const long long v = static_cast<long long>(a) * b;
    return static_cast<int>(v >= 0 ? (v + c / 2) / c : -((-v + c / 2) / c));
}

// The font stays owned by the environment item, so callers select it but must not delete it. When
// it is null, they keep the DC's current font.
CFont* EnvironmentFont(SHORT id) {
    CEnvironment* environment = GetEnvironment();
    CEnvValueItem* item = environment ? environment->FindFontItem(id) : nullptr;
    return item ? item->font.get() : nullptr;
}

// The font item's font in another weight; a zeroed description when the
// item has no font.
std::unique_ptr<CFont> WeightedFont(SHORT id, int weight) {
    LOGFONT lf{};
    if (CFont* font = EnvironmentFont(id)) font->GetLogFont(&lf);
    lf.lfWeight = weight;
    auto made = std::make_unique<CFont>();
    made->CreateFontIndirect(&lf);
    return made;
}

// The grid lines of a printed cell, with the current pen.
void DrawCellLines(CDC* dc, DWORD style, const CRect& cell, int row, int column, bool firstRowOfPage) {
    // LineTo leaves out its end point, so a line starts one pixel back, on the edge of the cell
    // before, to fill the corner; column 0 and a page's first row have no such cell. Top and left
    // lines come only from row 0 and column 0, since elsewhere the neighbour's line serves.
    if (style & (0x8 | 0x2)) {
        dc->MoveTo(column == 0 ? cell.left : cell.left - 1, cell.bottom);
        dc->LineTo(cell.right, cell.bottom);
        if (row == 0) {
            dc->MoveTo(cell.left, cell.top);
            dc->LineTo(cell.right, cell.top);
        }
    }
    if (style & (0x8 | 0x4)) {
        dc->MoveTo(cell.right, firstRowOfPage ? cell.top : cell.top - 1);
        dc->LineTo(cell.right, cell.bottom);
        if (column == 0) {
            dc->MoveTo(cell.left, cell.top);
            dc->LineTo(cell.left, cell.bottom);
        }
    }
}

}  // namespace

// Fills each page in turn: with a row area of 100, one fixed row and five data rows of 40, the
// third would reach 120, so the pages start at rows 1, 3 and 5. OnBeginPrinting takes the count
// and OnPrint the first rows; both must pass the same rowArea, with row heights unchanged in
// between, or the page total and the contents drift apart.
int CVqGridCtrl::CountPrintPages(int rowArea, std::vector<int>* firstRows) {
    int pages = 1, used = 0;
    if (firstRows) firstRows->assign(1, GetFixedRowCount());
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        const int height = GetRowHeight(row);
        used += height;
        if (used > rowArea) {
            ++pages;
            used = height;
            if (firstRows) firstRows->push_back(row);
        }
    }
    return pages;
}

// Runs the whole job, from the dialog to the closed document. OnBeginPrinting must come before the
// loop, as it sets the last page that the loop reads. A failed StartPage or EndPage ends the loop,
// and the document is then aborted instead of closed.
void CVqGridCtrl::Print() {
    CPrintInfo info;
    PrintChoice choice;
    IPrintDialogService* service = GetPrintDialogService();
    if (!service || !service->Choose(GetSafeHwnd(), info, choice)) return;
    auto dc = std::make_unique<CPrinterDC>();
    const BOOL made = !choice.pdfPath.IsEmpty() ? dc->CreatePdf(choice.pdfPath, choice.dpi)
                                                : dc->CreateForPrinter(choice.printerName, choice.dpi);
    if (!made) {
        AfxMessageBox("装入打印机失败！");
        return;
    }
    CString title;
    AfxLoadString(kAppTitleString, title);
    if (dc->StartDoc(title) <= 0) return;
    info.m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    OnBeginPrinting(dc.get(), &info);
    bool good = true;
    for (UINT page = info.GetMinPage(); good && page <= info.GetMaxPage(); ++page) {
        good = dc->StartPage() > 0;
        if (!good) break;
        info.m_nCurPage = page;
        OnPrint(dc.get(), &info);
        good = dc->EndPage() > 0;
    }
    OnEndPrinting(dc.get(), &info);
    if (good) dc->EndDoc();
    else dc->AbortDoc();
}

void CVqGridCtrl::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    if (!dc || !info || GetRowCount() <= GetFixedRowCount()) return;
    CDC* surface = GetDrawDC();
    if (!surface) return;
    CFont* font = EnvironmentFont(kPrintTitleFont);
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    const CSize extent = dc->GetTextExtent(kMeasureText, kMeasureLength);
    g_print.character = CSize(extent.cx / kMeasureLength, extent.cy);
    g_print.paper = CSize(dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    CRect visible;
    GetVisibleCellRange(&visible);
    // Eight character widths leave four on each side. The height follows the paper's proportions
    // so that both axes scale alike: a visible width of 800 and characters 10 wide give 880, and
    // paper of 4400 by 6600 then gives 1320, a scale of 5 each way.
    g_print.page.cx = visible.Width() + 8 * g_print.character.cx;
    g_print.page.cy = MulDivRounded(g_print.page.cx, g_print.paper.cy, g_print.paper.cx);
    // Six character heights are kept free: three above the column headings for the header line,
    // the rest at the foot, where the footer takes two.
    g_print.rowArea = g_print.page.cy - GetFixedRowsHeight() - 6 * g_print.character.cy;
    info->SetMaxPage(static_cast<UINT>(CountPrintPages(g_print.rowArea, nullptr)));
    info->m_nCurPage = 1;
    GetDrawWindow()->ReleaseDC(surface);
    if (old) dc->SelectObject(old);
}

// Prints one page by moving the window origin from part to part, so that each helper can draw in
// coordinates of its own. m_printing is set for the cell painters meanwhile, and the scope object
// clears it on the early return as well.
void CVqGridCtrl::OnPrint(CDC* dc, CPrintInfo* info) {
    if (!dc || !info) return;
    struct PrintingScope {
        BOOL& flag;
        ~PrintingScope() { flag = FALSE; }
    } printingScope{m_printing};
    m_printing = TRUE;
    CRect visible;
    const CellRange range = GetVisibleCellRange(&visible);
    if (info->m_rectDraw.Width() < visible.Width()) visible.right = visible.left + info->m_rectDraw.Width();
    CFont* font = EnvironmentFont(kPrintTitleFont);
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    // The mapping mode comes first, because GDI ignores the extent calls in a fixed mode such as
    // MM_TEXT.
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(g_print.page.cx, g_print.page.cy);
    dc->SetViewportExt(g_print.paper.cx, g_print.paper.cy);

    const PrintSettings& settings = GetPrintSettings();
    const CSize ch = g_print.character;
    const int margin = settings.left + 4 * ch.cx;
    dc->SetWindowOrg(-margin, 0);
    info->m_rectDraw.SetRect(0, settings.top, g_print.page.cx - 4 * ch.cx, settings.top + 2 * ch.cy);
    PrintHeader(dc, info);

    const int fixedHeight = GetFixedRowsHeight();
    dc->SetWindowOrg(-margin, -3 * ch.cy);
    info->m_rectDraw.bottom = fixedHeight;
    PrintColumnHeadings(dc, info);
    dc->SetWindowOrg(-margin, -3 * ch.cy - fixedHeight);

    std::vector<int> firstRows;
    CountPrintPages(g_print.rowArea, &firstRows);
    // Page numbers start at 1 and the list at 0. A page past the list gets the row count as its
    // first row and so prints no rows.
    const size_t pageIndex = info->m_nCurPage >= 1 ? info->m_nCurPage - 1 : 0;
    const int first = pageIndex < firstRows.size() ? firstRows[pageIndex] : GetRowCount();
    if (first >= GetRowCount()) {
        // No row is left for this page: no footer either.
        dc->SetWindowOrg(0, 0);
        if (oldFont) dc->SelectObject(oldFont);
        return;
    }
    int top = 0;
    for (int row = first; row < GetRowCount(); ++row) {
        const int bottom = top + GetRowHeight(row) - 1;
        if (bottom > g_print.rowArea) break;
        const CRect rowBand(0, top, 0, bottom);
        PrintRowCells(dc, row, rowBand, range, visible, margin, row == first);
        top = bottom + 1;
    }

    info->m_rectDraw.SetRect(0, 0, g_print.page.cx - 4 * ch.cx, 2 * ch.cy);
    // Puts logical 0 two character heights above the bottom of the page, where the footer's line
    // goes.
    dc->SetWindowOrg(-margin, 2 * ch.cy - g_print.page.cy);
    PrintFooter(dc, info);
    dc->SetWindowOrg(0, 0);
    if (oldFont) dc->SelectObject(oldFont);
}

void CVqGridCtrl::PrintRowCells(CDC* dc, int row, const CRect& band, const CellRange& range, const CRect& visible,
                                int margin, bool firstRowOfPage) {
    // right is the last pixel of the cell before, so -1 makes the first cell start at 0, and the
    // first scrollable column follows the fixed ones directly, whatever is scrolled away between
    // them. The caller's window origin already holds the margin.
    int right = -1;
    for (int column = 0; column < GetFixedColumnCount(); ++column) {
        const int left = right + 1;
        if (visible.right < left + margin + 1) break;
        right = left + GetColumnWidth(column) - 1;
        const CRect cell(left, band.top, right, band.bottom);
        DrawCell(dc, row, column, cell, FALSE, 0);
        DrawCellLines(dc, m_style, cell, row, column, firstRowOfPage);
    }
    for (int column = range.minCol; column >= 0 && column < range.maxCol; ++column) {
        const int left = right + 1;
        right = left + GetColumnWidth(column) - 1;
        const CRect cell(left, band.top, right, band.bottom);
        DrawDataCell(dc, row, column, cell, 0.0f, 0.0f, FALSE, 0);
        DrawCellLines(dc, m_style, cell, row, column, firstRowOfPage);
    }
}

// Nothing to free: OnBeginPrinting keeps only plain numbers in g_print.
void CVqGridCtrl::OnEndPrinting(CDC*, CPrintInfo*) {}

void CVqGridCtrl::PrintColumnHeadings(CDC* dc, CPrintInfo* info) {
    if (!dc || !info) return;
    CFont* font = EnvironmentFont(kPrintTitleFont);
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    CRect visible;
    const CellRange range = GetVisibleCellRange(&visible);
    int top = 0;
    for (int row = 0; row < GetFixedRowCount(); ++row) {
        const int bottom = top + GetRowHeight(row) - 1;
        int right = -1;
        // The lambda holds right by reference, so fixed and scrollable columns form one run across
        // both loops, placed the same way as PrintRowCells places the cells below.
        auto paint = [&](int column) {
            const int left = right + 1;
            right = left + GetColumnWidth(column) - 1;
            const CRect cell(left, top, right, bottom);
            DrawCell(dc, row, column, cell, FALSE, 0);
            DrawCellLines(dc, m_style, cell, row, column, row == 0);
        };
        for (int column = 0; column < GetFixedColumnCount(); ++column) paint(column);
        for (int column = range.minCol; column >= 0 && column < range.maxCol; ++column) paint(column);
        top = bottom + 1;
    }
    if (old) dc->SelectObject(old);
}

void CVqGridCtrl::PrintHeader(CDC* dc, CPrintInfo* info) {
    if (!dc || !info) return;
    CRect rect = info->m_rectDraw;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CFont* title = EnvironmentFont(kPrintTitleFont);
    CFont* old = title ? dc->SelectObject(title) : nullptr;
    const CString& header = GetPrintSettings().header;
    dc->DrawText(header.IsEmpty() ? GetTitle() : header, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const std::unique_ptr<CFont> bold = WeightedFont(kPrintTitleFont, FW_BOLD);
    CFont* beforeBold = dc->SelectObject(bold.get());
    dc->DrawText(GetStatusText(), &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    dc->MoveTo(rect.left, rect.bottom);
    dc->LineTo(rect.right, rect.bottom);
    dc->SelectObject(oldPen);
    // The bold font must leave the DC before its unique_ptr deletes it at the end of the method.
    dc->SelectObject(beforeBold);
    if (old) dc->SelectObject(old);
    dc->SetBkMode(oldMode);
}

void CVqGridCtrl::PrintFooter(CDC* dc, CPrintInfo* info) {
    if (!dc || !info) return;
    CRect rect = info->m_rectDraw;
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    const std::unique_ptr<CFont> bold = WeightedFont(kPrintFooterFont, FW_BOLD);
    CFont* old = dc->SelectObject(bold.get());
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The text moves half a character down after the line was drawn at the old top, which keeps a
    // gap between them.
    rect.OffsetRect(0, g_print.character.cy / 2);
    DrawPrintFooterTexts(dc, rect, static_cast<int>(info->m_nCurPage), static_cast<int>(info->GetMaxPage()));
    dc->SetBkMode(oldMode);
    dc->SelectObject(old);
}
