/*
 * Turns a list control into a thin shell around its engine. WindowProc hands list messages and
 * input to the engine, and runs the base class before, after or instead of it depending on the
 * message. Notifications the list sends its parent come back through OnChildNotify, and those of
 * its header child arrive in OnNotify; in both the engine is asked first. The engine's sink, if
 * set, hears of key presses, double clicks and reflected notifications. Drawing goes to the engine
 * as well, after which the overlay is put back over the scroll bar.
 */
#include "lists/ext/ListCtrlEx.h"

#include <cstdlib>

#include "platform/ui/Dc.h"

IMPLEMENT_DYNAMIC(CListCtrlEx, CListCtrl)

CListCtrlEx::CListCtrlEx() { m_engine.SetOwnerList(this); }

CListCtrlEx::~CListCtrlEx() = default;

// Needs a created window, so call it after creation. Calling it again does nothing while the
// overlay already has its own window.
void CListCtrlEx::AttachScrollOverlay() {
    if (m_hWnd && !m_overlay.GetSafeHwnd()) m_overlay.Attach(this, 1);
}

// The overlay is repositioned after each drawn row, so it follows the list without a separate
// resize hook here.
void CListCtrlEx::DrawItem(LPDRAWITEMSTRUCT dis) {
    m_engine.DrawItem(dis);
    m_overlay.Reposition();
}

// Without a font, or if its description can't be read, the height passed in stays as it is. A font
// height of -11 gives rows of 22 pixels.
void CListCtrlEx::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    LOGFONT lf{};
    CFont* font = GetFont();
    if (font && font->GetLogFont(&lf)) mis->itemHeight = static_cast<UINT>(lf.lfHeight < 0 ? 2 * -lf.lfHeight : lf.lfHeight);
}

// Messages that return straight from the engine don't reach the base class from here; those that
// break fall through to it at the end. Engine code that wants the control's own behaviour has to
// go round this method, or the same case would call it again without end.
LRESULT CListCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const int index = static_cast<int>(wParam);
    switch (message) {
        case LVM_INSERTCOLUMNA: return m_engine.InsertColumn(index, reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_DELETECOLUMN: return m_engine.DeleteColumn(index);
        case LVM_GETCOLUMNA: return m_engine.GetColumn(index, reinterpret_cast<LVCOLUMN*>(lParam));
        case LVM_SETCOLUMNA: return m_engine.SetColumn(index, reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_GETCOLUMNWIDTH: return m_engine.GetColumnWidth(index);
        // The cast to SHORT keeps the sign: the automatic-size request -1 arrives as 0xFFFF in the
        // low word and would otherwise become 65535.
        case LVM_SETCOLUMNWIDTH: return m_engine.SetColumnWidth(index, static_cast<SHORT>(LOWORD(lParam)));
        // For both order messages wParam is the number of array entries, not a column.
        case LVM_GETCOLUMNORDERARRAY: return m_engine.GetColumnOrderArray(index, reinterpret_cast<int*>(lParam));
        case LVM_SETCOLUMNORDERARRAY: return m_engine.SetColumnOrderArray(index, reinterpret_cast<const int*>(lParam));
        case LVM_INSERTITEMA: return m_engine.InsertItem(reinterpret_cast<const LVITEM*>(lParam));
        case LVM_SETITEMA: return m_engine.SetItem(reinterpret_cast<const LVITEM*>(lParam));
        case LVM_GETITEMA: return m_engine.GetItem(reinterpret_cast<LVITEM*>(lParam));
        case LVM_GETITEMTEXTA: return m_engine.GetItemText(index, reinterpret_cast<LVITEM*>(lParam));
        case LVM_DELETEITEM: return m_engine.DeleteItem(index);
        case LVM_DELETEALLITEMS: return m_engine.OnDeleteAllItems();
        case LVM_FINDITEMA: return m_engine.FindItem(index, reinterpret_cast<const LVFINDINFO*>(lParam));
        // The message carries the caller's data in wParam and the compare function in lParam, so
        // the two swap places in the call.
        case LVM_SORTITEMS: return m_engine.SortItems(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
        case LVM_SETEXTENDEDLISTVIEWSTYLE:
            return m_engine.SetExtendedStyle(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return m_engine.GetExtendedStyle();
        case LVM_SETBKCOLOR: return m_engine.OnSetBkColor(static_cast<COLORREF>(lParam));
        case LVM_SETIMAGELIST: {
            // The control takes the new image list first, so the engine runs with it already in
            // place; the caller still gets the control's own result.
            const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            m_engine.SetImageList(static_cast<int>(wParam), reinterpret_cast<CImageList*>(lParam));
            return r;
        }
        case WM_SYSCOLORCHANGE: {
            const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            m_engine.OnSysColorChange();
            return r;
        }
        case WM_ERASEBKGND:
            // The engine refuses when there is no sorted column to tint, and then the control
            // erases in the ordinary way.
            if (m_engine.OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)))) return TRUE;
            break;
        case WM_VSCROLL: {
            const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            // Scroll codes 0 to 3 are line up, line down, page up and page down. Thumb dragging
            // has higher codes and doesn't force the full repaint.
            if (LOWORD(wParam) <= SB_PAGEDOWN) {
                ++m_scrollRepaints;
                Invalidate(FALSE);
            }
            return r;
        }
        case WM_HSCROLL: {
            const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            // Runs after the control has scrolled, because the engine works out the empty strips
            // from the new item positions.
            m_engine.OnHScroll();
            return r;
        }
        case WM_MOUSEMOVE: {
            const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            // The SHORT casts keep coordinates negative when the pointer is left of or above the
            // client area.
            m_engine.OnMouseMove(static_cast<UINT>(wParam), CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))));
            return r;
        }
        case WM_CONTEXTMENU:
            m_engine.OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),
                                   CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))));
            return 0;
        case WM_SETFONT: {
            const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            CRect rect;
            GetWindowRect(&rect);
            // An owner-drawn list asks for its row height again when it is told of a position
            // change. This message reports the unchanged size for that purpose, so that
            // MeasureItem sees the new font.
            WINDOWPOS pos{m_hWnd, nullptr, 0, 0, rect.Width(), rect.Height(),
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER};
            SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
            return r;
        }
        // The engine goes first, while the window still exists; the base class then handles the
        // message too.
        case WM_DESTROY: m_engine.OnDestroy(); break;
        case WM_KEYDOWN: {
            // A key the engine consumes never gets to the control. With a sink set, the sink's
            // answer replaces the result, but it is asked only after the key has been processed.
            const LRESULT r =
                m_engine.OnKeyDown(static_cast<UINT>(wParam)) ? 0 : CListCtrl::WindowProc(message, wParam, lParam);
            IListCtrlExSink* sink = m_engine.Sink();
            return sink ? sink->OnKeyDown(this, static_cast<UINT>(wParam)) : r;
        }
        case WM_KEYUP: m_engine.OnKeyUp(static_cast<UINT>(wParam)); break;
        case LVM_HITTEST: return m_engine.HitTest(reinterpret_cast<LVHITTESTINFO*>(lParam));
        case WM_LBUTTONDOWN: {
            const CPoint point(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
            const LRESULT r = m_engine.OnLButtonDown(point) ? 0 : CListCtrl::WindowProc(message, wParam, lParam);
            // Done after the click, since the click can change the selection, and with two-click
            // activation only a selected item may be hot.
            m_engine.UpdateHotItem(point);
            return r;
        }
        case WM_LBUTTONUP: m_engine.OnLButtonUp(); break;
        case WM_LBUTTONDBLCLK: {
            const CPoint point(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
            const LRESULT r = m_engine.OnLButtonDblClk(point) ? 0 : CListCtrl::WindowProc(message, wParam, lParam);
            // The sink hears of the double click even when the engine used it to toggle a check
            // box.
            if (IListCtrlExSink* sink = m_engine.Sink()) sink->OnDblClick(this, point.x, point.y, HitTest(point));
            return r;
        }
        case WM_KILLFOCUS:
        case WM_SETFOCUS: {
            const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            // The first selected item loses the focus mark with the list and gets it back.
            const int first = GetNextItem(-1, LVNI_SELECTED);
            if (first >= 0) SetItemState(first, message == WM_SETFOCUS ? LVIS_FOCUSED : 0, LVIS_FOCUSED);
            return r;
        }
        default: break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CListCtrlEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT dummy = 0;
    // Lets the code below store a result without testing the pointer each time.
    if (!pResult) pResult = &dummy;
    BOOL handled = FALSE;
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        switch (hdr->code) {
            case LVN_GETDISPINFOA: {
                bool done = false;
                m_engine.OnGetDispInfo(reinterpret_cast<NMLVDISPINFO*>(lParam), pResult, &done);
                // When the engine didn't supply the data, FALSE lets the notification go on to the
                // parent.
                handled = done;
                break;
            }
            case LVN_COLUMNCLICK:
                // The parent hears of the click as well.
                *pResult = m_engine.OnColumnClick(reinterpret_cast<NMLISTVIEW*>(lParam));
                handled = FALSE;
                break;
            case NM_CUSTOMDRAW:
                *pResult = m_engine.OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
                // TRUE ends the matter here, so the parent doesn't get to answer the custom-draw
                // request as well.
                handled = TRUE;
                break;
            default: handled = CListCtrl::OnChildNotify(message, wParam, lParam, pResult); break;
        }
    } else {
        // Reflected messages other than WM_NOTIFY leave here and don't reach the sink.
        return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
    }
    // Every reflected notification reaches the sink as well.
    if (IListCtrlExSink* sink = m_engine.Sink()) sink->OnChildNotify(message, wParam, lParam, pResult);
    return handled;
}

BOOL CListCtrlEx::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The header is a child of the list, so its notifications come to the list as their parent.
    // The engine claims those and refuses the ones from other windows.
    if (m_engine.OnHeaderNotify(wParam, lParam, pResult)) return TRUE;
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

BOOL CListCtrlEx::OnCommand(WPARAM wParam, LPARAM lParam) {
    return m_engine.OnCommand(wParam, lParam);
}
