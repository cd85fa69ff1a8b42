// CFrameToolBar: a customisable bar loaded from a tool-bar resource, whose
// id becomes the bar id (the state is saved as "ToolBars-<id>"). The images
// are the bitmap resource of the same id, one per button, stretched to the
// icon size. A double click does not open the customise dialog.
#pragma once

#include "bars/toolbar/ToolBarEx.h"

class CFrameToolBar : public CToolBarEx {
    DECLARE_DYNAMIC(CFrameToolBar)
public:
    CFrameToolBar();
    // FALSE when the resource is unknown or the bar has no window.
    virtual BOOL LoadToolBar(UINT nIDResource);
};
