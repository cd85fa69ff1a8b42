/*
 * Lets a paint handler draw in the target's own coordinates; if the setup fails, m_offScreen stays
 * false and the destructor copies nothing.
 */
#include "controls/MemPaintDC.h"

CMemPaintDC::CMemPaintDC(CDC* pTarget) : m_target(pTarget) {
    if (!m_target) return;
    m_target->GetClipBox(&m_rect);
    if (m_rect.IsRectEmpty() || !CreateCompatibleDC(m_target) ||
        !m_bitmap.CreateCompatibleBitmap(m_target, m_rect.Width(), m_rect.Height()))
        return;
    m_oldBitmap = SelectObject(&m_bitmap);
    SetWindowOrg(m_rect.left, m_rect.top);
    m_offScreen = true;
}

CMemPaintDC::~CMemPaintDC() {
    if (!m_offScreen) return;
    // The blit reads from 0, 0, so the origin must be back at the bitmap's corner.
    SetWindowOrg(0, 0);
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, 0, 0, SRCCOPY);
    SelectObject(m_oldBitmap);
}
