// The report list's header: draws every heading in the scheme colours with
// the sort arrow or a header image ("5_" draws image 5), moves a column when
// a heading is dragged elsewhere (through the owner's move callback), keeps
// width-locked columns from showing the resize cursor, and has the owner's
// column set store widths after the user let go of the mouse on it.
//
// The three masks are indexed by column id: ascending (the next sort of the
// column goes descending), no sort arrow, locked width.
#pragma once

#include <memory>
#include <vector>

#include "lists/report/GfxColorScheme.h"
#include "platform/ui/HeaderCtrl.h"

class CGfxListCtrl;
class CFont;
class CImageList;

class CGfxHeaderCtrl : public CHeaderCtrl, public CGfxColorSchemeClient {
public:
    using MoveCallback = bool (*)(CGfxListCtrl* owner, int& source, int& target);

    CGfxHeaderCtrl();
    ~CGfxHeaderCtrl() override;

    // Stores the sort column (a position) and direction, makes its item
    // owner-drawn, repaints, and sets the column's ascending bit. Returns
    // the previous sort column.
    int SetSortColumn(int position, bool ascending);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_sortAscending; }
    void ForgetSortColumn() { m_sortColumn = -1; }
    // Ascending bit of a column id.
    bool IsAscending(int id) const;
    void SetAscending(int id, bool ascending);

    DWORD m_ascendingMask = 0;
    DWORD m_noArrowMask = 0;
    DWORD m_lockedMask = 0;

    void SetMoveCallback(MoveCallback callback, CGfxListCtrl* owner);
    void SetHeaderImageList(CImageList* images) { m_images = images; }
    CImageList* HeaderImageList() const { return m_images; }
    void EnableDrag(bool enable) { m_dragEnabled = enable; }
    bool IsDragging() const { return m_dragging; }

    // False when x lies within half a cursor width of a locked column's
    // right edge.
    bool IsPointFree(int x) const;
    // The column id of a header position (its data value), -1 when none.
    int IdAt(int position) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnSchemeChanged() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int TargetAt(int x) const;
    void DrawMarker(int target);
    void EndDrag(CPoint point);

    int m_sortColumn = -1;
    bool m_sortAscending = true;
    CImageList* m_images = nullptr;
    bool m_dragEnabled = true;
    bool m_dragPending = false;
    bool m_dragging = false;
    std::vector<int> m_widths;
    int m_dragSource = -1;
    int m_dragTarget = -1;
    CRect m_marker;
    MoveCallback m_move = nullptr;
    CGfxListCtrl* m_owner = nullptr;
    std::unique_ptr<CFont> m_font;
    bool m_pointerFree = true;
};
