// The grid window under every quote list, ranking and detail table: cells by
// row and column with fixed header rows and columns, a focus cell, paging
// through a page table and sorting by a column. Report grids derive from it
// and supply the hooks (virtual operations that do nothing here).
//
// Style word bits: 0x1/0x2/0x4/0x8 grid lines (none, horizontal, vertical,
// both; exactly one after creation), 0x10 editable, 0x20 modified, 0x40 drag
// and drop, 0x80 list mode, 0x100 redraw, 0x200 selectable, 0x400 header
// sort, 0x800 wants Tab, 0x4000 no lines, 0x8000 raised cells, 0x10000 row
// resize, 0x20000 column resize, 0x40000 notify owner, 0x80000 fit columns,
// 0x100000 big font, 0x800000 report option.
//
// Grids delete themselves after their window is destroyed unless the
// auto-delete byte is cleared, so owners create them on the heap.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "controls/GridItemStandIn.h"
#include "grid/GridCell.h"
#include "grid/GridPageTable.h"
#include "platform/ui/Wnd.h"

#define GVS_DEFAULT 0x27FC1u
#define GVS_LINE_BITS 0x400Fu
#define GVS_NO_LINES 0x1u
#define GVS_REDRAW 0x100u
#define GVS_LIST_MODE 0x80u
#define GVS_HEADER_SORT 0x400u
#define GVS_NOTIFY_OWNER 0x40000u
#define GVS_BIG_FONT 0x100000u

constexpr UINT_PTR kRowRemovalTimerId = 4112;
constexpr UINT kRowRemovalDelayMs = 2000;
// The page-key timer: the report refreshes once, 50 ms after the last page key.
constexpr UINT_PTR kPageKeyTimerId = 4113;
constexpr UINT kPageKeyDelayMs = 50;
// The child frame's command for closing the table (Esc without a sort).
constexpr UINT kCloseTableCommand = 30009;

struct StockCode;
class CVqChildFrame;
class CGridColumn;
class CDC;

// The owner notification record.
struct GridNotify {
    NMHDR hdr;
    int row;
    int column;
};

class CVqGridCtrl : public CWnd {
public:
    CVqGridCtrl(int rows = 0, int columns = 0, int fixedRows = 0, int fixedColumns = 0);
    ~CVqGridCtrl() override;

    // The control id, or 0 when the window or its arrays cannot be made
    // (the window is then destroyed again).
    UINT Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

    // ---- counts -----------------------------------------------------------
    BOOL SetRowCount(int count);
    BOOL SetColumnCount(int count);
    BOOL SetFixedRowCount(int count);
    BOOL SetFixedColumnCount(int count);
    int GetRowCount() const { return m_rowCount; }
    int GetColumnCount() const { return m_columnCount; }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedColumns; }

    // ---- rows and columns ---------------------------------------------------
    int InsertRow(const char* heading, int index = -1);
    int InsertColumnById(int columnId, int index = -1, BOOL reset = TRUE);
    BOOL DeleteRow(int row);
    void DeleteColumn(int column, BOOL reset = TRUE);
    BOOL DeleteNonFixedRows();
    BOOL DeleteAllItems(BOOL notify = TRUE);

    // ---- cells and items ----------------------------------------------------
    CGridRow* GetRow(int row) const;
    CGridCell* GetCell(int row, int column) const;
    BOOL SetCell(int row, int column, CGridCell* cell);
    BOOL IsValidCell(int row, int column) const;
    BOOL IsValidRange(const CellRange& range) const;
    BOOL GetItem(GridItem& item);
    BOOL SetItem(const GridItem& item);
    BOOL SetItemParam(int row, int column, LPARAM value);
    BOOL SetItemState(int row, int column, UINT state);
    UINT GetItemState(int row, int column) const;
    void* GetItemFormat(int row, int column);
    const COLORREF* GetItemBkColour(int row, int column);
    const COLORREF* GetItemTextColour(int row, int column);
    LRESULT SendNotifyToOwner(int row, int column, UINT code);

    // ---- virtual operations -------------------------------------------------
    virtual int GetColumnIndexById(int columnId);
    virtual CWnd* GetColumnById(int columnId);
    virtual CString GetItemText(int row, int column);
    virtual CString GetCellText(int row, int column);
    virtual LPARAM GetCellParam(int row, int column);
    virtual void OnColumnInserted(int columnId, int column);
    virtual void OnColumnDeleted(int column);
    virtual void OnAfterHeaderSort();
    virtual void ShowRowRange(const GridPageEntry* page);
    virtual void OnVisibleRowsChanged(int a, int b);
    virtual BOOL SetItemText(int row, int column, const char* text, UINT flags = 0, BOOL draw = FALSE);
    virtual CGridCell* CreateCell(int row, int column);
    virtual CGridCell* SetCellFromItem(int row, int column, const GridItem& item);
    virtual void ClearCell(CGridCell* cell, int row, int column);
    virtual void ClearAllCellTexts();
    virtual int GetGridLineOptionId();
    virtual UINT GetGridLineStyle();
    virtual int GetHeaderHeight(int row);
    virtual int GetDefaultColumnWidth(int column);
    virtual int GetDefaultRowHeight();
    virtual void ResetScrollBars();
    virtual int ClearSort(BOOL redraw);
    virtual BOOL IsColumnSortable(int row, int column);
    virtual void OnFixedRowClick(const CellId& cell, int direction);
    // Pixel width of a column id: its width in characters × the digit width.
    virtual int MeasureColumnWidth(int columnId);
    // The current stock: a record whose StockCode follows its first 32-bit
    // word; null here.
    virtual const void* GetCurrentStock();
    virtual CString GetColumnSetName();
    virtual int SetColumnSetName(const char* name);
    virtual BOOL CanSwitchColumnSet();
    virtual int OnFocusRowChanged(int flag);
    virtual CVqChildFrame* GetParentChildFrame();
    // Pastes text lines into cells from (row, column) down and right: fields
    // split at tabs and commas (empty ones skipped), trimmed; an empty line
    // before another empties its cell. Read-only cells are skipped. FALSE
    // when the start cell is not valid or not editable.
    virtual BOOL PasteClipboardData(int row, int column, const CString& text);
    // Page Up, Page Down, End, Home in paged mode; returns the timer id.
    virtual UINT_PTR OnPageKey(UINT key, UINT repeat, UINT flags);

    // Rows of one screen below the fixed rows (at least 1), and the first
    // scrollable row shown.
    int CountVisibleDataRows();
    int m_topRow = 0;

    // ---- painting and cell geometry ----------------------------------------
    // Paints the client area through an off-screen bitmap; with printing the
    // target is drawn on directly.
    virtual void OnDraw(CDC* dc, BOOL printing = FALSE);
    // One column block: header rows, fixed columns, visible data cells and
    // the grid lines; pens are made once per call.
    void DrawCells(CDC* dc, int xOffset, int block);
    // A header cell or a fixed-column cell of a data row.
    virtual BOOL DrawCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position,
                          CGridColumn* columnObject);
    // A scrollable cell: the text in its sign colour.
    virtual BOOL DrawDataCell(CDC* dc, int row, int column, CRect rect, UINT position,
                              CGridColumn* columnObject);
    // The client area divided by the column block count in width.
    CRect GetGridClientRect();
    CellId GetTopLeftNonFixedCell();
    // From the top-left scrollable cell to the last row and column at least
    // partly visible; rect (when asked) is (0, 0, used width, bottom).
    CellRange GetVisibleCellRange(CRect* rect = nullptr);
    BOOL GetCellOrigin(int row, int column, CPoint& origin);
    BOOL GetCellRect(int row, int column, CRect& rect);
    BOOL GetCellRangeRect(const CellRange& range, CRect& rect);
    // The cell under a client point, parts -1 where none; a point below the
    // last row gives the row count. Fixed columns answer only with allowFixed.
    CellId GetCellFromPoint(int x, int y, BOOL allowFixed = FALSE);
    BOOL IsCellVisible(int row, int column);
    // Marks a visible cell's rectangle (one pixel larger) for repainting.
    BOOL InvalidateCell(const CellId& cell);
    // Spreads the free width of the working area over all columns.
    void ExpandColumnsToFit();
    int GetTotalRowHeight() const;
    int GetTotalColumnWidth() const;
    // 0 for an invalid row; -1 for an invalid column.
    int GetRowHeight(int row) const;
    int GetColumnWidth(int column) const;
    int GetFixedRowsHeight() const;
    int GetFixedColumnsWidth() const;
    int m_columnBlocks = 1;
    int m_rowsPerPage = 0;

    // ---- sorting ------------------------------------------------------------
    // Sorts the scrollable rows by a column's texts; with keepFocus the
    // focus follows its cell object. FALSE when refused or nothing moved.
    BOOL SortColumn(int column, BOOL ascending, BOOL keepFocus);
    BOOL SortByColumnId(int columnId, BOOL ascending);

    // ---- paging -------------------------------------------------------------
    BOOL BuildPageTable(int total, int absoluteFocusRow, DWORD flags);
    void SetCurrentPage(int absoluteRow, BOOL find);
    int GetAbsoluteFocusRow() const;

    // ---- options ------------------------------------------------------------
    // The process-wide big-font option: read from the profile once; a
    // nonzero value is stored and written. Returns the stored value's 0x100000.
    static UINT BigFontOption(UINT value);
    // Re-reads the grid-line style when flag is nonzero.
    void RefreshLayout(BOOL flag);

    DWORD m_style = GVS_DEFAULT;
    int m_headerHeight = 27;
    int m_defaultColumnWidth = 49;
    int m_defaultRowHeight = 20;
    std::vector<UINT> m_rowHeights;
    std::vector<UINT> m_columnWidths;
    std::vector<CGridRow*> m_rows;
    CDeferredRowList m_pendingRows;
    CellId m_buttonDownCell;
    CellId m_selectionAnchor;
    CellId m_focusCell;
    UINT_PTR m_rowRemovalTimer = 0;
    UINT_PTR m_pageKeyTimer = 0;
    int m_vertScrollPos = 0;
    BYTE m_sortAscending = 0;
    int16_t m_sortColumn = -1;
    uint32_t m_sortColumnMask = 0;
    BOOL m_virtualRows = FALSE;
    BOOL m_pagedRows = FALSE;
    CGridPageTable m_pages;
    int m_savedRow = -1;
    int m_pageAreaHeight = 0;
    BYTE m_autoDelete = 1;
    std::map<uint16_t, CString> m_captionOverrides;

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void PostNcDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;

private:
    bool KeepsCells() const { return !m_virtualRows; }
    bool CanRedraw() const { return GetSafeHwnd() && (m_style & GVS_REDRAW); }
    CGridRow* MakeRow(int row);
    void ReadProfileDefaults();
    // Key handlers; each returns true when the key is done with.
    bool OnEscapeKey();
    void OnDeleteKey();
    void OnTabKey();
    void MoveFocusRow(int row);
    void ScrollToRow(int top);

    int m_rowCount = 0;
    int m_fixedRows = 0;
    int m_columnCount = 0;
    int m_fixedColumns = 0;
};
