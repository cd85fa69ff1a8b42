// Printing and picture output of the base view: one printed sheet with a
// title line, the page's objects and a footer line; the preview window; the
// page as a bitmap or a .bmp file.
#include <cstring>
#include <memory>

#include "app/BmpFile.h"
#include "app/ui/WindowBitmap.h"
#include "pages/NuvNewsPreView.h"
#include "controls/PrintSettings.h"
#include "pages/VqBaseView.h"
#include "platform/ui/ChartDC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrinterDC.h"

namespace {

constexpr UINT kCommandPrint = 57607;
constexpr UINT kCommandPrintPreview = 57609;
// Only the first 52 characters are measured.
constexpr const char kMeasureText[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";
constexpr int kMeasureLength = 52;

// Multiplies in 64 bits and, for a positive c, rounds to the nearest integer with halves away from
// zero: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4. A zero divisor gives -1.
int MulDivInt(int a, int b, int c) {
    if (c == 0) return -1;
    const long long v = static_cast<long long>(a) * b;
    return static_cast<int>(v >= 0 ? (v + c / 2) / c : -((-v + c / 2) / c));
}

// The font's description in another weight ("宋体" 14 when there is none).
std::unique_ptr<CFont> WeightedFont(CFont* base, int weight) {
    // The structure starts zeroed, so copying at most LF_FACESIZE - 1 bytes of the face name
    // leaves a closing zero. The caller owns the returned font and must take it out of the DC
    // before it is destroyed.
    LOGFONT lf{};
    if (!base || !base->GetLogFont(&lf)) {
        lf.lfHeight = 14;
        lf.lfCharSet = GB2312_CHARSET;
        std::strncpy(lf.lfFaceName, "宋体", LF_FACESIZE - 1);
    }
    lf.lfWeight = weight;
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    return font;
}

// Stretches the page's logical size over the whole device: a page 1000 wide on a device 2000 wide
// makes one unit two pixels. The sizes come from OnBeginPrinting, which must have run before.
void SetPageMapping(CDC* pDC, const CVqBaseView& view) {
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(view.m_nPageWidth, view.m_nPageHeight);
    pDC->SetViewportExt(view.m_nDeviceWidth, view.m_nDeviceHeight);
}

}  // namespace

BOOL CVqBaseView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nID == kCommandPrint || nID == kCommandPrintPreview || (nID >= 30081 && nID <= 30111)) {
        if (nCode == CN_UPDATE_COMMAND_UI) {
            if (pExtra) static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            // A handler info pointer means the framework is asking whether the command has a
            // handler, so the answer is TRUE and the command is not run.
            if (pHandlerInfo) return TRUE;
            if (nID == kCommandPrint) OnFilePrint();
            else if (nID == kCommandPrintPreview) OnFilePrintPreview();
            else OnDrawToolCommand(nID);
            return TRUE;
        }
    }
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- printing ----------------------------------------------------------------------

void CVqBaseView::OnFilePrint() { CView::OnFilePrint(); }

BOOL CVqBaseView::OnPreparePrinting(CPrintInfo* pInfo) {
    if (pInfo->GetMaxPage() < pInfo->GetMinPage()) pInfo->SetMaxPage(pInfo->GetMinPage());
    if (!DoPreparePrinting(pInfo)) return FALSE;
    // A preview can go on without a printer DC, but real printing cannot.
    if (!pInfo->m_bPreview && !pInfo->m_pPrinterDC) {
        AfxMessageBox("指定的打印机不能打开，请检查打印机安装是否正确！");
        return FALSE;
    }
    pInfo->m_nNumPreviewPages = 1;
    // The description holds two formats separated by a line break, the first for a single page and
    // the second for a pair of pages.
    pInfo->m_strPageDesc = "第 %u 页\n第 %u-%u 页\n";
    return TRUE;
}

// Measures the print font and derives the page size from it. OnPrint calls this again itself, so
// the sizes also fit the DC when printing starts from OnPrintMessage.
void CVqBaseView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    if (!pDC || !pInfo) return;
    if (CFont* font = GetPrintSettings().font) pDC->SelectObject(font);
    const CSize extent = pDC->GetTextExtent(kMeasureText, kMeasureLength);
    m_nCharWidth = extent.cx / kMeasureLength;
    m_nCharHeight = extent.cy;
    m_nDeviceWidth = pDC->GetDeviceCaps(HORZRES);
    m_nDeviceHeight = pDC->GetDeviceCaps(VERTRES);
    // Four character widths are added for each side, and the height follows the device's
    // proportions so both axes scale alike. A drawing width of 920 with characters 10 wide gives
    // 1000; on a 2000 by 3000 device the height is 1500.
    m_nPageWidth = pInfo->m_rectDraw.Width() + 8 * m_nCharWidth;
    m_nPageHeight = MulDivInt(m_nPageWidth, m_nDeviceHeight, m_nDeviceWidth);
    pInfo->SetMaxPage(1);
    pInfo->m_nNumPreviewPages = 1;
}

// Draws header, objects and footer in three passes, moving the window origin for each one.
// m_rectDraw carries each pass's rectangle, so the caller's value is overwritten. An empty device
// size ends the work before any mapping is set.
void CVqBaseView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    OnBeginPrinting(pDC, pInfo);
    if (!pDC || !pInfo || m_nDeviceWidth <= 0 || m_nDeviceHeight <= 0) return;
    const PrintSettings& settings = GetPrintSettings();
    CFont* oldFont = settings.font ? pDC->SelectObject(settings.font) : nullptr;
    // Kept because the header pass overwrites m_rectDraw, and the objects' area is worked out from
    // the original rectangle.
    const CRect given = pInfo->m_rectDraw;
    // A negative window origin moves the drawing to the right: a left margin of 10 and characters
    // 10 wide put logical x 0 at 50 units from the edge.
    const int originX = -settings.left - 4 * m_nCharWidth;

    SetPageMapping(pDC, *this);
    pDC->SetWindowOrg(originX, 0);
    pInfo->m_rectDraw.SetRect(0, settings.top, m_nPageWidth - 4 * m_nCharWidth, settings.top + 2 * m_nCharHeight);
    PrintHeader(pDC, pInfo);
    const int headerBottom = pInfo->m_rectDraw.bottom;

    CRect content = LogicalToDevice(given);
    // Logical y 0 now lies at the header's bottom edge, so the objects start below the title line.
    pDC->SetWindowOrg(originX, -headerBottom);
    {
        CChartDC chart(pDC);
        content.right -= 2 * settings.left;
        content.bottom -= 2 * settings.top + 2 * m_nCharHeight;
        pInfo->m_rectDraw = content;
        DrawUnderlay(&chart);
        DrawObjects(&chart, content, TRUE);
    }

    // The mapping is set again so that the footer does not depend on what the object drawing left
    // in the DC.
    SetPageMapping(pDC, *this);
    pInfo->m_rectDraw.bottom = 2 * m_nCharHeight;
    // Puts logical y 0 two text lines above the page's end. With a page height of 1500 and
    // characters 16 high the origin is -1468, so the footer starts at 1468.
    pDC->SetWindowOrg(originX, 2 * m_nCharHeight - m_nPageHeight);
    PrintFooter(pDC, pInfo);
    pDC->SetWindowOrg(0, 0);
    if (oldFont) pDC->SelectObject(oldFont);
}

void CVqBaseView::PrintHeader(CDC* pDC, CPrintInfo* pInfo) {
    if (!pDC || !pInfo) return;
    CRect rect = pInfo->m_rectDraw;
    const PrintSettings& settings = GetPrintSettings();
    const std::unique_ptr<CFont> normal = WeightedFont(settings.font ? settings.font : pDC->GetCurrentFont(), FW_NORMAL);
    const std::unique_ptr<CFont> bold = WeightedFont(settings.font ? settings.font : pDC->GetCurrentFont(), FW_BOLD);
    CFont* old = pDC->SelectObject(normal.get());
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    // A header text from the print settings takes the place of the page's own title. The document
    // title is drawn at the right of the same rectangle.
    const CString title = settings.header.IsEmpty() ? GetPageTitle() : settings.header;
    pDC->DrawText(title, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(bold.get());
    pDC->DrawText(GetDocTitle(), &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    CGdiObject* oldPen = pDC->SelectStockObject(BLACK_PEN);
    pDC->MoveTo(rect.left, rect.bottom);
    pDC->LineTo(rect.right, rect.bottom);
    pDC->SelectObject(oldPen);
    pDC->SetBkMode(oldMode);
    // The old font goes back while both local fonts still exist, since a font must not be deleted
    // while selected in a DC.
    pDC->SelectObject(old);
}

void CVqBaseView::PrintFooter(CDC* pDC, CPrintInfo* pInfo) {
    if (!pDC || !pInfo) return;
    CRect rect = pInfo->m_rectDraw;
    pDC->MoveTo(rect.left, rect.top);
    pDC->LineTo(rect.right, rect.top);
    const std::unique_ptr<CFont> bold = WeightedFont(pDC->GetCurrentFont(), FW_BOLD);
    CFont* old = pDC->SelectObject(bold.get());
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    // Moves the texts half a character height below the rule: 8 units when characters are 16 high.
    rect.OffsetRect(0, m_nCharHeight / 2);
    DrawPrintFooterTexts(pDC, rect, static_cast<int>(pInfo->m_nCurPage), static_cast<int>(pInfo->GetMaxPage()));
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(old);
}

int CVqBaseView::GetPrintTopMargin() { return GetPrintSettings().top; }

LRESULT CVqBaseView::OnPrintMessage(WPARAM wParam, LPARAM lParam) {
    // wParam is a DC handle and lParam a CPrintInfo pointer. Both zero is ignored here; a single
    // null one is stopped by the checks in OnPrint.
    if (wParam == 0 && lParam == 0) return 0;
    OnPrint(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), reinterpret_cast<CPrintInfo*>(lParam));
    return 0;
}

// ---- preview ----------------------------------------------------------------------------

void CVqBaseView::OnFilePrintPreview() {
    if (!OpenPrintPreview()) AfxMessageBox("命令失败。");
}

// Keeps one preview per view: a live window is brought up again, and a pointer whose window is
// gone is dropped before a new preview is opened.
BOOL CVqBaseView::OpenPrintPreview() {
    if (m_pPreviewFrame) {
        if (::IsWindow(m_pPreviewFrame->GetSafeHwnd())) {
            m_pPreviewFrame->ShowWindow(SW_SHOWNORMAL);
            return TRUE;
        }
        m_pPreviewFrame = nullptr;
    }
    m_pPreviewFrame = CNuvNewsPreView::OpenPreviewFor(this);
    return m_pPreviewFrame != nullptr;
}

// ---- pictures ------------------------------------------------------------------------------

void CVqBaseView::PaintContent(CDC* pDC, const CRect& draw, const CRect& area) {
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    // The order is the stacking order: each step paints over the earlier ones, so the background
    // comes first and the top overlay last.
    DrawHostBackground(pDC, draw);
    DrawUnderlay(pDC);
    DrawObjects(pDC, area, FALSE);
    DrawOverlay(pDC, draw);
    DrawTopOverlay(pDC, draw);
    pDC->SetBkMode(oldMode);
}

int CVqBaseView::RenderToBitmap(CBitmap* pBitmap) {
    if (!pBitmap || !GetSafeHwnd()) return 0;
    CRect rect = LogicalToDevice(GetDrawRect());
    // Adds a 5 pixel margin on every side: an area of 100 by 80 gives a bitmap of 110 by 90.
    rect.InflateRect(5, 5);
    CClientDC client(this);
    CDC mem;
    mem.CreateCompatibleDC(&client);
    // The CBitmap must hold no GDI object before a new one is created in it, so the caller's
    // earlier picture is lost even if creation fails.
    pBitmap->DeleteObject();
    // The bitmap is made to match the window's DC, because a new memory DC holds a monochrome
    // bitmap and would yield another monochrome one.
    if (!pBitmap->CreateCompatibleBitmap(&client, rect.Width(), rect.Height())) return 0;
    CBitmap* old = mem.SelectObject(pBitmap);
    // Shifts the drawing so that the rectangle's corner falls on the bitmap's 0, 0. The clip
    // rectangle is set after the shift and can use the same coordinates.
    mem.SetViewportOrg(-rect.left, -rect.top);
    mem.IntersectClipRect(&rect);
    PaintContent(&mem, rect, rect);
    // The shift is undone so that source point 0, 0 of the copy below is the bitmap's corner. That
    // copy also puts the picture on the window.
    mem.SetViewportOrg(0, 0);
    client.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
    return 1;
}

int CVqBaseView::SaveAsBitmap(const char* fileName) { return RenderToBitmapFile(fileName, this); }

int CVqBaseView::RenderToBitmapFile(const char* fileName, CWnd* pWnd) {
    if (!fileName || !*fileName || !GetSafeHwnd()) return 0;
    const CRect rect = LogicalToDevice(GetDrawRect());
    if (rect.IsRectEmpty()) return 0;
    CClientDC client(pWnd && pWnd->GetSafeHwnd() ? pWnd : this);
    CBitmap bitmap;
    // The size is taken from the right and bottom edges because this path does not shift the
    // drawing. An area from 10, 20 to 300, 200 needs a bitmap of 300 by 200.
    if (!bitmap.CreateCompatibleBitmap(&client, rect.right, rect.bottom)) return 0;
    {
        CDC mem;
        mem.CreateCompatibleDC(&client);
        CBitmap* old = mem.SelectObject(&bitmap);
        CRect clip;
        mem.GetClipBox(&clip);
        PaintContent(&mem, rect, clip);
        // The bitmap leaves the memory DC here, so BitmapToDIB gets one that no DC holds.
        mem.SelectObject(old);
    }
    const std::string dib = BitmapToDIB(&bitmap, 0, nullptr);
    // An empty result counts as failure, and then no file is written.
    return !dib.empty() && SaveDIBToFile(fileName, dib) ? 1 : 0;
}
