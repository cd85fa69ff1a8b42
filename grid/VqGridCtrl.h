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
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/GridItem.h"
#include "grid/GridCell.h"
#include "grid/GridPageTable.h"
#include "grid/GridSortState.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Wnd.h"

#define GVS_DEFAULT 0x27FC1u
#define GVS_LINE_BITS 0x400Fu
#define GVS_NO_LINES 0x1u
#define GVS_REDRAW 0x100u
#define GVS_LIST_MODE 0x80u
#define GVS_HEADER_SORT 0x400u
#define GVS_NOTIFY_OWNER 0x40000u
#define GVS_BIG_FONT 0x100000u
#define GVS_SELECTABLE 0x200u
#define GVS_EDITABLE 0x10u
#define GVS_MODIFIED 0x20u
#define GVS_NO_FIXED_LINES 0x4000u
#define GVS_RAISED 0x8000u

constexpr UINT_PTR kRowRemovalTimerId = 4112;
constexpr UINT kRowRemovalDelayMs = 2000;
// The page-key timer: the report refreshes once, 50 ms after the last page key.
constexpr UINT_PTR kPageKeyTimerId = 4113;
constexpr UINT kPageKeyDelayMs = 50;
// The auto-scroll timer of a drag selection outside the cells.
constexpr UINT_PTR kAutoScrollTimerId = 513;
constexpr UINT kAutoScrollDelayMs = 25;
constexpr int kMouseModeColumnDrag = 14;
// The child frame's command for closing the table (Esc without a sort).
constexpr UINT kCloseTableCommand = 30009;

struct StockCode;
class CPageHostFrame;
class CGridColumn;
class CDC;
class CFont;
class CLineAttr;
class CEnvValueItem;
class CPageHostView;
class CImageList;
class CPrintInfo;
class CGridOwnScrollBars;

// Update highlighting of a changed quote, built by report grids: the colour
// of the box round the text, the text colour and the font.
struct GridCellStyle {
    const CLineAttr* box = nullptr;
    const CLineAttr* text = nullptr;
    const CEnvValueItem* font = nullptr;
};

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
    // A column with the source column's width and a copy of each of its
    // cells (state, texts, param); -1 for a bad index or source.
    int InsertColumnCopy(int source, int index, BOOL reset);
    // A column headed by the text, as wide as the heading, with the format
    // for its rows (kept by the column object, when it has one); -1 for a
    // bad index.
    int InsertColumn(const char* heading, UINT format, int index = -1);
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
    BOOL SetItemFormat(int row, int column, UINT format);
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
    virtual void OnColumnCopied(int source, int column);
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
    virtual CPageHostFrame* GetParentChildFrame();
    // Pastes text lines into cells from (row, column) down and right: fields
    // split at tabs and commas (empty ones skipped), trimmed; an empty line
    // before another empties its cell. Read-only cells are skipped. FALSE
    // when the start cell is not valid or not editable.
    virtual BOOL PasteClipboardData(int row, int column, const CString& text);
    // Page Up, Page Down, End, Home in paged mode; returns the timer id.
    virtual UINT_PTR OnPageKey(UINT key, UINT repeat, UINT flags);

    // Rows of one screen below the fixed rows (at least 1).
    int CountVisibleDataRows();

    // ---- scrolling ------------------------------------------------------------
    // Bar 0 horizontal (pixels of scrollable columns), 1 vertical (pixels of
    // scrollable rows, or the page in paged mode); track asks for the thumb's
    // place. In paged mode the vertical position without tracking is 0.
    int GetScrollPos32(int bar, BOOL track = FALSE);
    BOOL SetScrollPos32(int bar, int position, BOOL redraw = TRUE);
    // Size changes (notify) and the page refresh: the page table follows the
    // page area, columns fit the width when asked, then the bars are reset.
    void ResetScrollBarsEx(BOOL notify);
    // Paged mode: the vertical bar counts pages.
    void UpdateScrollBarsForPages();
    // Paged mode: the quote-table window's horizontal bar follows the
    // columns' widths (range and page), its position kept within reach.
    void UpdateHorzBarForPages();
    // The last horizontal position: the last column's right edge at the
    // visible area's right edge.
    int HorzScrollLimit();
    virtual BOOL HasVertScrollBar();
    virtual BOOL HasHorzScrollBar();
    // The bars of the parent quote-table window (made to report to this
    // grid), or null when the parent carries none; the grid then scrolls
    // through its own.
    CScrollBar* GetExternalVertScrollBar();
    CScrollBar* GetExternalHorzScrollBar();
    // The painted controls of the grid's own bars (null until first shown).
    const CGridOwnScrollBars* GetOwnScrollBars() const { return m_ownBars.get(); }
    // The vertical range and page for the hosting quote-table window; FALSE
    // when no scrollable cell can be shown.
    BOOL GetVertScrollInfo(SCROLLINFO& info);
    // Scrolls by lines until the cell is on screen.
    void EnsureRangeVisible(int row, int column, int leftSteps = -1, int rightSteps = -1);
    // Scrolls so that the row lies rowsAbove rows below the top.
    void ScrollToRow(int row, int rowsAbove);
    int m_vertScrollRange = 0;
    int m_horzScrollRange = 0;
    // What the mouse is doing (14: dragging a column).
    int m_mouseMode = 0;

    // ---- painting and cell geometry ----------------------------------------
    // Paints the client area through an off-screen bitmap; with printing the
    // target is drawn on directly.
    virtual void OnDraw(CDC* dc, BOOL printing = FALSE);
    // One column block: header rows, fixed columns, visible data cells and
    // the grid lines; pens are made once per call.
    void DrawCells(CDC* dc, int xOffset, int block);
    // A header cell or a fixed-column cell of a data row. The position word's
    // low 16 bits are the position code (0 plain, 1 last visible row, 2 last
    // column of a block, 5 past the block's edge), its high 16 bits the
    // block's right edge. FALSE when the cell is refused.
    virtual BOOL DrawCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position,
                          CGridColumn* columnObject = nullptr, int32_t* cellFormat = nullptr, CFont* font = nullptr,
                          int unused = 0);
    // A scrollable cell: a bar for graphic columns, else its text.
    virtual BOOL DrawDataCell(CDC* dc, int row, int column, CRect rect, float upper = 0.0f, float lower = 0.0f,
                              BOOL erase = FALSE, UINT position = 0, CGridColumn* columnObject = nullptr,
                              int32_t* cellFormat = nullptr, CFont* font = nullptr, CFont* decimalFont = nullptr,
                              const GridCellStyle* style = nullptr);
    virtual BOOL DrawTextCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position,
                              CGridColumn* columnObject, int32_t* cellFormat, CFont* font, CFont* decimalFont,
                              GridItem& item, const GridCellStyle* style);
    // TRUE only for bars drawn with their value text.
    virtual BOOL DrawBarCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position,
                             CGridColumn* columnObject, int32_t* cellFormat, CFont* font, CFont* decimalFont,
                             GridItem* item, float upper, float lower);
    // Header cells of two-level header columns: the upper title over the
    // member columns and the column's own caption. FALSE for other cells.
    virtual BOOL DrawTwoLevelHeaderCell(CDC* dc, int row, int column, CRect rect, GridItem& item,
                                        CGridColumn* columnObject);
    // Header cells and empty cells of the information-mine columns.
    virtual BOOL IsInertCell(CDC* dc, int row, int column, CRect rect, GridItem& item, CGridColumn* columnObject);
    // Whether a changed quote is boxed in the cell style's colours.
    virtual BOOL IsUpdateHighlightCell(const GridCellStyle* style, CGridColumn* columnObject);
    // Selects (0x22 and the selected-cell map) or deselects the cells of the
    // rows and repaints the visible ones; flag 8 keeps deselected cells selected.
    void DrawCellRange(CDC* dc, int firstRow, int lastRow, BOOL select, UINT flags);
    // Whether a client point lies on the text of a price cell.
    BOOL HitTestCellText(int x, int y, CellId& cell);
    // Boxes (state 0x40) a cell's text or takes the box away.
    void BoxCell(int row, int column, BOOL remove);
    void RedrawVisibleCells();
    void RedrawFixedRowCells();
    // Repaints one cell with the given DC or the grid's own.
    BOOL RedrawCell(int row, int column, CDC* dc = nullptr, BOOL draw = FALSE);
    BOOL RedrawRow(int row);
    COLORREF GetGridBackColor();
    // The DC of the host page view in embedded mode, else the grid's own;
    // give it back with ReleaseDC.
    CDC* GetDrawDC();
    // The nearest ancestor that is a page view, or null.
    virtual CPageHostView* GetHostPageView();
    CWnd* GetHostView();
    // The window painted and invalidated: the host page view in embedded
    // mode (when there is one), else the grid.
    CWnd* GetDrawWindow();
    // Invalidates the whole grid on its drawing window.
    void InvalidateGrid(BOOL erase = TRUE);
    // Writes this grid's grid-line option value into the current colour scheme.
    void SaveGridLineOption(const char* value);
    // Fills an item for painting: captions for header rows, the column's
    // formats and colours; FALSE for a cell that does not exist.
    virtual BOOL GetDisplayItem(GridItem& item, CGridColumn* columnObject, int32_t* cellFormat);
    // Kind 0 header rows, 1 fixed columns, any other scrollable cells.
    CFont* GetFontByKind(int kind);
    CFont* GetCellFont(int row, int column);
    virtual CFont* GetCustomFont();
    // A grid whose header band is drawn by DrawCustomHeader instead of its
    // header cells; header mouse actions and the own vertical bar are off.
    virtual BOOL HasCustomHeader();
    // Draws the header band between the edges; TRUE when it drew, and the
    // header row then takes the font's height plus 5.
    virtual BOOL DrawCustomHeader(CDC* dc, int left, int top, int right, int bottom, CFont* font);
    // A grid with a title strip draws its first fixed row whole through
    // DrawTitle (the column captions take the next fixed row).
    virtual BOOL HasTitleStrip() { return FALSE; }
    virtual void DrawTitle(CDC* dc, const CRect& strip, CFont* font);
    // The self-selected stock set: codes of the self-selected block's members.
    static void RefreshSelfSelectedStockMap();
    static BOOL IsSelfSelectedStock(const CString& code);
    // The cells of the highlighted focus row, by (row, column).
    std::map<std::pair<int, int>, CellId> m_selectedCells;
    // Cells kept selected while a new range is selected (Ctrl at the start of a drag).
    std::map<std::pair<int, int>, CellId> m_previousSelection;

    // ---- item texts, editing and column widths -----------------------------
    // Stores the item's text, param and state by its mask into the cell; no
    // repaint. FALSE in virtual-rows mode or without the cell.
    BOOL UpdateCellFromItem(int row, int column, const GridItem* item);
    // The first data row showing the missing-value placeholder in the column.
    CellId FindFirstFreeRow(int column);
    virtual CString GetTitle();
    virtual CString GetStatusText();

    // ---- printing (GridPrinting.cpp) and export (GridExport.cpp) -----------
    // The print dialog, then a whole print job of the grid.
    void Print();
    // Computes the print geometry and the page count (nothing for a grid
    // without data rows).
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    void PrintHeader(CDC* dc, CPrintInfo* info);
    void PrintColumnHeadings(CDC* dc, CPrintInfo* info);
    void PrintFooter(CDC* dc, CPrintInfo* info);
    // Kind 2: a picture (0 written, -1 after the failure message); any other
    // kind: tab-separated text (TRUE written, FALSE not).
    virtual int SaveToTextFile(const char* file, int kind, int unused = 0);
    // Comma-separated text, asking before an existing file is replaced;
    // FALSE when declined or not written.
    BOOL SaveToCsvFile(const char* file);
    // The grid's client area painted into a .bmp file; the window's DC is
    // the pattern of the picture.
    BOOL SaveGridBitmap(const char* file, CWnd* window);
    // The edit hook of typed characters and clicks; nothing in the grid.
    virtual void OnEditCell(int row, int column, UINT key);
    // An in-place editor over a cell; it reports its end with WM_NOTIFY
    // (control id 8, code -106) and deletes itself.
    CWnd* CreateInPlaceEdit(const CRect& rect, DWORD style, UINT id, int row, int column, const CString& text,
                            UINT firstKey);
    // 0 when a click on a name cell opened the stock information page.
    virtual int OnNameCellClick(UINT flags, CPoint point);
    static void ResetNameClickOptionForTesting();
    // Column widths from the widths in characters of the column definitions.
    void ResetColumnWidths();
    void ResetColumnWidthById(int columnId);
    void ResetColumnWidth(int column);
    // Keeps a new pixel width in characters in the column's definition.
    void OnColumnWidthSet(int column, int pixels);
    BOOL SetRowHeight(int row, int height);
    BOOL SetRowHeights(int height, int first = -1, int end = -1);
    BOOL SetColumnWidth(int column, int width);
    // The height the header row needs for its captions.
    int MeasureHeaderHeight(int row, CDC* dc);

    // ---- measuring and fitting -----------------------------------------------
    // Extents in the cell's font, on the DC given or else the grid's drawing
    // surface, margins included: the cell's text (+4, +2; the default cell
    // size without a surface), count + 1 letters "A" (+4, +2) and a given
    // text (+2, +2; (0, 0) when it is empty). Without a surface (0, 0).
    virtual CSize GetCellExtent(int row, int column, CDC* dc = nullptr);
    virtual CSize GetCharExtent(int row, int column, CDC* dc, int count);
    virtual CSize GetTextExtent(int row, int column, const CString& text, CDC* dc = nullptr);
    // A text on the drawing surface in its current font, or bold in the
    // system message font, plus 2 margins each way; (0, 0) without a surface.
    CSize GetTextSize(const CString& text, BOOL bold);
    // The column's width (the row's height) becomes its widest (tallest)
    // cell extent; FALSE for a bad index or without a surface.
    BOOL AutoSizeColumn(int column, BOOL resetScrollBars = TRUE);
    BOOL AutoSizeRow(int row, BOOL resetScrollBars = TRUE);
    // The widest text of the column over rows first to end (exclusive; -1:
    // the row count) on the DC, plus 4 margins; 0 without a DC or for a bad range.
    int GetMaxTextWidth(int column, int firstRow, int endRow, CDC* dc, BOOL resetScrollBars = FALSE);
    // The first scrollable row whose cell in the column (0 past the last
    // column) is this object; -1 when none.
    int FindRowOfCell(const CGridCell* cell, int column) const;
    // A picture of the focus cell for a drag, owned by the caller; null
    // without a surface or when the focus cell is not on screen.
    virtual CImageList* CreateDragImage(CSize* size);
    // Switches the big font and sizes rows and columns for it.
    LRESULT ToggleBigFont();
    // A value text in its column's colour rules, sign dropped; the right
    // edge, or 0 for an id that names no column.
    static int DrawColumnValueText(CDC* dc, CString text, int columnId, const CRect& rect, UINT format);
    void AddStyleBits(DWORD bits, BOOL redraw);

    // ---- selection and the clipboard ---------------------------------------
    // Returns the previous focus cell.
    CellId SetFocusCell(int row, int column);
    CellId GetFocusCell() const { return m_focusCell; }
    BOOL IsCellEditable(int row, int column) const;
    // Selects the cells of a valid range (state 0x2) after unselecting the
    // selected-cell map's cells and reselecting the previous selection; the
    // maps themselves stay. Only with the selectable style bit.
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, BOOL redraw = TRUE);
    void SelectAllCells();
    // From the selection anchor to the cell: whole columns, whole rows, a block.
    void SelectColumns(const CellId& cell);
    void SelectRows(const CellId& cell);
    void SelectCells(const CellId& cell);
    // The selection of the mouse mode (1 all, 2 columns, 3 rows, 4 cells).
    void OnSelecting(const CellId& cell);
    void ResetSelectedRange();
    // The smallest range over the selected-cell map; (row count, column
    // count, -1, -1) when it is empty.
    CellRange GetSelectedCellRange() const;
    virtual void ClearSelectedCells();
    // The current stock's 8-byte code for the clipboard; FALSE without one.
    virtual BOOL CreateStockClipboardData(std::string& bytes);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    BOOL IsEditCommandEnabled(UINT id);
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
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
    // focus follows its cell object, except in a paged grid, whose focus and
    // selection marks keep their row indexes. FALSE when refused or nothing
    // moved.
    BOOL SortColumn(int column, BOOL ascending, BOOL keepFocus);
    // The selection marks of the scrollable rows' cells, row by row, and
    // the same put back by index.
    std::vector<std::vector<UINT>> SelectionMarks();
    void PutSelectionMarks(const std::vector<std::vector<UINT>>& marks);
    BOOL SortByColumnId(int columnId, BOOL ascending);
    // The column object of a column index; none here.
    virtual CGridColumn* GetColumn(int index);
    // Whether the sorted column now holds another column id than the one the
    // sort snapshot was taken for.
    virtual BOOL IsSortColumnMoved();
    // The snapshot report grids sort their stock records with.
    GridSortState m_sortState;

    // ---- paging -------------------------------------------------------------
    BOOL BuildPageTable(int total, int absoluteFocusRow, DWORD flags);
    void SetCurrentPage(int absoluteRow, BOOL find);
    int GetAbsoluteFocusRow() const;
    // The page area follows the working area below the fixed rows; TRUE when
    // its height changed. A grid with no window anywhere keeps its area.
    virtual BOOL UpdatePageArea();
    // The end of a vertical scroll in paged mode: back on page 0 (flag 0)
    // the table is built afresh; the current page is shown.
    void EndPageScroll(int flag);

    // ---- mouse --------------------------------------------------------------
    // Modes of m_mouseMode: 0 nothing, 1-4 selecting (all, columns, rows,
    // cells), 6 on a row divider, 7 sizing a row, 8 on a column divider, 9
    // sizing a column, 10 edit pending, 13 dragging a row, 14 a column.
    virtual void OnFixedColumnClick(const CellId& cell);
    // Runs a column (mode 14) or row (mode 13) drag from the press point to
    // its end on a capture loop; TRUE when something was dropped.
    virtual BOOL TrackCellDrag(UINT flags, int x, int y);
    // Moves a scrollable column in front of another; the sort column follows.
    BOOL MoveColumn(int from, int to, int flag);
    // Makes the window its child frame's selected pane; FALSE without a frame.
    BOOL NotifyOwnerFrame(CWnd* window);
    virtual BOOL CanResizeColumn(int row, int column) { return TRUE; }
    virtual int MoveRow(int source, int target, void* data) { return 0; }
    // After MoveColumn moved the cells: the column objects follow.
    virtual void OnColumnMoved(int from, int to) {}
    // The view a dragged stock is dropped on (message 0x465); none here.
    virtual CWnd* FindDropReceiverView() { return nullptr; }
    virtual void OnInfoMineCellClick(UINT flags, int x, int y) {}
    // The target column of a column drag (-1 none) and the drop marker.
    int DragTargetColumn(const CRect& dragRect);
    CPoint m_buttonDownPoint{0, 0};
    CPoint m_lastMousePoint{0, 0};
    int m_dividerMargin = 3;
    int m_wheelLines = 1;
    CRect m_dropMarker{0, 0, 0, 0};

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
    BYTE m_sortAscending = 0;
    int16_t m_sortColumn = -1;
    uint32_t m_sortColumnMask = 0;
    BOOL m_virtualRows = FALSE;
    BOOL m_pagedRows = FALSE;
    CGridPageTable m_pages;
    int m_savedRow = -1;
    int m_pageAreaHeight = 0;
    BYTE m_autoDelete = 1;
    // Embedded in a page view: the grid works in the view's content area and
    // paints and invalidates through the view.
    BYTE m_embedded = 0;
    std::map<uint16_t, CString> m_captionOverrides;
    // Set while OnDraw paints for a printer: print colours, no fills.
    BOOL m_printing = FALSE;
    // The DC OnDraw paints for, while it does: cells outside its region
    // keep the pixels they have, so a paint after a few changed cells draws
    // those cells and not the whole board. Null: every cell is drawn.
    const CDC* m_paintRegion = nullptr;
    bool NeedsPainting(const CRect& rect) const;
    // The painted form of the grid's own window bars.
    std::unique_ptr<CGridOwnScrollBars> m_ownBars;
    bool m_syncingOwnBars = false;

protected:
    // The sort order a header click asks for: direction -1 turns the order
    // of the sort column round, or sorts another column ascending; 0 or 1
    // is the order itself.
    void TakeHeaderSortOrder(int column, int direction);
    // The tab-separated text of SaveToTextFile (TRUE written; FALSE after
    // the failure message), with a leading 序 field when numberRows.
    int WriteTextExport(const char* file, bool numberRows);
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnChar(UINT key, UINT repeat, UINT flags) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void PostNcDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    // Digit widths of the fixed-column and scrollable-cell fonts; false
    // without a window.
    bool ReadDigitWidths(int& fixed, int& scrollable);

private:
    // Shows the own window bars' state on their painted controls; when a
    // bar came or went, the ranges are reckoned again for the new cell area.
    void SyncOwnScrollBars();
    // Pages of the data rows over the row area; the first row of each page.
    int CountPrintPages(int rowArea, std::vector<int>* firstRows);
    void PrintRowCells(CDC* dc, int row, const CRect& band, const CellRange& range, const CRect& visible, int margin,
                       bool firstRowOfPage);
    // The texts of all rows, fields separated; closeEveryField puts the
    // separator after the last field too; numberRows puts a 序 field first
    // (the data rows counted from 1).
    std::string BuildExportText(char separator, bool closeEveryField, bool numberRows = false);
    // A cell's text as the export writes it: what the trader reads.
    CString GetExportText(int row, int column);
    void DrawFixedCellLines(CDC* dc, CRect& rect, UINT position, CGridColumn* columnObject);
    // The direction triangle at the right of the sorted column's header.
    void DrawSortMark(CDC* dc, const CRect& rect, COLORREF colour);
    // The display record of a cell to paint (the column object taken from
    // the header when none is given); false when the cell is refused.
    bool FillPaintItem(GridItem& item, UINT& mask, int row, int column, CGridColumn*& columnObject,
                       int32_t* cellFormat);
    static void DrawCellFrame(CDC* dc, const CRect& rect);
    bool KeepsCells() const { return !m_virtualRows; }
    // The common steps of inserting a column: its place, its width and a
    // cell in every row; the column's index, or -1.
    int InsertColumnSlot(int index, UINT width, const std::function<CGridCell*(int row, int column)>& cellAt);
    bool CanRedraw() const { return GetSafeHwnd() && (m_style & GVS_REDRAW); }
    CGridRow* MakeRow(int row);
    void ReadProfileDefaults();
    // Key handlers; each returns true when the key is done with.
    bool OnEscapeKey();
    void OnDeleteKey();
    void OnTabKey();
    void MoveFocusRow(int row);
    void MarkCellSelected(int row, int column, bool selected, CDC* dc);
    // The working area less the fixed rows and columns.
    CRect GetScrollableArea();
    // Moves the vertical position by a scroll code; the rows the view moved.
    int ScrollVertically(UINT code);
    void OnPagedVScroll(UINT code);
    void OnAutoScrollTimer();
    void OnEndInPlaceEdit(const GridItem& item);
    // F1, F2, F10 for the current stock; false without one.
    bool OnFunctionKey(UINT key);
    // Mouse helpers.
    void InvertTrackingBand(int position, bool vertical);
    void SetModeCursor(int mode);
    void ClearSelectedState();
    bool HandleHeaderRelease(UINT flags);

    int m_rowCount = 0;
    int m_fixedRows = 0;
    int m_columnCount = 0;
    int m_fixedColumns = 0;
};
