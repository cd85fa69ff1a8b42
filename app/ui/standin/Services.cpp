/*
 * Counts the holders of the menu hook in one number shared by the whole process.
 */
#include "app/ui/standin/Services.h"

#include "app/DirectoryTable.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {
int g_menuHookUsers = 0;
}

void HoldMenuHook() { ++g_menuHookUsers; }

void ReleaseMenuHook() {
    // A release without a matching hold leaves the count at 0.
    if (g_menuHookUsers > 0) --g_menuHookUsers;
}

int GetMenuHookUserCount() { return g_menuHookUsers; }


