/*
 * Gives tools with a ratio table their shared construction, archive layout and corner moves.
 */
#include "chart/drawing/DrawRatioTool.h"

#include "platform/Archive.h"

// The tag pointer is kept, not copied, so the string must outlive the tool.
CDrawRatioTool::CDrawRatioTool(const CRect& rect, CVqMinuteFigure* figure, const char* tag, DWORD openEnds,
                               std::initializer_list<double> defaults)
    : CDrawLineBase(rect, figure), m_pszTag(tag) {
    m_dwState |= openEnds;
    m_ratios.SetDefaults(defaults);
    LoadDefaultStyle(tag);
    m_ratios.LoadFromProfile(tag);
}

void CDrawRatioTool::Serialize(CArchive& ar) {
    CDrawLineBase::Serialize(ar);
    m_ratios.Serialize(ar);
}

bool CDrawRatioTool::RectWithAnchorAt(int handle, CPoint point, CRect& rect) const {
    rect = m_rect;
    if (handle == 1) {
        // The rectangle is not normalized: dragging one anchor past the other leaves left above
        // right, and the anchors keep their order.
        rect.left = point.x, rect.top = point.y;
        return true;
    }
    if (handle == 2) {
        rect.right = point.x, rect.bottom = point.y;
        return true;
    }
    return false;
}

void CDrawRatioTool::EditProperties(int, CVqView* host) { ShowProperties(host, nullptr, 0); }
