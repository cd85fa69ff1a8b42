// The owner-drawn menu hook's users, counted for start-up and the frames.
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
