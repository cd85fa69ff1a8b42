// Dialog tips: the data tip shown at a screen point with the main window as
// its owner. GUI thread only.
#pragma once

#include "platform/WinTypes.h"

class CWnd;

// Shows first (the title) and second (the text) at (x, y) with the data
// tip's flags.
void ShowDialogTip(int x, int y, const char* first, const char* second, int unused, DWORD flags);
// The same with both texts from the string table; nothing when either is
// missing.
void ShowDialogTipByIds(int x, int y, UINT firstId, UINT secondId, DWORD flags);
// Closes the data tip; what the data tip answers to its close (null).
CWnd* CloseDataTip();
