/*
 * Calls the active page through one stored set of callbacks, taking an unset pointer as no page.
 */
#include "controls/ActivePageWindow.h"

namespace {
ActivePageEntry g_entry;
}  // namespace

void SetActivePageEntry(const ActivePageEntry& entry) { g_entry = entry; }

CWnd* GetActivePageWindow() { return g_entry.window ? g_entry.window() : nullptr; }

void RefreshActivePageViews() {
    if (g_entry.refreshAllViews) g_entry.refreshAllViews();
}
