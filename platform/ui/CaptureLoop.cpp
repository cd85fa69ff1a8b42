/*
 * Runs nested Qt event loops that divert a captured window's mouse and key messages to a callback.
 * RunCaptureLoop puts a frame on g_loops and blocks, while FilterCaptureLoopMessage feeds the
 * innermost frame. A false answer from the callback or a change of capture ends the loop, and the
 * frame then leaves the stack.
 */
#include "platform/ui/CaptureLoop.h"

#include <QEventLoop>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ui/Wnd.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {

struct LoopFrame {
    HWND window = nullptr;
    const CaptureMessageFn* onMessage = nullptr;
    QEventLoop loop;
    bool done = false;
};

std::vector<LoopFrame*> g_loops;  // innermost last
std::optional<RECT> g_clip;

// done also stops the filter from delivering further messages before exec has returned.
void EndLoop(LoopFrame* frame) {
    if (frame->done) return;
    frame->done = true;
    frame->loop.exit();
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }
bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

// Client-coordinate positions of mouse messages are kept inside the clip.
void ClampToClip(MSG& msg) {
    // WM_MOUSEWHEEL carries screen coordinates, so the client conversion below would not fit it.
    if (!g_clip || msg.message == WM_MOUSEWHEEL) return;
    POINT p{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
    ClientToScreen(msg.hwnd, &p);
    // With left 10 and right 20 the position stays within 10 to 19. The inner max keeps the upper
    // bound from falling below left when the rectangle is empty.
    p.x = std::clamp(p.x, g_clip->left, std::max(g_clip->left, g_clip->right - 1));
    p.y = std::clamp(p.y, g_clip->top, std::max(g_clip->top, g_clip->bottom - 1));
    ScreenToClient(msg.hwnd, &p);
    msg.lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

}  // namespace

namespace uidetail {

bool FilterCaptureLoopMessage(MSG& msg) {
    if (g_loops.empty()) return false;
    LoopFrame* frame = g_loops.back();
    if (frame->done || msg.hwnd != frame->window) return false;
    if (!IsMouseMessage(msg.message) && !IsKeyMessage(msg.message)) return false;
    if (IsMouseMessage(msg.message)) ClampToClip(msg);
    if (!(*frame->onMessage)(msg)) EndLoop(frame);
    return true;
}

// Checks outer loops as well as the innermost, since each of them depends on its own window
// holding the capture.
void NotifyCaptureLoopsOfCapture() {
    const HWND capture = TrackedCapture();
    for (LoopFrame* frame : g_loops)
        if (frame->window != capture) EndLoop(frame);
}

}  // namespace uidetail

void RunCaptureLoop(CWnd* window, const CaptureMessageFn& onMessage) {
    if (!window || !window->m_hWnd || uidetail::TrackedCapture() != window->m_hWnd || !onMessage) return;
    LoopFrame frame;
    frame.window = window->m_hWnd;
    frame.onMessage = &onMessage;
    g_loops.push_back(&frame);
    frame.loop.exec();
    g_loops.erase(std::find(g_loops.begin(), g_loops.end(), &frame));
}

bool IsInCaptureLoop() { return !g_loops.empty(); }

BOOL ClipCursor(const RECT* rect) {
    if (rect)
        g_clip = *rect;
    else
        g_clip.reset();
    return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
    if (!g_clip || !rect) return FALSE;
    *rect = *g_clip;
    return TRUE;
}
