// The page views of the new split page (28497) and the stock-pool page
// (28495): they only anchor their frame. Attached by the stock-pool
// command, the view becomes its frame's main view and hides; otherwise it
// shows a red content area.
#pragma once

#include "pages/ViewCutPage.h"

class CViewNewSplit : public CViewCutPage {
    DECLARE_DYNCREATE(CViewNewSplit)
public:
    // In a CChildFrameSplit the view becomes the frame's main view; it
    // hides in any case. 0.
    int AttachToFrame();
    void OnDraw(CDC* pDC) override;
};

class CViewSuperStock : public CViewNewSplit {
    DECLARE_DYNCREATE(CViewSuperStock)
};
