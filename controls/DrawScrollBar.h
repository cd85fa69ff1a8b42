// A scroll bar that keeps its scroll state itself and paints every part in
// shades of grey: arrow buttons with chevrons, the track shaded the other
// way, a thumb with three grip lines. It answers SBM_SETSCROLLINFO /
// SBM_GETSCROLLINFO so the owner uses the ordinary scroll-bar calls, and
// reports to its parent like the skinned bar it derives from (arrow and
// page repeats, live thumb tracking), drawing no hover look.
//
// The thumb is placed by the position's distance from the minimum; a drag
// stays inside [minimum, maximum - page + 1]; a page beyond the range or
// an empty range shows no thumb.
#pragma once

#include <array>

#include "controls/SkinScrollBar.h"
#include "platform/GdiObjects.h"

class CDrawScrollBar : public CSkinScrollBarEx {
public:
    CDrawScrollBar();
    ~CDrawScrollBar() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The part's client rectangle for the current state (computing the
    // track also stores both page areas).
    CRect GetPartRect(int part, const CRect& client);
    int HitTest(CPoint point) const;
    const SCROLLINFO& DrawState() const { return m_si; }
    BOOL IsOutside() const { return m_outside; }
    // Paints the whole bar into pDC (through a memory bitmap).
    void Paint(CDC* pDC);

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;

private:
    void UpdateSizes(const CRect& client);
    void ComputeTrack();
    void Shade(CDC* pDC, const CRect& rect, bool reversed);
    const CRect* StoredRect(int part) const;

    int m_len = 0;
    int m_thickness = 0;
    int m_arrow = 0;
    int m_thumbLength = 0;
    int m_thumbOffset = 0;
    int m_rest = 0;
    CRect m_firstArrow, m_secondArrow, m_pageBack, m_pageForward, m_track, m_thumb;
    SCROLLINFO m_si{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
    BOOL m_haveInfo = TRUE;
    BOOL m_drag = FALSE;
    CPoint m_dragPoint{0, 0};
    int m_dragPos = 0;
    int m_pressedPart = -1;
    BOOL m_outside = FALSE;
    BOOL m_autoRepeat = FALSE;
    BOOL m_vertical = FALSE;
    std::array<CBrush, 32> m_greys;
    COLORREF m_outerFrame = RGB(130, 130, 130);
    COLORREF m_innerFrame = RGB(30, 30, 30);
    CPen m_gripPen;
    CPen m_arrowPen;
};

// Whether the window's style has WS_VISIBLE.
BOOL IsWindowStyleVisible(CWnd* pWnd);
