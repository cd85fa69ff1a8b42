// Off-screen drawing for flicker-free painting: a memory DC over a
// rectangle of the target (its clip box when the rectangle is empty), with
// the window origin at the rectangle's corner, copied back to the target in
// one block when it goes. A printing target is drawn on directly; a window's
// DC in a plain mapping is drawn on through this DC (the window's picture is
// already off-screen), clipped to the rectangle, starting black.
#pragma once

#include "platform/ui/Dc.h"

class CMemDC : public CDC {
public:
    CMemDC(CDC* target, const RECT* rect = nullptr, BOOL printing = FALSE);
    ~CMemDC() override;
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // The DC to draw on: this one, or the target when printing.
    CDC* Draw() { return m_direct ? m_target : this; }
    const CRect& Area() const { return m_rect; }

private:
    CDC* m_target;
    CRect m_rect;
    BOOL m_direct;
    BOOL m_onWindow = FALSE;
    BOOL m_windowShows = FALSE;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
};
