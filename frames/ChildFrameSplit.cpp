/*
 * Answers a handful of window messages for two frames and hands the rest to CChildFrame. The
 * derived frame decides the background erase itself and passes everything else through the split
 * frame's procedure.
 */
#include "frames/ChildFrameSplit.h"

#include "platform/ui/Wnd.h"

IMPLEMENT_DYNCREATE(CChildFrameSplit, CChildFrame)
IMPLEMENT_DYNCREATE(CChildFrameSuperStock, CChildFrameSplit)

namespace {

constexpr UINT kFrameQuery = 0x464;

}  // namespace

LRESULT CChildFrameSplit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        // BeginPaint and EndPaint validate the update region; without them Windows would send
        // WM_PAINT again and again.
        PAINTSTRUCT paint;
        BeginPaint(&paint);
        EndPaint(&paint);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
    case WM_RBUTTONDOWN:
    case WM_CONTEXTMENU:
    case kFrameQuery: return 0;
    default: return CChildFrame::WindowProc(message, wParam, lParam);
    }
}

LRESULT CChildFrameSuperStock::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 0;
    return CChildFrameSplit::WindowProc(message, wParam, lParam);
}
