#include "pages/NuvNewsPreView.h"

#include <algorithm>
#include <cstdlib>

#include "app/ui/standin/PageViews.h"
#include "pages/PrintSettings.h"
#include "pages/VqBaseView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNCREATE(CNuvNewsPreView, CView)

namespace {

constexpr UINT kPreviewFrameId = 426;
constexpr UINT kPreviewPaneId = 0xE900;
constexpr DWORD kPreviewFrameStyle = 0x10CF0000;  // visible overlapped window
// A4 portrait at 96 dots per inch.
constexpr int kSheetWidth = 794;
constexpr int kSheetHeight = 1123;

constexpr UINT kCmdClose = 58112;
constexpr UINT kCmdNextPage = 58114;
constexpr UINT kCmdPrevPage = 58115;
constexpr UINT kCmdPrint = 58116;
constexpr UINT kCmdZoomIn = 58117;
constexpr UINT kCmdZoomOut = 58118;

MenuResourceItem Command(const char* text, UINT id) {
    MenuResourceItem item;
    item.text = text;
    item.id = id;
    return item;
}

const ResourceRegistrar s_previewMenu([] {
    MenuResourceItem popup;
    popup.text = "操作";
    popup.flags = MF_POPUP;
    popup.children = {Command("打印", kCmdPrint),   Command("下一页", kCmdNextPage), Command("前一页", kCmdPrevPage),
                      Command("放大", kCmdZoomIn), Command("缩小", kCmdZoomOut),    Command("关闭", kCmdClose)};
    RegisterMenuResource(kPreviewFrameId, {popup});
});

}  // namespace

void CNuvPreviewFrame::OnDestroy() {
    if (m_pSource && m_pSource->m_pPreviewFrame == this) m_pSource->m_pPreviewFrame = nullptr;
    // The source hears that its preview ended ("NUV PRINT ONPRINT" with no DC).
    static const UINT printMessage = RegisterWindowMessage("NUV PRINT ONPRINT");
    if (m_pSource && ::IsWindow(m_pSource->GetSafeHwnd())) m_pSource->SendMessage(printMessage, 0, 0);
    m_pSource = nullptr;
    CFrameWnd::OnDestroy();
}

CNuvPreviewFrame* CNuvNewsPreView::OpenPreviewFor(CVqBaseView* source) {
    if (!source || !source->GetSafeHwnd()) return nullptr;
    auto* frame = new CNuvPreviewFrame;
    frame->m_pSource = source;
    CString title;
    if (!AfxLoadString(0xE000, title) || title.IsEmpty()) title = "打印预览";
    CWnd* owner = source->GetParentFrame();
    if (!frame->Create(nullptr, title, kPreviewFrameStyle, rectDefault, owner)) {
        delete frame;  // a window that was never made is not freed by its destruction
        return nullptr;
    }
    auto* preview = new CNuvNewsPreView;
    preview->m_bPrintColors = source->IsKindOf(RUNTIME_CLASS(CViewInfo)) ? FALSE : TRUE;
    CRect client;
    frame->GetClientRect(&client);
    if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, client, frame, kPreviewPaneId)) {
        delete preview;
        frame->DestroyWindow();
        return nullptr;
    }
    if (!preview->SetPrintView(source)) {
        frame->DestroyWindow();
        return nullptr;
    }
    frame->m_pPreview = preview;
    frame->SetActiveView(preview);
    frame->RecalcLayout();
    frame->Invalidate();
    return frame;
}

int CNuvNewsPreView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CView::OnCreate(lpcs) == -1) return -1;
    // Left to right: left, top, right and bottom margin, the header text.
    for (int i = 0; i < 5; ++i) {
        m_edits[i] = std::make_unique<CEdit>();
        const CRect at = i < 4 ? CRect(4 + i * 48, 4, 48 + i * 48, 24) : CRect(200, 4, 400, 24);
        m_edits[i]->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | (i < 4 ? ES_NUMBER : 0), at, this,
                           IDC_MARGIN_FIRST + static_cast<UINT>(i));
    }
    m_apply = std::make_unique<CButton>();
    m_apply->Create("应用", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(404, 4, 454, 24), this, IDC_APPLY);
    LoadSettings();
    return 0;
}

void CNuvNewsPreView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    Invalidate(FALSE);
}

void CNuvNewsPreView::LoadSettings() {
    const PrintSettings& s = GetPrintSettings();
    const int margins[4] = {s.left, s.top, s.right, s.bottom};
    for (int i = 0; i < 4; ++i)
        if (m_edits[i]) m_edits[i]->SetWindowText(CString::Formatted("%d", margins[i]));
    if (m_edits[4]) m_edits[4]->SetWindowText(s.header);
}

void CNuvNewsPreView::ApplySettings() {
    PrintSettings& s = GetPrintSettings();
    int* margins[4] = {&s.left, &s.top, &s.right, &s.bottom};
    for (int i = 0; i < 4; ++i) {
        if (!m_edits[i]) continue;
        CString text;
        m_edits[i]->GetWindowText(text);
        // Margins stay within a page's width in logical units.
        *margins[i] = std::clamp(atoi(text.GetString()), 0, 2000);
    }
    if (m_edits[4]) m_edits[4]->GetWindowText(s.header);
    LoadSettings();
    Invalidate(FALSE);
}

BOOL CNuvNewsPreView::SetPrintView(CVqBaseView* source) {
    if (!source || !source->GetSafeHwnd()) return FALSE;
    m_pSource = source;
    return TRUE;
}

BOOL CNuvNewsPreView::RenderSheet(CBitmap& sheet) {
    if (!m_pSource || !::IsWindow(m_pSource->GetSafeHwnd())) return FALSE;
    CClientDC client(this);
    if (!sheet.CreateCompatibleBitmap(&client, kSheetWidth, kSheetHeight)) return FALSE;
    CDC mem;
    mem.CreateCompatibleDC(&client);
    CBitmap* old = mem.SelectObject(&sheet);
    mem.m_bPrinting = TRUE;
    mem.FillSolidRect(0, 0, kSheetWidth, kSheetHeight, RGB(255, 255, 255));
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.SetMaxPage(1);
    info.m_nCurPage = 1;
    info.m_rectDraw.SetRect(0, 0, kSheetWidth, kSheetHeight);
    static const UINT printMessage = RegisterWindowMessage("NUV PRINT ONPRINT");
    m_pSource->SendMessage(printMessage, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), reinterpret_cast<LPARAM>(&info));
    mem.SelectObject(old);
    return TRUE;
}

void CNuvNewsPreView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(128, 128, 128));
    client.top += kStripHeight;
    CBitmap sheet;
    if (!RenderSheet(sheet)) return;
    // The sheet fitted into the window with a small border, then zoomed.
    const double fit = std::min((client.Width() - 20) / static_cast<double>(kSheetWidth),
                                (client.Height() - 20) / static_cast<double>(kSheetHeight));
    const double scale = std::max(0.05, fit) * m_nZoom / 100.0;
    const int w = std::max(1, static_cast<int>(kSheetWidth * scale));
    const int h = std::max(1, static_cast<int>(kSheetHeight * scale));
    const int x = std::max(10, (client.Width() - w) / 2);
    const int y = client.top + 10;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* old = mem.SelectObject(&sheet);
    pDC->SetStretchBltMode(HALFTONE);
    pDC->StretchBlt(x, y, w, h, &mem, 0, 0, kSheetWidth, kSheetHeight, SRCCOPY);
    mem.SelectObject(old);
}

BOOL CNuvNewsPreView::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case kCmdPrint:
            if (m_pSource && ::IsWindow(m_pSource->GetSafeHwnd())) m_pSource->OnFilePrint();
            return TRUE;
        case kCmdZoomIn:
            m_nZoom = std::min(400, m_nZoom * 2);
            Invalidate(FALSE);
            return TRUE;
        case kCmdZoomOut:
            m_nZoom = std::max(25, m_nZoom / 2);
            Invalidate(FALSE);
            return TRUE;
        case kCmdClose:
            if (CFrameWnd* frame = GetParentFrame()) frame->PostMessage(WM_CLOSE, 0, 0);
            return TRUE;
        case kCmdNextPage:
        case kCmdPrevPage: return TRUE;
        case IDC_APPLY:
            ApplySettings();
            return TRUE;
        default: return CView::OnCommand(wParam, lParam);
    }
}
