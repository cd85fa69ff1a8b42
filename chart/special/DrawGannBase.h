// CDrawGannBase: what the Gann square and hexagon share. The start price
// and date, the transform factor and the price decimals they turn into
// numbers; the zoom in tenths (10, kept within 5 to 20) and the drag offset
// the trader changes; the 20-pixel title bar; the colours copied from the
// environment at construction; the label font; and the laid-out flag that
// makes a figure rebuild its geometry on the next paint with a non-empty
// rectangle.
//
// The figure fills its rectangle: the title bar is its top 20 pixels, the
// content rectangle the rest. The zoomed area is the content rectangle with
// its width and height times zoom / 10; the figures lay themselves out in
// it and draw at their laid-out places plus the drag offset.
//
// Page files keep only the chart-object part; the page sets the start price
// and decimals whenever it shows a figure. Conversions of floating values
// to integers truncate toward zero.
#pragma once

#include <memory>

#include "chart/framework/VqDrawObj.h"
#include "platform/GdiObjects.h"

class CDrawGannBase : public CVqDrawObj {
    DECLARE_SERIAL(CDrawGannBase)
public:
    static constexpr int kTitleHeight = 20;
    static constexpr int kDefaultZoom = 10;
    static constexpr int kMinZoom = 5;
    static constexpr int kMaxZoom = 20;
    static constexpr double kPi = 3.1415926535;

    CDrawGannBase();
    ~CDrawGannBase() override;

    void Serialize(CArchive& ar) override;

    void SetStartPrice(float price) { m_fStartPrice = price; }
    float GetStartPrice() const { return m_fStartPrice; }
    void SetPriceDecimals(int decimals) { m_wDecimals = static_cast<WORD>(decimals); }
    int GetPriceDecimals() const { return m_wDecimals; }
    void SetStateFlag(int laidOut) { m_nLaidOut = laidOut; }
    int IsLaidOut() const { return m_nLaidOut; }
    float GetFactor() const { return m_fFactor; }
    void SetFactor(float factor) { m_fFactor = factor; }
    void SetStartTime(int date, int time) {
        m_nStartDate = date;
        m_nStartTime = time;
    }
    int GetStartDate() const { return m_nStartDate; }

    // One zoom step in (up to 20) or out (down to 5); lays out again and
    // redraws.
    void ZoomStep(bool in);
    // Moves the drawing by delta, or puts the offset back to (0, 0); resets
    // a zoom other than 10 (laying out again). TRUE.
    BOOL Pan(CPoint delta, bool resetOffset, bool resetZoom);
    int GetZoom() const { return m_nZoom; }
    CPoint GetOffset() const { return m_ptOffset; }

    // ---- mouse, tip, menu ----
    // A press in the content rectangle, or on a hosted figure, starts a drag.
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    // In the title bar: the parameter dialog; elsewhere ActivateCellAt.
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;
    int OnButtonUp(UINT flags, CPoint point) override;
    // While dragging: the offset follows the mouse.
    int OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) override;
    // The tip at a point: title and text; 0 for none.
    virtual int GetCursorTip(CPoint point, CString& title, CString& text);
    int GetContextMenuId(UINT, int, int) override { return -1; }
    // The parameter dialog; whether anything changed.
    virtual int EditParameters() { return 0; }

    // ---- drawing ----
    void DrawContent(CDC* dc, int clip) override;
    virtual int ActivateCellAt(UINT flags, int x, int y);
    virtual CString GetTitleText() const;
    virtual CPoint GetAnchorPoint() const { return m_ptOffset; }
    // TRUE when laid out already (or the content rectangle is empty);
    // otherwise sets the flag and answers FALSE: the figure lays out then.
    virtual BOOL EnsureLayout();
    void DrawTitleBar(CDC* dc);

    CRect TitleRect() const { return m_rcTitle; }
    CRect ContentRect() const { return m_rcContent; }
    CRect ZoomedArea() const;
    // The rectangles of a figure placed at rect.
    void PlaceAt(const CRect& rect);

    COLORREF m_crText = 0;
    COLORREF m_crBackground = 0;
    COLORREF m_crLine = 0;
    COLORREF m_crCross = 0;
    COLORREF m_crDiagonal = 0;
    COLORREF m_crCentre = 0;
    COLORREF m_crSelection = RGB(200, 100, 255);

protected:
    void Redraw();
    // The environment's "横向坐标" font, narrowed to height 12 and width 4
    // when asked.
    static LOGFONT AxisFont(bool narrow);

    int m_nZoom = kDefaultZoom;
    CPoint m_ptOffset{0, 0};
    float m_fFactor = 0.1f;
    float m_fStartPrice = 0.0f;
    WORD m_wDecimals = 2;
    int m_nLaidOut = 0;
    int m_nStartDate = 0;
    int m_nStartTime = 0;
    int m_nDragging = 0;
    CPoint m_ptLast;
    CRect m_rcTitle;
    CRect m_rcContent;
    std::unique_ptr<CFont> m_pLabelFont;
};

// Both figures' context menus (26091 the square's, 26090 the hexagon's).
void RegisterGannMenus();
