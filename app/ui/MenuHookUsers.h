// The users of the owner-drawn menu hook. The menus draw themselves through
// the platform's menu windows, so the hook keeps no per-window records here:
// what remains is the count that start-up and exit rely on.
#pragma once

// The hook stays installed while it has users; every holder releases its
// hold once, and a release below zero is ignored. The application holds it
// from its construction to its exit.
void HoldMenuHook();
void ReleaseMenuHook();
int GetMenuHookUserCount();
