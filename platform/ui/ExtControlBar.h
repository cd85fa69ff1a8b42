// A docking-kit bar: a control bar docked on one edge of its frame whose
// thickness across that edge the user drags by its inner edge. It never
// floats. Its thickness starts at the kit's default (kDefaultThickness) and
// is not kept across runs. The sizing drag runs on the mouse capture (no
// loop of its own) and stops at kMinThickness and at the frame's client
// size less kMinThickness.
//
// The kit fits the bar's first child window into the client area after
// every size change (FitFirstChild); a bar that places its children itself
// overrides it with nothing.
//
// Docked, the bar shows the caption strip with the close box and the
// options button (the kit's two default caption buttons) below its sizing
// edge; a bar without caption buttons returns 0 from GetCaptionButtons and
// shows no strip. The inner rectangle lies below the strip.
#pragma once

#include "platform/ui/ControlBar.h"

class CExtControlBar : public CControlBar {
    DECLARE_DYNAMIC(CExtControlBar)
public:
    static constexpr int kDefaultThickness = 200;
    static constexpr int kMinThickness = 24;
    static constexpr int kSizingEdge = 4;

    CExtControlBar();
    ~CExtControlBar() override;

    // Makes the bar window: the high word of dwStyle is the window style,
    // its CBRS_ bits the bar style (the side it starts on).
    virtual BOOL Create(const char* name, CWnd* parent, UINT nID, DWORD dwStyle);
    // Docks the bar into the frame on the first side EnableDocking allowed
    // (the bar's own side when it allows that one); FALSE without a frame
    // or an allowed side.
    BOOL DockInto(CFrameWnd* frame);

    // The thickness across the docked edge.
    int GetThickness() const { return GetBarHeight(); }
    void SetThickness(int thickness);
    // The inner edge the user drags, in client coordinates (empty without a
    // side).
    CRect GetSizingEdge() const;
    BOOL IsSizing() const { return m_sizing; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    UINT GetCaptionButtons() const override {
        return CaptionButtonBit(BarCaptionButton::kClose) | CaptionButtonBit(BarCaptionButton::kOptions);
    }

protected:
    // The client area less the sizing edge: the strip lies at its top.
    CRect GetCaptionArea() const override;
    // Fits the first child window into the client area less the sizing edge.
    virtual void FitFirstChild();
    // The client area less the sizing edge and the caption strip.
    CRect GetInnerRect() const;

    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnPaint() override;

private:
    BOOL IsVertical() const;
    void TrackTo(CPoint point);

    BOOL m_sizing = FALSE;
    CPoint m_start;
    int m_startThickness = 0;
};
