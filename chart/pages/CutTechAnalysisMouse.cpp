// The K-line page's mouse: the scroll strip under the bottom figure, the
// drag of a figure to another panel or out of the page, the right press
// that picks the context figure, and the drop target of a dragged formula.
#include <algorithm>
#include <cmath>

#include "app/Environment.h"
#include "chart/figures/ContextPoint.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/regions/CutTechAnalysis.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {

// Handles the mouse on the page. A press goes to the scroll thumb first, then to the base class,
// then to the figure under it; a thumb drag changes the figures step by step, while a figure drag
// only notes its target and acts once its loop has ended. Both run in a capture loop of their own,
// on logical coordinates. m_rcReserved holds the thumb, m_pContextFigure carries the figure from
// the right press to the menu, and m_pHotFigure from MouseHit to TrackRect and the double click.
// The drop searches answer with an object's id or with -100, -200 or -1.
constexpr UINT kThumbEndCursor = 28563;
constexpr UINT kStripCursor = 3017;
constexpr DWORD kHostOverThumb = 0x10000000;
constexpr int kEdgeBand = 20;
constexpr int kBottomBand = 24;
constexpr DWORD kDrawingFigureId = 0x20000;

CDrawTechKLine* AsKLine(CVqBase* object) { return dynamic_cast<CDrawTechKLine*>(object); }

// The two strip cursors are standard shapes until they get artwork.
void ShowStripCursor(bool end) {
    static const bool registered = [] {
        RegisterCursorResourceAs(kThumbEndCursor, IDC_SIZEWE);
        RegisterCursorResourceAs(kStripCursor, IDC_HAND);
        return true;
    }();
    (void)registered;
    ::SetCursor(LoadCursor(nullptr, end ? kThumbEndCursor : kStripCursor));
}

// 1 resizes from the left end, 2 from the right end, 0 scrolls.
int ThumbMode(const CRect& thumb, int x) {
    // The left end is tested first, so it wins where the zones of a narrow thumb overlap. For a
    // thumb from 100 to 150, x of 100 to 104 gives 1, 142 to 150 gives 2 and the rest 0.
    if (x - thumb.left >= 0 && x - thumb.left <= 4) return 1;
    if (thumb.right - x >= 0 && thumb.right - x <= 8) return 2;
    return 0;
}

CPoint MessagePoint(CVqView* host, const MSG& msg) {
    // While the mouse is captured it can be left of or above the window. The SHORT casts keep such
    // coordinates negative: -5 would otherwise read as 65531.
    return host->DeviceToLogical(CPoint(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))));
}

// Condition, trading-system and colour K-line figures stay where they are.
bool MayDrag(const CDrawTechKLine* figure) {
    const CTechAnalysisObj* indicator = figure->GetTechIndicator();
    return !indicator || (indicator->GetFormulaKind() & (2 | 4 | 8)) == 0;
}

}  // namespace

// ---- the scroll strip ----

CRect CCutTechAnalysis::GetScrollStripRect() const {
    // The strip is the bottom figure's bottom margin, less the width of its right margin. Without
    // a painter there are no margins to go by and the whole figure counts; without a bottom figure
    // the empty result lets no press through.
    if (!m_pBottomFigure) return CRect();
    CRect strip = m_pBottomFigure->GetBoundsRect();
    if (CChartPainter* painter = m_pBottomFigure->GetPainter()) {
        const RECT margins = painter->GetMargins();
        strip.right -= margins.right;
        strip.top = strip.bottom - margins.bottom;
    }
    return strip;
}

// Example: 1000 bars, a strip of 500 and a thumb of 100 leave 400 free pixels, so one pixel is
// worth 2.5 bars.
float CCutTechAnalysis::BarsPerPixel(const CRect& strip, const CRect& thumb) const {
    const int free = strip.Width() - thumb.Width();
    // Every bar shown: the thumb fills the strip and a drag moves nothing.
    if (free <= 0 || !m_pMainBuffer) return 0.0f;
    return static_cast<float>(m_pMainBuffer->m_nBarCount) / static_cast<float>(free);
}

BOOL CCutTechAnalysis::StepScrollThumb(int mode, int dx, int x, float barsPerPixel) {
    auto* bottom = AsKLine(m_pBottomFigure);
    if (!bottom || dx == 0) return FALSE;
    // A move to the right makes n negative: dx of 4 at 2.5 bars a pixel gives -10, and the first
    // bar goes up by 10.
    const int n = static_cast<int>(std::lround(-dx * barsPerPixel));
    CVqView* host = GetOwnHost();
    if (mode == 0) {
        if (n == 0) return FALSE;
        // Worked out once from the bottom figure, so that the K-line figures are all sent to the
        // same bar even if the loop changes the bottom one on its way.
        const int first = bottom->m_nFirstBar - n;
        for (CVqDrawObj* object : m_figures)
            if (CDrawTechKLine* figure = AsKLine(object)) figure->ScrollTo(nullptr, first, FALSE);
        m_rcReserved.OffsetRect(dx, 0);
    } else {
        // The ends change the count of bars in view; every figure keeps the
        // other end where the bottom figure has it.
        ZoomRecord request;
        request.m_nKind = mode == 1 ? kCountZoomKeepRight : kCountZoomKeepLeft;
        // The signs are set so that the value is positive when the thumb gets narrower: 10 for the
        // left end moved right by 4 pixels at 2.5, and 10 for the right end moved left by 4.
        request.m_fValue1 = static_cast<float>(mode == 1 ? -n : n);
        request.m_fValue2 = static_cast<float>(mode == 1 ? bottom->LastVisibleBar()
                                                         : bottom->m_nFirstBar + bottom->m_nVisibleCount);
        int level = -1;
        for (CVqDrawObj* object : m_figures)
            if (CDrawTechKLine* figure = AsKLine(object)) level = std::max(level, ApplyZoomRecord(*figure, request, nullptr));
        if (level != -1) m_nZoomLevel = level;
        if (mode == 1) m_rcReserved.left = x;
        else m_rcReserved.right = x;
    }
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
    return TRUE;
}

// The answer is nonzero only if something moved. A plain click on the thumb gives 0, and
// OnLButtonDown goes on with its other steps.
int CCutTechAnalysis::TrackScrollThumb(const CRect& thumb, UINT flags, int x, int y) {
    const CPoint point(x, y);
    auto* bottom = AsKLine(m_pBottomFigure);
    if (!thumb.PtInRect(point) || !m_pMainBuffer || m_pMainBuffer->m_nBarCount <= 0 || !bottom) return 0;
    const CRect strip = GetScrollStripRect();
    CVqView* host = GetOwnHost();
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    if (!strip.PtInRect(point) || !window) return 0;
    m_rcReserved = thumb;
    // OnLButtonDown passes m_rcReserved itself as thumb, and the steps below change it. The mode
    // and the ratio are therefore fixed before the loop; reading them from thumb later would
    // change the drag's meaning on the way.
    const int mode = ThumbMode(thumb, x);
    ShowStripCursor(mode != 0);
    const float perPixel = BarsPerPixel(strip, thumb);
    const bool leftDown = (flags & MK_LBUTTON) != 0;
    int previous = x;
    BOOL moved = FALSE;
    window->SetCapture();
    RunCaptureLoop(window, [&](const MSG& msg) {
        switch (msg.message) {
        case WM_LBUTTONDOWN: return true;
        case WM_KEYDOWN: return msg.wParam != VK_ESCAPE;  // what moved stays moved
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: return false;
        case WM_MOUSEMOVE: {
            ShowStripCursor(mode != 0);
            const CPoint at = MessagePoint(host, msg);
            if (leftDown && at.x != previous && StepScrollThumb(mode, at.x - previous, at.x, perPixel)) moved = TRUE;
            previous = at.x;
            return true;
        }
        default: ::DispatchMessage(&msg); return true;
        }
    });
    if (CWnd::GetCapture() == window) ReleaseCapture();
    if (moved) {
        CRect area = bottom->GetBoundsRect();
        const RECT margins = bottom->GetPainter() ? bottom->GetPainter()->GetMargins() : RECT{};
        GetOverviewRect(area, margins, bottom->m_nFirstBar, bottom->LastVisibleBar());
        m_rcPrev = m_rect;
        host->RedrawObject(this);
    }
    return moved;
}

// ---- dragging a figure ----

int CCutTechAnalysis::FindDropTarget(int x, int y, DWORD dragged, BOOL& intoGroup) {
    // Only the first figure of each group is tested against the point. -100 stands for the top
    // edge of the first group, -200 for the lower edge of the last, -1 for no target; otherwise
    // the answer is an id. intoGroup becomes TRUE only for the top band of a group other than the
    // first.
    intoGroup = FALSE;
    const CPoint point(x, y);
    CVqBase* draggedFigure = FindChildById(dragged);
    const int count = static_cast<int>(m_groups.size());
    CRect rect;
    for (int k = 0; k < count; ++k) {
        auto* group = dynamic_cast<CDragObjManager*>(m_groups[k]);
        CVqBase* first = group ? group->First() : nullptr;
        if (first) rect = first->GetBoundsRect();
        if (!first || !rect.PtInRect(point)) continue;
        const int firstId = static_cast<int>(first->GetId());
        const bool top = y < rect.top + kEdgeBand;
        bool insert = false;
        if (k == 0) {
            if (top) return -100;
            return firstId;
        }
        if (k == count - 1) {
            if (top) insert = true;
            else if (y >= rect.bottom - kEdgeBand) return -200;
            else return firstId;
        } else if (first->GetId() == dragged) {
            // A figure over itself gets its own id back, which DragFigure takes as nothing to do.
            return firstId;
        } else if (top) {
            insert = true;
        } else {
            return firstId;
        }
        if (insert) {
            // The group named depends on the side the figure comes from. At the top band of group
            // 2, a figure from group 0 gets the first figure of group 2, and one from group 3 that
            // of group 1.
            const int index = draggedFigure && draggedFigure->GetBoundsRect().top < rect.top ? k : k - 1;
            if (index < 0 || index >= count) return -1;
            auto* at = dynamic_cast<CDragObjManager*>(m_groups[index]);
            if (!at || !at->First()) return -1;
            intoGroup = TRUE;
            return static_cast<int>(at->First()->GetId());
        }
    }
    return -1;
}

int CCutTechAnalysis::DragFigure(DWORD id, UINT, int x, int y) {
    CVqView* host = GetOwnHost();
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    if (!IsVisible() || !window) return 0;
    CRect client;
    host->GetClientRect(client);
    client = host->DeviceToLogical(client);
    const CPoint start(x, y);
    CPoint last = start;
    int target = -1;
    BOOL intoGroup = FALSE;
    window->SetCapture();
    RunCaptureLoop(window, [&](const MSG& msg) {
        switch (msg.message) {
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN: return false;
        case WM_KEYDOWN: return msg.wParam != VK_ESCAPE;
        case WM_MOUSEMOVE:
            last = MessagePoint(host, msg);
            target = FindDropTarget(last.x, last.y, id, intoGroup);
            return true;
        default: ::DispatchMessage(&msg); return true;
        }
    });
    if (CWnd::GetCapture() == window) ReleaseCapture();
    // A press without a move answers 0, so that the caller can still treat it as a selection.
    if (last == start) return 0;
    if (client.PtInRect(last)) {
        if (target == -1 || static_cast<DWORD>(target) == id) return 0;
        // The edge codes come through here as well: -100 and -200 are passed on as their unsigned
        // DWORD values.
        MoveFigureToGroup(static_cast<DWORD>(target), id, intoGroup);
    } else {
        DeleteFigure(id, 0);
    }
    m_rcPrev = m_rect;
    host->RedrawObject(this);
    return 1;
}

// ---- a dragged formula ----

int CCutTechAnalysis::HighlightDropTarget(BOOL draw, int* previous) {
    CVqView* host = GetOwnHost();
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    if (!window) return -1;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    window->ScreenToClient(&cursor);
    return HighlightDropTargetAt(host->DeviceToLogical(CPoint(cursor)), draw, previous);
}

int CCutTechAnalysis::HighlightDropTargetAt(CPoint point, BOOL draw, int* previous) {
    CVqView* host = GetOwnHost();
    int answer = -1;
    CVqBase* framed = nullptr;
    // Splitter bars lie over the edges of the figures next to them: they
    // are looked at first.
    std::vector<CVqBase*> order;
    for (CVqBase* child : m_children)
        if (child->TestStyle(1)) order.push_back(child);
    for (CVqBase* child : m_children)
        if (!child->TestStyle(1)) order.push_back(child);
    for (CVqBase* child : order) {
        // A splitter bar answers every style bit; the others may be left out.
        if (!child->TestStyle(1) && child->TestStyle(4)) continue;
        // The edge bands are tested before the child's own rectangle and so win over a figure
        // lying there. With a page from 0 to 400, y below 20 gives -100 and y above 376 gives
        // -200. They need at least one child that gets this far; otherwise the answer stays -1.
        if (point.y < m_rect.top + kEdgeBand) {
            answer = -100;
            break;
        }
        if (point.y > m_rect.bottom - kBottomBand) {
            answer = -200;
            break;
        }
        if (child->GetBoundsRect().PtInRect(point)) {
            answer = static_cast<int>(child->GetId());
            // A splitter bar takes the formula but shows no frame.
            if (!child->TestStyle(1)) framed = child;
            break;
        }
    }
    // The frame is painted straight onto the window below, so a redraw is what takes it away
    // again.
    if (answer < 0 || !framed || !draw) {
        m_rcPrev = m_rect;
        if (host) host->RedrawObject(this);
    } else if (host && host->GetWindowObject()) {
        CRect frame = host->LogicalToDevice(framed->GetBoundsRect());
        frame.left += 70;
        frame.right -= 2;
        frame.bottom -= 20;
        const COLORREF back = chartenv::ColorValue(chartenv::kBackground);
        const COLORREF inverse = RGB(255 - GetRValue(back), 255 - GetGValue(back), 255 - GetBValue(back));
        CClientDC dc(host->GetWindowObject());
        dc.Draw3dRect(&frame, inverse, inverse);
    }
    // The value behind previous is only read; the caller has to store the answer for the next
    // call.
    if (previous && *previous != answer && host) {
        m_rcPrev = m_rect;
        host->RedrawObject(this);
    }
    return answer;
}

// ---- presses and moves ----

int CCutTechAnalysis::OnLButtonDown(UINT flags, int x, int y, int extra) {
    if (TrackScrollThumb(m_rcReserved, flags, x, y)) return 1;
    // Title buttons and pressable children (the splitter bars) first.
    if (CCutBase::OnLButtonDown(flags, x, y, extra)) return 1;
    const CPoint point(x, y);
    ClearFigureMarks();
    for (CVqDrawObj* object : m_figures) object->ClearState(kFigureSelectedState);
    CDrawTechKLine* hit = nullptr;
    // The loop runs over a copy, since a drag can move or delete figures and so may change
    // m_figures.
    for (CVqDrawObj* object : std::vector<CVqDrawObj*>(m_figures)) {
        CDrawTechKLine* figure = AsKLine(object);
        if (!figure || !figure->IsVisible() || !figure->GetBoundsRect().PtInRect(point)) continue;
        hit = figure;
        CTechAnalysisObj* indicator = figure->GetTechIndicator();
        COutputLine* line = nullptr;
        // The figure takes the press when it lands on one of its lines or bars.
        const bool taken = indicator && indicator->HitTest(figure, point, figure->m_nFirstBar, figure->m_nVisibleCount,
                                                           0x4000, &line) >= 0;
        if (taken) {
            m_rcPrev = m_rect;
            if (GetOwnHost()) GetOwnHost()->RedrawObject(this);
            // DragFigure answers 0 only on paths that neither moved nor deleted a figure, so hit
            // can still be used below.
            if (MayDrag(figure) && DragFigure(figure->GetId(), flags, x, y)) return 1;
        }
        break;
    }
    if (!hit) return 0;
    CChartPainter* painter = hit->GetPainter();
    // The value-label strip lies on the side the price axis is drawn on.
    const DWORD strip = chartenv::TestOption(chartenv::kOptionAxisOnRight) ? painterflag::kRightMargin
                                                                            : painterflag::kLeftMargin;
    const CRect margin = painter ? CRect(painter->GetMarginRect(strip)) : CRect();
    if (margin.PtInRect(point)) {
        CDragObjManager* mainGroup = FindFigureGroup(nullptr);
        // The figures of mainGroup are selected as one: the choice goes to m_pBottomFigure, not to
        // the figure pressed.
        SelectFigure(mainGroup && mainGroup->Contains(hit->GetId()) ? m_pBottomFigure : hit);
    }
    return 0;
}

int CCutTechAnalysis::OnRButtonDown(UINT flags, int x, int y, int extra, int extra2) {
    ClearFigureMarks();
    // Cleared first, so that a press beside the figures leaves no old one behind; OnContextMenu
    // then asks the visible figures in turn.
    m_pContextFigure = nullptr;
    const CPoint point(x, y);
    SetFigureContextPoint(point);
    for (CVqDrawObj* object : m_figures) {
        CDrawTechKLine* figure = AsKLine(object);
        if (!figure || !figure->IsVisible() || !figure->GetBoundsRect().PtInRect(point)) continue;
        m_pContextFigure = figure;
        if (figure->OnRButtonDown(flags, x, y, extra, extra2)) return 1;
        break;
    }
    return 0;
}

int CCutTechAnalysis::OnContextMenu(UINT flags, int x, int y, int extra, int extra2) {
    // A figure with a hit code, or with one of the top three bits of its indicator's kind word
    // set, gets 1 in place of the given flags.
    auto selectedFlags = [](CDrawTechKLine* figure, UINT given) -> UINT {
        CChartPainterEx* painter = figure->GetPainterEx();
        const CTechAnalysisObj* indicator = figure->GetTechIndicator();
        const bool marked = indicator && (indicator->GetKindWord() & 0xE0000000);
        return (painter && painter->GetHitCode() != -1) || marked ? 1 : given;
    };
    if (!m_pContextFigure) {
        for (CVqDrawObj* object : m_figures) {
            CDrawTechKLine* figure = AsKLine(object);
            if (figure && figure->IsVisible() && figure->OnContextMenu(selectedFlags(figure, flags), x, y, extra, extra2))
                return 1;
        }
    }
    if (m_pContextFigure && m_pContextFigure->IsVisible())
        return m_pContextFigure->OnContextMenu(selectedFlags(m_pContextFigure, flags), x, y, extra, extra2);
    return 0;
}

int CCutTechAnalysis::OnMouseMove(UINT flags, int x, int y) {
    if (CCutBase::OnMouseMove(flags, x, y)) return 1;
    if (!m_pBottomFigure) return 0;
    CVqView* host = GetOwnHost();
    // Over the thumb the host flag is set and 1 ends the handling; elsewhere the flag is cleared,
    // so that it does not outlive the hover.
    if (m_rcReserved.PtInRect(CPoint(x, y))) {
        if (host) host->SetHostFlag(kHostOverThumb, FALSE);
        ShowStripCursor(ThumbMode(m_rcReserved, x) != 0);
        return 1;
    }
    if (host) host->ClearHostFlag(kHostOverThumb, FALSE);
    // The cursor follows the mouse; the page view then has the cross cursor
    // drawn (OnMouseMoveElsewhere).
    HitTestHandle(x, y, host, 0, 0);
    return 0;
}

int CCutTechAnalysis::OnLButtonDblClk(UINT flags, int x, int y, int extra) {
    if (CCutBase::OnLButtonDblClk(flags, x, y, extra)) return 1;
    const CPoint point(x, y);
    for (CVqDrawObj* object : std::vector<CVqDrawObj*>(m_figures))
        if (object->IsVisible() && object->GetBoundsRect().PtInRect(point) &&
            object->OnLButtonDblClk(flags, x, y, extra))
            return 1;
    // The group to maximise comes from m_pHotFigure, as MouseHit left it, and is not looked up
    // from this point.
    if (!m_pHotFigure) return 0;
    const HWND edit = GetDataEditWindow();
    if (m_pHotFigure->HasKLineIndicator() && edit && ::IsWindowVisible(edit)) return 0;
    return ToggleMaximizedGroup(m_pHotFigure);
}

// Only the first visible K-line figure under the point is asked. m_pHotFigure changes here on a
// kDragHitCode answer alone, so a miss leaves the earlier figure in place, and TrackRect depends
// on it.
int CCutTechAnalysis::MouseHit(CPoint point, CVqView* host, int mode, UINT flags) {
    if (!mode) return 0;
    CDrawTechKLine* figure = nullptr;
    for (CVqDrawObj* object : m_figures) {
        CDrawTechKLine* f = AsKLine(object);
        if (f && f->IsVisible() && f->GetBoundsRect().PtInRect(point)) {
            figure = f;
            break;
        }
    }
    if (!figure) return 0;
    if (figure->HitTestHandle(point.x, point.y, host, 1, static_cast<int>(flags)) != kDragHitCode) return 0;
    m_pHotFigure = figure;
    return kDragHitCode;
}

void CCutTechAnalysis::TrackRect(int code, CPoint point, CVqView* host, UINT flags) {
    if (code == kDragHitCode && m_pHotFigure) m_pHotFigure->TrackRect(code, point, host, flags);
}

void CCutTechAnalysis::LoadUserDrawings() {
    CDrawTechKLine* main = FindFigure(kDrawingFigureId);
    // Returning before the flag is set lets a call that came too early be repeated once bars are
    // there; after that, calls do nothing while the flag stands.
    if (m_bDrawingsLoaded || !main || !m_pMainBuffer || m_pMainBuffer->m_nBarCount <= 0) return;
    m_bDrawingsLoaded = TRUE;
    main->SerializeDrawings(m_pStock.get(), 0);
}

// The first visible figure that answers with an object ends the search, so the order of m_figures
// decides who gets the command.
CVqBase* CCutTechAnalysis::DrawToolCommand(CVqView* host, int command, int b) {
    if (command == 0) return nullptr;
    for (CVqDrawObj* object : m_figures)
        if (object->IsVisible())
            if (CVqBase* taken = object->DrawToolCommand(host, command, b)) return taken;
    return nullptr;
}
