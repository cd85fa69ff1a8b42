/*
 * Paints a report list's header items and turns mouse dragging on a heading into a column move.
 * WindowProc drives the drag: a press on a heading makes it pending, the next move with the button
 * held starts it and caches the widths, and the release runs EndDrag, which calls the move
 * callback. TargetAt and DrawMarker work from those cached widths, so they are meaningful while a
 * drag runs. Sort state is kept by header position, whereas the masks go by column id, which IdAt
 * reads from the item's data value.
 */
#include "lists/report/GfxHeaderCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/SystemUtils.h"
#include "lists/report/GfxListCtrl.h"
#include "platform/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

CGfxHeaderCtrl::CGfxHeaderCtrl() : m_font(CreateFontObject("宋体", 12, 0)) {}

// Defined here because the class declaration sees CFont as a forward declaration, and destroying
// the unique_ptr needs the complete type.
CGfxHeaderCtrl::~CGfxHeaderCtrl() = default;

int CGfxHeaderCtrl::IdAt(int position) const {
    if (!m_hWnd || position < 0) return -1;
    // The mask asks for the data value alone; the remaining fields are fillers in the order the
    // structure declares them.
    HDITEM hdi{HDI_LPARAM, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
    return GetItem(position, &hdi) ? static_cast<int>(hdi.lParam) : -1;
}

bool CGfxHeaderCtrl::IsAscending(int id) const { return CGfxListCtrl::HasBit(m_ascendingMask, id); }

void CGfxHeaderCtrl::SetAscending(int id, bool ascending) {
    // The mask has 32 bits, and shifting by a negative amount or by 32 and more is undefined, so
    // such ids are ignored. That also absorbs the -1 from IdAt. Id 5 stands for bit 0x20.
    if (id < 0 || id >= 32) return;
    if (ascending) m_ascendingMask |= 1u << id;
    else m_ascendingMask &= ~(1u << id);
}

int CGfxHeaderCtrl::SetSortColumn(int position, bool ascending) {
    const int previous = m_sortColumn;
    m_sortColumn = position;
    m_sortAscending = ascending;
    // A negative position just records that no column is sorted. Before the window exists the
    // fields are stored too, but no item and no ascending bit is touched.
    if (m_hWnd && position >= 0) {
        HDITEM hdi{HDI_FORMAT, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
        if (GetItem(position, &hdi) && !(hdi.fmt & HDF_OWNERDRAW)) {
            // DrawItem runs for owner-drawn items, so without this flag the arrow would not
            // appear. The structure was filled with the format mask alone, so SetItem leaves text
            // and width as they are.
            hdi.fmt |= HDF_OWNERDRAW;
            SetItem(position, &hdi);
        }
        // The direction belongs to the column, wherever it stands now.
        SetAscending(IdAt(position), ascending);
        Invalidate();
    }
    return previous;
}

// The owner is kept as a plain pointer and serves two purposes: it is handed to the callback, and
// its column set is saved after a mouse release.
void CGfxHeaderCtrl::SetMoveCallback(MoveCallback callback, CGfxListCtrl* owner) {
    m_move = callback;
    m_owner = owner;
}

void CGfxHeaderCtrl::OnSchemeChanged() {
    // DrawItem asks the scheme for its colours on each call, so a repaint is enough to pick up new
    // ones.
    if (m_hWnd) Invalidate();
}

bool CGfxHeaderCtrl::IsPointFree(int x) const {
    if (m_lockedMask == 0 || !m_hWnd) return true;
    const int half = GetSystemMetrics(SM_CXCURSOR) / 2;
    const int count = GetItemCount();
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
    // Edges depend on the order on screen, not on the item index, so the widths are added up in
    // display order. If the order can't be read, the point counts as free.
    if (count > 0 && !GetOrderArray(order.data(), count)) return true;
    int edge = 0;
    for (int index : order) {
        HDITEM hdi{HDI_WIDTH | HDI_LPARAM, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
        if (!GetItem(index, &hdi)) continue;
        edge += hdi.cxy;
        // Both bounds are exclusive. With a cursor 32 wide, half is 16, and a locked column ending
        // at 100 claims x from 85 to 115.
        if (CGfxListCtrl::HasBit(m_lockedMask, static_cast<int>(hdi.lParam)) && edge - half < x && x < edge + half)
            return false;
    }
    return true;
}

void CGfxHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    // Font, clipping, colours and background mode are changed below; RestoreDC at the end puts
    // them back for the caller.
    const int saved = dc->SaveDC();
    CFont* font = m_font ? m_font.get() : GetFont();
    if (font) dc->SelectObject(font);
    CRect rect(dis->rcItem);
    dc->IntersectClipRect(&rect);
    CGfxColorScheme& scheme = GfxColorScheme();
    dc->FillSolidRect(&rect, scheme.Color("列表抬头-背景颜色"));
    dc->Draw3dRect(&rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    // The width of two spaces is the unit for the text margins and the arrow, so both scale with
    // the font.
    const int p = 2 * dc->GetTextExtent(" ", 1).cx;
    const int position = static_cast<int>(dis->itemID);
    char text[256] = {};
    HDITEM hdi{HDI_TEXT | HDI_FORMAT | HDI_LPARAM, 0, text, nullptr, sizeof text, 0, 0, -1, 0};
    GetItem(position, &hdi);
    const int id = static_cast<int>(hdi.lParam);
    UINT flags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER;
    if ((hdi.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) flags |= DT_CENTER;
    else if ((hdi.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) flags |= DT_RIGHT;
    dc->SetTextColor(scheme.Color("列表抬头-文本颜色"));
    dc->SetBkMode(TRANSPARENT);
    // Shifts the content of a pressed heading right and down. The bottom edge stays, so vertically
    // centred content drops by one pixel.
    if (dis->itemState & ODS_SELECTED) rect.left += 1, rect.right += 1, rect.top += 2;
    const size_t length = std::strlen(text);
    if (m_images && length > 0 && text[length - 1] == '_') {
        // The conversion stops at the underscore, so "12_" yields image 12. An image wider than
        // the heading is left out rather than cut.
        const int image = std::atoi(text);
        const SIZE size = m_images->GetImageSize();
        if (rect.Width() >= size.cx)
            m_images->Draw(dc, image, POINT{rect.left + (rect.Width() - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2},
                           ILD_TRANSPARENT);
    } else {
        CRect textRect = rect;
        // Keeps the text clear of the arrow. With a unit of 8 and the right edge at 100, the text
        // ends at 68 while the arrow lies between about 78 and 88.
        if (position == m_sortColumn) textRect.right -= 3 * p;
        textRect.left += p;
        textRect.right -= p;
        if (!textRect.IsRectEmpty()) dc->DrawText(text, -1, &textRect, flags);
    }
    if (position == m_sortColumn && !CGfxListCtrl::HasBit(m_noArrowMask, id)) {
        const int r = rect.right, b = rect.bottom;
        CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        CPen* old = dc->SelectObject(&light);
        // An ascending sort draws the triangle with its tip at the top, a descending one with its
        // tip at the bottom. Light and shadow pens on different sides give it a raised look.
        if (m_sortAscending) {
            dc->MoveTo(r - 2 * p, p - 1);
            dc->LineTo(r - 3 * p / 2, b - p);
            dc->LineTo(r - 5 * p / 2 - 2, b - p);
            dc->MoveTo(r - 5 * p / 2 - 1, b - p - 1);
            dc->SelectObject(&shadow);
            dc->LineTo(r - 2 * p, p - 2);
        } else {
            dc->MoveTo(r - 3 * p / 2, p - 1);
            dc->LineTo(r - 2 * p - 1, b - p + 1);
            dc->MoveTo(r - 2 * p - 1, b - p);
            dc->SelectObject(&shadow);
            dc->LineTo(r - 5 * p / 2 - 1, p - 1);
            dc->LineTo(r - 3 * p / 2, p - 1);
        }
        // Takes the local pens out of the device context before they are destroyed at the end of
        // this block.
        dc->SelectObject(old);
    }
    // Inverting the finished picture marks the heading being dragged.
    if (m_dragging && position == m_dragSource) dc->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), DSTINVERT);
    dc->RestoreDC(saved);
}

// Gives the position in front of which the column would be dropped. With widths 50, 60 and 40, x
// 55 gives 1, x 50 also gives 1, and x 150 or more gives 3, behind the last column.
int CGfxHeaderCtrl::TargetAt(int x) const {
    if (x <= 0) return 0;
    int edge = 0;
    for (size_t i = 0; i < m_widths.size(); ++i) {
        edge += m_widths[i];
        if (x < edge) return static_cast<int>(i);
    }
    return static_cast<int>(m_widths.size());
}

void CGfxHeaderCtrl::DrawMarker(int target) {
    CRect client;
    GetClientRect(&client);
    int left = 0;
    for (int i = 0; i < target && i < static_cast<int>(m_widths.size()); ++i) left += m_widths[static_cast<size_t>(i)];
    // The old marker is repainted away at once; if that repaint were left for later, it could wipe
    // out a new marker that overlaps the old place.
    if (!m_marker.IsRectEmpty()) InvalidateRect(&m_marker, TRUE), UpdateWindow();
    const int h = client.Height();
    CClientDC dc(this);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush fill(RGB(255, 0, 0));
    CPen* oldPen = dc.SelectObject(&red);
    CBrush* oldBrush = dc.SelectObject(&fill);
    const POINT corners[3] = {{left, h - 8}, {left - 3, h - 1}, {left + 3, h - 1}};
    dc.Polygon(corners, 3);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    // Remembers an area slightly wider than the triangle, so that invalidating it removes the
    // marker completely.
    m_marker = CRect(left - 4, h - 8, left + 4, h);
}

void CGfxHeaderCtrl::EndDrag(CPoint) {
    m_dragging = false;
    m_widths.clear();
    if (GetCapture() == this) ReleaseCapture();
    if (!m_marker.IsRectEmpty()) InvalidateRect(&m_marker, TRUE);
    m_marker.SetRectEmpty();
    // The callback takes both by reference and may change them, so they are copies and the sort
    // column is compared with the values after the call.
    int source = m_dragSource, target = m_dragTarget;
    // Dropping in front of the source or of its right neighbour leaves the order as it is: for
    // source 2, targets 2 and 3 do nothing. The callback comes last in the condition and is
    // therefore not called in those cases.
    if (target != source && target != source + 1 && m_move && m_owner && m_move(m_owner, source, target)) {
        if (m_sortColumn == source) m_sortColumn = target;
        else if (m_sortColumn == target) m_sortColumn = source;
    }
    if (m_hWnd) Invalidate();
}

LRESULT CGfxHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The signed casts matter because, with the mouse captured, coordinates left of or above the
    // header are negative.
    const CPoint point(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
    switch (message) {
        case WM_LBUTTONDOWN: {
            if (m_dragEnabled) {
                HDHITTESTINFO hit{point, 0, -1};
                HitTest(&hit);
                if ((hit.flags & HHT_ONHEADER) && !(hit.flags & HHT_ONDIVIDER) && hit.iItem >= 0) {
                    m_dragSource = hit.iItem;
                    // The press is just noted and still reaches the base class, so a plain click
                    // on a heading keeps its usual effect.
                    m_dragPending = true;
                    Invalidate();
                }
            }
            break;
        }
        case WM_MOUSEMOVE:
            if (!(wParam & MK_LBUTTON)) {
                m_dragPending = m_dragging = false;
                break;
            }
            if (m_dragPending) {
                m_dragPending = false;
                m_dragging = true;
                m_dragTarget = m_dragSource;
                SetCapture();
                const int count = GetItemCount();
                // The widths are taken once at the start of the drag. Items not yet owner-drawn
                // are switched over in the same pass, so that DrawItem can invert the source
                // heading.
                m_widths.assign(static_cast<size_t>(std::max(count, 0)), 0);
                for (int i = 0; i < count; ++i) {
                    HDITEM hdi{HDI_WIDTH | HDI_FORMAT, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
                    GetItem(i, &hdi);
                    m_widths[static_cast<size_t>(i)] = hdi.cxy;
                    if (!(hdi.fmt & HDF_OWNERDRAW)) {
                        // Narrows the mask to the format, so that writing the item back doesn't
                        // set its width as well.
                        hdi.mask = HDI_FORMAT;
                        hdi.fmt |= HDF_OWNERDRAW;
                        SetItem(i, &hdi);
                    }
                }
                Invalidate();
            }
            if (m_dragging) {
                const int target = TargetAt(point.x);
                if (target != m_dragTarget || m_marker.IsRectEmpty()) {
                    m_dragTarget = target;
                    DrawMarker(target);
                }
                // During a drag the base class gets no mouse moves, which keeps its own tracking
                // out of the way.
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (m_dragging) {
                EndDrag(point);
                return 0;
            }
            m_dragPending = false;
            {
                // The base class goes first, so that a resize ending with this release is finished
                // before the widths are saved.
                const LRESULT r = CHeaderCtrl::WindowProc(message, wParam, lParam);
                if (m_owner && m_owner->GetColumnSet()) m_owner->GetColumnSet()->SaveFromList(m_owner);
                return r;
            }
        case WM_LBUTTONDBLCLK:
            // Swallows a double click near a locked column's edge, because on a divider it would
            // ask for an automatic width.
            if (!IsPointFree(point.x)) return 0;
            break;
        case WM_SETCURSOR:
            // WM_SETCURSOR carries no position, so the answer worked out for the latest hit test
            // decides here.
            if (!m_pointerFree) {
                ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
                return TRUE;
            }
            break;
        case HDM_HITTEST: {
            if (const auto* info = reinterpret_cast<const HDHITTESTINFO*>(lParam)) m_pointerFree = IsPointFree(info->pt.x);
            break;
        }
        default: break;
    }
    return CHeaderCtrl::WindowProc(message, wParam, lParam);
}
