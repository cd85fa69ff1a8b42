/*
 * Fills a tool bar from the owner's list of command ids, turns presses into commands and answers
 * the bar's reflected notices. CreateToolBar makes the window and InitButtons then adds one button
 * per id, so m_commandIds must be filled before. The same list and the stored button records later
 * serve the customise dialog through OnChildNotify. A press goes from OnLButtonDown through
 * HitTestButton to OnButtonCommand.
 */
#include "controls/CustomToolBarCtrl.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/GbkText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/WinApp.h"

BEGIN_MESSAGE_MAP(CCustomToolBarCtrl, CToolBarCtrl)
END_MESSAGE_MAP()

CCustomToolBarCtrl::CCustomToolBarCtrl() = default;
CCustomToolBarCtrl::~CCustomToolBarCtrl() { FreeButtons(); }

void CCustomToolBarCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // The handle is kept because the base handler may run code that destroys this window; the
    // members are touched again only if it still exists.
    const HWND self = GetSafeHwnd();
    CToolBarCtrl::OnLButtonDown(nFlags, point);
    if (!::IsWindow(self)) return;
    const int id = HitTestButton(point.x, point.y);
    if (id != -1) OnButtonCommand(static_cast<UINT>(id), 0);
}
void CCustomToolBarCtrl::OnLButtonUp(UINT nFlags, CPoint point) { CToolBarCtrl::OnLButtonUp(nFlags, point); }
void CCustomToolBarCtrl::OnRButtonDown(UINT nFlags, CPoint point) { CToolBarCtrl::OnRButtonDown(nFlags, point); }
void CCustomToolBarCtrl::OnRButtonUp(UINT nFlags, CPoint point) { CToolBarCtrl::OnRButtonUp(nFlags, point); }

CString CCustomToolBarCtrl::GetCommandText(UINT id) {
    CString text = LoadStringResource(id);
    const int newline = text.Find('\n');
    if (newline >= 0) text = text.Left(newline);
    // The request's buffer holds 80 bytes; a cut never splits a character.
    if (static_cast<size_t>(text.GetLength()) > kTipLimit) {
        const std::string_view bytes(text.GetString(), static_cast<size_t>(text.GetLength()));
        text = text.Left(static_cast<int>(gbk::CutLength(bytes, kTipLimit)));
    }
    return text;
}

BOOL CCustomToolBarCtrl::GetToolTipTextW(UINT id, NMHDR*, LRESULT*) {
    (void)GetCommandText(id);
    return TRUE;
}

BOOL CCustomToolBarCtrl::GetToolTipTextA(UINT id, NMHDR* pNMHDR, LRESULT*) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
    if (!info) return FALSE;
    const CString text = GetCommandText(id);
    gbk::CopyToField(info->szText, sizeof info->szText, std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
    // The text lives in the request's own buffer, so it outlasts the local string.
    info->lpszText = info->szText;
    return TRUE;
}

BOOL CCustomToolBarCtrl::CreateToolBar(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, UINT nBitmapId,
                                       int imageWidth, int imageHeight, int buttonWidth, int buttonHeight) {
    const BOOL created = Create(dwStyle, rect, pParentWnd, nID);
    // The result tells whether the window was made; the outcome of InitButtons is dropped.
    if (created) InitButtons(nBitmapId, imageWidth, imageHeight, buttonWidth, buttonHeight);
    return created;
}

BOOL CCustomToolBarCtrl::InitButtons(UINT nBitmapId, int imageWidth, int imageHeight, int buttonWidth,
                                     int buttonHeight) {
    SetBitmapSize(CSize(imageWidth, imageHeight));
    SetButtonSize(CSize(buttonWidth, buttonHeight));
    const int count = static_cast<int>(m_commandIds.size());
    // The old bitmap is released first so that a second call can load into the same object.
    m_imageStrip.DeleteObject();
    // If the strip cannot be loaded, the buttons are still added below.
    if (m_imageStrip.LoadBitmap(nBitmapId)) AddBitmap(count, &m_imageStrip);
    // One record per id, kept for TBN_GETBUTTONINFOA, which later hands them to the customise
    // dialog by index.
    m_buttons.assign(static_cast<size_t>(count), TBBUTTON{});
    TBBUTTON separator{};
    separator.fsState = TBSTATE_ENABLED;
    separator.fsStyle = TBSTYLE_SEP;
    for (int i = 0; i < count; ++i) {
        TBBUTTON& b = m_buttons[static_cast<size_t>(i)];
        b.iBitmap = i;
        b.idCommand = static_cast<int>(m_commandIds[static_cast<size_t>(i)]);
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = TBSTYLE_BUTTON;
        AddButtons(1, &b);
        OnButtonAdded(nBitmapId, i, &separator);
    }
    return 1;
}

int CCustomToolBarCtrl::OnButtonAdded(UINT, int, TBBUTTON*) { return 0; }

int CCustomToolBarCtrl::HitTestButton(int x, int y) {
    const CPoint pt(x, y);
    for (int i = 0; i < GetButtonCount(); ++i) {
        CRect r;
        TBBUTTON b{};
        // Asking the control rather than m_buttons keeps the test right after the user has moved
        // or removed buttons.
        if (!GetItemRect(i, &r) || !GetButton(i, &b)) continue;
        if (r.PtInRect(pt)) return b.idCommand;
    }
    return -1;
}

LRESULT CCustomToolBarCtrl::OnButtonCommand(UINT id, LPARAM lParam) {
    CWnd* main = AfxGetMainWnd();
    // Sent, not posted, so the command has been handled by the time the press handler returns; 0
    // without a main window.
    return main && main->GetSafeHwnd() ? main->SendMessage(WM_COMMAND, id, lParam) : 0;
}

// Also empties the id list, so the owner must fill it again before another InitButtons.
void CCustomToolBarCtrl::FreeButtons() {
    m_buttons.clear();
    m_commandIds.clear();
    m_imageStrip.DeleteObject();
}

BOOL CCustomToolBarCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Only notices sent by this bar itself are answered here; the rest go to the base class.
    if (message != WM_NOTIFY || !hdr || hdr->hwndFrom != GetSafeHwnd())
        return CToolBarCtrl::OnChildNotify(message, wParam, lParam, pResult);
    // The caller may pass no result pointer; writes then go to a local.
    LRESULT dummy = 0;
    LRESULT& result = pResult ? *pResult : dummy;
    auto* tb = reinterpret_cast<NMTOOLBARA*>(lParam);
    switch (hdr->code) {
        case TBN_GETBUTTONINFOA: {
            // The customise dialog asks for index 0, 1, 2 and so on until the answer is 0, so an
            // index past either list ends its listing.
            const bool exists = tb->iItem >= 0 && static_cast<size_t>(tb->iItem) < m_commandIds.size() &&
                                static_cast<size_t>(tb->iItem) < m_buttons.size();
            result = exists ? 1 : 0;
            if (!exists) return TRUE;
            const CString text = LoadStringResource(m_commandIds[static_cast<size_t>(tb->iItem)]);
            if (tb->pszText && tb->cchText > 0) {
                // One byte is held back for the terminator: a field of 128 takes at most 127 bytes
                // of text.
                const size_t room = static_cast<size_t>(tb->cchText) - 1;
                const size_t n = std::min(room, static_cast<size_t>(text.GetLength()));
                std::memcpy(tb->pszText, text.GetString(), n);
                tb->pszText[n] = '\0';
            }
            tb->tbButton = m_buttons[static_cast<size_t>(tb->iItem)];
            return TRUE;
        }
        case TBN_BEGINDRAG: result = 0; return FALSE;
        case TBN_ENDDRAG: result = 0; return TRUE;
        case TBN_BEGINADJUST: SaveState(registry::Root::CurrentUser, kStateKey, kStateValue); return TRUE;
        case TBN_ENDADJUST:
        case TBN_TOOLBARCHANGE: return TRUE;
        case TBN_RESET:
            RestoreState(registry::Root::CurrentUser, kStateKey, kStateValue);
            result = 1;
            return TRUE;
        case TBN_QUERYINSERT:
        case TBN_QUERYDELETE: result = 1; return TRUE;
        case TBN_CUSTHELP: AfxMessageBox("Help not implemented!"); return TRUE;
        default: return CToolBarCtrl::OnChildNotify(message, wParam, lParam, pResult);
    }
}
