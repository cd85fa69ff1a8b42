// CLvl2Bottom: the Level-2 page's bottom bar (kind 0x1010, docked at the
// bottom and resizable, 226 x 200). It holds no content of its own and
// paints nothing, so it is made hidden: shown it would be an empty band.
#pragma once

#include "bars/dock/DlgToolBarBase.h"

class CFrameWnd;

class CLvl2Bottom : public CDlgToolBarBase {
    DECLARE_DYNAMIC(CLvl2Bottom)
public:
    static constexpr int kDefaultWidth = 226;
    static constexpr int kDefaultHeight = 200;
    static constexpr DWORD kCreateStyle = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP | CBRS_HIDE_INPLACE;  // 0x8208

    CLvl2Bottom();
    // Makes the bar (hidden) on the frame; null when its window cannot be made.
    static CLvl2Bottom* MakeOnFrame(CFrameWnd* frame);

    void ShowBar(int) override {}
    void UpdateDockSide(int, int, const StockInfo*) override {}
    void GetDefaultSize(CSize& size) override { size = CSize(kDefaultWidth, kDefaultHeight); }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};
