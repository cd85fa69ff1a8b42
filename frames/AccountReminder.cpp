/*
 * Creates the prompt on the first call and reuses it through g_reminder, whose address the prompt
 * receives; while that pointer is set, later texts are ignored.
 */
#include "frames/AccountReminder.h"

#include "controls/DlgPrompt.h"

namespace {
CDlgPrompt* g_reminder = nullptr;
}  // namespace

void ShowAccountReminder(const char* text) {
    if (!g_reminder) {
        auto* prompt = new CDlgPrompt(nullptr, text ? text : "", &g_reminder);
        if (!prompt->CreatePrompt()) return;
    }
    if (!g_reminder) return;
    g_reminder->CenterWindow();
    g_reminder->ShowWindow(SW_SHOW);
}

CDlgPrompt* GetAccountReminder() { return g_reminder; }

void CloseAccountReminder() {
    if (g_reminder) g_reminder->DestroyWindow();
}
