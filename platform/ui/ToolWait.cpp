/*
 * Holds a stack of nested Qt event loops: RunToolWait pushes a frame and blocks in its loop until
 * FilterToolWaitMessage, handed a mouse or key message that counts, exits the innermost open one
 * and returns true to claim the message.
 */
#include "platform/ui/ToolWait.h"

#include <QEventLoop>

#include <algorithm>
#include <vector>

#include "platform/ui/Messages.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {

struct WaitFrame {
    QEventLoop loop;
    bool done = false;
};

std::vector<WaitFrame*> g_waits;  // innermost last

bool EndsToolWait(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_KEYDOWN || message == WM_RBUTTONUP;
}

}  // namespace

namespace uidetail {

bool FilterToolWaitMessage(const MSG& msg) {
    if (!EndsToolWait(msg.message)) return false;
    // A wait that has ended but not yet returned takes nothing more.
    auto open = std::find_if(g_waits.rbegin(), g_waits.rend(), [](const WaitFrame* f) { return !f->done; });
    if (open == g_waits.rend()) return false;
    WaitFrame* frame = *open;
    // exit() only asks the loop to stop, and the frame stays on the stack until exec() returns;
    // the flag makes a second message go to the next outer wait.
    frame->done = true;
    frame->loop.exit();
    return true;
}

}  // namespace uidetail

void RunToolWait() {
    if (uidetail::QuitRequested()) return;
    WaitFrame frame;
    g_waits.push_back(&frame);
    frame.loop.exec();
    g_waits.erase(std::find(g_waits.begin(), g_waits.end(), &frame));
}

bool IsInToolWait() { return !g_waits.empty(); }
