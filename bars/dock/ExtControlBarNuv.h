// CExtControlBarNuv: the program's docking-kit bar. It places its children
// itself (LayoutContent after every size change) instead of the kit's
// fitting of the first child, and its creation is the plain control bar's.
#pragma once

#include "platform/ui/ExtControlBar.h"

class CExtControlBarNuv : public CExtControlBar {
    DECLARE_DYNAMIC(CExtControlBarNuv)
public:
    CExtControlBarNuv();
    ~CExtControlBarNuv() override;

    // Places the bar's children; nothing here.
    virtual void LayoutContent() {}

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    // The kit's size handling, then LayoutContent.
    virtual void OnBarSize(UINT nType, int cx, int cy);
    void OnSize(UINT nType, int cx, int cy) override { OnBarSize(nType, cx, cy); }
    void FitFirstChild() override {}
};
