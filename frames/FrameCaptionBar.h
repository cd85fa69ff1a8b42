// CFrameCaptionBar: the caption strip along the top of a page frame, made
// when the main window's frame modes ask for page frames without captions
// of their own (mode 0x10). Pressing it drags the frame (the frame is sent
// a caption press); a double click switches the frame between filling the
// main window and the place it had before. It paints nothing.
#pragma once

#include "controls/DialogBarBase.h"

class CFrameWnd;

class CFrameCaptionBar : public CDialogBarBase {
public:
    static constexpr UINT kId = 30877;
    static constexpr UINT kStyle = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY;  // 0x2830
    static constexpr int kHeight = 18;

    CFrameCaptionBar();
    // The bar at the top of the frame, deleted with its window; null when
    // it could not be made.
    static CFrameCaptionBar* MakeOnFrame(CFrameWnd* frame);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnPaint() override;
};
