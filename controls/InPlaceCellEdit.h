// The in-place editor a grid puts over a cell. It grows with its text, ends
// on Tab, Enter, Escape (which restores the starting text), on arrow and
// page keys unless editing began with a mouse click, or when it loses the
// focus; it then reports once to its owner with WM_NOTIFY (code -106, a
// GridItem with row, column, text and the ending key as parameter) and
// deletes itself. The creator never deletes it.
#pragma once

#include "controls/GridItem.h"
#include "controls/NuvEdit.h"

class CInPlaceCellEdit : public CNuvEdit {
    DECLARE_MESSAGE_MAP()
public:
    // firstChar: 1 a mouse click, 13 Enter, 8 Backspace, 32..40 navigation
    // keys, any other character typed over the text.
    CInPlaceCellEdit(CWnd* pParent, const CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                     const CString& sInitText, UINT nFirstChar);
    ~CInPlaceCellEdit() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;

    int m_nRow;
    int m_nColumn;
    CString m_sInitText;
    UINT m_nLastChar = 0;
    BOOL m_bExitOnArrows;

    // Live editors, for tests of their lifetime.
    static int LiveCount();

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    void EndEdit(UINT key);
    UINT m_mask = GVIF_TEXT | GVIF_PARAM;
    bool m_reported = false;
};
