/*
 * Edits one list cell in place with a combo box built from a container window, a text part and a
 * drop-down list created on demand. The text part is a rich edit control or a read-only window,
 * depending on m_editable; both pass special keys to HandleKey and report lost focus to
 * OnPartFocusLost. A value leaves through Commit, which notifies the list when the text has
 * changed. Once the focus goes outside the parts, the editor commits and destroys itself.
 * m_cancelled suppresses the commit, and m_done keeps the closing from running twice.
 */
#include "lists/report/GfxInPlaceCombo.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "lists/report/GfxInPlaceEdit.h"
#include "platform/GbkText.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/OemBitmaps.h"

namespace {

// Posted by the edit part to itself, so that the text is looked at after the control has handled
// the character.
constexpr UINT kAfterTyping = WM_USER + 20;

// Accepts ASCII letters and digits, so bytes of double-byte characters don't start a search.
bool IsTypeAheadKey(UINT c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Whether text begins with prefix, letters of either case alike; a
// double-byte character matches only itself (its trail byte may look like
// a letter).
bool StartsWithNoCase(const CString& text, const char* prefix) {
    const std::string_view whole = text.view(), start(prefix);
    if (whole.size() < start.size()) return false;
    for (size_t i = 0; i < start.size();) {
        const size_t length = gbk::CharLength(start, i);
        // Both texts must have characters of equal length at the same offset; otherwise the
        // offsets would drift and a trail byte could be compared with a letter. An empty prefix
        // matches any text.
        if (gbk::CharLength(whole, i) != length) return false;
        if (length == 1) {
            if (std::tolower(static_cast<unsigned char>(whole[i])) != std::tolower(static_cast<unsigned char>(start[i])))
                return false;
        } else if (whole.substr(i, length) != start.substr(i, length)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The number of characters of a GBK text (the editor's selection counts
// characters).
long CharacterCount(std::string_view text) {
    long count = 0;
    // Steps by whole characters: two letters and one double-byte character take four bytes but
    // count as 3.
    for (size_t i = 0; i < text.size(); i += gbk::CharLength(text, i)) ++count;
    return count;
}

}  // namespace

// A null text becomes an empty one. m_text holds the value Commit compares against, so opening and
// leaving without a change notifies nobody. Both text parts get their pointer to the combo here,
// but WM_CREATE makes a window for just one of them.
CGfxInPlaceCombo::CGfxInPlaceCombo(int row, int position, const char* text, std::vector<CString> choices, bool editable,
                                   bool clickThrough)
    : m_clickThrough(clickThrough), m_editable(editable), m_buttonWidth(GetSystemMetrics(SM_CXHSCROLL)), m_row(row),
      m_position(position), m_text(text ? text : ""), m_choices(std::move(choices)), m_edit(this), m_static(this),
      m_textColor(GetSysColor(COLOR_WINDOWTEXT)) {
    LoadOEMBitmap(m_arrow, OBM_COMBO);
}

CGfxInPlaceCombo::~CGfxInPlaceCombo() = default;

// Creating the window sends WM_CREATE before this returns, and the text part is built there, so
// the font and text colour have to be set beforehand. CS_DBLCLKS is needed for the window to
// receive double clicks.
BOOL CGfxInPlaceCombo::CreateEditor(const RECT& rect, CWnd* list, UINT id) {
    return Create(AfxRegisterWndClass(CS_DBLCLKS), "", WS_CHILD | WS_VISIBLE, rect, list, id);
}

CRect CGfxInPlaceCombo::ButtonRect() const {
    CRect client;
    GetClientRect(&client);
    // In a cell narrower than the button, the button takes the full width: a client 10 wide with a
    // button of 17 gives a left edge of 0 instead of -7.
    return CRect(std::max<int>(client.left, client.right - m_buttonWidth), client.top, client.right, client.bottom);
}

// Looks for an exact match from the given index, with a negative one meaning the start. Empty
// choices are passed over, and null or no match gives -1. The result is an index into m_choices,
// not a row of the sorted drop-down list.
int CGfxInPlaceCombo::FindChoice(int from, const char* text) const {
    if (!text) return -1;
    for (int i = std::max(from, 0); i < static_cast<int>(m_choices.size()); ++i)
        if (!m_choices[static_cast<size_t>(i)].IsEmpty() && m_choices[static_cast<size_t>(i)] == text) return i;
    return -1;
}

// Returns the first choice, in m_choices order, that begins with the text regardless of ASCII
// case, or -1.
int CGfxInPlaceCombo::FindPrefix(int from, const char* text) const {
    if (!text) return -1;
    for (int i = std::max(from, 0); i < static_cast<int>(m_choices.size()); ++i)
        if (StartsWithNoCase(m_choices[static_cast<size_t>(i)], text)) return i;
    return -1;
}

CString CGfxInPlaceCombo::TypeAhead(char c) {
    const int count = static_cast<int>(m_choices.size());
    const int start = m_current < 0 ? 0 : m_current;
    for (int n = 0; n < count; ++n) {
        // Starts at the current choice and wraps around: with five choices and current 3, the
        // order is 3, 4, 0, 1, 2. The first byte is compared exactly, so case matters here, unlike
        // in FindPrefix.
        const int i = (start + n) % count;
        const CString& choice = m_choices[static_cast<size_t>(i)];
        if (!choice.IsEmpty() && choice[0] == c) {
            m_current = i;
            return choice;
        }
    }
    return CString();
}

void CGfxInPlaceCombo::ShowText(const char* text) {
    CWnd* part = TextPart();
    // Does nothing while the text part has no window, so it can be called before creation or
    // during closing.
    if (part->GetSafeHwnd()) {
        part->SetWindowText(text ? text : "");
        part->Invalidate();
    }
}

void CGfxInPlaceCombo::SelectChoice(int index) {
    // Out-of-range indices are ignored, so arrow keys stop at both ends. With no current choice
    // (-1), moving down selects index 0.
    if (index < 0 || index >= static_cast<int>(m_choices.size())) return;
    m_current = index;
    ShowText(m_choices[static_cast<size_t>(index)]);
    // Keeps the edit part's remembered text in step, since Commit falls back on it when no text
    // window is left.
    if (m_editable && m_edit.GetSafeHwnd()) m_edit.m_lastText = m_choices[static_cast<size_t>(index)];
}

// Takes the given text, else the text part's content, else the last remembered text. After a
// cancel, or without a window, nothing is sent.
void CGfxInPlaceCombo::Commit(const char* text) {
    if (!m_hWnd || m_cancelled) return;
    CString value;
    if (text) value = text;
    else if (TextPart()->GetSafeHwnd()) TextPart()->GetWindowText(value);
    else value = m_edit.m_lastText;
    if (value == m_text) return;
    // Stored before the list is told, so a second Commit with the same text, as when the focus
    // leaves after Enter, stops at the comparison above.
    m_text = value;
    SendEndEdit(this, m_row, m_position, value);
}

void CGfxInPlaceCombo::CommitAndMove(int code) {
    // The list's reaction to the commit may close this editor, so the handle is saved and tested
    // before another member is read.
    const HWND self = m_hWnd;
    Commit();
    if (!::IsWindow(self) || m_done) return;
    // Set before the windows go away, because destroying them moves the focus and would otherwise
    // bring OnPartFocusLost in to close a second time.
    m_done = true;
    CWnd* list = GetParent();
    // Row, position and list are copied first, so nothing is read from this object after
    // DestroyWindow.
    const int row = m_row, position = m_position;
    CloseDropList();
    DestroyWindow();
    if (list && ::IsWindow(list->GetSafeHwnd())) {
        int cell[2] = {row, position};
        // The codes come from HandleKey: 0 for Tab, 1 for Shift+Tab, 2 for left, 3 for right.
        // SendMessage returns after the list has handled it, so passing the address of a local
        // array works.
        list->SendMessage(WM_USER + 3, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(cell));
    }
}

void CGfxInPlaceCombo::Cancel() {
    // The flag has to be set before the focus moves: the loss of focus runs OnPartFocusLost, which
    // then closes the editor without committing.
    m_cancelled = true;
    if (CWnd* list = GetParent()) list->SetFocus();
}

void CGfxInPlaceCombo::CloseDropList() {
    if (m_dropList && ::IsWindow(m_dropList->GetSafeHwnd())) m_dropList->DestroyWindow();
    m_dropList = nullptr;
    // Paint derives the button's look from m_dropList, so the button is redrawn once the pointer
    // is cleared.
    if (m_hWnd) InvalidateRect(ButtonRect(), FALSE);
}

bool CGfxInPlaceCombo::Contains(HWND window) const {
    if (!window) return false;
    if (window == m_hWnd || ::IsChild(m_hWnd, window)) return true;
    // The drop-down list is a child of the list control, not of this window, so IsChild misses it
    // and it is compared separately.
    return m_dropList && window == m_dropList->GetSafeHwnd();
}

// Returns true when the key has been used up. Up and down step through the choices, while left,
// right and Tab commit and move to another cell.
bool CGfxInPlaceCombo::HandleKey(UINT message, UINT key) {
    if (message == WM_KEYDOWN) {
        switch (key) {
            case VK_UP: SelectChoice(m_current - 1); return true;
            case VK_DOWN: SelectChoice(m_current + 1); return true;
            case VK_LEFT: CommitAndMove(2); return true;
            case VK_RIGHT: CommitAndMove(3); return true;
            case VK_RETURN:
                Commit();
                // Giving the focus to the list is what closes the editor: the part losing it calls
                // OnPartFocusLost.
                if (CWnd* list = GetParent()) list->SetFocus();
                return true;
            case VK_ESCAPE: Cancel(); return true;
            case VK_TAB: CommitAndMove((GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0); return true;
            default: break;
        }
    }
    if (message == WM_CHAR) {
        // Enter, Escape and Tab have the same value as a virtual key and as a character, so the VK
        // names serve here too. The edit part relies on this when it passes such key-downs on as
        // WM_CHAR.
        if (key == VK_RETURN) {
            Commit();
            if (CWnd* list = GetParent()) list->SetFocus();
            return true;
        }
        if (key == VK_ESCAPE) return Cancel(), true;
        if (key == VK_TAB) return CommitAndMove((GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0), true;
        if (!m_editable && IsTypeAheadKey(key)) {
            const CString found = TypeAhead(static_cast<char>(key));
            if (!found.IsEmpty()) ShowText(found);
            // The character counts as handled even when no choice begins with it, so the shown
            // text simply stays.
            return true;
        }
    }
    return false;
}

// Keys for the combo or its text part are sent straight to their window, and TRUE ends the normal
// processing, so a surrounding dialog can't take Tab, Enter or Escape first. The drop-down list's
// keys go the usual way.
BOOL CGfxInPlaceCombo::PreTranslateMessage(MSG* pMsg) {
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && Contains(pMsg->hwnd) &&
        (!m_dropList || pMsg->hwnd != m_dropList->GetSafeHwnd())) {
        ::SendMessage(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CGfxInPlaceCombo::OpenDropList() {
    CWnd* list = GetParent();
    if (!list || m_choices.empty()) return;
    CRect cell;
    GetWindowRect(&cell);
    // The drop-down list is created in the list control, because as a child of this window it
    // would be clipped to the cell.
    list->ScreenToClient(&cell);
    auto* drop = new CGfxComboList(this);
    const CRect rect(cell.left, cell.bottom, cell.right, cell.bottom + 100);
    if (!drop->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_SORT, rect, list, GetDlgCtrlID() + 2)) {
        // Without a window there is no destruction to trigger the list's own deletion, so it is
        // deleted by hand.
        delete drop;
        return;
    }
    m_dropList = drop;
    if (m_font) drop->SetFont(m_font, FALSE);
    for (const CString& choice : m_choices) drop->AddString(choice);
    // Shrinks the list to its entries, up to 100 pixels: four rows of 16 give 64, ten rows would
    // need 160 and get 100 with scrolling.
    const int height = std::min(drop->GetItemHeight(0) * static_cast<int>(m_choices.size()), 100);
    drop->SetWindowPos(&CWnd::wndTop, rect.left, rect.top, rect.Width(), height, 0);
    CString text;
    if (TextPart()->GetSafeHwnd()) TextPart()->GetWindowText(text);
    // The list is sorted, so its row numbers differ from the indices in m_choices; the current
    // entry is therefore found by its text.
    for (int i = 0; i < drop->GetCount(); ++i) {
        CString entry;
        drop->GetText(i, entry);
        if (entry == text) {
            drop->SetCurSel(i);
            break;
        }
    }
    // m_dropList is already set at this point, so Contains recognises the new focus and the text
    // part's loss of it doesn't close the editor.
    drop->SetFocus();
}

void CGfxInPlaceCombo::OnPartFocusLost(HWND newFocus) {
    // Focus moving between the combo's own parts is ignored. A null handle belongs to none of them
    // and so closes the editor.
    if (m_done || Contains(newFocus)) return;
    if (!m_cancelled) Commit();
    // Closing the list and destroying the window can cause further focus messages; with this set
    // they return at the top.
    m_done = true;
    CloseDropList();
    if (::IsWindow(m_hWnd)) DestroyWindow();
}

void CGfxInPlaceCombo::Paint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Fills the whole client area, which is why WM_ERASEBKGND can report the background as done.
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    CRect button = ButtonRect();
    dc.FillSolidRect(&button, GetSysColor(COLOR_BTNFACE));
    BITMAP bm{};
    m_arrow.GetBitmap(&bm);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&m_arrow);
    dc.BitBlt(button.left + (button.Width() - bm.bmWidth) / 2, button.top + (button.Height() - bm.bmHeight) / 2, bm.bmWidth,
              bm.bmHeight, &mem, 0, 0, SRCCOPY);
    // Puts the original bitmap back, so that m_arrow isn't left selected in a device context that
    // is about to be destroyed.
    mem.SelectObject(old);
    // An open list draws the button sunken, with shadow on the upper left; a closed one draws it
    // raised. The flat style leaves out the additional ring.
    if (m_dropList) {
        dc.Draw3dRect(&button, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        if (!m_flat) button.DeflateRect(1, 1), dc.Draw3dRect(&button, RGB(0, 0, 0), GetSysColor(COLOR_BTNFACE));
    } else {
        if (!m_flat) dc.Draw3dRect(&button, GetSysColor(COLOR_BTNFACE), RGB(0, 0, 0)), button.DeflateRect(1, 1);
        dc.Draw3dRect(&button, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
}

LRESULT CGfxInPlaceCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            CRect client;
            GetClientRect(&client);
            // The button is painted by this window and has no window of its own, so the text part
            // must leave its strip free.
            CRect area(client.left, client.top, std::max<int>(client.left, client.right - m_buttonWidth), client.bottom);
            CFont* font = m_font ? m_font : GetFont();
            if (m_editable) {
                m_edit.m_clickThrough = m_clickThrough;
                m_edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, area, this, GetDlgCtrlID() + 1);
                if (font) m_edit.SetFont(font, FALSE);
                m_edit.SetWindowText(m_text);
                // Gives Commit a value to fall back on before anything has been typed.
                m_edit.m_lastText = m_text;
                CHARFORMAT cf{};
                cf.cbSize = sizeof cf;
                cf.dwMask = CFM_COLOR;
                cf.crTextColor = m_textColor;
                // The character format applies to the selection, so the whole text is selected
                // first. It also stays selected, and the first typed character replaces it.
                m_edit.SetSel(0, -1);
                m_edit.SetSelectionCharFormat(cf);
            } else {
                m_static.Create(nullptr, m_text, WS_CHILD | WS_VISIBLE, area, this, GetDlgCtrlID() + 1);
                if (font) m_static.SetFont(font, FALSE);
            }
            // Stays -1 when the cell's text is not among the choices; arrow keys and type-ahead
            // then begin at the first one.
            m_current = FindChoice(-1, m_text);
            // Comes last because taking the focus needs the finished text part. A read-only combo
            // keeps the focus itself and gets its keys through its own WM_KEYDOWN and WM_CHAR.
            if (m_editable) m_edit.SetFocus();
            else SetFocus();
            return r;
        }
        case WM_SIZE: {
            const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            CRect client;
            GetClientRect(&client);
            client.right = std::max<int>(client.left, client.right - m_buttonWidth);
            // A resize can arrive before the text part has a window, so the handle is tested.
            if (TextPart()->GetSafeHwnd()) TextPart()->MoveWindow(&client);
            return r;
        }
        case WM_PAINT: Paint(); return 0;
        case WM_ERASEBKGND: return TRUE;
        case WM_LBUTTONDOWN: {
            const CPoint pt(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
            // A click on the button toggles the list. Without choices the button does nothing.
            if (!m_choices.empty() && ButtonRect().PtInRect(pt)) {
                if (m_dropList) CloseDropList();
                else OpenDropList();
            } else if (m_dropList) {
                CloseDropList();
            }
            InvalidateRect(ButtonRect(), FALSE);
            return 0;
        }
        case WM_SETCHOICE:
            ShowText(reinterpret_cast<LPCSTR>(lParam));
            // Pick passes -1 when the text isn't among the choices; the text is shown all the same
            // and the current index is kept.
            if (static_cast<int>(wParam) >= 0) m_current = static_cast<int>(wParam);
            return 0;
        case WM_KEYDOWN:
        case WM_CHAR:
            if (HandleKey(message, static_cast<UINT>(wParam))) return 0;
            break;
        case WM_SETFOCUS:
            // The container doesn't edit by itself, so it hands the focus on. Its own WM_KILLFOCUS
            // then names the edit part, which Contains accepts.
            if (m_editable && m_edit.GetSafeHwnd()) m_edit.SetFocus();
            return 0;
        case WM_KILLFOCUS:
            OnPartFocusLost(reinterpret_cast<HWND>(wParam));
            return 0;
        case WM_LBUTTONDBLCLK: {
            const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            SendListDoubleClick(this);
            return r;
        }
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- the editable text part ----

void CGfxComboEdit::AutoComplete() {
    // Typing "op" with a choice "Open" shows "Open" with "en" selected, so the next character
    // replaces the suggested tail.
    CString text;
    GetWindowText(text);
    const int found = m_combo->FindPrefix(-1, text);
    if (found < 0) return;
    const CString& choice = m_combo->Choices()[static_cast<size_t>(found)];
    if (choice == text) return;
    // Counted in characters, not bytes, because SetSel takes character positions; a byte count
    // would start the selection too far right after double-byte text.
    const long typed = CharacterCount(text.view());
    SetWindowText(choice);
    SetSel(typed, -1);
}

void CGfxComboEdit::AfterTyping() {
    CString text;
    GetWindowText(text);
    // m_seenText is the content from before the key, so a key that changed nothing triggers no
    // completion.
    if (text == m_seenText) return;
    // After a deletion one completion is skipped, otherwise the characters just removed would come
    // straight back.
    if (m_justDeleted) {
        m_justDeleted = false;
        return;
    }
    AutoComplete();
}

BOOL CGfxComboEdit::PreTranslateMessage(MSG* pMsg) {
    // Handles key-downs at once through WindowProc and ends their normal processing, so they
    // aren't taken elsewhere as dialog or shortcut keys.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        ::SendMessage(m_hWnd, WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    return CRichEditCtrl::PreTranslateMessage(pMsg);
}

LRESULT CGfxComboEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            // Up and down change the choice instead of moving the caret. SelectChoice ignores
            // steps beyond either end.
            if (wParam == VK_UP) return m_combo->SelectChoice(m_combo->Current() - 1), 0;
            if (wParam == VK_DOWN) return m_combo->SelectChoice(m_combo->Current() + 1), 0;
            if (wParam == VK_DELETE) {
                // Key-downs are taken before the control sees them: the
                // part deletes the selection, else the next character.
                m_justDeleted = true;
                // Saved before the text is edited, since AfterTyping compares against it.
                GetWindowText(m_seenText);
                CHARRANGE sel{0, 0};
                GetSel(sel);
                // With nothing selected, the next character is selected so that the empty
                // replacement removes it. At the end of the text the selection stays empty and
                // nothing is deleted.
                if (sel.cpMin == sel.cpMax && sel.cpMax < GetTextLength()) SetSel(sel.cpMin, sel.cpMin + 1);
                ReplaceSel("");
                AfterTyping();
                return 0;
            }
            if (wParam == VK_BACK) m_justDeleted = true;
            if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_LEFT || wParam == VK_RIGHT) {
                if (wParam == VK_LEFT || wParam == VK_RIGHT) break;  // moves the caret in the text part
                // Passed on as a character, since that branch of HandleKey covers these three keys
                // and this key-down needs no further handling here.
                return m_combo->HandleKey(WM_CHAR, static_cast<UINT>(wParam)), 0;
            }
            break;
        case WM_CHAR:
            if (wParam == VK_ESCAPE || wParam == VK_TAB || wParam == VK_RETURN) {
                // Marks the part as cancelled before HandleKey moves the focus, so the
                // WM_KILLFOCUS that follows takes the branch without a commit.
                if (wParam == VK_ESCAPE) m_cancelled = true;
                m_combo->HandleKey(WM_CHAR, static_cast<UINT>(wParam));
                return 0;
            }
            GetWindowText(m_seenText);
            if (wParam == VK_BACK) {
                // Key-downs are taken before the control sees them, so the
                // part edits its text itself.
                m_justDeleted = true;
                CHARRANGE sel{0, 0};
                GetSel(sel);
                // Without a selection the character before the caret is selected and removed; at
                // position 0 there is none and the text stays.
                if (sel.cpMin == sel.cpMax && sel.cpMin > 0) SetSel(sel.cpMin - 1, sel.cpMin);
                ReplaceSel("");
                AfterTyping();
                return 0;
            }
            // ASCII characters are inserted here, so completion can follow immediately.
            if (wParam >= 0x20 && wParam < 0x80) {
                const char typed[2] = {static_cast<char>(wParam), '\0'};
                ReplaceSel(typed);
                AfterTyping();
                return 0;
            }
            // Other characters are left to the control. The check is posted rather than called,
            // because the text changes after this point.
            PostMessage(kAfterTyping);
            break;
        case kAfterTyping: AfterTyping(); return 0;
        case WM_KILLFOCUS: {
            const LRESULT r = CRichEditCtrl::WindowProc(message, wParam, lParam);
            const HWND next = reinterpret_cast<HWND>(wParam);
            if (m_cancelled) {
                m_combo->Cancel();
                // The null handle makes sure that the editor closes, wherever the focus went.
                m_combo->OnPartFocusLost(nullptr);
                return r;
            }
            // Opening the drop-down list or moving to the container keeps the editor alive without
            // committing.
            if (m_combo->Contains(next)) return r;
            CString text;
            GetWindowText(text);
            m_lastText = text;
            // Commits the text read just now. The Commit inside OnPartFocusLost then finds the
            // same value and sends nothing more.
            m_combo->Commit(text);
            m_combo->OnPartFocusLost(next);
            return r;
        }
        case WM_LBUTTONDBLCLK: {
            const LRESULT r = CRichEditCtrl::WindowProc(message, wParam, lParam);
            SendListDoubleClick(m_combo);
            return r;
        }
        default: break;
    }
    return CRichEditCtrl::WindowProc(message, wParam, lParam);
}

// ---- the read-only text part ----

BOOL CGfxComboStatic::PreTranslateMessage(MSG* pMsg) {
    // Both kinds of key message go to the combo and count as done, whether or not HandleKey used
    // them.
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && pMsg->hwnd == m_hWnd) {
        m_combo->HandleKey(pMsg->message, static_cast<UINT>(pMsg->wParam));
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CGfxComboStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            CPaintDC dc(this);
            CRect client;
            GetClientRect(&client);
            dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
            // Uses the font the combo gave this window on creation, and restores the previous one
            // before the device context is released.
            CFont* old = dc.SelectObject(GetFont());
            dc.SetBkMode(TRANSPARENT);
            CString text;
            GetWindowText(text);
            dc.TextOut(0, 0, text);
            dc.SelectObject(old);
            return 0;
        }
        case WM_KEYDOWN:
        case WM_CHAR:
            if (m_combo->HandleKey(message, static_cast<UINT>(wParam))) return 0;
            break;
        case WM_KILLFOCUS: {
            const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            // The combo decides whether the new focus still belongs to it, so this part doesn't
            // check.
            m_combo->OnPartFocusLost(reinterpret_cast<HWND>(wParam));
            return r;
        }
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- the drop-down list ----

// Moving the focus back to the combo makes this list lose it, and losing it
// destroys the list (and deletes it): after that only the saved handle is used.
void CGfxComboList::Pick() {
    // Both handles are taken while the list still exists, so that later steps can test the windows
    // without reading a member.
    const HWND self = m_hWnd;
    const HWND combo = m_combo->GetSafeHwnd();
    int index = GetCurSel();
    CString text;
    if (index >= 0) GetText(index, text);
    else if (m_lastIndex >= 0) index = m_lastIndex, text = m_lastText;
    // The list shows the choices sorted: the choice is found by its text.
    if (index >= 0 && ::IsWindow(combo))
        ::SendMessage(combo, CGfxInPlaceCombo::WM_SETCHOICE, static_cast<WPARAM>(m_combo->FindChoice(-1, text)),
                      reinterpret_cast<LPARAM>(text.GetString()));
    if (::IsWindow(combo)) {
        // The pointer is copied because m_combo is a member of this list and can't be read once
        // the list is gone.
        CGfxInPlaceCombo* owner = m_combo;
        // Detaches the list first, so the combo no longer refers to it when the focus change
        // destroys it.
        owner->ForgetDropList();
        owner->TextPart()->GetSafeHwnd() ? owner->TextPart()->SetFocus() : owner->SetFocus();
        owner->Invalidate();
    }
    if (::IsWindow(self)) ::DestroyWindow(self);
}

LRESULT CGfxComboList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONUP: {
            // The base class sets the selection under the mouse before Pick reads it. The result
            // is held in a local, as the list may be gone afterwards.
            const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
            Pick();
            return r;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) return Pick(), 0;
            // Closes just the list: nothing is sent to the combo, so its text stays, and the
            // editor gets the focus back and remains open.
            if (wParam == VK_ESCAPE) {
                const HWND self = m_hWnd;
                const HWND combo = m_combo->GetSafeHwnd();
                CGfxInPlaceCombo* owner = m_combo;
                owner->ForgetDropList();
                // The focus change may destroy and delete this list (see Pick).
                if (::IsWindow(combo)) owner->SetFocus(), owner->Invalidate();
                if (::IsWindow(self)) ::DestroyWindow(self);
                return 0;
            }
            break;
        case WM_KILLFOCUS: {
            const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
            // Saves the selection before the window goes away, for Pick to fall back on.
            m_lastIndex = GetCurSel();
            if (m_lastIndex >= 0) GetText(m_lastIndex, m_lastText);
            const HWND combo = m_combo->GetSafeHwnd();
            const HWND next = reinterpret_cast<HWND>(wParam);
            m_combo->ForgetDropList();
            if (::IsWindow(combo)) {
                // The editor closes when another window outside the combo gets the focus. With a
                // null handle, or focus returning to the combo, just the list goes and the button
                // is redrawn.
                if (!m_combo->Contains(next) && next != nullptr) m_combo->OnPartFocusLost(next);
                else m_combo->Invalidate();
            }
            if (::IsWindow(m_hWnd)) DestroyWindow();
            return r;
        }
        default: break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
