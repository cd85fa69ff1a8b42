/*
 * Supplies what the line tools share: archiving, profile defaults, clipping, drawing and editing
 * by mouse and keys. The anchors hold the position in chart values, and m_rect is the pixel
 * rectangle derived from them at each draw. Edits go the other way: a changed rectangle passes
 * through RectToAnchors, and only on success are anchors and rectangle stored, redrawn and saved.
 * A whole-tool drag works on a second pair, m_preview and m_rcPreview, which BeginTrack must fill
 * before TrackWhole uses it. While kTagPreview is set, drawing code takes the preview rectangle,
 * so the tag must be cleared right after each preview pass.
 */
#include "chart/drawing/DrawLineBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/Environment.h"
#include "app/NumericUtil.h"
#include "chart/framework/DrawingPropertyRecord.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "platform/Archive.h"
#include "platform/Time.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

// The right and bottom edges count as inside, unlike PtInRect; ends clipped exactly onto them
// would otherwise be dropped in MakeSegment.
bool Inside(const RECT& r, CPoint p) { return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom; }

// Without an environment the result is empty, which the loaders take as "keep the current value".
CString ProfileValue(const char* tag, const char* key) {
    CString value;
    if (CEnvironment* env = GetEnvironment()) env->ReadProfileString(tag, key, value);
    return value;
}

void WriteValue(const char* tag, const char* key, const char* value) {
    if (CEnvironment* env = GetEnvironment()) env->WriteProfileString(tag, key, value);
}

// An empty value keeps the bit the tool was built with, "1" sets it, and any other text clears it.
void ApplyOpenEnd(DWORD& state, DWORD bit, const CString& value) {
    if (value.IsEmpty()) return;
    if (value == "1") state |= bit;
    else state &= ~bit;
}

}  // namespace

CDrawLineBase::CDrawLineBase(const CRect& rect, CVqMinuteFigure* figure) : CUserDrawing(rect) {
    m_dwState |= 0x0007;
    SetFigure(figure);
    if (figure) {
        CValuePoint snapshot;
        figure->RectToValues(m_anchors, rect, &snapshot);
        m_axisSnapshot = CPoint(TruncateToInt32(snapshot.x), TruncateToInt32(snapshot.y));
    }
    // The preview starts equal to the committed position, so an unchanged rectangle is not taken
    // for a move.
    m_preview = m_anchors;
    m_ptLastDrag = m_ptDragStart;
    m_rcPreview = rect;
}

CDrawLineBase::~CDrawLineBase() = default;

// ---- archive ----

void CDrawLineBase::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The rectangle stored is the one the anchors give where the figure
        // shows them now, not the pixels of the last drag: a save after the
        // next draw then writes the same bytes.
        const CRect kept = m_rect;
        if (CRect placed; PlaceFromAnchors(placed)) m_rect = placed;
        CVqDrawObj::Serialize(ar);
        // Saving must not move the tool on the screen, so the last drawn rectangle comes back.
        m_rect = kept;
    } else {
        CVqDrawObj::Serialize(ar);
    }
    // One list of pointers serves both directions, which keeps the order of the four anchor values
    // the same for writing and reading.
    double* anchors[] = {&m_anchors.first.x, &m_anchors.first.y, &m_anchors.second.x, &m_anchors.second.y};
    if (ar.IsStoring()) {
        // The order and the widths of these fields are the file format. The casts pin each to 32
        // bits, and the reading branch below must take them in exactly this sequence.
        ar << static_cast<DWORD>(m_pen.lopnStyle) << static_cast<LONG>(m_pen.lopnWidth.x)
           << static_cast<LONG>(m_pen.lopnWidth.y) << static_cast<DWORD>(m_pen.lopnColor);
        ar << static_cast<LONG>(m_ptDragStart.x) << static_cast<LONG>(m_ptDragStart.y);
        for (double* v : anchors) ar << *v;
        ar << static_cast<LONG>(m_nKeyStep);
        // The name goes out as the whole array, not up to its terminator, so its size is part of
        // the format too.
        ar.Write(m_szName, sizeof m_szName);
        ar << static_cast<LONG>(m_nTypeCode) << static_cast<LONG>(m_axisSnapshot.x)
           << static_cast<LONG>(m_axisSnapshot.y);
        return;
    }
    DWORD style = 0, colour = 0;
    LONG width = 0, width2 = 0, x = 0, y = 0, step = 0, code = 0, top = 0, bottom = 0;
    ar >> style >> width >> width2 >> colour >> x >> y;
    for (double* v : anchors) {
        ar >> *v;
        // A NaN or infinite anchor would spoil every later conversion to pixels, so loading stops
        // here with an exception.
        if (!std::isfinite(*v)) throw CArchiveException(CArchiveException::badIndex, "drawing anchor");
    }
    ar >> step;
    ar.ReadExact(m_szName, sizeof m_szName);
    ar >> code >> top >> bottom;
    // These fields are set only after the last read has succeeded, so an archive that ends early
    // does not leave them half changed. The anchors and the name are read in place.
    m_pen.lopnStyle = style;
    m_pen.lopnWidth = POINT{width, width2};
    m_pen.lopnColor = colour;
    m_ptDragStart = m_ptLastDrag = CPoint(x, y);
    // The same limits as in OnKey: a stored 0 becomes 4, a stored 100 becomes 30.
    m_nKeyStep = std::clamp<int>(step, 4, 30);
    m_nTypeCode = code;
    m_axisSnapshot = CPoint(top, bottom);
    // The preview is not archived; it restarts from the loaded position with no drag under way.
    m_preview = m_anchors;
    m_rcPreview = m_rect;
    m_bDragging = FALSE;
}

void CDrawLineBase::CopyFrom(CUserDrawing& other) {
    CUserDrawing::CopyFrom(other);
    if (auto* line = dynamic_cast<CDrawLineBase*>(&other)) {
        m_strFontName = CString(line->m_strFontName.GetString());
        m_nFontSize = line->m_nFontSize;
        m_nFontType = line->m_nFontType;
        // The tag bits come along, so a copy of a line with kTagNoKeys ignores the keys as well.
        m_wTag = line->m_wTag;
    }
}

// ---- profile ----

void CDrawLineBase::LoadDefaultStyle(const char* tag) {
    // Each setting is taken on its own, so a partly filled section changes only what it holds.
    // Text that is no number reads as 0.
    if (const CString v = ProfileValue(tag, "PenStyle"); !v.IsEmpty()) m_pen.lopnStyle = static_cast<UINT>(atoi(v));
    if (const CString v = ProfileValue(tag, "PenWidth"); !v.IsEmpty()) m_pen.lopnWidth = POINT{atoi(v), 0};
    if (const CString v = ProfileValue(tag, "PenColor"); !v.IsEmpty())
        m_pen.lopnColor = static_cast<COLORREF>(atol(v));
    ApplyOpenEnd(m_dwState, kLeftOpen, ProfileValue(tag, "LeftOpen"));
    ApplyOpenEnd(m_dwState, kRightOpen, ProfileValue(tag, "RightOpen"));
}

void CDrawLineBase::SaveDefaultStyle(const char* tag) {
    CString text;
    text.Format("%d", static_cast<int>(m_pen.lopnStyle));
    WriteValue(tag, "PenStyle", text);
    text.Format("%d", static_cast<int>(m_pen.lopnWidth.x));
    WriteValue(tag, "PenWidth", text);
    text.Format("%ld", static_cast<long>(m_pen.lopnColor));
    WriteValue(tag, "PenColor", text);
    // Both states are written out, because a missing value could not clear a bit that the
    // constructor sets.
    WriteValue(tag, "LeftOpen", (m_dwState & kLeftOpen) ? "1" : "0");
    WriteValue(tag, "RightOpen", (m_dwState & kRightOpen) ? "1" : "0");
}

void CDrawLineBase::LoadDefaultFont(const char* tag) {
    if (const CString v = ProfileValue(tag, "FontName"); !v.IsEmpty()) m_strFontName = v;
    if (const CString v = ProfileValue(tag, "FontSize"); !v.IsEmpty()) m_nFontSize = atol(v);
    if (const CString v = ProfileValue(tag, "FontType"); !v.IsEmpty()) m_nFontType = atol(v);
}

void CDrawLineBase::SaveDefaultFont(const char* tag) {
    WriteValue(tag, "FontName", m_strFontName);
    CString text;
    text.Format("%i", static_cast<int>(m_nFontSize));
    WriteValue(tag, "FontSize", text);
    text.Format("%i", static_cast<int>(m_nFontType));
    WriteValue(tag, "FontType", text);
}

void CDrawLineBase::LoadPercents(const char* tag, double* table, int count) {
    const CString value = ProfileValue(tag, "Percent");
    if (value.IsEmpty() || !table) return;
    // A stored list replaces the whole table, so a shorter one must not leave old entries behind.
    // "0.5;0.75;" with count 4 gives 0.5, 0.75, 0, 0. Entries beyond count are ignored, and the
    // last one needs no semicolon.
    std::fill(table, table + count, 0.0);
    const std::string text(value.GetString());
    size_t at = 0;
    for (int filled = 0; filled < count && at < text.size(); ++filled) {
        const size_t end = text.find(';', at);
        table[filled] = atof(text.substr(at, end == std::string::npos ? std::string::npos : end - at).c_str());
        if (end == std::string::npos) break;
        at = end + 1;
    }
}

void CDrawLineBase::SavePercents(const char* tag, const double* table, int count) {
    CString text, part;
    for (int i = 0; table && i < count; ++i) {
        // Gaps are closed on saving: 0.5, 0, 0.75 is written as "0.500000;0.750000;" and loads
        // into entries 0 and 1.
        if (table[i] <= 0) continue;
        part.Format("%lf;", table[i]);
        text += part;
    }
    WriteValue(tag, "Percent", text);
}

// ---- geometry ----

BOOL CDrawLineBase::AnchorsToRect(const CValuePointPair& anchors, CRect& out) {
    if (!m_pFigure) return FALSE;
    m_pFigure->ValuesToRect(out, anchors, 0);
    // The rectangle has been written even when the answer is FALSE, so callers may use it only
    // after TRUE.
    return out.left != kInvalidCoordinate && out.right != kInvalidCoordinate;
}

BOOL CDrawLineBase::RectToAnchors(const CRect& rect, CValuePointPair& out) {
    if (!m_pFigure || rect.left == kInvalidCoordinate || rect.right == kInvalidCoordinate) return FALSE;
    CValuePoint snapshot;
    m_pFigure->RectToValues(out, rect, &snapshot);
    // The snapshot is a member and changes here even for a mere preview or when the caller later
    // drops the anchors.
    m_axisSnapshot = CPoint(TruncateToInt32(snapshot.x), TruncateToInt32(snapshot.y));
    DateSpan span{out.first.x, out.second.x};
    const DateSpan old{m_anchors.first.x, m_anchors.second.x};
    // Only the dates pass through this call, with the tool's present span beside them; the prices
    // stay as converted.
    m_pFigure->ClipDateRange(span, old);
    out.first.x = span.start;
    out.second.x = span.end;
    return TRUE;
}

// The edges have the odd numbers, and each starts where the one before ended. The even numbers
// give a null segment, so a loop over all eight handles still draws four sides.
CLineSegment CDrawLineBase::BoxEdge(int index) {
    const CValuePointPair& a = GetAnchors();
    const CValuePoint lt = a.first, rb = a.second, rt(a.second.x, a.first.y), lb(a.first.x, a.second.y);
    switch (index) {
    case 1: return MakeSegment(lt, rt, m_dwState);
    case 3: return MakeSegment(rt, rb, m_dwState);
    case 5: return MakeSegment(rb, lb, m_dwState);
    case 7: return MakeSegment(lb, lt, m_dwState);
    default: return CLineSegment();
    }
}

// Turns two chart points into the visible pixel segment. The line through both is cut with the
// painter rectangle, giving one border point for each end; an open end is moved out to its border
// point, and a closed end is pulled in to it only when it lies outside. The result is null when
// there is no figure, no coordinate, or nothing to show.
CLineSegment CDrawLineBase::MakeSegment(const CValuePoint& a, const CValuePoint& b, DWORD flags) {
    if (!m_pFigure) return CLineSegment();
    CPoint p1 = m_pFigure->ValueToPoint(a), p2 = m_pFigure->ValueToPoint(b);
    if (p1.x == kInvalidCoordinate || p2.x == kInvalidCoordinate) return CLineSegment();
    const RECT r = m_pFigure->GetPainterRect();
    RECT cut{};
    if (CLineEquation(p1.x, p1.y, p2.x, p2.y).ClipToRect(r, cut) < 2) return CLineSegment();
    CPoint e1(cut.left, cut.top), e2(cut.right, cut.bottom);
    // The cut points come in their own order, while e1 must lie on p1's side. With p1.x 80, p2.x
    // 20 and cuts at 0 and 100, e1.x starts as 0 and is swapped to 100; unswapped, an open end
    // would run back across the other point.
    if ((p1.x > p2.x && e1.x < e2.x) || (p1.x < p2.x && e1.x > e2.x)) std::swap(e1.x, e2.x);
    if ((p1.y > p2.y && e1.y < e2.y) || (p1.y < p2.y && e1.y > e2.y)) std::swap(e1.y, e2.y);
    if (flags & kLeftOpen) p1 = e1;
    if (flags & kRightOpen) p2 = e2;
    if (!Inside(r, p1) && !Inside(r, p2)) return CLineSegment();
    // At most one end is outside here, since the case of both has returned. In a rectangle from 0
    // to 100, a closed p1 at -30 moves to the border point at 0.
    if (!Inside(r, p1) && !(flags & kLeftOpen)) p1 = e1;
    else if (!Inside(r, p2) && !(flags & kRightOpen)) p2 = e2;
    if (!Inside(r, p1) || !Inside(r, p2)) return CLineSegment();
    return CLineSegment(p1.x, p1.y, p2.x, p2.y);
}

// Finds where the segment from a to b meets a horizontal level; (-1, -1) means nowhere. Both parts
// are built without open ends, so a level outside the two prices, such as 25 between 10 and 20,
// has no crossing.
CPoint CDrawLineBase::LevelCrossing(const CValuePoint& a, const CValuePoint& b, double level) {
    const CPoint none(-1, -1);
    const CLineSegment s = MakeSegment(a, b, 0);
    const CLineSegment l = MakeSegment(CValuePoint(a.x, level), CValuePoint(b.x, level), 0);
    if (s.IsNull() || l.IsNull()) return none;
    POINT at{};
    if (!s.Intersect(l, at) || !s.LineHitTest(at)) return none;
    return CPoint(at.x, at.y);
}

CRect CDrawLineBase::GetExtendedRect() const {
    CRect r = (m_wTag & kTagPreview) ? m_rcPreview : m_rect;
    if (!m_pFigure) return r;
    const CRect axis = m_pFigure->GetAxisRect();
    // The direction is judged by the untouched copy, because the first block already changes r.
    // With left 60, right 40 and an axis from 0 to 100, an open right end runs to 0, not to 100.
    const CRect base = r;
    if (m_dwState & kLeftOpen) {
        r.left = base.right < base.left ? axis.right : axis.left;
        r.top = base.bottom < base.top ? axis.bottom : axis.top;
    }
    if (m_dwState & kRightOpen) {
        r.right = base.right < base.left ? axis.left : axis.right;
        r.bottom = base.bottom < base.top ? axis.top : axis.bottom;
    }
    return r;
}

BOOL CDrawLineBase::IntersectsRect(const CRect& rect) const {
    // The drawing methods ask this question too, so the flag keeps a tool from being drawn as well
    // as from being hit.
    if (m_dwState & kDrawStateNoHitTest) return FALSE;
    CRect own = GetExtendedRect();
    own.NormalizeRect();
    // A level line has a rectangle of no height, which IntersectRect counts as empty. One pixel
    // each way turns 50 to 50 into 49 to 51.
    own.InflateRect(1, 1);
    CRect other = rect;
    other.NormalizeRect();
    CRect both;
    return both.IntersectRect(&own, &other);
}

// ---- drawing ----

void CDrawLineBase::DrawContent(CDC* dc, int) {
    if (!m_pFigure || !dc) return;
    CRect rect;
    if (!PlaceFromAnchors(rect)) return;
    // Taken afresh from the anchors, so the tool stays at its dates and prices when the chart
    // scrolls or changes scale.
    m_rect = rect;
    const CRect clip = m_pFigure->GetBoundsRect();
    if (!IntersectsRect(clip)) return;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CFont* font = chartenv::Font(chartenv::kFontInner);
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    if (m_bDragging) {
        // The preview is painted first, so the tool's own lines lie over it. The tag is cleared
        // before DrawLines runs again, or that pass would use the preview rectangle too.
        m_wTag |= kTagPreview;
        DrawPreview(dc);
        m_wTag &= ~kTagPreview;
    }
    CPen pen(static_cast<int>(m_pen.lopnStyle), m_pen.lopnWidth.x, m_pen.lopnColor);
    CPen* oldPen = dc->SelectObject(&pen);
    DrawLines(dc);
    // The old pen goes back before the local one is destroyed, since a GDI pen must not be deleted
    // while selected.
    dc->SelectObject(oldPen);
    if (m_pFigure->IsCurrentTool(this)) DrawTracker(dc, 1, clip);
    else m_bDragging = FALSE;
    if (oldFont) dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
}

void CDrawLineBase::DrawPreview(CDC* dc) {
    if (!m_pFigure || !dc) return;
    const COLORREF back = chartenv::ColorValue(chartenv::kBackground);
    // The preview colour is the opposite of the background: white gives black, so the preview
    // stands out from it.
    const COLORREF inverse = RGB(255 - GetRValue(back), 255 - GetGValue(back), 255 - GetBValue(back));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CPen pen(static_cast<int>(m_pen.lopnStyle), m_pen.lopnWidth.x, inverse);
    CPen* oldPen = dc->SelectObject(&pen);
    DrawLines(dc);
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldMode);
}

void CDrawLineBase::DrawTracker(CDC* dc, int mode, const CRect& clip) {
    if (!dc || !m_pFigure || !IntersectsRect(clip) || !(m_dwState & kDrawStateTracker) || mode < 1 || mode > 3) return;
    const CRect axis = m_pFigure->GetAxisRect();
    for (int i = 1; i <= GetHandleCount(); ++i) {
        const CPoint p = GetHandlePoint(i);
        // A 5 by 5 square centred on the grip. Inverting makes it show on most colours, and
        // painting it a second time restores the pixels.
        if (axis.PtInRect(p)) dc->PatBlt(p.x - 2, p.y - 2, 5, 5, DSTINVERT);
    }
}

void CDrawLineBase::DrawSegment(CDC* dc, const CLineSegment& segment) {
    if (segment.IsNull()) return;
    const RECT e = segment.GetEnds();  // a copy: the segment is packed
    dc->MoveTo(e.left, e.top);
    dc->LineTo(e.right, e.bottom);
}

HCURSOR CDrawLineBase::TwoHandleCursor(int handle) {
    if (handle == 1 || handle == 2) return LoadCursor(nullptr, IDC_SIZENWSE);
    if (handle < 0) return LoadCursor(nullptr, IDC_SIZEALL);
    return nullptr;
}

// ---- the mouse ----

int CDrawLineBase::MouseHit(CPoint point, CVqView* host, int kind, UINT flags) {
    const int grips = GetGripCount();
    for (int i = 1; i <= grips; ++i) {
        const CPoint p = GetHandlePoint(i);
        // The point (-1, -1) marks a handle without a grip; its box would reach from -4 to 2 both
        // ways and catch clicks in the corner at the origin.
        if (p == CPoint(-1, -1)) continue;
        CRect box(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
        if (host) box = host->DeviceToLogical(host->LogicalToDevice(box));
        if (box.left <= point.x && point.x <= box.right && box.top <= point.y && point.y <= box.bottom) return i;
    }
    if (host && (host->IsMouseMessage(WM_LBUTTONDOWN) || host->IsMouseMessage(WM_LBUTTONUP)))
        BeginTrack(point.x, point.y, host, kind, flags);
    for (int i = 1; i <= grips; ++i) {
        const CLineSegment line = GetLine(i);
        if (!line.IsNull() && line.LineHitTest(POINT{point.x, point.y})) return -i;
    }
    return 0;
}

// Records the press and copies the committed position as the starting preview. TrackWhole measures
// its moves from these values.
void CDrawLineBase::BeginTrack(int x, int y, CVqView*, int, UINT) {
    m_ptDragStart = m_ptLastDrag = CPoint(x, y);
    m_preview = m_anchors;
    m_rcPreview = m_rect;
    m_bDragging = TRUE;
}

// Moves shift only the preview, step by step from the last point; the release shifts m_rect once
// by the full distance. A press at x 10 with moves to 15 and 18 shifts the preview by 5 and 3, and
// the release at 18 shifts the tool by 8.
int CDrawLineBase::TrackWhole(CPoint point, CVqView* host) {
    if (!host) return 0;
    if (!host->IsMouseMessage(WM_LBUTTONUP)) {
        CRect moved = m_rcPreview;
        moved.OffsetRect(point.x - m_ptLastDrag.x, point.y - m_ptLastDrag.y);
        m_ptLastDrag = point;
        return TrackPreview(moved, host);
    }
    CRect moved = m_rect;
    moved.OffsetRect(point.x - m_ptDragStart.x, point.y - m_ptDragStart.y);
    m_ptDragStart = point;
    return SetRectOnHost(moved, host);
}

int CDrawLineBase::TrackPreview(const CRect& rect, CVqView* host) {
    if (rect == m_rcPreview || !host || !m_pFigure) return 0;
    CValuePointPair anchors;
    if (!RectToAnchors(rect, anchors)) return 0;
    // Only the preview pair changes, so m_anchors keeps the old position until the release commits
    // a new one.
    m_preview = anchors;
    m_rcPreview = rect;
    host->RedrawObject(m_pFigure);
    // The preview goes straight onto the window over the redrawn figure.
    if (CWnd* window = host->GetWindowObject(); window && window->GetSafeHwnd()) {
        CClientDC dc(window);
        host->PrepareClientDC(&dc, 0);
        m_wTag |= kTagPreview;
        DrawPreview(&dc);
        m_wTag &= ~kTagPreview;
    }
    return 1;
}

int CDrawLineBase::SetRectOnHost(const CRect& rect, CVqView* host) {
    // Nothing moved, so there is no redraw and the answer is 0, but the drag still has to end
    // here.
    if (rect == m_rect) {
        m_bDragging = FALSE;
        // The release of a drag whose last saves were held back.
        if (m_bSavePending && host && !host->IsMouseMessage(WM_MOUSEMOVE)) SaveAfterMove(host);
        return 0;
    }
    if (!host || !m_pFigure) return 0;
    CValuePointPair anchors;
    if (!RectToAnchors(rect, anchors)) return 0;
    m_anchors = anchors;
    m_rect = rect;
    m_ptLastDrag = m_ptDragStart;
    m_preview = m_anchors;
    m_rcPreview = m_rect;
    // Cleared ahead of the redraw, so DrawContent no longer paints a preview over the new
    // position.
    m_bDragging = FALSE;
    host->RedrawObject(m_pFigure);
    SaveAfterMove(host);
    return 1;
}

void CDrawLineBase::SaveDrawings() {
    if (m_pFigure) m_pFigure->SerializeDrawings(nullptr, 1);
}

// Returns a reference to one value shared by all line tools, so a caller can change the threshold
// as well as read it.
int& CDrawLineBase::SlowSaveMilliseconds() {
    static int slow = 2;
    return slow;
}

void CDrawLineBase::SaveAfterMove(CVqView* host) {
    // A handle drag commits every mouse move. When saving the file is slow,
    // the moves save at most every 200 ms; the release always saves.
    const bool dragStep = host && host->IsMouseMessage(WM_MOUSEMOVE);
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFFB to 5 gives
    // 10.
    if (dragStep && static_cast<int>(m_dwLastSaveCost) > SlowSaveMilliseconds() &&
        start - m_dwLastSaveTick < kDragSaveInterval) {
        // SetRectOnHost looks at this flag on release, when the rectangle no longer changes and
        // would otherwise cause no save.
        m_bSavePending = TRUE;
        return;
    }
    SaveDrawings();
    // The time is taken after the save, so the interval runs from its end and the cost is its full
    // length.
    m_dwLastSaveTick = GetTickCount();
    m_dwLastSaveCost = m_dwLastSaveTick - start;
    m_bSavePending = FALSE;
}

// ---- keys ----

int CDrawLineBase::OnKey(UINT key, UINT, UINT, CVqView* host) {
    if (m_wTag & kTagNoKeys) return 0;
    CRect rect = m_rect;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const int step = m_nKeyStep;
    switch (key) {
    // Ctrl changes the size by moving only the right or bottom edge; without it the whole
    // rectangle moves. With step 4, Ctrl and Left take the right edge from 100 to 96.
    case VK_LEFT: ctrl ? (void)(rect.right -= step) : rect.OffsetRect(-step, 0); break;
    case VK_UP: ctrl ? (void)(rect.bottom -= step) : rect.OffsetRect(0, -step); break;
    case VK_RIGHT: ctrl ? (void)(rect.right += step) : rect.OffsetRect(step, 0); break;
    case VK_DOWN: ctrl ? (void)(rect.bottom += step) : rect.OffsetRect(0, step); break;
    case VK_ADD:
    case VK_OEM_PLUS:
        // The step stays between 4 and 30; at a limit the key still counts as handled.
        if (m_nKeyStep < 30) ++m_nKeyStep;
        return 1;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        if (m_nKeyStep > 4) --m_nKeyStep;
        return 1;
    default: return 0;
    }
    if (!m_pFigure || !host) return 0;
    host->RedrawObject(m_pFigure);
    AdjustRect(rect);
    CValuePointPair anchors;
    if (!RectToAnchors(rect, anchors)) return 0;
    // The time span may not collapse.
    if (anchors.first.x == anchors.second.x) return 0;
    // Nothing of the position was stored before this point, so a refused key leaves the tool where
    // it was.
    m_anchors = m_preview = anchors;
    m_rect = m_rcPreview = rect;
    host->RedrawObject(m_pFigure);
    SaveDrawings();
    return 1;
}

// ---- properties ----

INT_PTR CDrawLineBase::ShowProperties(CVqView* host, const DrawingPropertyRecord* extra, int extraCount) {
    if (!host || !m_pFigure) return 0;
    // The blocks hand out addresses of live members, such as the pen, not copies. The tool and its
    // figure must therefore outlive the call.
    std::vector<DrawingPropertyRecord> blocks = {
        {kPropLineObject, this, static_cast<int>(sizeof(void*))},
        {kPropRepaintObject, m_pFigure, static_cast<int>(sizeof(void*))},
        {kPropPenBlock, &m_pen, static_cast<int>(sizeof m_pen)},
        {kPropStyleSection, const_cast<char*>(GetTag()), static_cast<int>(std::strlen(GetTag()) + 1)},
    };
    for (int i = 0; i < extraCount; ++i) blocks.push_back(extra[i]);
    // The empty record ends the list, because the host gets a bare pointer and no count.
    blocks.push_back(DrawingPropertyRecord{});
    const INT_PTR answer = host->ShowDrawingProperties(blocks.data());
    // Only an answer of IDOK writes the drawings to storage.
    if (answer == IDOK) SaveDrawings();
    return answer;
}
