// Floating control bars: a floating bar lives in a small tool window of its
// own, owned by the frame: a caption band drawn by the window itself (the
// bar's text, then the options button and the close box at the right end,
// with the paint manager's tips "配置..." and "关闭"), the bar below it at
// its own size. A press on the band elsewhere moves the window as its
// caption would; the options button shows "显示/隐藏" with the frame's bars
// (nothing when there are none). Docking puts the bar back into the frame
// and the tool window goes. Closing the tool window hides the bar, as
// hiding the bar hides it.
// The tool window is never activated and never takes the keyboard.
// The frame the bar docks into stays known while it floats.
#pragma once

#include "platform/ui/BarPaintManager.h"
#include "platform/ui/Wnd.h"

class CControlBar;
class CFrameWnd;

// The frame's bar of that id, docked or floating; null when it has none.
CControlBar* FindControlBar(CFrameWnd* frame, UINT nID);
// The tool window that holds a floating bar; null for a docked one.
CWnd* GetFloatingWindow(const CControlBar* bar);

// The caption band's height and its buttons' rectangles in the tool
// window's client coordinates, for a client that wide.
inline constexpr int kFloatingCaptionHeight = 16;
CRect FloatingCaptionButtonRect(int clientWidth, BarCaptionButton button);
// The tip the tool window shows now; empty while none.
CString FloatingCaptionTipText(const CWnd* floating);
