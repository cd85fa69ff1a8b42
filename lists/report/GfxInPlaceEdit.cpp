/*
 * Lays a text box over one list cell, reports a changed text to the list and then removes itself.
 * WM_CREATE fills the window and takes the focus; key presses pass from PreTranslateMessage
 * through WM_KEYDOWN to HandleKey, which ends the edit by CommitAndMove, hands the focus to the
 * list or leaves the key to the control. Both ways of ending set m_done before destroying the
 * window, and since that deletes the object, no member may be used afterwards. The free functions
 * send on behalf of the editor passed in, by way of its parent.
 */
#include "lists/report/GfxInPlaceEdit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/NuvMenu.h"
#include "lists/report/GfxListCtrl.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Menu.h"

namespace {
constexpr UINT kCanUndo = 0x00C6;  // EM_CANUNDO
}  // namespace

void SendEndEdit(CWnd* editor, int row, int position, const char* text) {
    CWnd* list = editor->GetParent();
    if (!list) return;
    // The item's text pointer is not const, so a writable copy goes out with its terminator: "abc"
    // takes 4 bytes and cchTextMax becomes 3. The copy lives only until SendMessage has returned.
    std::vector<char> buffer(text, text + std::strlen(text) + 1);
    NMLVDISPINFO info{NMHDR{list->GetSafeHwnd(), static_cast<UINT_PTR>(editor->GetDlgCtrlID()), LVN_ENDLABELEDIT}, LVITEM{}};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = position;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = static_cast<int>(buffer.size() - 1);
    list->SendMessage(WM_NOTIFY, static_cast<WPARAM>(list->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
}

void SendEditNavigate(CWnd* editor, int code, int row, int position) {
    CWnd* list = editor->GetParent();
    // The array stays valid because SendMessage returns only after the list has handled it; a
    // posted message would carry a dead pointer.
    int cell[2] = {row, position};
    if (list) list->SendMessage(WM_GFX_EDITNAVIGATE, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(cell));
}

void SendListDoubleClick(CWnd* editor) {
    CWnd* list = editor->GetParent();
    CWnd* target = list ? list->GetParent() : nullptr;
    if (!target) return;
    NMHDR hdr{list->GetSafeHwnd(), static_cast<UINT_PTR>(list->GetDlgCtrlID()), NM_DBLCLK};
    target->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

CGfxInPlaceEdit::CGfxInPlaceEdit(int row, int position, const char* text, bool clickThrough)
    : m_clickThrough(clickThrough), m_row(row), m_position(position), m_start(text ? text : "") {}

void CGfxInPlaceEdit::Commit(const char* text) {
    if (!m_hWnd || m_done) return;
    CString value;
    if (text) value = text;
    else GetWindowText(value);
    if (value == m_start) return;
    // Taking over the new text before sending makes a second Commit, such as one from a focus loss
    // during the notification, find no change and send nothing.
    m_start = value;
    SendEndEdit(this, m_row, m_position, value);
}

void CGfxInPlaceEdit::CommitAndMove(int code) {
    // The list may destroy the editor while handling the commit, which deletes this object, so the
    // handle is kept in a local and tested before a member is touched.
    const HWND self = m_hWnd;
    Commit();
    if (!::IsWindow(self)) return;
    // Destroying the focused window brings WM_KILLFOCUS; with m_done set, that handler neither
    // commits nor destroys again.
    m_done = true;
    CWnd* list = GetParent();
    // Read before DestroyWindow deletes the object. SendEditNavigate cannot be used afterwards, as
    // it needs a living editor to find the list.
    const int row = m_row, position = m_position;
    DestroyWindow();
    if (list && ::IsWindow(list->GetSafeHwnd())) {
        int cell[2] = {row, position};
        list->SendMessage(WM_GFX_EDITNAVIGATE, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(cell));
    }
}

bool CGfxInPlaceEdit::HandleKey(UINT key) {
    CHARRANGE sel{0, 0};
    GetSel(sel);
    switch (key) {
        case VK_LEFT:
            // Moves on only with an empty selection at the very start, so arrows still work inside
            // the text. In "abc", Right leaves the cell once the caret is at 3.
            if (sel.cpMin == sel.cpMax && sel.cpMin == 0) return CommitAndMove(2), true;
            return false;
        case VK_RIGHT:
            if (sel.cpMin == sel.cpMax && sel.cpMin >= GetTextLength()) return CommitAndMove(3), true;
            return false;
        case VK_UP: return CommitAndMove(4), true;
        case VK_DOWN: return CommitAndMove(5), true;
        case VK_TAB: return CommitAndMove((GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0), true;
        case VK_ESCAPE:
            // SetFocus runs WM_KILLFOCUS before it returns, so the flag must be set first. Enter
            // takes the same path without the flag and therefore commits.
            m_cancelled = true;
            if (CWnd* list = GetParent()) list->SetFocus();
            return true;
        case VK_RETURN:
            if (CWnd* list = GetParent()) list->SetFocus();
            return true;
        default: return false;
    }
}

BOOL CGfxInPlaceEdit::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (key == VK_RETURN || key == VK_DELETE || key == VK_ESCAPE || key == VK_LEFT || key == VK_RIGHT ||
            key == VK_TAB || key == VK_UP || key == VK_DOWN || (GetKeyState(VK_CONTROL) & 0x8000)) {
            ::SendMessage(m_hWnd, pMsg->message, pMsg->wParam, pMsg->lParam);
            // The key may have ended the edit and deleted this object, so nothing but the return
            // may follow. TRUE also keeps the message from being dispatched a second time.
            return TRUE;
        }
    }
    return CRichEditCtrl::PreTranslateMessage(pMsg);
}

void CGfxInPlaceEdit::ShowContextMenu(CPoint screen) {
    CNuvOwnerDrawMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.LoadToolBar(129);
    CHARRANGE sel{0, 0};
    GetSel(sel);
    const UINT selected = sel.cpMin != sel.cpMax ? MF_ENABLED : MF_GRAYED;
    menu.AppendMenu(MF_STRING | (SendMessage(kCanUndo) ? MF_ENABLED : MF_GRAYED), WM_UNDO, "&Annulla");
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING | selected, WM_CUT, "&Taglia");
    menu.AppendMenu(MF_STRING | selected, WM_COPY, "&Copia");
    menu.AppendMenu(MF_STRING | (::IsClipboardFormatAvailable(CF_TEXT) ? MF_ENABLED : MF_GRAYED), WM_PASTE, "&Incolla");
    menu.ConvertMenu(&menu);
    // The command ids are the window messages themselves, so the chosen one can be sent to the
    // control as it is; 0 means that nothing was picked.
    const UINT command = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, this);
    if (command && ::IsWindow(m_hWnd)) SendMessage(command);
}

LRESULT CGfxInPlaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const LRESULT r = CRichEditCtrl::WindowProc(message, wParam, lParam);
            if (CWnd* list = GetParent()) SetFont(list->GetFont(), FALSE);
            SetWindowText(m_start);
            SetFocus();
            SetSel(0, -1);
            if (m_clickThrough) {
                CPoint cursor;
                ::GetCursorPos(&cursor);
                ScreenToClient(&cursor);
                // Posted, not sent, so the click arrives after creation is over and puts the caret
                // under the mouse in place of the full selection.
                PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cursor.x, cursor.y));
                PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(cursor.x, cursor.y));
            }
            return r;
        }
        case WM_KEYDOWN:
            if (HandleKey(static_cast<UINT>(wParam))) return 0;
            break;
        case WM_CHAR: {
            // These key codes equal the character codes 27, 13 and 9; swallowing them keeps the
            // characters out of the text.
            if (wParam == VK_ESCAPE || wParam == VK_RETURN || wParam == VK_TAB) return 0;
            const LRESULT r = CRichEditCtrl::WindowProc(message, wParam, lParam);
            // Widen to the text, up to the list's right edge.
            CString text;
            GetWindowText(text);
            CClientDC dc(this);
            CFont* old = dc.SelectObject(GetFont());
            const int width = dc.GetTextExtent(text).cx + 5;
            dc.SelectObject(old);
            CRect rect;
            GetWindowRect(&rect);
            if (CWnd* list = GetParent(); list && width > rect.Width()) {
                // MoveWindow takes a child's position in its parent's client coordinates, while
                // GetWindowRect gave screen coordinates.
                list->ScreenToClient(&rect);
                CRect client;
                list->GetClientRect(&client);
                rect.right = std::max(rect.left + width, client.right);
                MoveWindow(&rect);
            }
            return r;
        }
        case WM_KILLFOCUS: {
            const LRESULT r = CRichEditCtrl::WindowProc(message, wParam, lParam);
            if (!m_done) {
                // Commit returns at once when m_done is set, so it has to run before the flag is
                // raised.
                if (!m_cancelled) Commit();
                m_done = true;
                if (::IsWindow(m_hWnd)) DestroyWindow();
            }
            return r;
        }
        case WM_LBUTTONDBLCLK: {
            const LRESULT r = CRichEditCtrl::WindowProc(message, wParam, lParam);
            SendListDoubleClick(this);
            return r;
        }
        case WM_CONTEXTMENU:
            // The casts keep the sign: on a monitor left of the main one, 0xFFF6 must become -10,
            // not 65526.
            ShowContextMenu(CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))));
            return 0;
        default: break;
    }
    return CRichEditCtrl::WindowProc(message, wParam, lParam);
}
