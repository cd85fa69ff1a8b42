/*
 * Runs two layers of tab control: the base class leaves painting to the native control and mostly
 * forwards to it, while the derived class turns on TCS_OWNERDRAWFIXED at creation and then paints
 * the whole client area itself. One paint first collects the text, image, state and rectangle of
 * every item, then draws the unpressed tabs and last the pressed one, so that it lies on top.
 * OnSize and OnPaint both test the style bit, so clearing it hands arrows and painting back to the
 * native control. Colours, pen, font and images are asked for through virtual hooks during each
 * paint.
 */
#include "controls/NuvTabCtrl.h"

#include <array>
#include <cstring>
#include <vector>

#include "controls/MemPaintDC.h"
#include "platform/SysColors.h"
#include "platform/ui/ImageList.h"

COLORREF CNuvTabCtrl::s_backColor = 0;

IMPLEMENT_DYNCREATE(CNuvTabCtrl, CTabCtrl)

CNuvTabCtrl::CNuvTabCtrl() = default;
CNuvTabCtrl::~CNuvTabCtrl() = default;

void CNuvTabCtrl::OnLButtonDown(UINT, CPoint) { Default(); }
void CNuvTabCtrl::OnRButtonUp(UINT, CPoint) { Default(); }
int CNuvTabCtrl::OnCreate(LPCREATESTRUCT) { return Default() == -1 ? -1 : 0; }

BOOL CNuvTabCtrl::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    CBrush brush(s_backColor);
    pDC->FillRect(&rc, &brush);
    // TRUE tells Windows the background is done; otherwise it would be marked as still needing an
    // erase.
    return TRUE;
}

// The arrows scrolled the tabs: custom painting follows them.
void CNuvTabCtrl::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    // The native control must scroll first, so that the repaint sees the new tab positions. A
    // message without a scroll bar control triggers no repaint.
    Default();
    if (pScrollBar) Invalidate(TRUE);
}

void CNuvTabCtrl::GetDrawOffset(CPoint& offset) { offset = CPoint(0, 0); }
BOOL CNuvTabCtrl::GetItemRect(int nItem, LPRECT lpRect) { return CTabCtrl::GetItemRect(nItem, lpRect); }
int CNuvTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) { return CTabCtrl::HitTest(pHitTestInfo); }
BOOL CNuvTabCtrl::HighlightItem(int nItem, BOOL bHighlight) {
    // Only the low word counts as the flag, so 0x10000 means FALSE here.
    return CTabCtrl::HighlightItem(nItem, static_cast<BOOL>(LOWORD(bHighlight)));
}

// --- the painted tabs ---------------------------------------------------------------

namespace {
// What the base answers when a concrete class supplies no colours.
COLORREF g_text, g_tabBack, g_back, g_selText, g_selTabBack;
}  // namespace

IMPLEMENT_DYNCREATE(CNuvDrawTabCtrl, CNuvTabCtrl)

BEGIN_MESSAGE_MAP(CNuvDrawTabCtrl, CNuvTabCtrl)
    ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChangeReflect)
END_MESSAGE_MAP()

CNuvDrawTabCtrl::CNuvDrawTabCtrl() = default;
CNuvDrawTabCtrl::~CNuvDrawTabCtrl() = default;

void CNuvDrawTabCtrl::OnSelChange(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
}
// Each colour hook refreshes its variable from the system on every call, so a value written
// through the returned reference lasts only until the next call.
COLORREF& CNuvDrawTabCtrl::GetTextColor() { return g_text = GetSysColor(COLOR_BTNTEXT); }
COLORREF& CNuvDrawTabCtrl::GetTabBkColor() { return g_tabBack = GetSysColor(COLOR_BTNFACE); }
COLORREF& CNuvDrawTabCtrl::GetBkColor() { return g_back = GetSysColor(COLOR_BTNFACE); }
COLORREF& CNuvDrawTabCtrl::GetSelTextColor() { return g_selText = GetSysColor(COLOR_WINDOWTEXT); }
COLORREF& CNuvDrawTabCtrl::GetSelTabBkColor() { return g_selTabBack = GetSysColor(COLOR_WINDOW); }
void CNuvDrawTabCtrl::ReservedHook() {}
void CNuvDrawTabCtrl::GetBorderPen(CPen& pen) { pen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)); }
CFont* CNuvDrawTabCtrl::GetTabFont() { return nullptr; }
CImageList* CNuvDrawTabCtrl::GetTabImageList() { return nullptr; }

int CNuvDrawTabCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CNuvTabCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    // The style can only be changed once the window exists, hence after the base call.
    ModifyStyle(0, TCS_OWNERDRAWFIXED);
    return 0;
}

// The arrows move 16 pixels in from their left side and 2 in from top and
// bottom, clear of the painted tab row.
void CNuvDrawTabCtrl::OnSize(UINT nType, int cx, int cy) {
    CNuvTabCtrl::OnSize(nType, cx, cy);
    if (!(GetStyle() & TCS_OWNERDRAWFIXED) || GetItemCount() < 1) return;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        // Sixteen bytes hold the 15 characters of the up-down class name and its terminator; a
        // longer class name is cut and does not match.
        char name[16] = {};
        ::GetClassName(child->GetSafeHwnd(), name, sizeof name);
        if (std::strcmp(name, UPDOWN_CLASS) != 0) continue;
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        // Arrows spanning x 100 to 140 shrink to 108 to 132 here; with a zero draw offset the
        // shift below makes that 116 to 140, so the right edge stays put.
        r.DeflateRect(8, 2);
        CPoint offset;
        GetDrawOffset(offset);
        r.OffsetRect(offset.x + 8, 0);
        child->MoveWindow(&r, TRUE);
        break;
    }
}

void CNuvDrawTabCtrl::OnPaint() {
    if (!(GetStyle() & TCS_OWNERDRAWFIXED)) {
        CNuvTabCtrl::OnPaint();
        return;
    }
    CPaintDC paint(this);
    CMemPaintDC dc(&paint);
    dc.SetBkMode(TRANSPARENT);
    CRect client;
    GetClientRect(&client);
    CBrush back(GetBkColor());
    CBrush* oldBrush = dc.SelectObject(&back);
    dc.Rectangle(&client);
    dc.SelectObject(oldBrush);
    CPen border;
    GetBorderPen(border);
    // An override may leave the pen uncreated; the current pen then stays selected and there is
    // nothing to restore.
    CPen* oldPen = border.IsCreated() ? dc.SelectObject(&border) : nullptr;
    dc.MoveTo(client.left, client.top);
    dc.LineTo(client.right, client.top);
    CFont* font = GetTabFont();
    CFont* oldFont = dc.SelectObject(font ? font : GetFont());

    const int count = GetItemCount();
    std::vector<TCITEM> items(static_cast<size_t>(count));
    // All buffers are allocated before the loop because each item keeps a raw pointer into its
    // own; growing the vector later would break those pointers.
    std::vector<std::array<char, 128>> texts(static_cast<size_t>(count));
    std::vector<CRect> rects(static_cast<size_t>(count));
    int pressed = -1;
    for (int i = 0; i < count; ++i) {
        TCITEM& item = items[static_cast<size_t>(i)];
        // The state mask asks for the pressed bit alone. The image index starts at -1, which
        // DrawTabItem reads as no image.
        item = TCITEM{TCIF_TEXT | TCIF_IMAGE | TCIF_STATE, 0, TCIS_BUTTONPRESSED, texts[static_cast<size_t>(i)].data(), 128,
                      -1, 0};
        CTabCtrl::GetItem(i, &item);
        GetItemRect(i, &rects[static_cast<size_t>(i)]);
        rects[static_cast<size_t>(i)].top = client.top;
        if ((item.dwState & TCIS_BUTTONPRESSED) && pressed < 0) pressed = i;
    }
    for (int i = 0; i < count; ++i)
        if (!(items[static_cast<size_t>(i)].dwState & TCIS_BUTTONPRESSED))
            DrawTabItem(&dc, items[static_cast<size_t>(i)], rects[static_cast<size_t>(i)]);
    // Outlines reach 7 pixels beyond their rectangles at the top, so neighbours overlap and the
    // last one drawn wins.
    if (pressed >= 0) DrawTabItem(&dc, items[static_cast<size_t>(pressed)], rects[static_cast<size_t>(pressed)]);
    // Unless the first tab is the pressed one, a short left edge is drawn from the top line: a tab
    // 24 high gives 24 * 7 / 12 = 14 pixels.
    if (count > 0 && pressed != 0) {
        const CRect& first = rects[0];
        dc.MoveTo(client.left, client.top);
        dc.LineTo(client.left, client.top + first.Height() * 7 / 12);
    }
    // Font and pen go back before the local pen is destroyed, since GDI objects must not be
    // deleted while selected.
    if (oldFont) dc.SelectObject(oldFont);
    if (oldPen) dc.SelectObject(oldPen);
}

void CNuvDrawTabCtrl::DrawTabItem(CDC* pDC, const TCITEM& item, CRect rect) {
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    // A rectangle from (10, 0) to (60, 20) gives (3, 1), (15, 19), (55, 19), (67, 1): wide at the
    // top, narrow at the bottom.
    POINT outline[4] = {{L - 7, T + 1}, {L + 5, B - 1}, {R - 5, B - 1}, {R + 7, T + 1}};
    CRgn region;
    region.CreatePolygonRgn(outline, 4, ALTERNATE);
    const bool selected = (item.dwState & TCIS_BUTTONPRESSED) != 0;
    CBrush fill(selected ? GetSelTabBkColor() : GetTabBkColor());
    pDC->FillRgn(&region, &fill);
    // Four points make three sides; the top edge is drawn separately below.
    pDC->Polyline(outline, 4);
    if (selected) {
        // The selected tab is open at the top: its edge there takes its fill.
        CPen border;
        GetBorderPen(border);
        LOGPEN lp{PS_SOLID, {1, 0}, 0};
        if (border.IsCreated()) lp = border.GetLogPen();
        // Taking style and width from the border pen makes this line cover the top line exactly,
        // in the fill colour.
        CPen open(static_cast<int>(lp.lopnStyle), lp.lopnWidth.x, GetSelTabBkColor());
        CPen* old = pDC->SelectObject(&open);
        pDC->MoveTo(L - 7, T);
        pDC->LineTo(R + 7, T);
        pDC->SelectObject(old);
        pDC->SetTextColor(GetSelTextColor());
    } else {
        pDC->MoveTo(L - 7, T);
        pDC->LineTo(R + 7, T);
        pDC->SetTextColor(GetTextColor());
    }
    const int textHeight = pDC->GetTextExtent("A", 1).cy;
    // Centring is done by hand because DT_VCENTER works only together with DT_SINGLELINE: height
    // 20 and text 12 move the top down by 4.
    rect.top += (rect.Height() - textHeight) / 2;
    CImageList* images = GetTabImageList();
    if (item.iImage >= 0 && images && item.iImage < images->GetImageCount()) {
        images->Draw(pDC, item.iImage, CPoint(L + 6, rect.top), ILD_TRANSPARENT);
        // Reserves the image's room, so the text is centred in what remains.
        rect.left += 16;
    }
    const CString text(item.pszText ? item.pszText : "");
    const int textWidth = pDC->GetTextExtent(text).cx;
    // A remaining width of 60 and a text of 30 shift the left edge by 17; text wider than the
    // space can shift it left instead.
    rect.left += (rect.Width() - textWidth) / 2 + 2;
    pDC->DrawText(text, &rect, DT_VCENTER);
}
