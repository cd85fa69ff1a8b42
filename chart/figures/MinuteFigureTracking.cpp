// A figure's own mouse tracking: the right-button rubber band that zooms to
// the bars it spans, and the pan-mode drags that scroll the figures.
#include <algorithm>
#include <cstdlib>

#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/VqMinuteFigure.h"
#include "chart/framework/RedrawHold.h"
#include "chart/framework/VqView.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr DWORD kHostPan = 0x8000;
constexpr DWORD kHostPanStarted = 0x10000;
constexpr DWORD kHostPanHeld = 0x20000;
constexpr COLORREF kRubberColour = 0xFF0000;
constexpr BYTE kEventPanStart = 5, kEventPanEnd = 6, kEventPanStep = 9, kEventPanFirst = 10;
constexpr BYTE kEventZoom = 12, kEventZoomRubber = 13;

// With the mouse captured, coordinates can be negative. The SHORT casts keep the sign: 0xFFFF
// becomes -1, not 65535.
CPoint PointOf(const MSG& msg) {
    return CPoint(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam)));
}

void DrawRubber(CDC& dc, const CRect& r) {
    // An empty rectangle draws nothing, so the first erase, when no band is shown yet, leaves no
    // mark.
    if (r.IsRectEmpty()) return;
    dc.MoveTo(r.left, r.top + 1);
    dc.LineTo(r.right, r.top + 1);
    dc.LineTo(r.right, r.bottom - 1);
    dc.LineTo(r.left, r.bottom - 1);
    dc.LineTo(r.left, r.top + 1);
}

}  // namespace

// Runs its own message loop from the press to the release, then applies the zoom or finishes the
// pan. Returns 4 when it did one of these, otherwise 0.
int CVqMinuteFigure::TrackMouse(UINT flags, int x, int y, BYTE* event) {
    // Clipped pan drags are the mouse handlers' own.
    if (event && (*event == 17 || *event == 18)) return 0;
    CRect limit;
    if (!GetTrackLimitRect(limit, x, y)) return 0;
    CVqView* host = GetHost();
    CWnd* window = host->GetWindowObject();
    const bool right = (flags & MK_RBUTTON) != 0;
    // Fixed at the press: a change of the pan flag during the loop does not alter it.
    const bool rubber = right && !host->TestHostFlag(kHostPan);
    const bool scrolls = !(m_wStyle & 1) && dynamic_cast<CDrawTechKLine*>(this) != nullptr;

    window->SetCapture();
    ClipCursor(&limit);
    // Messages bring device coordinates, so the points are kept in device units and converted when
    // used. The origin stays fixed, start is the last point handled and p the newest.
    const CPoint origin = host->LogicalToDevice(CPoint(x, y));
    CPoint start = origin, p = origin;
    CRect band, shown;
    bool started = false;
    auto logical = [host](CPoint q) { return host->DeviceToLogical(q); };
    auto panStep = [&](BYTE* kind) {
        const CPoint a = logical(start), b = logical(p);
        DragScroll(flags, a.x, a.y, b.x, b.y, kind);
    };
    CClientDC dc(window);
    CPen pen(PS_DOT, 1, kRubberColour);
    CPen* oldPen = dc.SelectObject(&pen);
    // In this mode drawing the same line twice restores the pixels, so the band is erased by
    // drawing it again.
    const int oldRop = dc.SetROP2(R2_NOTXORPEN);
    RunCaptureLoop(window, [&](const MSG& msg) {
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            p = PointOf(msg);
            band = CRect(std::min(origin.x, p.x), std::min(origin.y, p.y), std::max(origin.x, p.x),
                         std::max(origin.y, p.y));
            const bool moved = p.x != start.x || p.y != start.y;
            if (host->TestHostFlag(kHostPan) && moved && (msg.wParam & (MK_LBUTTON | MK_RBUTTON))) {
                // Runs once, at the first real movement, so a right drag sends its first event
                // before any step.
                if (!started) {
                    started = true;
                    host->SetHostFlag(kHostPanStarted, FALSE);
                    if (right) {
                        BYTE first = kEventPanFirst;
                        panStep(&first);
                    }
                }
                if (!host->TestHostFlag(kHostPanHeld)) {
                    BYTE step = kEventPanStep;
                    panStep(right ? &step : nullptr);
                }
                // Advances even while the steps are held back, so the distance moved in that time
                // is not applied in one jump later.
                start = p;
            } else if (rubber) {
                SetRedrawHold(1);
                // The old band must be erased with exactly the rectangle it was drawn with, which
                // is why shown is updated only after both calls.
                DrawRubber(dc, shown);
                DrawRubber(dc, band);
                shown = band;
            }
            return true;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                p.x = origin.x;  // nothing horizontal is applied
                return false;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            // Unless this is a right drag on a figure that scrolls, a key is ignored and a left
            // press ends the loop.
            if (!right || !scrolls) return msg.message == WM_KEYDOWN;
            if (host->TestHostFlag(kHostPan)) {
                host->SetHostFlag(kHostPanHeld, FALSE);
                return true;
            }
            host->SetHostFlag(kHostPan, FALSE);
            {
                BYTE panStart = kEventPanStart;
                panStep(&panStart);
            }
            return false;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            return false;
        // Other messages are passed on, so the windows keep working while this loop runs.
        default:
            ::DispatchMessage(&msg);
            return true;
        }
    });
    // Erases the last band; this has to come before the drawing mode is restored below.
    DrawRubber(dc, shown);
    if (CWnd::GetCapture() == window) ReleaseCapture();
    host->m_nPendingTool = 0;
    ClipCursor(nullptr);
    if (host->TestHostFlag(kHostPanHeld)) {
        BYTE end = kEventPanEnd;
        panStep(&end);
    }
    int result = 0;
    if (host->TestHostFlag(kHostPan)) {
        host->RedrawObject(nullptr);
        // The loop has consumed the real button-up, so one is posted for the window to handle
        // after this returns.
        window->PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        result = 4;
    } else if (p != origin) {
        if (right) {
            CPoint a = logical(origin), b = logical(p);
            // Whole points are swapped, ordered by x alone: a drag from (300, 40) to (100, 90)
            // passes (100, 90) first.
            if (a.x > b.x) std::swap(a, b);
            BYTE kind = rubber ? kEventZoomRubber : kEventZoom;
            ZoomToRange(a.x, a.y, b.x, b.y, &kind);
            result = 4;
        } else if (ZoomToRange(origin.x, origin.y, p.x, p.y, nullptr)) {
            result = 4;
        }
    }
    dc.SetROP2(oldRop);
    // The pen is destroyed before the dc, so it must not be selected any longer when this function
    // ends.
    dc.SelectObject(oldPen);
    SetRedrawHold(0);
    host->RedrawObject(nullptr);
    return result;
}
