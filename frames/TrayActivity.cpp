#include "frames/TrayActivity.h"

#include "bars/IndexStatusBar.h"
#include "comm/CommManager.h"
#include "comm/RequestSending.h"
#include "controls/NuvSystemTray.h"
#include "platform/ui/WinApp.h"

namespace {

TrayActivityState g_state;

// The six tray icons, in TrayIcon order (resources of the program file).
constexpr UINT kTrayIcons[] = {141, 142, 143, 144, 145, 146};

TrayIcon ChooseIcon(float level) {
    CCommManager* manager = GetCommManager();
    int waiting = 0;  // configured classes not connected
    const int connected = manager ? manager->CountConnected(&waiting) : 0;
    if (connected <= 0) return TrayIcon::Disconnected;
    if (level == 0.0f) return TrayIcon::Idle;
    if (level == 1.0f) return TrayIcon::Done;
    if (level < 0.0f) return waiting == 0 ? TrayIcon::FailedAllConnected : TrayIcon::FailedSomeMissing;
    static constexpr TrayIcon kAnimation[] = {TrayIcon::Idle, TrayIcon::Busy, TrayIcon::Done};
    const TrayIcon icon = kAnimation[g_state.step];
    g_state.step = (g_state.step + 1) % 3;
    return icon;
}

// The request sending reports through the tray from the moment this file is
// part of the program.
[[maybe_unused]] const bool g_hookInstalled = (InstallRequestActivityHook(&SetTrayActivity), true);

}  // namespace

void SetTrayActivity(float level) {
    ++g_state.calls;
    if (CIndexStatusBar* bar = GetIndexStatusBar()) bar->SetTransferProgress(level);
    if (level == 0.0f && g_state.level == 0.0f) return;
    g_state.level = level;
    g_state.icon = ChooseIcon(level);
    CNuvSystemTray& tray = GetSystemTray();
    if (!tray.m_bIconAdded) return;
    CWinApp* app = AfxGetApp();
    if (HICON icon = app ? app->LoadIcon(kTrayIcons[static_cast<int>(g_state.icon)]) : nullptr) tray.SetIcon(icon);
}

const TrayActivityState& GetTrayActivityState() { return g_state; }

void ResetTrayActivity() { g_state = TrayActivityState{}; }
