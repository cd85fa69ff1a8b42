// Off-screen painting over a paint DC: draws into a memory bitmap of the
// target's clip box (window origin at the clip box's top-left) and copies
// it to the target when it goes.
#pragma once

#include "platform/ui/Dc.h"

class CMemPaintDC : public CDC {
public:
    explicit CMemPaintDC(CDC* pTarget);
    ~CMemPaintDC() override;
    CMemPaintDC(const CMemPaintDC&) = delete;
    CMemPaintDC& operator=(const CMemPaintDC&) = delete;

private:
    CDC* m_target;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CRect m_rect;
    bool m_offScreen = false;
};
