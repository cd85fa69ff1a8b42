/*
 * Shows the dragged cell in a disabled top-most popup and, unless told otherwise, confines the
 * mouse meanwhile. CreateDragWnd stores the cell and its owner, sets the clip and makes the
 * window; painting then goes through the one painter shared by all these windows. The owner is
 * kept as a plain pointer, so it must outlive the window.
 */
#include "controls/DragImageWnd.h"

#include "platform/SysColors.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MemDC.h"

namespace {

CDragImageWnd::CellPainter& Painter() {
    static CDragImageWnd::CellPainter painter;
    return painter;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDragImageWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CDragImageWnd::SetCellPainter(CellPainter painter) { Painter() = std::move(painter); }

CDragImageWnd::CDragImageWnd() = default;
CDragImageWnd::~CDragImageWnd() = default;

BOOL CDragImageWnd::CreateDragWnd(const CRect& windowRect, const CRect& cursorRange, CWnd* owner, int row, int column,
                                  BOOL noClip, int extra) {
    m_pOwner = owner;
    m_nRow = row;
    m_nColumn = column;
    m_bNoClip = noClip;
    m_nExtra = extra;
    if (!noClip && owner && owner->GetSafeHwnd()) {
        CRect band;
        owner->GetWindowRect(&band);
        band.top = cursorRange.top;
        band.bottom = cursorRange.bottom;
        ::ClipCursor(&band);
    }
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, "NUVDragWnd", WS_POPUP | WS_DISABLED, windowRect.left,
                    windowRect.top, windowRect.Width(), windowRect.Height(), nullptr, nullptr);
}

void CDragImageWnd::DrawContent(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // The fill comes first, so without a painter or an owner the plain button face remains.
    dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    if (Painter() && m_pOwner) Painter()(m_pOwner, dc, m_nRow, m_nColumn, client);
}

void CDragImageWnd::OnPaint() {
    CPaintDC paint(this);
    CMemDC mem(&paint);
    DrawContent(&mem);
}

void CDragImageWnd::PostNcDestroy() {
    ::ClipCursor(nullptr);
    // The object must come from new, and no caller may use it once its window is destroyed.
    delete this;
}
