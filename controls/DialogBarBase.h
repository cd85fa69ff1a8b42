// The base of the program's dialog bars: a dialog bar that paints no
// non-client area and whose double click on its free area floats or docks
// it (when it may dock).
#pragma once

#include "platform/ui/DialogBar.h"

class CDialogBarBase : public CDialogBar {
    DECLARE_DYNAMIC(CDialogBarBase)
public:
    CDialogBarBase();
    ~CDialogBarBase() override;
    // Set by bars made with new that are to go with their window.
    bool m_bAutoDelete = false;

protected:
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void PostNcDestroy() override;
    LRESULT OnNcPaint(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};
