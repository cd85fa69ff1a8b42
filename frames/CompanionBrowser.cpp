/*
 * Finds another program's window by its title and asks it to show itself, or starts that program
 * when there is no such window. After a start the main window's timer has to be routed to
 * OnCompanionBrowserTimer, which does the hiding later. No handle is kept between calls; the
 * window is looked up afresh.
 */
#include "frames/CompanionBrowser.h"

#include <string>

#include "app/DirectoryTable.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr uintptr_t kCopyDataShow = 1;

LRESULT SendShowRequest(HWND browser) {
    // Zeroed, so the message carries the kind and no data block.
    COPYDATASTRUCT data{};
    data.dwData = kCopyDataShow;
    return ::SendMessage(browser, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

// "VelBrowse.exe" in the folder above the program folder.
std::string BrowserProgramPath() {
    // Trailing slashes go first, so the last one left stands before the program folder's name:
    // "/opt/app/bin/" becomes "/opt/app/bin" and the parent "/opt/app/".
    std::string folder = path::ToNative(GetProgramFolder().GetString());
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    const size_t slash = folder.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    return parent + "VelBrowse.exe";
}

}  // namespace

HWND FindCompanionBrowser() { return FindWindow(nullptr, kCompanionBrowserTitle); }

int LaunchCompanionBrowser(CWnd* mainWindow) {
    if (HWND browser = FindCompanionBrowser()) {
        // SendMessage waits for the browser's answer; a zero answer leaves the main window
        // showing.
        if (SendShowRequest(browser) != 0 && mainWindow && mainWindow->GetSafeHwnd())
            mainWindow->ShowWindow(SW_HIDE);
        return 1;
    }
    // A failed start is not reported: the timer then finds no window.
    process::StartDetached(BrowserProgramPath(), {});
    if (mainWindow && mainWindow->GetSafeHwnd())
        mainWindow->SetTimer(kCompanionBrowserTimer, kCompanionBrowserTimerPeriod, nullptr);
    return 1;
}

void OnCompanionBrowserTimer(CWnd* mainWindow) {
    HWND browser = FindCompanionBrowser();
    if (!browser || !::IsWindowVisible(browser) || !mainWindow || !mainWindow->GetSafeHwnd()) return;
    mainWindow->KillTimer(kCompanionBrowserTimer);
    mainWindow->ShowWindow(SW_HIDE);
}

void TellCompanionBrowserOfExit() {
    if (HWND browser = FindCompanionBrowser()) SendShowRequest(browser);
}
