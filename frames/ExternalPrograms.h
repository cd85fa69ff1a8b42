// The user's external programs in the menus: menu command 28902 + n stands
// for the n-th program line (app/ExternalProgramEntry.h).
#pragma once

#include "app/ExternalProgramEntry.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CMenu;
class CWnd;

// Replaces the menu's items 28902 to 28911 by one item per program shown in
// the menu; without any, the menu's last item goes too. The items added.
int BuildExternalProgramItems(CMenu* menu);
// Starts the program of a menu command (28902 up to 28912) with its
// parameters in its start folder ("无" counts as none); says so when the
// entry is incomplete or the program cannot be started. FALSE then, and for
// an id without a line.
BOOL RunExternalProgram(UINT id, CWnd* owner);
