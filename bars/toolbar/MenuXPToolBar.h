// CMenuXPToolBar: the flat tool bar matching the owner-drawn menus. It
// paints every button itself on a lightened face: a hot or checked button
// gets a tinted box in the highlight colour, a hot icon floats above its
// own shadow, a pressed one sits in place, a disabled one is a grey
// silhouette; drop-down buttons get a thin arrow part. Labels are not
// painted.
#pragma once

#include "bars/toolbar/FrameToolBar.h"

class CMenuXPToolBar : public CFrameToolBar {
    DECLARE_DYNAMIC(CMenuXPToolBar)
public:
    static constexpr int kDropPart = 13;

    // Loads the resource, clears the borders and shows drop-down arrows
    // (the extended style is exactly TBSTYLE_EX_DRAWDDARROWS).
    BOOL LoadToolBarDropDown(UINT nIDResource);
    BOOL PaintsControl() const override { return TRUE; }
    BOOL PaintControl(CDC& dc) override;
    COLORREF BackgroundColour() const override;

    // Paints button index in rect; cursor in the control's coordinates and
    // whether the left button is down.
    void PaintButton(CDC& dc, int index, const CRect& clientRect, CPoint cursor, bool leftDown) const;
};
