#include "platform/ui/MemDC.h"

#include "platform/ui/Wnd.h"
#include "platform/ui/detail/DcPrivate.h"
#include "platform/ui/detail/UiPrivate.h"

using uidetail::DcImpl;

namespace {

// A window's picture is shown only when its painting is done, so drawing on
// it needs no second picture. Only a plain mapping qualifies: the memory
// DC's coordinates are then the window's.
bool DrawsOnWindowPicture(CDC* target) {
    const DcImpl* t = target->Impl();
    return t->kind == DcImpl::Window && t->st.mapMode == MM_TEXT && t->st.winOrg == QPoint() &&
           t->st.vpOrg == QPoint() && CWnd::FromHandle(t->hwnd);
}

}  // namespace

CMemDC::CMemDC(CDC* target, const RECT* rect, BOOL printing) : m_target(target), m_direct(printing) {
    if (rect && !CRect(*rect).IsRectEmpty()) m_rect = *rect;
    else target->GetClipBox(&m_rect);
    if (m_direct || m_rect.IsRectEmpty()) {
        m_direct = TRUE;
        return;
    }
    if (DrawsOnWindowPicture(target)) {
        // This DC draws on the window's picture within the target's clip and
        // the rectangle, in a fresh DC's state, with the rectangle's corner
        // as window origin as a memory DC has; the area starts black, as a
        // new bitmap does.
        DcImpl* t = target->Impl();
        DcImpl* d = Impl();
        const QRect area(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height());
        d->kind = DcImpl::Window;
        d->hwnd = t->hwnd;
        d->hasBaseClip = true;
        d->baseClip = t->DeviceClip() & area;
        d->st.winOrg = d->st.vpOrg = area.topLeft();
        m_onWindow = TRUE;
        m_windowShows = !t->hasBaseClip;
        t->Flush();
        FillSolidRect(&m_rect, RGB(0, 0, 0));
        return;
    }
    CreateCompatibleDC(target);
    m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    m_oldBitmap = SelectObject(&m_bitmap);
    SetWindowOrg(m_rect.left, m_rect.top);
}

CMemDC::~CMemDC() {
    if (m_direct) return;
    if (m_onWindow) {
        DcImpl* d = Impl();
        d->Flush();
        // A client DC's drawing shows at once; a paint DC's when painting ends.
        if (CWnd* w = m_windowShows ? CWnd::FromHandle(d->hwnd) : nullptr)
            w->Impl()->ScheduleScreenUpdate(QRect(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height()));
        return;
    }
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                     SRCCOPY);
    SelectObject(m_oldBitmap);
}
