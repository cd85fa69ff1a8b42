// A list box whose entries the user reorders by dragging them with the
// mouse, and whose double clicks and selection changes its host dialog
// hears about. The host (the list's parent) implements DragListHost; the
// mode tells which host calls the list makes:
//   1: a double click calls MoveFieldEntryBack;
//   2: a press on another entry than the selected one first calls
//      StoreFieldEntry with the selected index;
//   3: a double click calls MoveEntry, and each entry is drawn after an
//      indicator icon.
// In every mode an entry dropped on another entry moves there and is
// selected. Entries are owner-drawn from their own text; entries whose
// data is 0 or -1 stay blank.
#pragma once

#include "platform/ui/Controls.h"

class CDragListBoxEx;

class DragListHost {
public:
    virtual ~DragListHost() = default;
    virtual void MoveFieldEntryBack(CDragListBoxEx* list, const char* text) { (void)list, (void)text; }
    virtual void StoreFieldEntry(int index) { (void)index; }
    virtual void MoveEntry(CDragListBoxEx* list, const char* text) { (void)list, (void)text; }
};

class CDragListBoxEx : public CListBox {
    DECLARE_MESSAGE_MAP()
public:
    CDragListBoxEx();
    ~CDragListBoxEx() override;

    void SetMode(BYTE mode) { m_mode = mode; }
    BYTE GetMode() const { return m_mode; }

    // The entry under a client point, -1 for none.
    int ItemFromPoint(CPoint point) const;
    // Moves the source entry to the destination as a drop does: nothing for
    // -1, or when the destination is the source or the entry after it; else
    // the entry (text and data) goes before the destination entry and is
    // selected. TRUE when it moved.
    BOOL Dropped(int source, int destination);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    DragListHost* Host() const;

    BYTE m_mode = 1;
    int m_dragSource = -1;
    bool m_dragging = false;
    CPoint m_pressPoint;
};
