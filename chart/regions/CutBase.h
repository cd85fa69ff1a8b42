// CCutBase: a cut region, the rectangular part of a chart page that owns the
// figures shown in it. It registers them with the chart host, routes mouse
// events to the child under the point, keeps one child zoomed (shown alone),
// places the small quote panel that floats over the figures, carries the
// title button bar and the cursor labels, and saves itself with its stock.
//
// Ownership: the figures and auxiliary objects added here, the labels and
// the panel belong to the region; DeleteContents frees them (and whatever
// is left goes with the region). The host is not owned.
//
// The host's object lists are always filled in one order: figures, the
// region, the labels, the panel.
#pragma once

#include <memory>
#include <vector>

#include "chart/figures/ObjButtonBar.h"
#include "chart/framework/VqDrawObj.h"

class CDrawLabelBox;
class CDrawRSmallQuote;
class CVqMinuteFigure;

// Panel flags of a region.
inline constexpr DWORD kPanelFloating = 0x4;
inline constexpr DWORD kRegionCompact = 0x10000000;

// The tip a region builds for the formula under the mouse.
struct SmartTipText {
    CString caption;
    CString body;
};

class CCutBase : public CVqDrawObj {
    DECLARE_SERIAL(CCutBase)
public:
    CCutBase();
    CCutBase(const CRect& rect, int, CVqView* host, int);
    ~CCutBase() override;

    // ---- overrides ----
    // The base record, then 1 and the stock record, or 0 without one.
    void Serialize(CArchive& ar) override;
    BOOL IsKindOfOwnClass() const override;
    void DeleteContents() override;
    void AfterDrag() override;
    void OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) override;
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;
    int OnOpenAsPage(UINT flags, int x, int y, int extra) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    // The small quote panel or a title button press answers 1; a click in
    // the figure area while the cross cursor is off turns it on there (1);
    // else the first visible child that takes presses and holds the point.
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    // The mouse moved elsewhere on the page: hovers the title buttons; the
    // cursor stays while the mouse is in the figure area (0), else its
    // drawing is removed (1).
    int OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) override;
    int OnInitialUpdate(CVqView* host, int addSelf) override;
    int GetViewMode() override { return m_nViewMode; }
    void SetViewMode(int) override {}
    // Places the small quote panel.
    void Layout(int flag, const CRect& rect) override;
    void SetCursorMode(int mode) override { m_nCursorMode = mode; }
    // Answers go on to every figure; the number of figures.
    int ForwardData(int a, const CommNotify* answer, CVqView* view, int d) override;
    int ForwardDataB(int a, const CommNotify* answer, CVqView* view, int d) override;

    // ---- own virtual operations ----
    // The zoomed child takes the whole rectangle (1); the pages lay their
    // figures out here.
    virtual int Resize(const CRect& rect, CVqView* host, int mode);
    virtual BOOL IsZoomed() const { return m_pZoomedChild != nullptr; }
    // Hides every child but child (shows all for null); the child count.
    virtual int ShowOnlyChild(CVqBase* child);
    // Shows the child alone, or everything again when it is the zoomed one.
    virtual void ToggleZoom(CVqBase* child);
    virtual int AttachChild(CVqBase* child);
    virtual void DetachFigures(int skip, int alsoSelf);
    // Clears selected lines and interval selections of the figures.
    virtual int ClearFigureMarks();
    virtual int SetPainterFlags(DWORD set, DWORD clear);
    virtual int RouteToChildren(UINT flags, int x, int y, int extra);
    virtual void OnPageNotify() {}
    virtual void OnCursorBarChanged(int, int, CVqView*) {}
    virtual void ApplyPendingOverlay() {}
    virtual void OnMainStockChanging(const StockInfo*) {}
    virtual BOOL HasPendingObject() const { return m_pPending != nullptr; }
    virtual void* HasOverlays() { return nullptr; }
    bool HasItemsToDelete() override { return HasOverlays() != nullptr; }
    // Rebuilds the panel when its flags change (mode 0: only redraws it).
    virtual void UpdateQuotePanel(const void* record, int extra, DWORD flags, int mode, int extra2);
    // A page showing a history day: that day's data, starting with its i32
    // date; null for every other page.
    virtual const void* GetHistoryDayData() const { return nullptr; }
    virtual int GetCursorBar() const { return -1; }
    virtual CVqMinuteFigure* GetMainFigure() const { return nullptr; }
    virtual CVqMinuteFigure* GetBottomFigure() const { return nullptr; }
    virtual CVqMinuteFigure* GetCurrentFigure() const { return nullptr; }
    virtual int GetBarCount() const { return -1; }
    virtual int EraseCursorOverlay(int, int, int) { return 0; }
    virtual int DrawCursorOverlay(CDC*, CPoint, int) { return 0; }
    virtual void* GetSeriesPoint(int, CPoint, CVqMinuteFigure*) { return nullptr; }
    virtual int QueryPageObject(int) { return 0; }

    // ---- cross cursor (CutBaseCursor.cpp) ----
    // The lines are drawn straight onto the host's window with an XOR pen
    // and removed by copying their strips back from the host's back buffer,
    // so a cursor move never redraws the figures. The cross cursor is one
    // switch for the whole program (the environment's option bit 0x200).
    static BOOL IsCrossCursorOn();
    static void SetCrossCursorOn(BOOL on);
    // The area the cursor lives in: from the main figure's left margin to its
    // right margin, from the region's top to the bottom figure's axis. Empty
    // without both figures.
    virtual CRect GetFigureArea() const;
    // Turns the cross cursor on at a click in the figure area over a bar
    // (or past the bars: only the horizontal line then); 1 when it did.
    int PlaceCrossCursor(int x, int y);
    void EraseCrossCursor();
    // Both lines through point while the cursor mode is set and the cross
    // cursor is on; a point below the bottom figure is lifted to its bottom.
    void DrawCursorLine(CDC* dc, CPoint& point);
    // One label box: kind 1 the time on the bottom axis, 3 the value on the
    // right axis, 4 the value on the left axis (inside the figure's left
    // margin, ending one pixel before the figure), any other the value on
    // the price axis's side.
    void DrawCursorLabels(CDC* dc, CPoint point, const CString& text, int kind);
    // The box a label would take, not drawn; 0 for an empty text or without
    // both figures.
    int MeasureCursorLabel(CRect& out, CDC* dc, CPoint point, const CString& text, int kind) const;
    // Copies the rectangle (logical units) back from the host's back buffer.
    void InvalidateRegion(const CRect& rect);
    // Hides the cursor for the whole program; this when the cursor mode was
    // set (other than the held mode 2), else null.
    CVqBase* HideCursor() override;
    // Removes the drawing and the label texts; mode and switch stay. 1.
    virtual int ResetCursor();
    // ResetCursor when the mouse has left the figure area; 1 when it did.
    int ResetCursorIfOutside();

    // ---- non-virtual ----
    // The region takes the object: a figure, or an auxiliary object that is
    // no figure (splitters). Both join the child list.
    CVqDrawObj* AdoptFigure(std::unique_ptr<CVqDrawObj> figure);
    CVqDrawObj* AdoptAuxObject(std::unique_ptr<CVqDrawObj> object);
    // The first visible figure holding the point, null when none does.
    CVqDrawObj* FigureAtPoint(CPoint point) const;
    // The formula notes of the indicator under the mouse; 1 when built.
    int BuildSmartTip(SmartTipText* tip, CVqBase* other, int x, int y, UINT flags);
    // The region's button bar, then those of the visible children: a press
    // (the host is told of the button) and a hover.
    BOOL HitTestButtons(CPoint point);
    BOOL HoverButtons(CPoint point);
    // Builds (with the region's panel flags) or re-registers the panel.
    CDrawRSmallQuote* EnsureSmallQuote(CVqView* host);
    // The values of the bar or minute under the cursor (each with its colour
    // code) for the panel; new non-zero flags rebuild it first.
    void ShowSmallQuote(const std::vector<CString>& values, DWORD flags, CVqView* host);
    const std::vector<CVqDrawObj*>& GetFigures() const { return m_figures; }

    // ---- fields ----
    CDrawLabelBox* m_pTimeLabel = nullptr;
    CDrawLabelBox* m_pPriceLabel = nullptr;
    CDrawRSmallQuote* m_pQuotePanel = nullptr;
    CRect m_rcReserved;
    CObjButtonBar m_buttonBar;
    void* m_pPending = nullptr;
    CVqBase* m_pZoomedChild = nullptr;
    int m_nViewMode = -1;
    int m_nCursorMode = 0;
    BYTE m_bCreateLabels = 0;
    DWORD m_dwPanelFlags = 0;
    int m_nCursorBar = -1;
    std::vector<CVqDrawObj*> m_auxObjects;
    std::vector<CVqDrawObj*> m_figures;
    int m_nReserved = 0;
    CPoint m_ptReserved1{-1, -1};
    CPoint m_ptReserved2{-1, -1};
    CPoint m_ptCursor{-1, -1};
    CRect m_rcTimeLabel;
    CRect m_rcPriceLabel;
    // The left-axis value box (label kind 4) as last drawn.
    CRect m_rcLeftLabel;

protected:
    // The chart pages' handle cursor (resource 28550, the cross), registered
    // on first use.
    static HCURSOR PageHandleCursor();
    void EnsureLabels(CVqView* host);
    // The label objects' texts emptied and their boxes copied back.
    void ClearCursorLabels();
    // A client DC of the host's window prepared by the host; null without one.
    std::unique_ptr<CDC> OpenHostDC() const;
    // The host lays the page out again over its whole client area.
    void RelayoutOnHost(CVqView* host);
    // Chooses the panel's side (next to the price axis or at the left edge).
    void ChoosePanelSide(CVqMinuteFigure* main);

private:
    void FreeContents();
    // Drops the panel and lays the region out again with the new flags.
    void RebuildQuotePanel(DWORD flags, CVqView* host);
};
