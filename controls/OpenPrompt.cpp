#include "controls/OpenPrompt.h"

#include <string>

#include "controls/DlgPrompt.h"
#include "platform/GuiTask.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kSharedShowDelay = 1000, kOwnedShowDelay = 5000;

CDlgPrompt* g_modeOnePrompt = nullptr;
CDlgPrompt* g_sharedPrompt = nullptr;

CDlgPrompt*& Slot(int mode) { return mode == 1 ? g_modeOnePrompt : g_sharedPrompt; }

void ShowOnGuiThread(const CString& text, int mode) {
    CDlgPrompt*& slot = Slot(mode);
    if (mode == 1 && slot) {
        CDlgPrompt* old = slot;
        slot = nullptr;
        old->ShowWindow(SW_HIDE);
        old->PostMessage(WM_CLOSE);
    }
    if (slot) {
        slot->ShowNotice(text.GetString(), 1);
        return;
    }
    // Only the mode-1 prompt belongs to the main window.
    auto* prompt = new CDlgPrompt(mode != 0 ? AfxGetMainWnd() : nullptr, text.GetString(), &slot);
    if (!prompt->CreatePrompt()) return;
    // The show timer brings the prompt to the front again once the caller's
    // work is done: after a second, or five for a prompt of the main window.
    prompt->SetTimer(CDlgPrompt::kShowTimer, mode != 0 ? kOwnedShowDelay : kSharedShowDelay);
}

}  // namespace

void ShowOpenPrompt(const char* text, int mode) {
    CString trimmed = text ? text : "";
    trimmed.Trim();
    if (trimmed.IsEmpty()) return;
    if (guitask::IsGuiThread())
        ShowOnGuiThread(trimmed, mode);
    else
        guitask::Post([trimmed, mode] { ShowOnGuiThread(trimmed, mode); });
}

CDlgPrompt* GetOpenPrompt(int mode) { return Slot(mode); }

void CloseOpenPrompts() {
    for (CDlgPrompt* prompt : {g_modeOnePrompt, g_sharedPrompt})
        if (prompt) prompt->DestroyWindow();
}
