// CDrawRTable: the text-cell grid from which the quote panels beside a chart
// are built. It lays out rows and columns, optionally repeated side by side
// in equal-width column groups, with an optional caption row on top and an
// optional row-caption column on the left; it holds one text per cell and
// draws frame, captions and values in the environment's fonts and colours.
//
// Rules the table keeps:
// - Cell index i is column i mod m_nCols, row i / m_nCols; rows are counted
//   over all groups, a row r (less the scroll row) lies in group r / m_nRows.
// - Style bits are the low 16 bits of the object's state word (see the
//   kTable* constants).
// - Every value text starts with a one-character colour code ('+' up, '-'
//   down, '~', '`', '^' the three broker colours, anything else flat) that
//   is not shown, except in a signed cell (kind 0x8000) where only a '+' is
//   dropped. An empty cell shows, and from then on holds, the empty value.
// - Colours are pointers into the environment's colour items, so a new
//   colour scheme shows at the next paint.
// - Only cells whose layout has kind 0x0200 are drawn and hit.
// - Without a host to measure, a row is 20 pixels high.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "app/PriceClickRecord.h"
#include "app/StockCode.h"
#include "chart/framework/VqDrawObj.h"
#include "platform/CString.h"
#include "platform/GdiObjects.h"

class CEnvValueItem;
class CFont;

// Style bits of the table (low word of the state).
constexpr WORD kTableSeparators = 0x0010;
constexpr WORD kTableGroupBars = 0x0020;
constexpr WORD kTableFillBackground = 0x0040;
constexpr WORD kTableFrameLeft = 0x0100;
constexpr WORD kTableFrameRight = 0x0200;
constexpr WORD kTableFrameTop = 0x0400;
constexpr WORD kTableFrameBottom = 0x0800;
constexpr WORD kTableRowsEach = 0x1000;
constexpr WORD kTableSelection = 0x2000;
constexpr WORD kTableCaptionRow = 0x4000;
constexpr WORD kTableRowCaptions = 0x8000;
// State bits read by the table.
constexpr DWORD kTableStateNoMouse = 0x800000;
constexpr DWORD kTableStateArrows = 0x20000000;

// Kind bits of a cell layout.
constexpr WORD kCellPercentMask = 0x00FF;
constexpr WORD kCellFlexible = 0x0100;
constexpr WORD kCellValue = 0x0200;
constexpr WORD kCellPercent = 0x0400;
constexpr WORD kCellEqualShare = 0x0800;
constexpr WORD kCellArrow = 0x1000;
constexpr WORD kCellChangeMark = 0x2000;
constexpr WORD kCellSigned = 0x8000;


// The row height of a table without a host to measure with.
constexpr int kTableRowHeightWithoutHost = 20;

// A static black that colour pointers default to.
const COLORREF* BlackColour();
// The colour of the environment's colour item id (black when missing).
const COLORREF* EnvColour(SHORT id);

// A pen by reference to colours: colourA colours horizontal lines, colourB
// vertical ones; in a frame pen the widths are also the content margins.
struct PenSpec {
    DWORD style = 0;
    int widthX = 0;
    int widthY = 0;
    const COLORREF* colourA = BlackColour();
    const COLORREF* colourB = BlackColour();

    PenSpec() = default;
    PenSpec(DWORD style, int widthX, int widthY, const COLORREF* a = BlackColour(), const COLORREF* b = BlackColour())
        : style(style), widthX(widthX), widthY(widthY), colourA(a), colourB(b) {}
    LOGPEN ToLogPen(bool useB) const;
};

// One column or row of the table.
struct CellLayout {
    WORD kind = kCellPercent;
    BYTE id = 0;
    int size = 0;
    int minSize = 0;
    char caption[64]{};
    PenSpec pen{5, 1, 1};
    const COLORREF* captionColour = BlackColour();
    const COLORREF* textColour;  // null: the colour of the value's code
    SHORT format = 0;            // 0 left, 1 centre, 2 right

    CellLayout();
    CellLayout(int size, const char* caption, WORD kind, SHORT format, const COLORREF* captionColour,
               const COLORREF* textColour, BYTE id = 0);
    void SetCaption(const char* text);
};

// Owns its layouts; an index outside the array reads element 0.
class CellLayoutArray {
public:
    CellLayout* Add(const CellLayout& layout);
    CellLayout* GetAt(int index) const;
    int GetSize() const { return static_cast<int>(m_items.size()); }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<CellLayout>> m_items;
};

class CDrawRTable : public CVqDrawObj {
    DECLARE_SERIAL(CDrawRTable)
public:
    CDrawRTable();
    explicit CDrawRTable(CVqView* host);
    ~CDrawRTable() override;

    // ---- own virtual operations ----
    // Sets style, counts, font, frame and copies of the layouts; 1. Needs a
    // column and a row layout; groups below 1 count as 1.
    virtual int InitTable(WORD style, int columns, int rows, int groups, CEnvValueItem* font, PenSpec framePen,
                          const CellLayoutArray* columnLayouts, const CellLayoutArray* rowLayouts, CVqView* host);
    // Replaces the held records (null: nothing) and clears the texts.
    virtual void SetStock(const StockInfo* records, int count, CVqView* host);
    virtual void DrawCellText(CDC* dc, const CString& text, CRect& rect, UINT format);
    // No cell of the base is clickable: -1.
    virtual int HitTestCell(int x, int y, CVqView* host, SHORT* id, CString* text);
    virtual int IsSameStockAsExt(const StockCode* code) const;
    // Whether the cell shows a price a trader can click to trade at; none
    // in the base.
    virtual BOOL IsPriceCell(int /*index*/) const { return FALSE; }

    // ---- overrides ----
    void Serialize(CArchive& ar) override;
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    CRect GetClientRect() const override;
    // A press on a price cell showing a price hands the host a
    // PriceClickRecord (kPriceClickCommand); the press itself is not taken.
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    int OnLButtonDblClk(UINT, int, int, int) override { return 0; }
    int OnContextMenu(UINT, int, int, int, int) override { return 0; }
    int OnMouseMoveElsewhere(UINT, int, int, int) override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    HCURSOR GetHandleCursor(int handle) const override;
    void DrawContent(CDC* dc, int mode) override;
    int MouseHit(CPoint point, CVqView* host, int mode, UINT flags) override;
    int OnDblClk(int code, CVqView* host) override;
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;

    // ---- cells ----
    // Stores the text and repaints the cell; the GetCellRect result, or -1
    // for a cell that does not exist.
    int SetCellText(int column, int row, const char* text, CDC* dc = nullptr);
    void GetCellText(int index, CString& out) const;
    void GetCellTextAt(int column, int row, CString& out) const;
    void AddRows(int n);
    // Empties the cell texts (no cells until rows are added again).
    void ClearCellTexts() { m_arrCellTexts.clear(); }
    int CellToIndex(int column, int row) const;
    CPoint IndexToCell(int index) const;
    int GetCellRect(int column, int row, CRect& out) const;
    int GetCellRectByIndex(int index, CRect& out) const;
    // Shrinks a cell rectangle to its shown text (fills an empty cell with
    // the empty value first).
    void GetCellTextRect(CRect& rect, int index, CDC* dc);
    void GetContentRect(CRect& rect) const;
    void GetOuterRect(CRect& rect) const;
    CSize MeasureLayout(CSize size);
    void DrawFrame(CDC* dc, const CRect& clip);
    int SetCurrentCell(int index, CVqView* host);
    void SetScrollPos(CVqView* host, int column, int row);
    // The row an arrow key moves to from row, keeping to the data rows: Left
    // and Right turn a group (Right wraps to the first group), Up and Down a
    // row (Down only while the row after the data is out of view); -1 when
    // the key does not move.
    int ArrowKeyRow(UINT key, int row) const;
    int GetCellCount() const { return static_cast<int>(m_arrCellTexts.size()); }
    // The value cell under a point, or -1.
    int ValueCellAt(CPoint point) const;
    // The record of a click on the cell: false when the table has no stock
    // or the cell shows no price.
    bool MakePriceClick(int index, PriceClickRecord& out) const;
    // The layout that styles a value cell (row layout with row captions).
    const CellLayout* ValueLayoutOf(int index) const;
    // The text as drawn (code removed) and the colour it is drawn in.
    static CString ShownText(const CString& text, WORD kind);
    static COLORREF CodeColour(char code);

    std::vector<CString> m_arrCellTexts;
    int m_nCols = 0;
    int m_nRows = 0;
    int m_nDataRows = 0;
    int m_nGroups = 1;
    int m_nCaptionHeight = 0;
    int m_nRowCaptionWidth = 0;
    CPoint m_ptCurrent{0, 0};
    CPoint m_ptScroll{0, 0};
    CellLayoutArray m_arrColumnLayouts;
    CellLayoutArray m_arrRowLayouts;
    CEnvValueItem* m_pFontItem = nullptr;
    PenSpec m_framePen;
    int m_nStockCount = 0;
    int m_nMarkedCell = -1;

protected:
    // Copies the stock records (the first one becomes the table's stock).
    void KeepStockRecords(const StockInfo* records, int count);
    WORD Style() const { return static_cast<WORD>(m_dwState & 0xFFFF); }
    CVqView* HostOr(CVqView* host) const { return host ? host : m_pHost; }
    // The caption font's text height on the host, 20 without a host.
    int RowTextHeight(CVqView* host) const;
    void RepaintRect(const CRect& rect, CVqView* host);
    void RepaintCell(CPoint cell, CVqView* host);
    // The length of a finished answer for the panel's stock that holds at least
    // the 20-byte answer head and that the panel takes (PaneRequests.h); -1
    // otherwise.
    int UsableAnswerLength(const CommNotify* answer);
    // The style of the stock panels in the right-hand strip: framed at the top and
    // bottom only when environment option 1 asks for it.
    void ApplySidePanelStyle();
    std::unique_ptr<StockInfo[]> m_records;
};

// Each whole notch of a wheel turn over the object's rectangle as an Up
// (away from the user) or Down key through the object's OnKey with its host;
// 0 outside the rectangle, else 1.
int WheelAsArrowKeys(CVqDrawObj& object, short delta, int x, int y);

// A client DC of the host's window with a font selected (a memory DC
// without a host window); restores the font.
class CSelectClientDC {
public:
    CSelectClientDC(CVqView* host, CEnvValueItem* font);
    ~CSelectClientDC();
    CSelectClientDC(const CSelectClientDC&) = delete;
    CSelectClientDC& operator=(const CSelectClientDC&) = delete;
    CDC* operator->() { return m_dc.get(); }
    CDC* Get() { return m_dc.get(); }

private:
    std::unique_ptr<CDC> m_dc;
    CFont* m_pOldFont = nullptr;
};
