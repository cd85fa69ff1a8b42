/*
 * Puts an edit control over one cell and turns a finishing key into a loss of focus. The
 * constructor creates the window and prepares the text according to how editing began; a finishing
 * key goes through EndEdit, which notes the key and gives the focus to the parent. OnKillFocus
 * then sends the result to the owner and posts WM_CLOSE, and the object deletes itself once its
 * window is gone.
 */
#include "controls/InPlaceCellEdit.h"

#include <algorithm>

#include "platform/ui/Dc.h"

namespace {
int g_live = 0;
// Home and End are left out, so they still move the caret inside the text.
bool IsNavigationKey(UINT key) { return key == VK_PRIOR || key == VK_NEXT || (key >= VK_LEFT && key <= VK_DOWN); }
}  // namespace

BEGIN_MESSAGE_MAP(CInPlaceCellEdit, CNuvEdit)
END_MESSAGE_MAP()

CInPlaceCellEdit::CInPlaceCellEdit(CWnd* pParent, const CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                                   const CString& sInitText, UINT nFirstChar)
    : m_nRow(nRow), m_nColumn(nColumn), m_sInitText(sInitText), m_bExitOnArrows(nFirstChar != 1) {
    ++g_live;
    if (!Create(dwStyle | WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, pParent, nID)) return;
    if (pParent) SetFont(pParent->GetFont());
    SetWindowText(sInitText);
    SetFocus();
    const int length = sInitText.GetLength();
    switch (nFirstChar) {
        case 1:
        case VK_RETURN: SetSel(length, length); break;
        case VK_BACK:
            SetSel(length > 0 ? length - 1 : 0, length);
            ReplaceSel("");
            break;
        default:
            SetSel(0, -1);
            // The codes 32..40 leave the text selected and unchanged; 'A' (65) replaces all of it.
            if (nFirstChar < 32 || nFirstChar > 40) {
                const char typed[2] = {static_cast<char>(nFirstChar), '\0'};
                ReplaceSel(typed);
            }
            break;
    }
}

CInPlaceCellEdit::~CInPlaceCellEdit() { --g_live; }
int CInPlaceCellEdit::LiveCount() { return g_live; }

// Last call on the object, which must therefore come from new.
void CInPlaceCellEdit::PostNcDestroy() { delete this; }

void CInPlaceCellEdit::EndEdit(UINT key) {
    // Stored before the focus moves: SetFocus runs OnKillFocus at once, and that reads it.
    m_nLastChar = key;
    if (CWnd* parent = GetParent()) parent->SetFocus();
}

// Key messages go straight to the editor, so no dialog or accelerator takes
// Tab, Enter or the arrows away from it.
BOOL CInPlaceCellEdit::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) {
        ::TranslateMessage(pMsg);
        ::DispatchMessage(pMsg);
        return TRUE;
    }
    if (pMsg->message == WM_SYSCHAR) return TRUE;
    return CNuvEdit::PreTranslateMessage(pMsg);
}

void CInPlaceCellEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (IsNavigationKey(nChar) && (m_bExitOnArrows || (GetKeyState(VK_CONTROL) & 0x8000))) {
        EndEdit(nChar);
        return;
    }
    if (nChar == VK_ESCAPE) {
        // Restored first, as OnKillFocus reads the window text during EndEdit.
        SetWindowText(m_sInitText);
        EndEdit(nChar);
        return;
    }
    CNuvEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInPlaceCellEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE) {
        EndEdit(nChar);
        return;
    }
    CNuvEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CInPlaceCellEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CNuvEdit::OnChar(nChar, nRepCnt, nFlags);
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    const int wanted = dc.GetTextExtent(text).cx + 5;
    if (old) dc.SelectObject(old);
    CRect mine;
    GetClientRect(&mine);
    if (mine.Width() >= wanted) return;
    CWnd* parent = GetParent();
    if (!parent) return;
    CRect placed, parentClient;
    GetWindowRect(&placed);
    parent->ScreenToClient(&placed);
    parent->GetClientRect(&parentClient);
    // Only the right edge moves, at most to the parent's: left 100, wanted 80 and a parent 150
    // wide give 150.
    placed.right = std::min(placed.left + wanted, parentClient.right);
    MoveWindow(&placed);
}

void CInPlaceCellEdit::OnKillFocus(CWnd* pNewWnd) {
    CNuvEdit::OnKillFocus(pNewWnd);
    if (m_reported) return;
    // Set before sending, since the owner's handler may move the focus again.
    m_reported = true;
    GridItemNotify note;
    note.hdr = NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), GVN_ENDLABELEDIT};
    note.item.row = m_nRow;
    note.item.column = m_nColumn;
    note.item.mask = &m_mask;
    GetWindowText(note.item.text);
    note.item.param = static_cast<LPARAM>(m_nLastChar);
    if (CWnd* owner = GetOwner())
        owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&note));
    // Posted, not sent: EndEdit and the key handlers may still be running on this object.
    PostMessage(WM_CLOSE);
}
