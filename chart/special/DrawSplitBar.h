// CDrawSplitBar: what the two splitter bars of the chart pages share. A bar
// keeps two lists of neighbour ids (children of its owner): the objects on
// its first side (left of a column divider, above a row divider) and on its
// second side. Applying the bar pushes the neighbours' facing edges to the
// bar's rectangle. The user drags the bar with the left button inside the
// limits its neighbours leave (10 pixels from their far edges): a tracking
// line follows the mouse until the button is released, the right button is
// pressed or Escape is hit; each of them takes the last tracked position.
#pragma once

#include <vector>

#include "chart/framework/VqDrawObj.h"

class CDrawSplitBar : public CVqDrawObj {
public:
    // Kinds: 0 a column divider (moves left and right), 1 a row divider.
    static constexpr BYTE kColumnDivider = 0;
    static constexpr BYTE kRowDivider = 1;

    CDrawSplitBar(const CRect& rect, CVqView* host, CVqBase* owner, BYTE kind);

    // Empties both lists (and the rectangle).
    void Reset();
    void ClearLists();
    void AddFirst(DWORD id) { m_first.push_back(id); }
    void AddSecond(DWORD id) { m_second.push_back(id); }
    // Pushes the neighbours' facing edges to the bar's rectangle.
    void Apply();
    void DrawContent(CDC* dc, int) override;
    // The limits of a drag in screen coordinates; FALSE when the bar cannot
    // move (no room between its neighbours, or no host window).
    BOOL GetTrackLimitRect(CRect& out, int x, int y) override;
    // The drag; 1 when the bar moved.
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    // The bar's size cursor; 1 when it was set.
    int OnMouseMove(UINT flags, int x, int y) override;

    int HasNeighbours() const { return !m_first.empty() || !m_second.empty(); }
    int IsNeighbour(DWORD id, BOOL first) const;
    // The first id of the first list (flag set) or of the second; -1 when
    // that list is empty.
    long GetFirstObjectId(BOOL first) const;
    const std::vector<DWORD>& First() const { return m_first; }
    const std::vector<DWORD>& Second() const { return m_second; }
    bool IsRowDivider() const { return m_bySubId == kRowDivider; }
    // The limits in logical coordinates, before the conversion to the
    // screen; empty in the moving direction when the bar cannot move.
    CRect TrackLimits() const;

private:
    CVqBase* Neighbour(DWORD id) const;

    std::vector<DWORD> m_first;
    std::vector<DWORD> m_second;
};
