// Floating control bars: a floating bar lives in a small tool window of its
// own (a caption with the bar's text and a close box, owned by the frame),
// sized to the bar; docking puts it back into the frame and the tool window
// goes. Closing the tool window hides the bar, as hiding the bar hides it.
// The tool window is never activated and never takes the keyboard.
// The frame the bar docks into stays known while it floats.
#pragma once

#include "platform/ui/Wnd.h"

class CControlBar;
class CFrameWnd;

// The frame's bar of that id, docked or floating; null when it has none.
CControlBar* FindControlBar(CFrameWnd* frame, UINT nID);
// The tool window that holds a floating bar; null for a docked one.
CWnd* GetFloatingWindow(const CControlBar* bar);
