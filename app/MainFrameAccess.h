// The program-wide pointer to the main frame window: null until the main
// frame's creation has succeeded, and null again once the frame is being
// destroyed, so a late caller (an exit-time destructor) finds no frame
// rather than freed memory. The pointer belongs to the GUI thread: a worker
// keeps the frame's window handle and sends through it.
#pragma once

class CWnd;

CWnd* GetMainFrameWnd();
// The main frame stores itself after its base creation and clears the
// pointer (with null) when it is destroyed.
void SetMainFrameWnd(CWnd* frame);
