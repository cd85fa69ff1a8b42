// The view every content view derives from: a window-based chart host that
// routes mouse, keys and server answers to its chart objects, with
// selection, rubber-band selection and dragging, and paints them
// double-buffered. One logical unit is a hundredth of an inch.
#pragma once

#include "chart/framework/VqView.h"
#include "pages/BaseViewDataOwner.h"
#include "platform/ui/DocView.h"

class CPageHostFrame;
class CVqMinuteFigure;
class CPrintInfo;
class CFrameWnd;

// Host style bits the base view uses.
constexpr DWORD kHostBottomTabTop = 0x8;     // the bottom tab sits at the top of the drawing area
constexpr DWORD kHostBottomTabShown = 0x10;  // the bottom tab is shown
constexpr DWORD kHostCaptionLine = 0x100;
constexpr DWORD kHostDragMode = 0x100000;
constexpr DWORD kHostDragging = 0x200000;
constexpr DWORD kHostSplitPage = 0x1000000;
constexpr DWORD kHostPickState = 0x10000000;

// Gesture states of the left button.
enum MouseGesture { kGestureNone = 0, kGestureRubberBand = 1, kGesturePressed = 2, kGestureTracking = 3 };

class CVqBaseView : public CView, public CVqView {
    DECLARE_DYNCREATE(CVqBaseView)
public:
    CVqBaseView();
    ~CVqBaseView() override;

    // ---- own virtual operations, in slot order ----
    virtual void DrawUnderlay(CDC*) {}
    // The host's background under everything, so that no earlier picture
    // shows where no object draws any more (a hidden panel's place).
    void DrawHostBackground(CDC* dc, const CRect& device) override { DrawBackground(dc, device); }
    virtual void DrawOverlay(CDC*, const CRect&) {}
    virtual void DrawTopOverlay(CDC*, const CRect&) {}
    virtual int DispatchKeyToObjects(UINT key, UINT repeat, UINT flags);
    virtual int SetToolCursor(UINT flags, int x, int y);
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    virtual void OnKeyHook(UINT, UINT, UINT) {}
    void OnRButtonUp(UINT flags, CPoint point) override;
    virtual LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    // "NUV PRINT ONPRINT": prints into the DC of handle wParam with the print
    // information at lParam, so a preview prints the view into its own DC.
    virtual LRESULT OnPrintMessage(WPARAM wParam, LPARAM lParam);
    void OnContextMenu(CWnd*, CPoint) override {}
    virtual int HandleKeyDown(UINT key, UINT repeat, UINT flags);
    virtual int DrawToolQuery(int) { return 0; }  // drawing tools are not built
    virtual CView* FindHostSplitView() { return nullptr; }
    virtual void OnHook3(int, int, int) {}
    virtual void ExportToFile(const char*) {}
    // Saves the page as a .bmp file; 1 on success.
    virtual int SaveAsBitmap(const char* fileName);
    // Paints the content into the bitmap (the drawing rectangle grown by 5)
    // and shows it in the window.
    virtual int RenderToBitmap(CBitmap* pBitmap);
    // 57607: the class library's print command.
    virtual void OnFilePrint();
    // 57609: the view's own preview window.
    virtual void OnFilePrintPreview();
    // The title line (print settings' header text, else the page title) and
    // the footer line (page numbers, date and time) of a printed page.
    virtual void PrintHeader(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintFooter(CDC* pDC, CPrintInfo* pInfo);
    virtual int GetPrintTopMargin();
    virtual CString GetPageTitle();
    virtual CString GetDocTitle();
    virtual void OnHook0() {}
    virtual CVqBaseView* GetTopLevelPage() { return nullptr; }
    virtual CWnd* GetTabBar() { return nullptr; }
    virtual CWnd* GetPageTabBar() { return nullptr; }
    virtual void LayoutTabBars(CRect&) {}
    virtual void PositionTabBars(int&, const CRect&) {}
    virtual CWnd* GetBottomTab() { return nullptr; }
    // Paints the view into a bitmap of the drawing rectangle's size and
    // writes it as a .bmp file; 1 on success, else 0.
    virtual int RenderToBitmapFile(const char* fileName, CWnd* pWnd);
    virtual BOOL HookTrue() { return TRUE; }
    virtual void* HookNull(void*, void*) { return nullptr; }

    // ---- host operations ----
    using CWnd::GetClientRect;
    using CWnd::GetWindow;
    void GetClientRect(CRect& out) const override { CWnd::GetClientRect(&out); }
    CDocument* GetDocument() const override { return CView::GetDocument(); }
    HWND GetWindow() const override { return GetSafeHwnd(); }
    CWnd* GetWindowObject() const override { return const_cast<CVqBaseView*>(this); }
    // Every request of a page view is a chart request.
    BOOL IsChartKind(const CStockParam&) override { return TRUE; }
    // Redraws the object's rectangle and its previous one (null: the client area).
    void RedrawObject(CVqBase* object) override;
    CPoint LogicalToDevice(CPoint logical) const override;
    CPoint DeviceToLogical(CPoint device) const override;
    CRect LogicalToDevice(const CRect& logical) const override;
    CRect DeviceToLogical(const CRect& device) const override;
    // A client DC of the view draws in the objects' logical units.
    void PrepareClientDC(CDC* dc, int) override { PrepareChartDC(dc); }
    void SelectObject(CVqDrawObj* object, BOOL add) override;
    void SelectInRect(const CRect& device, BOOL add) override;
    void DeselectObject(CVqDrawObj* object) override;
    void InvalidateObject(CVqDrawObj* object) override;
    // Drawing rectangle in logical units; content rectangle in device units.
    // Both leave out the tab bars and the shown bottom tab's row.
    CRect GetDrawRect();
    CRect GetContentRect();
    // Places the bottom tab along the drawing area's bottom (its top with
    // kHostBottomTabTop); a tab of at most one item is hidden and disabled.
    void LayoutBottomTab();
    // The topmost visible object under a logical point, or null.
    CVqDrawObj* HitTest(CPoint logical) const;
    // Takes the shown bottom tab's row from the client rectangle; without a
    // bottom tab the shown bit is cleared.
    void TakeBottomTabRow(CRect& client);

    // ---- drawing tools ----
    // The drawing-tool commands of the chart menus (30081 to 30111): a tool
    // becomes the pending tool and the tool wait runs; the others are drawing
    // commands on the active figure and saving or loading its drawings.
    void OnDrawToolCommand(UINT id);
    // The active object when it is a figure, else null.
    CVqDrawObj* GetDrawingFigure() const;
    // The figure whose drawings file the page keeps: the active figure, else
    // the current page's price figure (id 0x20000).
    CVqMinuteFigure* GetDrawingsFileFigure() const;
    // The figure's drawings file for the current stock: 1 saves, 0 loads;
    // nothing without a figure or a current stock.
    void SerializeFigureDrawings(int save);
    // The "属性" sheet with the line-style page, the ratio page (kind 4, shown
    // first) and the text page (kind 96); after OK the pen block and the
    // ratios (positive ones first, then zeros) are copied back and the
    // line object saves its defaults under the style section. Kind 80 makes
    // the drawing-order list window instead and returns it at once.
    INT_PTR ShowDrawingProperties(const DrawingPropertyRecord* records) override;

    // ---- printing ----
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // Opens (or shows again) the preview frame; 1 when it shows.
    BOOL OpenPrintPreview();
    CFrameWnd* m_pPreviewFrame = nullptr;
    int m_nCharWidth = 0, m_nCharHeight = 0;
    int m_nPageWidth = 0, m_nPageHeight = 0;
    int m_nDeviceWidth = 0, m_nDeviceHeight = 0;

    // ---- class-library operations ----
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDraw(CDC* pDC) override;
    // MM_ANISOTROPIC: a logical unit is a hundredth of an inch. The window
    // DC of a paint stays in device units; chart objects draw through this.
    void PrepareChartDC(CDC* pDC) const;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnChar(UINT key, UINT repeat, UINT flags) override;
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDestroy() override;
    // Its pop-up menus are owner-drawn in the program's look.
    int OnCreate(LPCREATESTRUCT lpcs) override;

    // The frame of the page, when it is a page frame.
    CPageHostFrame* GetPageFrame() const;

    BOOL m_bActive = FALSE;
    CString m_strPageText;
    int m_nMouseState = kGestureNone;
    int m_nHitCode = 0;
    UINT m_nPressFlags = 0;
    CPoint m_ptPress, m_ptLast, m_ptDragLogical;
    CPoint m_ptLastMove{-1, -1};
    BOOL m_bClickArmed = TRUE;

    // The back buffer is only grown, never shrunk.
    CSize BackBufferSize() const { return m_backSize; }
    // The window's area from the back buffer OnDraw painted.
    void CopyBackBuffer(const CRect& rect) override;
    CRect LastInvalidRect() const { return m_rcLastInvalid; }
    // Objects the last paint drew into the back buffer.
    int ObjectsDrawn() const { return m_nObjectsDrawn; }

protected:
    void DrawObjects(CDC* pDC, const CRect& rect, BOOL printing);
    void DrawRubberBand(const CPoint& a, const CPoint& b);
    int Dpi(int index) const;
    // The content as the window paint draws it: background, underlay,
    // objects, overlays.
    void PaintContent(CDC* pDC, const CRect& draw, const CRect& area);

private:
    // The chart host's data owner until a caller sets another.
    CBaseViewDataOwner m_ownData{*this};
    CBitmap m_backBuffer;
    CSize m_backSize{0, 0};
    // The last rectangles InvalidateObject was given and invalidated, per view.
    CRect m_rcLastBound, m_rcLastInvalid;
    int m_nObjectsDrawn = 0;
};
