/*
 * Creates a rich edit that reports changes to its parent and, while it lacks ES_MULTILINE,
 * swallows the Enter key.
 */
#include "info/MemoRichEdit.h"

IMPLEMENT_DYNAMIC(CMemoRichEdit, CRichEditCtrl)

BOOL CMemoRichEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!CRichEditCtrl::Create(dwStyle | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
    // Adds to the current mask, so events already enabled stay on.
    SetEventMask(SendMessage(EM_GETEVENTMASK) | ENM_CHANGE);
    return TRUE;
}

LRESULT CMemoRichEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool oneLine = (GetStyle() & ES_MULTILINE) == 0;
    if (oneLine && (message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_RETURN) return 0;
    return CRichEditCtrl::WindowProc(message, wParam, lParam);
}
