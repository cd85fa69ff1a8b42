// The engine of the extended report lists (CListCtrlEx, CListViewEx). It
// sits between the caller and the native report list: the caller speaks in
// logical column indices (every column, hidden or not, in insertion order)
// and its own item data; the native list sees only the visible columns and
// the engine's item records, whose texts it asks for by callback.
//
// Columns can be hidden and shown again without losing their descriptor,
// width, display position or cell texts. The sort column is signed and
// 1-based (+k ascending on column k-1, -k descending, 0 none); the header
// shows it with the system sort arrows, and the sorted column may be tinted.
// The column state (visibility, widths, order, sort column) is kept in the
// application profile as a binary block.
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/ui/ListCtrl.h"

class CImageList;

// Bitmap 10319, the six 12 x 12 glyphs of the header's image sort marks
// (4 an upward, 5 a downward triangle); registered on first use.
constexpr UINT kListSortImagesBitmap = 10319;
void EnsureListSortImagesBitmap();

// The process's common-controls class: 2 (the default) when the header
// draws sort arrows of its own, 1 for the older header that shows the sort
// through images. Settable for tests.
int GetListCommonControlsClass();
void SetListCommonControlsClass(int cls);

// Receiver of the engine's notifications (owned elsewhere).
class IListCtrlExSink {
public:
    virtual ~IListCtrlExSink() = default;
    virtual BOOL OnKeyDown(CListCtrl* list, UINT key) = 0;
    virtual void OnDblClick(CListCtrl* list, int x, int y, int item) = 0;
    virtual BOOL OnMouseMove(CListCtrl* list, int x, int y) = 0;
    virtual void OnColumnClick(NMHDR* header, LRESULT* result, int sortColumn) = 0;
    virtual void OnContextMenu(CListCtrl* list, CWnd* window) = 0;
    virtual void OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
};

struct ListExColumn {
    bool hideable = false;
    bool visible = true;
    int savedWidth = 0;
    int order = 0;
    // The saved descriptor: format, image, text (the width lives above).
    int format = 0;
    int image = -1;
    CString text;
    bool hasText = false;
};

struct ListExSubItem {
    UINT mask = 0;
    UINT state = 0;
    int image = 0;
    int indent = 0;
    CString text;
    bool callback = false;
};

struct ListExItem {
    LPARAM userData = 0;
    std::vector<std::unique_ptr<ListExSubItem>> subItems;  // by logical column; may be short
};

class CListCtrlExImpl {
public:
    CListCtrlExImpl();
    virtual ~CListCtrlExImpl();
    CListCtrlExImpl(const CListCtrlExImpl&) = delete;
    CListCtrlExImpl& operator=(const CListCtrlExImpl&) = delete;

    void SetOwnerList(CListCtrl* list) { m_list = list; }
    void SetSink(IListCtrlExSink* sink) { m_sink = sink; }
    IListCtrlExSink* Sink() const { return m_sink; }
    void SetListKind(int kind) { m_listKind = kind; }
    int GetListKind() const { return m_listKind; }

    // Messages of the native list, by logical index.
    int InsertColumn(int index, const LVCOLUMN* column);
    BOOL DeleteColumn(int index);
    BOOL GetColumn(int index, LVCOLUMN* column) const;
    BOOL SetColumn(int index, const LVCOLUMN* column);
    int GetColumnWidth(int index) const;
    BOOL SetColumnWidth(int index, int width);
    int GetColumnOrderArray(int count, int* out) const;
    BOOL SetColumnOrderArray(int count, const int* logical);
    int InsertItem(const LVITEM* item);
    BOOL SetItem(const LVITEM* item);
    BOOL GetItem(LVITEM* item) const;
    BOOL SetItemText(int item, const LVITEM* text);
    int GetItemText(int item, LVITEM* text) const;
    BOOL DeleteItem(int item);
    BOOL OnDeleteAllItems();
    int FindItem(int start, const LVFINDINFO* find) const;
    BOOL SortItems(PFNLVCOMPARE compare, LPARAM data);
    DWORD SetExtendedStyle(DWORD mask, DWORD style);
    DWORD GetExtendedStyle() const { return m_extendedStyle; }
    BOOL OnSetBkColor(COLORREF color);
    // After the native LVM_SETIMAGELIST: a new small-image list took the
    // header's images, so the sort images go back onto the header.
    void SetImageList(int kind, CImageList* images);
    // After a system colour change: the sort images rebuilt, the tint again.
    void OnSysColorChange();
    // The 12 x 12 images of bitmap 10319 on the header (once).
    void CreateSortImages();
    CImageList* SortImages() const { return m_sortImages.get(); }
    int AscendingImage() const { return m_ascendingImage; }
    int DescendingImage() const { return m_descendingImage; }
    LRESULT OnColumnClick(NMLISTVIEW* notify);
    void OnGetDispInfo(NMLVDISPINFO* info, LRESULT* result, bool* handled);
    // Lists the native list paints: the tint as the cells' text background;
    // after column 0's cell, its strip left of the label and its images
    // painted again (blended while selected in the focused list).
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);

    // Operations of the list's owner.
    void SetColumnHideable(int index, bool hideable);
    void ShowColumn(int index, bool show);
    bool IsColumnVisible(int index) const;
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    bool SetLabelInLeftmostColumn(bool flag);
    void SetSortColumnTint(bool enable, int sortColumn);
    void EnableSortMarks(bool enable, int sortColumn);
    void SetSortColumn(int sortColumn);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsTintEnabled() const { return m_tintEnabled; }
    COLORREF GetTintColor() const { return m_tintColor; }
    BOOL SaveColumnState(const char* section, const char* prefix);
    BOOL RestoreColumnState(const char* section, const char* prefix);
    // Applies a state block (see RestoreColumnState): false for a block that
    // fails; a block of another size or column count is ignored (true).
    bool ApplyStateBlock(const BYTE* data, UINT size);
    std::vector<BYTE> BuildStateBlock() const;
    void UpdateSortMarks();

    // Drawing and input.
    void DrawItem(LPDRAWITEMSTRUCT dis);
    BOOL OnEraseBkgnd(CDC* dc);
    // After the native horizontal scroll: the strips without items repaint.
    void OnHScroll();
    // Invalidates the strip between the header and the top visible item and
    // the one below the last item (nothing without items).
    void InvalidateEmptyAreas();
    // A header item's rectangle in the list's client coordinates (the
    // header moves left as the list scrolls).
    BOOL HeaderItemRect(int physical, CRect& out) const;
    void OnMouseMove(UINT flags, CPoint point);
    // The hot item under the point; an owner-drawn list's current cursor
    // becomes the hand over it, else the arrow, and is shown.
    void UpdateHotItem(CPoint point);
    int GetHotItem() const { return m_hotItem; }
    // The cursor the hot tracking chose last (null before any).
    HCURSOR GetCurrentCursor() const { return m_currentCursor; }
    // A button released in an owner-drawn list shows the current cursor
    // again (the native handling runs after it).
    void OnLButtonUp();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    void OnContextMenu(CWnd* window, CPoint screen);
    BOOL OnHeaderNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    void OnDestroy();
    // A key pressed in the list: TRUE when the engine took it and the native
    // list must not see it. In leftmost-label mode (the flag set, native
    // column 0 not displayed first) Ctrl is held, and Ctrl with the keypad
    // plus fits every column to its content.
    BOOL OnKeyDown(UINT key);
    void OnKeyUp(UINT key);
    // Every displayed column fitted to its widest text: the column displayed
    // first and native column 0 as label columns, the others as the native
    // automatic sizing (the text's margins, 6 pixels a side).
    void SizeColumnsToContent();

    // Rectangles of an item in client coordinates, by native column: kind 0
    // the cell, 1 the icon, 2 the label. Native column 0's cell ends at its
    // label's right edge and starts after the column displayed before it; in
    // leftmost-label mode its icon and label move into the column displayed
    // first. FALSE without such an item.
    BOOL GetSubItemRect(int item, int physical, int kind, CRect& out) const;
    // The state image's place: the label column's cell up to the icon, less
    // the gap measured the first time (0-4 pixels).
    BOOL GetStateIconRect(int item, CRect& out);
    // LVM_HITTEST: the native answer; in owner-drawn lists a hit on the item
    // tells the label, the icon or the state icon, and a point left of the
    // state image's gap or outside the item's bounds is nowhere.
    int HitTest(LVHITTESTINFO* info);
    // Toggles the check of the item whose state icon lies under the point
    // (owner-drawn lists with check boxes); TRUE when it did.
    BOOL ToggleCheckAt(CPoint point);
    // A left press in an owner-drawn list: on the state icon with check
    // boxes it toggles the check; in an icon-column list, on an item inside
    // a button column's cell, it calls OnButtonColumnClick (TRUE: no
    // native handling).
    BOOL OnLButtonDown(CPoint point);
    // A double click in an owner-drawn list: on the state icon with check
    // boxes it toggles the check (TRUE: no native handling).
    BOOL OnLButtonDblClk(CPoint point);
    // Native column indices whose cells act as buttons in an icon-column list.
    void SetButtonColumns(std::vector<int> columns) { m_buttonColumns = std::move(columns); }

protected:
    // The label column's images: the small image (index from 0) and the
    // state image (state bits 12-15 less one; 0 draws nothing).
    virtual void DrawSmallIcon(CDC* dc, int image, const CRect& rect);
    virtual void DrawStateIcon(CDC* dc, UINT state, const CRect& rect);
    // A press on a button column's cell in an icon-column list (the item's
    // rectangle, the item, the native column); does nothing here.
    virtual void OnButtonColumnClick(const CRect& itemRect, int item, int column);
    // Set while an item that is selected in the focused list is drawn: its
    // images take the focus blend.
    bool m_focusBlend = false;

public:

    int PhysicalIndex(int logical) const;
    int LogicalIndex(int physical) const;

private:
    LRESULT Native(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    ListExItem* Record(int item) const;
    void ComputeTint();
    void MoveOrder(int index, int order);
    void ApplyCell(int item, int column);
    bool LeftmostLabelMode() const;
    std::vector<int> DisplayOrder() const;
    int WidestText(int physical) const;
    void FitColumn(int physical, bool labelColumn);
    void PostPaintColumn0(const NMLVCUSTOMDRAW* draw);

    CListCtrl* m_list = nullptr;
    IListCtrlExSink* m_sink = nullptr;
    int m_listKind = 0;
    std::vector<std::unique_ptr<ListExColumn>> m_columns;
    int m_hideableCount = 0;
    bool m_sortMarks = false;
    bool m_tintEnabled = false;
    COLORREF m_tintColor = 0;
    int m_sortColumn = 0;
    int m_firstColumnFormat = 0;
    bool m_labelInLeftmost = false;
    DWORD m_extendedStyle = 0;
    int m_hotItem = -1;
    HCURSOR m_currentCursor = nullptr;
    COLORREF m_hotColor;
    PFNLVCOMPARE m_compare = nullptr;
    LPARAM m_compareData = 0;
    bool m_dispInfoGuard = false;
    bool m_ctrlHeld = false;
    int m_stateGap = -1;  // measured once
    std::vector<int> m_buttonColumns;
    std::unique_ptr<CImageList> m_sortImages;
    int m_ascendingImage = -1;
    int m_descendingImage = -1;
};
