// CDrawLineBase: what every drawing tool shares. A tool keeps two anchors in
// the figure's data coordinates (x a bar date, or a bar index on figures
// without dates; y a price) and derives its pixel rectangle from them on
// every draw; the first anchor is the rectangle's left-top corner, the
// second its right-bottom corner, not normalised, so a line keeps its
// direction. A point the figure cannot place has x 2147483647: the tool is
// then neither drawn nor moved there.
//
// - Pen, open ends (state bits 0x1000 left, 0x2000 right), font and ratios
//   have defaults per tool in the main profile, one section per tool tag
//   ("PenStyle", "PenWidth", "PenColor", "LeftOpen", "RightOpen",
//   "FontName", "FontSize", "FontType", "Percent"). Only "1" sets an open
//   end; a key that is absent keeps the constructor's value.
// - The archive's common part is 153 bytes: the 49-byte chart-object part,
//   then pen (style, width, 0, colour), drag start point, x1 y1 x2 y2
//   (doubles), key step, 32-byte GBK name, type code and the axis snapshot
//   (the figure's top and bottom values when the anchors were last taken).
//   Anchors that are not finite numbers make a load fail as damage.
// - Every commit of a move (SetRectOnHost) and every key move saves the
//   figure's drawings file. The rectangle stored is the one the anchors
//   give (as the next draw gives it again, so saving twice writes the same
//   bytes); during a drag with slow saves (over 2 ms) the
//   moves save at most every 200 ms and the release always saves. Tag bit 0x0002 is set while the preview is
//   drawn (GetAnchors then answers the preview anchors); tag bit 0x0001
//   makes the tool ignore keys.
#pragma once

#include "chart/figures/UserDrawing.h"
#include "chart/figures/VqMinuteFigure.h"
#include "data/CLineEquation.h"
#include "platform/GdiObjects.h"

struct DrawingPropertyRecord;

constexpr DWORD kLeftOpen = 0x1000;
constexpr DWORD kRightOpen = 0x2000;
constexpr WORD kTagPreview = 0x0002;
constexpr WORD kTagNoKeys = 0x0001;
constexpr int kDrawingCommonBytes = 153;
constexpr int kRatioEntries = 12;
constexpr int kInvalidCoordinate = 2147483647;

class CDrawLineBase : public CUserDrawing {
public:
    CDrawLineBase(const CRect& rect, CVqMinuteFigure* figure);
    ~CDrawLineBase() override;

    // ---- chart-object operations ----
    void Serialize(CArchive& ar) override;
    // Commits a rectangle: the anchors follow it, the figure is redrawn and
    // its file saved. 0 when nothing changed or the tool cannot be placed.
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    void DrawContent(CDC* dc, int clip) override;
    // Inverts 5 x 5 squares at the handles inside the axis rectangle.
    void DrawTracker(CDC* dc, int mode, const CRect& clip) override;
    // A handle (> 0), a line (minus its number) or 0.
    int MouseHit(CPoint point, CVqView* host, int kind, UINT flags) override;
    BOOL IntersectsRect(const CRect& rect) const override;
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;
    void CopyFrom(CUserDrawing& other) override;

    // ---- the tools' operations ----
    virtual void BeginTrack(int x, int y, CVqView* host, int kind, UINT flags);
    virtual int GetGripCount() const { return GetHandleCount(); }
    virtual int AdjustRect(CRect&) { return 0; }
    virtual CLineSegment GetLine(int index) = 0;
    virtual void DrawLines(CDC* dc) = 0;
    virtual int TrackPreview(const CRect& rect, CVqView* host);
    virtual void DrawPreview(CDC* dc);
    virtual void SaveDrawings();
    // Saves after a committed move (see SaveAfterMove); a save taking longer
    // than this many milliseconds counts as slow.
    static int& SlowSaveMilliseconds();
    BOOL IsSavePending() const { return m_bSavePending; }
    // The tool's profile section.
    virtual const char* GetTag() const = 0;

    // ---- profile defaults ----
    void LoadDefaultStyle(const char* tag);
    void SaveDefaultStyle(const char* tag);
    void LoadDefaultFont(const char* tag);
    void SaveDefaultFont(const char* tag);
    // With the key present the whole table is cleared, then at most count
    // entries are filled from its ";"-separated numbers.
    static void LoadPercents(const char* tag, double* table, int count);
    // Each entry above 0 as "%lf;".
    static void SavePercents(const char* tag, const double* table, int count);

    // ---- accessors ----
    // The preview anchors while the preview is drawn, else the anchors.
    CValuePointPair& GetAnchors() { return (m_wTag & kTagPreview) ? m_preview : m_anchors; }
    const CValuePointPair& GetStoredAnchors() const { return m_anchors; }
    void SetAnchors(const CValuePointPair& anchors) { m_anchors = m_preview = anchors; }
    LOGPEN GetPen() const { return m_pen; }
    void SetPen(const LOGPEN& pen) { m_pen = pen; }
    int GetKeyStep() const { return m_nKeyStep; }
    CPoint GetDragStart() const { return m_ptDragStart; }
    BOOL IsDragging() const { return m_bDragging; }
    CPoint GetAxisSnapshot() const { return m_axisSnapshot; }
    // The pixel segment between two value points (empty when it cannot be
    // placed or lies outside the painter rectangle); open ends reach the
    // painter rectangle's edges.
    CLineSegment MakeSegment(const CValuePoint& a, const CValuePoint& b, DWORD flags);
    // Where the level line at value level (from a's date to b's) crosses
    // the segment from a to b; (-1, -1) when they do not meet on it.
    CPoint LevelCrossing(const CValuePoint& a, const CValuePoint& b, double level);
    // An edge of the box the two anchors span, for the box tools' hit tests:
    // 1 top, 3 right, 5 bottom, 7 left (empty for other indexes).
    CLineSegment BoxEdge(int index);
    // The rectangle with its open ends moved to the axis rectangle's edges.
    CRect GetExtendedRect() const;

    CString m_strFontName;
    LONG m_nFontSize = 0;
    LONG m_nFontType = 0;

protected:
    // The rectangle whose corners are the anchors, in the figure's pixels.
    BOOL AnchorsToRect(const CValuePointPair& anchors, CRect& out);
    // The rectangle a draw gives the tool for its anchors: the anchors'
    // rectangle with the tool's own placement (a fixed size, a measured
    // text, anchors snapped to the tool's rule). It is the rectangle stored.
    virtual BOOL PlaceFromAnchors(CRect& out) { return AnchorsToRect(m_anchors, out); }
    // The rectangle's corners as anchors, kept within the figure's bars.
    BOOL RectToAnchors(const CRect& rect, CValuePointPair& out);
    // A drag of the whole tool: previewed until the button is released,
    // then committed.
    int TrackWhole(CPoint point, CVqView* host);
    // The property sheet with the tool's blocks: 32 the tool, 1 its figure,
    // 2 the pen, 3 the tag, and any extra blocks; the file is saved after OK.
    INT_PTR ShowProperties(CVqView* host, const DrawingPropertyRecord* extra, int extraCount);
    // Saves the figure's file after a committed move; during a drag with
    // slow saves at most every kDragSaveInterval ms, the rest held until the
    // button is released.
    void SaveAfterMove(CVqView* host);
    // Draws the segment when it is not empty.
    static void DrawSegment(CDC* dc, const CLineSegment& segment);
    // The standard cursors of handles 1 and 2 and of a line.
    static HCURSOR TwoHandleCursor(int handle);

    LOGPEN m_pen{PS_SOLID, {1, 0}, 0x000000FF};
    CPoint m_ptDragStart{-1, -1};
    CValuePointPair m_anchors;
    int m_nKeyStep = 4;
    CValuePointPair m_preview;
    CPoint m_ptLastDrag{-1, -1};
    CRect m_rcPreview;
    BOOL m_bDragging = FALSE;
    CPoint m_axisSnapshot;  // top, bottom

private:
    static constexpr DWORD kDragSaveInterval = 200;
    DWORD m_dwLastSaveTick = 0;
    DWORD m_dwLastSaveCost = 0;
    BOOL m_bSavePending = FALSE;
};
