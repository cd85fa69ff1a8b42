#include "chart/special/DrawHSplitBar.h"

#include <algorithm>

#include "platform/ui/Dc.h"

CDrawHSplitBar::CDrawHSplitBar(const CRect& rect, CVqView* host, CVqBase* owner) : CVqDrawObj(rect) {
    SetHost(host);
    SetOwner(owner);
    m_bySubId = 1;
}

void CDrawHSplitBar::Reset() {
    m_above.clear();
    m_below.clear();
    m_rect.SetRectEmpty();
}

int CDrawHSplitBar::IsNeighbour(DWORD id, BOOL above) const {
    const std::vector<DWORD>& list = above ? m_above : m_below;
    return std::find(list.begin(), list.end(), id) != list.end() ? 1 : 0;
}

long CDrawHSplitBar::GetFirstObjectId(BOOL above) const {
    const std::vector<DWORD>& list = above ? m_above : m_below;
    return list.empty() ? -1 : static_cast<long>(list.front());
}

void CDrawHSplitBar::Apply() {
    CRect bar = m_rect;
    bar.NormalizeRect();
    CVqBase* owner = GetOwner();
    if (!owner) return;
    auto push = [&](const std::vector<DWORD>& ids, bool above) {
        for (DWORD id : ids) {
            CVqBase* object = owner->FindChildById(id);
            if (!object) continue;
            CRect r = object->GetBoundsRect();
            if (above) r.bottom = bar.top;
            else r.top = bar.top + 1;
            r.NormalizeRect();
            object->MoveTo(r);
        }
    };
    push(m_above, true);
    push(m_below, false);
}

void CDrawHSplitBar::DrawContent(CDC* dc, int) {
    if (!dc || m_rect.IsRectEmpty()) return;
    dc->FillSolidRect(&m_rect, RGB(255, 255, 255));
}
