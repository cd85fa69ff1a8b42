/*
 * Catches Enter before normal dispatch and has the browser view two levels up load the text
 * exactly as it was typed.
 */
#include "pages/info/AddressComboBox.h"

#include "app/BrowserPageView.h"

BOOL CAddressComboBox::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg || pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN) return CComboBoxEx::PreTranslateMessage(pMsg);
    CWnd* bar = GetParent();
    IBrowserPage* view = BrowserPageOf(bar ? bar->GetParent() : nullptr);
    if (!view) return TRUE;
    const CString text = GetEditText();
    if (text.IsEmpty()) return FALSE;
    view->OpenUrl(text.GetString());
    return TRUE;
}
