// The one notice a command gives when the window or page it opens is not in
// this program (its opener was not installed, or it belongs to an outside
// program that is missing), so that no menu item or key silently does
// nothing: "“title”窗口尚未提供。" and "“name”页面尚未提供。".
#pragma once

class CWnd;

// Shows the notice owned by owner's top-level window (the main window when
// owner is null or has no window); title is the window's name as the menu
// gives it (GBK).
void ShowMissingWindowNotice(CWnd* owner, const char* title);
// The same for a page: "“成交明细”页面尚未提供。"
void ShowMissingPageNotice(CWnd* owner, const char* pageName);
