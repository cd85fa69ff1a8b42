// Program-wide helpers around the main frame: the formula data callback,
// the frame style flags, the closing of other frame windows and the path of
// the menu filter file. The lookup of the active page frame itself
// (GetActiveChildFrame) lives with the page frame class.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CMenu;
class CWnd;

// The main frame's "Compile Data" handler with (code, parameter) when a main
// frame exists; else 0.
LRESULT FormulaDataCallback(WPARAM code, LPARAM parameter);

// The main window's style flags (bits 0x2, 0x8 and 0x10 are tested);
// setting them re-creates the page-tab manager. 0 without a main frame.
void SetFrameStyleFlags(WORD flags);
WORD TestFrameStyleFlags(WORD mask);

// Sends WM_CLOSE to every live frame window but the main window and keep,
// in list order over a snapshot taken first; the closing-other-frames flag
// is set meanwhile. Returns 1.
int CloseOtherFrames(CWnd* keep);
bool IsClosingOtherFrames();

// Shows menu as a popup owned by owner at the screen point and returns the
// chosen command (0 for none) without sending it: the callers act on the
// answer. Nothing (0) without an owner or a menu. The popup-kit flags and
// parameter of the callers are kept for the kit's look and otherwise unused.
UINT TrackFramePopupMenu(CWnd* owner, CMenu* menu, int x, int y, UINT kitFlags, void* kitParameter);

// Setting\FilterMenu.cfg.
CString GetFilterMenuFilePath();

// The folder browser owned by the main window: the chosen folder with a
// trailing backslash, or an empty text.
CString BrowseForFolder(const char* title, UINT flags);
