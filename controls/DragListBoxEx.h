// A list box whose entries the user reorders by dragging them with the
// mouse, and whose double clicks and selection changes its host dialog
// hears about. The host (the list's parent) implements DragListHost; the
// mode tells which host calls the list makes:
//   1: a double click calls MoveFieldEntryBack;
//   2: a press on another entry than the selected one first calls
//      StoreFieldEntry with the selected index;
//   3: a double click calls MoveEntry, and each entry is drawn after an
//      indicator icon.
// In every mode an entry dragged onto another entry moves there and is
// selected: while the user drags, an insert mark shows where it would land,
// the list scrolls when the pointer leaves it above or below, and Escape or
// a lost capture cancels the drag. Entries are owner-drawn from their own text; entries whose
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
    // The entry under a client point; with autoScroll a point above or below
    // the list first scrolls it by one entry (and then lies on no entry).
    int LBItemFromPt(CPoint point, BOOL autoScroll);
    // Moves the source entry to the destination as a drop does: nothing for
    // -1, or when the destination is the source or the entry after it; else
    // the entry (text and data) goes before the destination entry and is
    // selected. TRUE when it moved.
    BOOL Dropped(int source, int destination);

    // The drag steps. BeginDrag starts a drag of the entry under the point
    // (FALSE when there is none); Dragging moves the insert mark to the entry
    // under the point, scrolling at the edges; Dropped ends the drag at the
    // point and moves the entry; CancelDrag ends it without a move.
    virtual BOOL BeginDrag(CPoint point);
    virtual void Dragging(CPoint point);
    virtual void Dropped(int source, CPoint point);
    virtual void CancelDrag(CPoint point);
    // Shows the insert mark above the entry (-1 removes it).
    virtual void DrawInsert(int index);
    int InsertMark() const { return m_insert; }
    // The first visible entry; SetTopIndex scrolls an entry to the top.
    int GetTopIndex() const;
    int SetTopIndex(int index);
    BOOL IsDragging() const { return m_dragging; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // While a drag runs the list takes every key, so that Escape cancels
    // the drag and not the dialog.
    UINT OnGetDlgCode() override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    DragListHost* Host() const;
    void EndDrag();
    void NotifySelectionChange();

    BYTE m_mode = 1;
    int m_dragSource = -1;
    BOOL m_dragging = FALSE;
    int m_insert = -1;
    CPoint m_pressPoint;
    CPoint m_lastPoint;
};
