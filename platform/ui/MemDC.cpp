#include "platform/ui/MemDC.h"

CMemDC::CMemDC(CDC* target, const RECT* rect, BOOL printing) : m_target(target), m_direct(printing) {
    if (rect && !CRect(*rect).IsRectEmpty()) m_rect = *rect;
    else target->GetClipBox(&m_rect);
    if (m_direct || m_rect.IsRectEmpty()) {
        m_direct = TRUE;
        return;
    }
    CreateCompatibleDC(target);
    m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    m_oldBitmap = SelectObject(&m_bitmap);
    SetWindowOrg(m_rect.left, m_rect.top);
}

CMemDC::~CMemDC() {
    if (m_direct) return;
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                     SRCCOPY);
    SelectObject(m_oldBitmap);
}
