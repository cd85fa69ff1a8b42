// A message loop of its own while a window holds the mouse capture, as a
// drag or a figure's mouse tracking runs it:
// - it runs until the callback answers false for a message, or the capture
//   leaves the window (released, taken by another window, window gone);
// - every mouse and key message of the captured window goes to the callback
//   instead of the window; every other message is dispatched as usual;
// - mouse positions it delivers are clamped to the ClipCursor rectangle
//   (screen coordinates, right and bottom exclusive) while one is set.
// Loops nest; only the innermost one receives messages. GUI thread only.
#pragma once

#include <functional>

#include "platform/ui/Messages.h"

class CWnd;

// false ends the loop after this message.
using CaptureMessageFn = std::function<bool(const MSG& msg)>;

// Returns at once when window does not hold the capture.
void RunCaptureLoop(CWnd* window, const CaptureMessageFn& onMessage);
// Whether a capture loop is running.
bool IsInCaptureLoop();

// Confines the delivered mouse positions to rect (screen coordinates); null
// frees them.
BOOL ClipCursor(const RECT* rect);
// The clip rectangle; FALSE (rect untouched) when none is set.
BOOL GetClipCursor(RECT* rect);
