// CDlgToolBarRight: the page frame's right-hand bar (bar id 4096), docked on
// the frame's right edge. It hosts the right-hand strip page (CViewRight)
// beside the frame's chart page, linked to it as its partner, so the strip
// shows the page's stock and follows its chart kind. The bar is made hidden
// with its frame; the frame shows and hides it as the detail pane
// (CVqChildFrame::ShowDetailPane). Its width is the default 226 pixels; the
// widths kept per market, the sizing drag and the bar menu come with the
// dialog-bar base.
#pragma once

#include "platform/ui/ControlBar.h"

class CViewCutPage;
class CViewRight;

class CDlgToolBarRight : public CControlBar {
    DECLARE_DYNAMIC(CDlgToolBarRight)
public:
    static constexpr UINT kBarId = 4096;
    static constexpr int kDefaultWidth = 226;

    ~CDlgToolBarRight() override;

    // Makes the bar (hidden) and its strip page on the frame; the page
    // becomes the strip's partner. The bar goes with its window; null when
    // either window cannot be made.
    static CDlgToolBarRight* MakeOnFrame(CFrameWnd* frame, CViewCutPage* page);
    // The strip page, null when its window is gone.
    CViewRight* GetView() const;
    // Shows the strip for the page's stock (the page, when given, becomes
    // its partner; the strip is made on first show and follows the stock
    // after) and asks for its data, or hides it; the frame lays itself out
    // again. TRUE when the bar is in the state asked.
    BOOL ShowStrip(BOOL show, CViewCutPage* page = nullptr);
    BOOL IsStripShown() const;

    // The bar of a frame (its child of id 4096), or null.
    static CDlgToolBarRight* OfFrame(CWnd* frame);

    void OnSize(UINT nType, int cx, int cy) override;
    // The bar is made with new and goes with its window.
    void PostNcDestroy() override { delete this; }

private:
    CDlgToolBarRight();
    // The strip takes its partner's current stock when it differs.
    void FollowPartner();

    HWND m_hView = nullptr;
};
