// The program's owner-drawn report list. Its columns come from a column set
// (CGfxColumnSet, column 0 a placeholder), its owner may format and edit
// cells through WM_USER+1 requests (CGfxCellInfo), it sorts by a column,
// groups rows into categories, edits cells in place, and takes its colours
// from the shared colour scheme. While it has no rows it shows its empty
// text ("请求数据中，请稍候..." at first).
//
// Columns carry their id as sub-item number; every per-column mask is
// indexed by id (0-31). Position 0 is the placeholder.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "lists/report/GfxCellInfo.h"
#include "lists/report/GfxColorScheme.h"
#include "lists/report/GfxColumnSet.h"
#include "lists/report/GfxHeaderCtrl.h"
#include "lists/report/GfxListTip.h"
#include "platform/GdiObjects.h"
#include "platform/ui/ListCtrl.h"

class CGfxCategoryManager;
class CPrintInfo;
class IRecordSource;

// Style bits of the report list.
enum GfxListStyle : DWORD {
    kGfxFullRow = 0x1,
    kGfxVertGrid = 0x2,
    kGfxHorzGrid = 0x4,
    kGfxSortable = 0x8,
    kGfxOwnerFormats = 0x10,
    kGfxImageColumns = 0x20,
    kGfxEditAllSelected = 0x40,
    kGfxOwnerRowLine = 0x80,
    kGfxCellTips = 0x100,
    kGfxKeepFirstColor = 0x200,
    kGfxEnterNotifies = 0x800,
    kGfxEnterEdits = 0x1000,
    kGfxScrollBarsAlways = 0x2000,
    kGfxCellFocus = 0x4000,
};

constexpr UINT WM_GFX_CELLREQUEST = WM_USER + 1;  // to the parent: lParam a CGfxCellInfo*
constexpr UINT WM_GFX_EDITNAVIGATE = WM_USER + 3; // from an editor: wParam a code, lParam int[2] (row, position)

constexpr UINT ID_GFX_COLUMN_FORMAT = 32801;
constexpr UINT ID_GFX_SHOW_COLUMNS = 32802;
constexpr UINT ID_GFX_SORT_ASCENDING = 32803;
constexpr UINT ID_GFX_SORT_DESCENDING = 32804;

// Category classifiers of the owner (category mode).
using GfxItemClassifier = void (*)(CWnd* userData, CGfxCategoryManager* manager, LPARAM& itemData);
using GfxBulkClassifier = void (*)(CWnd* userData, CGfxCategoryManager* manager);

class CGfxListCtrl : public CListCtrl, public CGfxColorSchemeClient {
public:
    CGfxListCtrl();
    ~CGfxListCtrl() override;

    // Set-up.
    void SetupColumns(GfxColumnSpecs& specs, const char* setName, bool adjustStyle, int rowHeight, bool wideFirstColumn);
    CGfxColumnSet* CreateColumnSet();
    void ApplyColumnSet();
    void ReadBackColumnSet();
    CGfxColumnSet* GetColumnSet() const { return m_columnSet.get(); }
    void SubclassHeader();
    CGfxHeaderCtrl& Header() { return m_header; }
    CGfxListTip& Tip() { return m_tip; }

    // Cells and items.
    int AddItem(int position, LPARAM itemData);
    void SetCellText(int item, int columnId, const char* text);
    void SetCellInt(int item, int columnId, int value);
    void SetCellDouble(int item, int columnId, float value, int decimals);
    CString GetCellTextById(int item, int columnId) const;
    CString GetCellText(int item, int position) const;
    int GetColumnId(int position) const;
    int GetColumnCount() const;
    void SetItemImage(int item, int position, int image);
    void ClearItems();
    void DeleteAllColumns();
    void DeleteItemByData(int item, LPARAM itemData);
    void SelectFirst();
    void SelectLast();
    void SelectNext();
    void SelectPrevious();
    bool CanSelectNext() const;
    bool CanSelectPrevious() const;

    // Appearance.
    void SetRowHeight(int height, bool categoryRows);
    int GetRowHeight() const { return m_rowHeight; }
    int GetCategoryRowHeight() const { return m_categoryRowHeight; }
    void SetListFont(const LOGFONT& font, bool recalculate);
    bool GetListFont(LOGFONT* font) const;
    void SetUseSchemeColors(bool use);
    void ModifyGfxStyle(DWORD remove, DWORD add, UINT frameFlags = 0);
    DWORD GetGfxStyle() const { return m_style; }
    void SetEmptyText(const char* text);
    const CString& GetEmptyText() const { return m_emptyText; }
    void SetHeaderImage(int position, int image);
    void SetHeaderImageList(CImageList* images);
    void EnableColumnDrag(bool enable);

    // Owner protocol.
    LRESULT QueryOwner(CGfxCellInfo* info);
    bool ApplyCellFormat(CGfxCellInfo* info, CDC* dc);
    CFont* FontForReply(DWORD flags, CFont* ownFont);

    // Drawing.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    virtual void DrawCategoryItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // The text shortened with "..." to fit width - offset, never splitting a
    // double-byte character; the text itself when it fits.
    static CString MakeShortString(CDC* dc, const CString& text, int width, int offset);

    // Sorting and categories.
    void OnColumnClick(int position);
    void OnSortAscending();
    void OnSortDescending();
    // Sorts by the column at a position in the given direction (only columns
    // marked ascending-first sort when the list has a column set).
    void SortBy(int position, bool ascending);
    void EnableCategories(bool on);
    CGfxCategoryManager* GetCategoryManager() const { return m_categories.get(); }
    void SetCategoryClassifiers(GfxItemClassifier item, GfxBulkClassifier bulk);
    bool IsCategoryRow(int row) const;
    void ToggleCategory(int row);

    // Input and editing.
    int HitTestCell(CPoint point, int* position) const;
    int CellRectFromPoint(CPoint point, CRect* rect, int* position) const;
    bool GetCellRect(int row, int position, CRect* rect) const;
    bool EnsureColumnVisible(int position);
    CWnd* EditCell(int row, int position, bool byMouse);
    CWnd* ShowCellList(int row, int position, bool dropDown, bool byMouse);
    void ClearSelection();
    void UpdateScrollBars();
    int GetFocusColumn() const { return m_focusColumn; }
    void SetFocusColumn(int position);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Stores an ended edit's text (row, position) after asking the owner.
    void OnEndEdit(int row, int position, const char* text);
    void OnEditNavigate(int code, int row, int position);

    // Header, column menu and moves.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void ShowColumnMenu(CPoint screen);
    void OnShowColumns();
    void OnColumnFormat();
    static bool MoveColumn(CGfxListCtrl* list, int& source, int& target);
    int GetMenuColumn() const { return m_menuColumn; }
    // The column the sort commands act on (the right-clicked heading).
    void SetMenuColumn(int position) { m_menuColumn = position; }

    // Record binding: one column per field (position p shows field p - 1),
    // one row per record (item data the record number), texts on demand.
    bool SetRecordSource(IRecordSource* source);
    bool IsRecordBound() const { return m_recordBound; }
    IRecordSource* GetRecordSource() const { return m_records; }
    bool BuildRecordColumns();
    bool FillFromRecordSource();
    void OnGetRecordText(NMLVDISPINFO* info);
    CString FormatRecordField(int row, int position, long record);
    LRESULT HandleRecordRequest(CGfxCellInfo* info);
    bool SetColumnLookup(int field, IRecordSource* lookup, int keyField, int displayField);
    bool SetColumnLookup(const char* field, IRecordSource* lookup, const char* keyField, const char* displayField);

    // Clipboard and printing.
    bool CopyToClipboard(bool selectedOnly);
    // A bitmap resource tiled under the rows (it scrolls with them); -1
    // removes it. False, and no image, for a bitmap that cannot be loaded.
    bool SetBkImage(int bitmapId);
    bool HasBkImage() const { return m_bkImages != nullptr; }
    void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    void OnPrint(CDC* dc, CPrintInfo* info);
    void OnEndPrinting();
    int GetRowsPerPage() const { return m_rowsPerPage; }

    // The colour scheme told of a change.
    void OnSchemeChanged() override;

    // Column masks, bit n for column id n.
    enum Mask { kMaskDropList, kMaskDropDown, kMaskEdit, kMaskNumeric, kMaskCurrency, kMaskImage, kMaskCount };
    DWORD ColumnMask(Mask m) const { return m_masks[m]; }
    void ClearColumnMasks() { m_masks.fill(0); }
    // Sets the mask bits (list and header) of a column's kind flags.
    void AddColumnKind(int id, DWORD kind);
    static bool HasBit(DWORD mask, int id) { return id >= 0 && id < 32 && (mask & (1u << id)) != 0; }

    COLORREF m_textColor = 0;
    COLORREF m_selectionColor = 0;
    COLORREF m_rowBackColor = 0;
    COLORREF m_listBackColor = 0;
    COLORREF m_categoryBackColor = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    friend class CGfxCategoryManager;
    void LoadColors();
    void PaintEmptyText();
    void PaintFullWidthRows();
    bool OnClick();
    void OnSize();
    void OnMouseMoveTip(UINT flags, CPoint point);
    bool OnKeyArrow(UINT key);
    void OpenEditorByMask(int row, int position, bool byMouse);
    void RepaintCell(int row, int position, bool erase = false);
    void SortRecords(int position, bool ascending);
    bool FindEditable(int row, int position, bool forward, int* outRow, int* outPosition) const;
    void SetCellTextEverywhere(int row, int position, const char* text);
    void DrawRowCells(CDC& dc, const DRAWITEMSTRUCT& dis, bool categoryMode, const CRect& rowRect, COLORREF rowText,
                      bool focused);
    // The background image's tiles over a row (blended with the highlight
    // when the row is highlighted); the last row's reach the client bottom.
    void TileBkImage(CDC& dc, int item, const CRect& row, bool highlighted);

    CGfxHeaderCtrl m_header;
    std::unique_ptr<CImageList> m_bkImages;  // the background bitmap as image 0
    int m_bkWidth = 0;
    int m_bkHeight = 0;
    std::unique_ptr<CGfxColumnSet> m_columnSet;
    std::unique_ptr<CGfxCategoryManager> m_categories;
    int m_focusColumn = -1;
    int m_clientWidth = 0;
    int m_stateImageWidth = 0;
    int m_rowHeight = 17;
    int m_categoryRowHeight = 16;
    int m_menuColumn = -1;
    CPen m_gridPen;
    CPen m_categoryPen;
    CFont m_fontNormal, m_fontUnderline, m_fontBold, m_fontItalic;
    std::array<std::unique_ptr<CFont>, 4> m_printFonts;  // normal, bold, italic, underline
    int m_rowsPerPage = 0;
    bool m_useScheme = true;
    CString m_emptyText;
    GfxItemClassifier m_itemClassifier = nullptr;
    GfxBulkClassifier m_bulkClassifier = nullptr;
    DWORD m_style = 0x793F;
    std::array<DWORD, kMaskCount> m_masks{};
    bool m_headerAttached = false;
    CGfxListTip m_tip;
    bool m_recordBound = false;
    IRecordSource* m_records = nullptr;
    int m_focusBeforePress = -1;  // the focused row before the press that clicks
};
