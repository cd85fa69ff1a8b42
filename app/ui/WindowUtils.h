// Small window and menu utilities shared by many windows: a show call that
// skips needless changes, the small-screen test and the trimming of menus.
#pragma once

#include "platform/WinTypes.h"

class CWnd;
class CMenu;

// 0 for a missing window. Hiding a hidden window or showing (SW_SHOW) a
// visible one does nothing and returns the command; otherwise the result
// of the show call.
int ShowWindowChecked(CWnd* pWnd, int nCmdShow);

// TRUE when the screen is at most 800 pixels wide.
BOOL IsSmallScreen();

// Deletes every item from the end down to nPosition (popups are
// destroyed); returns the number deleted, 0 when none.
int DeleteMenuItemsFrom(CMenu* pMenu, int nPosition);
