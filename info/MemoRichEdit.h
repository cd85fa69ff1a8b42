// The rich edit of the memo browser's title and body: a child window with
// the caller's style and id that tells its parent every change (EN_CHANGE).
// Without ES_MULTILINE it keeps one line: Enter adds no line break.
#pragma once

#include "platform/ui/RichEditCtrl.h"

class CMemoRichEdit : public CRichEditCtrl {
    DECLARE_DYNAMIC(CMemoRichEdit)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
