/*
 * Paints a dark likeness of a window's scroll bar over the real one. Attach creates the window and
 * places it; from then on Reposition has to be called whenever the bar moves, hides or changes
 * size, since no message handled here does so. Each paint asks the system for the bar's geometry
 * afresh, draws into a memory bitmap and copies it to the screen only when the painter reports
 * success.
 */
#include "lists/ext/ScrollBarOverlay.h"

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WindowShape.h"

namespace {
constexpr int kMinimumLength = 45;
constexpr UINT kOverlayId = 0xFFFF;
}  // namespace

CScrollBarOverlay::CScrollBarOverlay() {
    MakeScrollGreys(m_greys);
    m_gripPen.CreatePen(PS_INSIDEFRAME, 1, RGB(140, 140, 140));
    m_arrowPen.CreatePen(PS_INSIDEFRAME, 2, RGB(140, 140, 140));
}

CScrollBarOverlay::~CScrollBarOverlay() = default;

BOOL CScrollBarOverlay::Attach(CWnd* owner, int kind) {
    if (!owner || (kind != 0 && kind != 1) || !owner->GetSafeHwnd()) return FALSE;
    m_owner = owner;
    m_kind = kind;
    // The overlay is a sibling that covers part of the owner; without this style the owner's own
    // painting could run over it.
    owner->ModifyStyle(0, WS_CLIPSIBLINGS);
    if (!Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), owner->GetParent(), kOverlayId))
        return FALSE;
    // It only paints: clicks reach the scroll bar beneath.
    SetMouseTransparent(m_hWnd, TRUE);
    Reposition();
    return TRUE;
}

void CScrollBarOverlay::Reposition() {
    if (!m_hWnd || !m_owner || !m_owner->GetSafeHwnd()) return;
    // Clipping of siblings spares only the windows higher in the Z order, so the owner goes to the
    // bottom, below the overlay.
    m_owner->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    CRect bar(0, 0, 0, 0);
    if (GetScrollBarInfo(m_owner->GetSafeHwnd(), m_kind == 1 ? OBJID_VSCROLL : OBJID_HSCROLL, &info)) bar = info.rcScrollBar;
    // The system reports the bar in screen coordinates, while a child window is placed in its
    // parent's client coordinates.
    if (CWnd* parent = GetParent(); parent && !bar.IsRectEmpty()) parent->ScreenToClient(&bar);
    SetWindowPos(nullptr, bar.left, bar.top, bar.Width(), bar.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate();
}

void CScrollBarOverlay::DrawBox(CDC* dc, const CRect& rect, bool channel) {
    // Vertical bars shade across their columns, dark to light; horizontal
    // ones across their rows, light to dark. The channel runs the other way.
    const bool vertical = m_kind == 1;
    PaintScrollShade(dc, rect, vertical, vertical ? channel : !channel, m_greys);
}

void CScrollBarOverlay::Chevron(CDC* dc, POINT a, POINT apex, POINT b) {
    CPen* old = dc->SelectObject(&m_arrowPen);
    dc->MoveTo(a);
    dc->LineTo(apex);
    dc->LineTo(b);
    dc->SelectObject(old);
}

bool CScrollBarOverlay::PaintVertical(CDC* dc, const SCROLLBARINFO& info) {
    const CRect bar(info.rcScrollBar);
    const int width = bar.Width(), height = bar.Height();
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    int ah = GetSystemMetrics(SM_CYVSCROLL);
    // A bar too short for two full arrow boxes and a pixel of channel shrinks the boxes: with ah
    // 17 and height 30, 30 < 35 gives (30 - 1) / 2 = 14, which leaves 2 pixels of channel.
    if (height < 2 * ah + 1) ah = (height - 1) / 2;
    const CRect up(0, 0, cx, ah), down(0, height - ah, cx, height);
    DrawBox(dc, up, false);
    DrawBox(dc, down, false);
    DrawBox(dc, CRect(0, ah, width, height - ah), true);
    const int centre = cx / 2;
    Chevron(dc, {centre + 4, 7 + 4}, {centre, 7}, {centre - 4, 7 + 4});
    Chevron(dc, {centre + 4, height - 7 - 4}, {centre, height - 7}, {centre - 4, height - 7 - 4});
    // False makes WindowProc drop the boxes and arrows drawn above instead of copying them.
    if (height <= kMinimumLength) return false;
    const CRect thumb(0, info.xyThumbTop, info.dxyLineButton, info.xyThumbBottom);
    DrawBox(dc, thumb, false);
    CPen* old = dc->SelectObject(&m_gripPen);
    // The grip is three lines about the thumb's middle: a thumb from 40 to 80 has them at 58, 60
    // and 62. LineTo leaves out its end point, so each stops at left + 2.
    const int mid = thumb.top + thumb.Height() / 2;
    for (int y : {mid - 2, mid, mid + 2}) {
        dc->MoveTo(thumb.right - 3, y);
        dc->LineTo(thumb.left + 1, y);
    }
    dc->SelectObject(old);
    return true;
}

bool CScrollBarOverlay::PaintHorizontal(CDC* dc, const SCROLLBARINFO& info) {
    const CRect bar(info.rcScrollBar);
    const int width = bar.Width(), height = bar.Height();
    int aw = GetSystemMetrics(SM_CXHSCROLL);
    if (width < 2 * aw + 1) aw = (width - 1) / 2;
    DrawBox(dc, CRect(0, 0, aw, height), false);
    DrawBox(dc, CRect(width - aw, 0, width, height), false);
    DrawBox(dc, CRect(aw, 0, width - aw, height), true);
    const int centre = height / 2;
    Chevron(dc, {7 + 4, centre - 4}, {7, centre}, {7 + 4, centre + 4});
    Chevron(dc, {width - 7 - 4, centre - 4}, {width - 7, centre}, {width - 7 - 4, centre + 4});
    if (width <= kMinimumLength) return false;
    // In a horizontal bar the same fields run from the left: xyThumbTop is the thumb's left edge,
    // xyThumbBottom its right.
    const CRect thumb(info.xyThumbTop, 0, info.xyThumbBottom, info.dxyLineButton);
    DrawBox(dc, thumb, false);
    CPen* old = dc->SelectObject(&m_gripPen);
    const int mid = thumb.left + thumb.Width() / 2;
    for (int x : {mid - 2, mid, mid + 2}) {
        dc->MoveTo(x, thumb.top + 3);
        dc->LineTo(x, thumb.bottom - 4);
    }
    dc->SelectObject(old);
    return true;
}

bool CScrollBarOverlay::PaintBar(CDC* dc) {
    if (!m_owner || !m_owner->GetSafeHwnd() || !dc) return false;
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    if (!GetScrollBarInfo(m_owner->GetSafeHwnd(), m_kind == 1 ? OBJID_VSCROLL : OBJID_HSCROLL, &info)) return false;
    const CRect bar(info.rcScrollBar);
    // The two painters use these fields unchecked, so a bar without area or a thumb without
    // length, such as 0 to 0, must stop here.
    if (bar.IsRectEmpty() || info.dxyLineButton <= 0 || info.xyThumbTop < 0 || info.xyThumbBottom < 0 ||
        info.xyThumbTop >= info.xyThumbBottom)
        return false;
    return m_kind == 1 ? PaintVertical(dc, info) : PaintHorizontal(dc, info);
}

LRESULT CScrollBarOverlay::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // The paint DC is needed even when nothing gets drawn: it validates the window, and
        // without it WM_PAINT would keep coming.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        if (client.IsRectEmpty()) return 0;
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
        CBitmap* old = mem.SelectObject(&bitmap);
        if (PaintBar(&mem)) dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
        return 0;
    }
    if (message == WM_ERASEBKGND) return TRUE;
    return CWnd::WindowProc(message, wParam, lParam);
}
