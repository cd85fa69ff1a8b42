// Stand-ins for the services that start-up calls in the frame bars, the
// settings dialogs and the analysis dialogs: the hot-key table and the tip
// of the day.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CWnd;

// The owner-drawn menu hook: installed while it has users; every holder
// releases its hold once, and the last release removes the hook and its
// per-window records. The application holds it from its construction.
void HoldMenuHook();
void ReleaseMenuHook();
int GetMenuHookUserCount();

// Loads the shortcut-key table (empty: the profile's choice); the stand-in
// counts the loads.
void LoadHotKeyTable(const char* tableName);
int HotKeyTableLoads();

