/*
 * Counts the holds on the menu hook, never going below zero.
 */
#include "app/ui/MenuHookUsers.h"

namespace {
int g_menuHookUsers = 0;
}

void HoldMenuHook() { ++g_menuHookUsers; }

void ReleaseMenuHook() {
    if (g_menuHookUsers > 0) --g_menuHookUsers;
}

int GetMenuHookUserCount() { return g_menuHookUsers; }
