// CVqGraphicFinanceFigure: one finance field of one stock as a row of
// three-dimensional bars, one per report date, with the date under each bar,
// the value above it and a title band naming the field and the display unit.
// The finance page lays several of these out, hands each the same records
// and tells it which field it shows and in which base unit that field is held;
// the unit picks a readable display unit ("亿元", "百万元", "亿股", "百万股")
// from the size of the values and scales its labels to it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chart/framework/VqDrawObj.h"
#include "platform/GdiObjects.h"

class CWnd;

// The base unit of a field, as the page's table holds it: 1000 for thousands
// of yuan, 10000 for ten-thousands of shares, 1 for per-share values and
// percentages. The unit text is GBK, zero-terminated.
struct FinanceUnitDescriptor {
    int32_t scale = 1;
    char unit[32] = {};
};
static_assert(sizeof(FinanceUnitDescriptor) == 36);

// One report of the finance page: the date, then the fields in the page's
// order.
struct FinanceFigureRecord {
    int32_t date = 0;
    float values[39] = {};
};
static_assert(sizeof(FinanceFigureRecord) == 160);

struct FinanceBarItem {
    double value = 0;
    int32_t date = 0;
    int16_t depthY = 0;  // 0 or less: the horizontal depth
    int16_t depthX = 0;  // 0 or less: an eighth of the cell width
    COLORREF face = RGB(0, 192, 0);
    COLORREF second = RGB(0, 255, 0);
    COLORREF third = RGB(0, 255, 0);
    COLORREF valueColour = RGB(0, 212, 0);
    CFont* valueFont = nullptr;  // null: the figure's font
    COLORREF dateColour = RGB(0, 128, 128);
    CFont* dateFont = nullptr;
    COLORREF textBack = 0xFF000000;
};

class CVqGraphicFinanceFigure : public CVqDrawObj {
    DECLARE_SERIAL(CVqGraphicFinanceFigure)
public:
    static constexpr int kFieldCount = 39;

    CVqGraphicFinanceFigure();
    explicit CVqGraphicFinanceFigure(CWnd* hostWindow);
    ~CVqGraphicFinanceFigure() override;

    BOOL IsKindOfOwnClass() const override;
    // The drawing object's part, then the item count and one empty word per
    // item: the items mean nothing after a reload, the page fills them again.
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    void DrawContent(CDC* dc, int clip) override;
    int GetCursorDataText(CursorDataRecord*, int, POINT) override { return 1; }

    void SetHostWindow(CWnd* window) { m_pHostWindow = window; }
    void SetHostView(CVqView* host);
    void SetPageStock(StockInfo* stock);
    void SetMode(int mode, BOOL redraw);
    int GetMode() const { return m_nMode; }
    void SetFieldIndex(int index) { m_nFieldIndex = index; }
    // Null does nothing; else the display unit becomes the descriptor's. 0.
    int SetUnitDescriptor(const FinanceUnitDescriptor* descriptor);
    // One item per record up to the first null; a field index outside the
    // record gives every item the value 0.
    void SetFinanceData(const std::vector<const FinanceFigureRecord*>& records);
    // The title, with "(display unit)" appended when there is one.
    void SetTitleText(const char* text);
    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetDisplayUnit() const { return m_strDisplayUnit; }
    // Index -1 colours every item; second and third of -1 take the face
    // colour. 0 for a missing item.
    int SetBarColors(int index, COLORREF face, COLORREF second, COLORREF third, BOOL redraw);
    void InvalidateFigure(CWnd* window);

    // -2 outside the unit, -1 inside but in no cell, else the cell's index.
    int HitTestCell(CPoint point) const;
    int GetTipText(CString& text, CPoint point) const;
    CRect GetItemRect(int index) const;
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    const FinanceBarItem* GetItem(int index) const;
    // Picks the display unit from the smallest non-zero magnitude; divisor
    // is what the labels are divided by. 0 without items.
    int ChooseDisplayUnit(double& divisor);
    static CString FormatScaledValue(double value, double divisor);
    // The date label (the year alone for a date past June) and the value
    // label; false for a missing item.
    bool FormatItemTexts(int index, CString& date, CString& value);

private:
    struct ItemLayout {
        CRect bar, date, value;
    };
    static CSize MeasureText(CDC* dc, const CString& text, CFont* font);
    CSize ItemDepth(int index) const;
    ItemLayout LayoutItem(CDC* dc, int index) const;
    bool DrawBar(CDC* dc, int index, CRect& bar) const;
    void DrawItem(CDC* dc, int index);
    void DrawTitle(CDC* dc, CRect& rect);
    CFont* TextFont(CDC* dc, CFont* own);
    void InvalidateDrawing(BOOL erase);

    FinanceUnitDescriptor m_unit;
    int m_nMode = 1;
    CFont m_font;
    CRect m_rcDraw;
    COLORREF m_crBackground = 0xFF000000;
    COLORREF m_crBorder = RGB(128, 0, 0);
    CString m_strTitle;
    CFont m_titleFont;
    COLORREF m_crTitleText = RGB(129, 192, 0);
    COLORREF m_crTitleBack = RGB(128, 0, 0);
    int m_nTitleHeight = 0;
    CWnd* m_pHostWindow = nullptr;
    std::vector<std::unique_ptr<FinanceBarItem>> m_items;
    int m_nFieldIndex = -1;
    StockInfo* m_pPageStock = nullptr;
    CVqView* m_pChartHost = nullptr;
    CString m_strDisplayUnit = "万";
};
