// CCaptureTracker: the selection rectangle of the screen capture with its
// eight resize handles inside its edges. A press on it starts moving (the
// middle) or resizing (a handle); the mouse positions that follow change
// the rectangle until the release. The rectangle may be inverted while it
// is dragged; GetTrueRect gives it normalised.
#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;

class CCaptureTracker {
public:
    enum Hit : int {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };
    static constexpr int kHandleSize = 6;

    bool IsEmpty() const { return m_rect.left < 0 && m_rect.top < 0 && m_rect.right < 0 && m_rect.bottom < 0; }
    void Clear() { m_rect.SetRect(-1, -1, -1, -1); }
    CRect GetTrueRect() const;
    // The part of the normalised rectangle under a point.
    int HitTest(CPoint point) const;
    // The standard cursor (IDC_...) of a hit; 0 for none.
    static UINT CursorOf(int hit);

    void BeginTrack(int hit, CPoint at);
    // Moves the grabbed handle (or the whole rectangle) by the mouse's move.
    void TrackTo(CPoint at);
    void EndTrack() { m_tracking = hitNothing; }
    bool IsTracking() const { return m_tracking != hitNothing; }

    // The rectangle grown by one pixel and each handle: outlines inverting
    // what is under them (white pen, XOR), the handles filled black.
    void Draw(CDC* dc) const;
    CRect HandleRect(int hit) const;

    CRect m_rect{-1, -1, -1, -1};

private:
    int m_tracking = hitNothing;
    CPoint m_last;
};
