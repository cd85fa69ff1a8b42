// CComboBoxEx: a combo box whose edit field passes its keys through the
// window's message filtering first. Every key typed into the edit becomes
// WM_KEYDOWN (WM_KEYUP, WM_CHAR) of the combo box, walked through
// PreTranslateMessage of the box and its parents; a key a filter swallows
// never reaches the edit. The plain combo box's edit types without asking
// anyone (only the keys it leaves reach its window).
#pragma once

#include "platform/ui/Controls.h"

class CComboBoxEx : public CComboBox {
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    CComboBoxEx();
    ~CComboBoxEx() override;
    // As the combo box's Create; the edit of a drop-down box is then
    // watched.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The text of the edit (of the box when it has none).
    CString GetEditText() const;
};
