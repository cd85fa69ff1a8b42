// CUserDrawing: a drawing the user places on a figure (lines, shapes, texts,
// arrows), as the figure that owns it sees it. Besides the chart-object
// operations the figure routes to it (MouseHit, TrackRect, OnKey,
// EditProperties, GetHandleCursor, DrawContent, Serialize, SetRectOnHost)
// it has a type code (the drawing command that made it, 30082-30102), a
// display name of 32 GBK bytes (NUL-padded, not always NUL-ended) and its
// owner figure.
#pragma once

#include "chart/framework/VqDrawObj.h"
#include "platform/CString.h"

class CVqMinuteFigure;

// The drawing commands that make drawings; only 30082-30101 are stored with
// their fields, the draw-line trading drawing (30102) as its code alone.
constexpr int kFirstDrawTool = 30082;
constexpr int kLastStoredDrawTool = 30101;
constexpr int kTradeDrawTool = 30102;
constexpr int kDrawingNameBytes = 32;

class CUserDrawing : public CVqDrawObj {
public:
    CUserDrawing() = default;
    explicit CUserDrawing(const CRect& rect) : CVqDrawObj(rect) {}

    int GetTypeCode() const { return m_nTypeCode; }
    void SetTypeCode(int code) { m_nTypeCode = code; }
    // At most 32 bytes; a longer name is cut at a whole GBK character.
    CString GetDisplayName() const;
    void SetDisplayName(const char* name);
    CVqMinuteFigure* GetFigure() const { return m_pFigure; }
    void SetFigure(CVqMinuteFigure* figure) { m_pFigure = figure; }

    // Runs once the figure has made the drawing at a click, before the drag
    // that places it.
    virtual void BeginPlacement(CVqView*) {}
    // Takes every attribute of other (a drawing of the same class) as an
    // independent copy; by default through the drawing's own archive.
    virtual void CopyFrom(CUserDrawing& other);
    // A draw-line trading drawing takes its order from a trade record.
    virtual int PrepareTrade(const BYTE*) { return 0; }

protected:
    int m_nTypeCode = 0;
    char m_szName[kDrawingNameBytes] = {};
    CVqMinuteFigure* m_pFigure = nullptr;
};
