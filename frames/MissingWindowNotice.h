// The notice a command gives when the window it opens is not in this
// program (its opener was not installed, or the window belongs to an outside
// program that is missing): "“title”窗口尚未提供。", so that no menu item
// silently does nothing.
#pragma once

class CWnd;

// Shows the notice owned by owner (the main window when null); title is the
// window's name as the menu gives it (GBK).
void ShowMissingWindowNotice(CWnd* owner, const char* title);
