// Copying rows to the clipboard and printing the report list.
#include <algorithm>
#include <cstring>

#include "lists/report/GfxListCtrl.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PrintInfo.h"

namespace {

// Sends the list's contents elsewhere, as tab-separated clipboard text or as ruled printed pages,
// and also loads the background image. RowLine builds the text that CopyToClipboard joins row by
// row. Printing needs OnBeginPrinting first, since it creates m_printFonts and works out
// m_rowsPerPage, which OnPrint uses to find the rows of the current page. OnEndPrinting then
// releases the fonts.
CString RowLine(const CGfxListCtrl& list, int row) {
    CString line;
    for (int p = 0; p < list.GetColumnCount(); ++p) {
        if (p > 0) line += "\t";
        line += list.GetCellText(row, p);
    }
    return line;
}

// The header item justification bits have the same values as the LVCFMT ones, so this serves
// headings and cells alike.
UINT Alignment(int fmt) {
    switch (fmt & LVCFMT_JUSTIFYMASK) {
        case LVCFMT_RIGHT: return DT_RIGHT;
        case LVCFMT_CENTER: return DT_CENTER;
        default: return DT_LEFT;
    }
}

}  // namespace

bool CGfxListCtrl::SetBkImage(int bitmapId) {
    // The old image goes first, so a failed load leaves the list with no image and zero sizes. An
    // id of -1 only removes the image and succeeds.
    m_bkImages.reset();
    m_bkWidth = m_bkHeight = 0;
    if (bitmapId == -1) {
        if (m_hWnd) Invalidate();
        return true;
    }
    CBitmap bitmap;
    BITMAP info{};
    if (bitmapId < 0 || !bitmap.LoadBitmap(static_cast<UINT>(bitmapId)) || !bitmap.GetBitmap(&info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return false;
    auto images = std::make_unique<CImageList>();
    if (!images->Create(info.bmWidth, info.bmHeight, ILC_COLOR16, 1, 0) || images->Add(&bitmap, CLR_NONE) < 0) return false;
    // The members are set only once the bitmap is in the image list, so nonzero sizes go together
    // with an image.
    m_bkImages = std::move(images);
    m_bkWidth = info.bmWidth;
    m_bkHeight = info.bmHeight;
    if (m_hWnd) Invalidate();
    return true;
}

bool CGfxListCtrl::CopyToClipboard(bool selectedOnly) {
    CString text;
    const auto append = [&](int row) {
        // The break goes in front of a row, not after it, so the text does not end in a newline.
        if (!text.IsEmpty()) text += "\n";
        text += RowLine(*this, row);
    };
    if (selectedOnly) {
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) append(i);
    } else {
        for (int i = 0; i < GetItemCount(); ++i) append(i);
    }
    // With nothing to copy, the clipboard keeps its present contents.
    if (text.IsEmpty()) return false;
    return SetClipboardTextGbk(text) != FALSE;
}

void CGfxListCtrl::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    // Fonts of an earlier run are dropped before the argument check, so OnPrint refuses to draw
    // after a failed start.
    for (auto& font : m_printFonts) font.reset();
    if (!dc || !info) return;
    info->m_rectDraw = CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    LOGFONT lf{};
    auto normal = std::make_unique<CFont>();
    // The size is given in tenths of a point.
    normal->CreatePointFont(90, "Arial");
    normal->GetLogFont(&lf);
    LOGFONT bold = lf, italic = lf, underline = lf;
    bold.lfWeight = 700;
    italic.lfItalic = 1;
    underline.lfUnderline = 1;
    m_printFonts[0] = std::move(normal);
    m_printFonts[1] = std::make_unique<CFont>();
    m_printFonts[1]->CreateFontIndirect(&bold);
    m_printFonts[2] = std::make_unique<CFont>();
    m_printFonts[2]->CreateFontIndirect(&italic);
    m_printFonts[3] = std::make_unique<CFont>();
    m_printFonts[3]->CreateFontIndirect(&underline);
    CFont* old = dc->SelectObject(m_printFonts[0].get());
    const int normalHeight = std::max(1, static_cast<int>(dc->GetTextExtent("XX", 2).cy));
    dc->SelectObject(m_printFonts[1].get());
    const int boldHeight = dc->GetTextExtent("XX", 2).cy;
    // The previous font is put back so that none of these fonts stays selected in the device
    // context when it is deleted.
    dc->SelectObject(old);
    // One bold heading line is set aside. A height of 3000 with 40 for both fonts gives (3000 -
    // 40) / 40 = 74 rows, and the lower limit of 1 keeps the division below valid.
    m_rowsPerPage = std::max(1, (info->m_rectDraw.Height() - boldHeight) / normalHeight);
    // Every row on some page, and one page (headings only) for no rows.
    const int rows = GetItemCount();
    // Rounds up: 150 rows at 74 per page give 223 / 74 = 3 pages.
    const int pages = std::max(1, (rows + m_rowsPerPage - 1) / m_rowsPerPage);
    info->SetMinPage(1);
    info->SetMaxPage(static_cast<UINT>(pages));
}

void CGfxListCtrl::OnPrint(CDC* dc, CPrintInfo* info) {
    // Nothing is drawn unless OnBeginPrinting has prepared the page size and fonts.
    if (!dc || !info || m_rowsPerPage <= 0 || !m_printFonts[0]) return;
    const int page = static_cast<int>(info->m_nCurPage);
    // Pages count from 1. Page 3 at 74 rows per page starts at row 148 and ends at the item count
    // if that comes first.
    const int first = (page - 1) * m_rowsPerPage;
    const int end = std::min(page * m_rowsPerPage, GetItemCount());
    CFont* oldFont = dc->SelectObject(m_printFonts[0].get());
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const int inset = dc->GetTextExtent("X", 1).cx;
    const int line = dc->GetTextExtent("X", 1).cy;
    const CRect area = info->m_rectDraw;
    CRect rowBounds;
    int total = 0;
    for (int p = 0; p < GetColumnCount(); ++p) total += GetColumnWidth(p);
    // The real width of row 0 is preferred to the sum of the columns. Together with the limit of 1
    // it gives a nonzero divisor.
    if (GetItemCount() > 0 && GetItemRect(0, &rowBounds, LVIR_BOUNDS) && rowBounds.Width() > 0) total = rowBounds.Width();
    total = std::max(total, 1);
    // Column widths are scaled to the paper: 120 of 600 on an area of 2400 becomes 480. The
    // product is taken in 64 bits so that it cannot overflow an int.
    std::vector<int> widths;
    for (int p = 0; p < GetColumnCount(); ++p)
        widths.push_back(static_cast<int>(static_cast<long long>(area.Width()) * GetColumnWidth(p) / total));

    int y = area.top;
    dc->MoveTo(area.left, y);
    dc->LineTo(area.right, y);
    dc->SelectObject(m_printFonts[1].get());
    int x = area.left;
    CHeaderCtrl* header = GetHeaderCtrl();
    CImageList* images = m_header.HeaderImageList();
    for (int p = 0; p < GetColumnCount(); ++p) {
        char text[256] = {};
        HDITEM hdi{HDI_TEXT | HDI_FORMAT, 0, text, nullptr, sizeof text, 0, 0, -1, 0};
        if (header) header->GetItem(p, &hdi);
        CRect cell(x, y, x + widths[static_cast<size_t>(p)], y + line);
        const size_t length = std::strlen(text);
        // A heading that ends in an underscore names an image by number: "12_" draws image 12,
        // because atoi stops at the underscore.
        if (images && length > 0 && text[length - 1] == '_') {
            const SIZE size = images->GetImageSize();
            // Centres the image, but one wider than the cell starts at the cell's left edge.
            const int left = cell.left + std::max(0, (cell.Width() - static_cast<int>(size.cx)) / 2);
            images->Draw(dc, std::atoi(text), POINT{left, cell.top + 1}, ILD_TRANSPARENT);
        } else {
            CRect textRect = cell;
            textRect.DeflateRect(inset, 0);
            dc->DrawText(text, -1, &textRect, Alignment(hdi.fmt) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
        dc->MoveTo(cell.right - 1, cell.top);
        dc->LineTo(cell.right - 1, cell.bottom);
        x = cell.right;
    }
    y += line;
    dc->MoveTo(area.left, y);
    dc->LineTo(area.right, y);
    dc->SelectObject(m_printFonts[0].get());
    for (int row = first; row < end; ++row) {
        x = area.left;
        for (int p = 0; p < GetColumnCount(); ++p) {
            CRect cell(x, y, x + widths[static_cast<size_t>(p)], y + line);
            // Image columns print no text, though their cell borders are still drawn.
            if (!((m_style & kGfxImageColumns) && HasBit(m_masks[kMaskImage], GetColumnId(p)))) {
                LVCOLUMN col{LVCF_FMT, 0, 0, nullptr, 0, 0, 0, 0};
                GetColumn(p, &col);
                CRect textRect = cell;
                textRect.DeflateRect(inset, 0);
                dc->DrawText(GetCellText(row, p), &textRect, Alignment(col.fmt) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
            }
            dc->MoveTo(cell.right - 1, cell.top);
            dc->LineTo(cell.right - 1, cell.bottom);
            x = cell.right;
        }
        y += line;
        dc->MoveTo(area.left, y);
        dc->LineTo(area.right, y);
    }
    dc->SetBkMode(oldMode);
    // The caller's font must be back in the device context before OnEndPrinting deletes the print
    // fonts.
    dc->SelectObject(oldFont);
}

// With the fonts gone, OnPrint returns at once until the next OnBeginPrinting.
void CGfxListCtrl::OnEndPrinting() {
    for (auto& font : m_printFonts) font.reset();
}
