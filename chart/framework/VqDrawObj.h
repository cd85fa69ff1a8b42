// CVqDrawObj: the base of every chart object that is drawn and hit-tested
// on a page (cut regions, figures, tables, title bars, drawing tools). Over
// CVqBase it adds the eight resize handles with their cursors and hit
// rectangles, the inverting handle tracker, rectangle intersection,
// handle-driven resizing, a move that redraws the old and the new place,
// its own copy of a stock record, number formatting, and the operations
// through which the page views route mouse, keys, answers and drawing.
//
// Handles are numbered 1 to 8 clockwise from the left-top corner; a
// handle's hit rectangle is 6 x 6 device pixels around its point (right and
// bottom edges outside). State bits: 4 tracker shown, 8 excluded from
// rectangle hit tests.
#pragma once

#include <memory>

#include "chart/framework/SteppingTarget.h"
#include "chart/framework/VqBase.h"
#include "data/StockInfo.h"
#include "platform/ui/Messages.h"

class CDocument;

constexpr DWORD kDrawStateTracker = 0x4;
constexpr DWORD kDrawStateNoHitTest = 0x8;

// State bits of the page views' mouse handling.
constexpr DWORD kObjTrackable = 0x1;  // gets track calls while a hit code is set
constexpr DWORD kObjMovable = 0x2;    // moves with the mouse while pressed
constexpr DWORD kObjPanState = 0x8000;
constexpr DWORD kObjDragPan = 0x20000;
// The same bit marks a figure: the object that takes the drawing commands.
constexpr DWORD kObjFigure = 0x20000;
// The hit code with which a pressed object asks to be dragged.
constexpr int kDragHitCode = -32000;

class CVqDrawObj : public CVqBase, public CSteppingTarget {
    DECLARE_SERIAL(CVqDrawObj)
public:
    CVqDrawObj();
    explicit CVqDrawObj(const CRect& rect);
    ~CVqDrawObj() override;

    // ---- overrides ----
    void Serialize(CArchive& ar) override;
    BOOL IsKindOfOwnClass() const override;
    void DeleteContents() override;
    // Without a host only the rectangle changes; with one the old place and
    // the new one are redrawn. 1.
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    void SetVisible(BOOL show, CVqView* host, BOOL recurse) override;
    StockInfo* GetStockRecord() const override { return m_pStock.get(); }
    // Copies record only over a record of the same stock (8-byte code).
    int UpdateStockRecord(const StockInfo* record) override;

    // ---- own virtual operations ----
    virtual int GetHandleCount() const { return 8; }
    // Whether Delete has something to take off the chart (stocks laid
    // over it, system indicators).
    virtual bool HasItemsToDelete() { return false; }
    virtual CPoint GetHandlePoint(int handle) const;
    virtual HCURSOR GetHandleCursor(int handle) const;
    virtual void DrawContent(CDC*, int) {}
    virtual void DrawUserDrawings(CDC*, int) {}
    // Inverts the handles (5 x 5 pixels each) when the tracker bit is set,
    // mode is 1 or 2 and the object meets clip; twice restores the picture.
    virtual void DrawTracker(CDC* dc, int mode, const CRect& clip);
    virtual void MoveHandle(CPoint point, CVqView* host);
    // The first handle whose hit rectangle holds (x, y), else 0.
    virtual int HitTestHandle(int x, int y, CVqView* host, int, int);
    virtual BOOL IntersectsRect(const CRect& rect) const;
    // Moves the sides the handle names to (x, y).
    virtual void TrackHandle(int handle, int x, int y, CVqView* host);
    virtual void EditProperties(int, CVqView*) {}
    virtual void DeleteObjectOf(CVqBase* object) { delete object; }
    virtual int OnKey(UINT, UINT, UINT, CVqView*) { return 0; }
    virtual void DrawObjHook(int, int) {}
    virtual void SetStockRecord(const StockInfo* record);
    virtual int ChangeStock(const StockInfo*) { return 0; }
    // The bar period a chart object shows (1-10), 0 when it shows none.
    virtual int ShownPeriod() const { return 0; }
    // The days an intraday chart shows: 1 for today alone, up to 11; 0 for
    // an object that shows no intraday days (ticks or one past day).
    virtual int ShownDays() const { return 0; }
    virtual void SetSignalDrawerHidden(int) {}

    // ---- the page views' routing ----
    // Mouse: hit test (mode 1 at a press, 0 on moves), track, double click.
    virtual int MouseHit(CPoint, CVqView*, int /*mode*/, UINT /*flags*/) { return 0; }
    virtual void TrackRect(int /*code*/, CPoint, CVqView*, UINT /*flags*/) {}
    virtual int OnDblClk(int /*code*/, CVqView*) { return 0; }
    // Page-level mouse operations of the current chart object (logical
    // points); non-zero: consumed. Presses use CVqBase::OnLButtonDown.
    virtual int OnButtonUp(UINT, CPoint) { return 0; }
    virtual int OnHover(UINT, CPoint) { return 0; }
    // A main cut's whole answer message.
    virtual int OnAnswer(WPARAM, LPARAM) { return 0; }
    // Formula and stock messages ("Compile Drag Data").
    virtual int OnMessage(WPARAM, LPARAM) { return 0; }
    // Custom objects draw everything themselves; others draw their
    // content, tracker, a second layer above all contents and a direct
    // layer on the window.
    virtual BOOL DrawsCustom() const { return FALSE; }
    virtual void DrawCustom(CDC*, CVqView*) {}
    virtual void DrawSecondLayer(CDC*, CVqView*) {}
    virtual void DrawDirect(CDC*, CVqView*) {}
    // The page's save queries (4: may be saved as it is, 5: the user agreed).
    virtual BOOL QueryHostedObject(int) { return TRUE; }

    // ---- non-virtual operations ----
    // The handle's 6 x 6 device-pixel rectangle, in logical units.
    CRect HandleRect(int handle, CVqView* host) const;
    // FormatSignedDouble of the value; FormatLong takes an unsigned value.
    static char* FormatLong(DWORD value, LONG reference, LONG unit, SHORT decimals, char* out, size_t size,
                            WORD flags);
    static char* FormatDouble(double value, LONG reference, LONG unit, SHORT decimals, char* out, size_t size,
                              WORD flags);
    // FormatSignedLong of the value.
    static char* FormatPrice(LONG value, LONG reference, LONG unit, SHORT decimals, char* out, size_t size,
                             WORD flags);

    // The 28-byte request of one type for the object's stock, keyed by the
    // object's handle; empty without a stock.
    RequestPacket MakeStockRequest(uint16_t type, int serial) const;
    // The same request for another stock (null: none).
    RequestPacket MakeStockRequestFor(uint16_t type, int serial, const StockInfo* stock) const;

    CDocument* m_pDocument = nullptr;  // the document the object was loaded from
    DWORD m_dwReserved = 0;

protected:
    std::unique_ptr<StockInfo> m_pStock;
};
