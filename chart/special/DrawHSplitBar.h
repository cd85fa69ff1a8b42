// CDrawHSplitBar: the row divider between stacked figures of a chart page.
// It keeps the ids of the objects above it and below it (children of its
// owner) and, when applied, pushes their facing edges to its own rectangle:
// an object above ends at the bar's top, one below starts a pixel under it.
// It fills its rectangle white. The drag comes later; the bar is found by
// its style test (it has neighbours).
#pragma once

#include <vector>

#include "chart/framework/VqDrawObj.h"

class CDrawHSplitBar : public CVqDrawObj {
public:
    CDrawHSplitBar(const CRect& rect, CVqView* host, CVqBase* owner);

    // Whatever bits are asked: whether the bar has neighbours.
    int TestStyle(WORD) const override { return HasNeighbours(); }
    // Empties both lists (and the rectangle).
    void Reset();
    void AddAbove(DWORD id) { m_above.push_back(id); }
    void AddBelow(DWORD id) { m_below.push_back(id); }
    // Pushes the neighbours' facing edges to the bar's rectangle.
    void Apply();
    void DrawContent(CDC* dc, int) override;

    int HasNeighbours() const { return !m_above.empty() || !m_below.empty(); }
    int IsNeighbour(DWORD id, BOOL above) const;
    // The first id above (flag set) or below; -1 when that list is empty.
    long GetFirstObjectId(BOOL above) const;
    const std::vector<DWORD>& Above() const { return m_above; }
    const std::vector<DWORD>& Below() const { return m_below; }

private:
    std::vector<DWORD> m_above;
    std::vector<DWORD> m_below;
};
