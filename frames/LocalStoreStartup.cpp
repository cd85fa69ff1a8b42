/*
 * Brings the local data store up in a fixed order and takes it down again. The window callbacks
 * are registered before data is loaded and the channel connects, so answers and download events
 * have a route to the windows by then. The channel handle ties the two halves together: start-up
 * publishes it through SetLocalStoreHandle, and StopLocalStore reads it back to decide whether
 * there is a channel to release.
 */
#include "frames/LocalStoreStartup.h"

#include <cstring>

#include "app/DeliveryQuota.h"
#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "data/CVqDisk.h"
#include "data/CodeTableCache.h"
#include "data/DownloadedFileHooks.h"
#include "data/FinishedDayFiles.h"
#include "data/InitialsTable.h"
#include "data/LocalDataChannel.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "chart/framework/FrameDataAccess.h"
#include "controls/OpenPrompt.h"
#include "app/MainFrameAccess.h"
#include "platform/ui/Wnd.h"

namespace {
// Answers reach the window synchronously, as the plug-in's data events.
bool SendAnswerEvent(DWORD window, UINT message, CommNotify* event) {
    const HWND hwnd = HwndFromHandle(window);
    if (!::IsWindow(hwnd)) return false;
    ::SendMessage(hwnd, message ? message : g_uMsgCommData, 0, reinterpret_cast<LPARAM>(event));
    return true;
}

bool CopyDataToWindow(DWORD handle, DWORD kind, const char* text) {
    const HWND hwnd = HwndFromHandle(handle);
    if (!handle || !::IsWindow(hwnd)) return false;
    // The byte count leaves out the terminating zero, so the receiver must go by the count: "abc"
    // is sent as 3 bytes.
    COPYDATASTRUCT data{kind, static_cast<DWORD>(std::strlen(text)), const_cast<char*>(text)};
    ::SendMessage(hwnd, WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&data));
    return true;
}

bool MessageMainWindow(const char* name, WPARAM wParam, LPARAM lParam, bool post, bool addMessage) {
    CWnd* main = GetMainFrameWnd();
    if (!main || !::IsWindow(main->GetSafeHwnd())) return false;
    const UINT message = RegisterWindowMessage(name);
    // The registered number is known only at run time, so the caller passes an offset: 500 becomes
    // message + 500, the form CMainFrame::OnGetMainWindow tests for a note.
    if (addMessage) wParam += message;
    // A posted message is handled after this returns, so a pointer in lParam must outlive the
    // call.
    if (post) return ::PostMessage(main->GetSafeHwnd(), message, wParam, lParam) != FALSE;
    ::SendMessage(main->GetSafeHwnd(), message, wParam, lParam);
    return true;
}
}  // namespace

DWORD StartLocalStoreOnce(DWORD mainWindow) {
    static bool started = false;
    static DWORD handle = 0;
    if (started) return handle;
    // Set before the steps run: a nested call during them returns the handle as it stands, 0 until
    // Connect fills it, instead of starting over.
    started = true;
    SetAnswerNotifySender(&SendAnswerEvent);
    DownloadedFileHooks hooks;
    hooks.copyDataToWindow = &CopyDataToWindow;
    hooks.messageMainWindow = &MessageMainWindow;
    SetDownloadedFileHooks(hooks);
    delivery::SetQuotaNoticeSink([](const std::string& text) { ShowOpenPrompt(text.c_str(), 0); });
    LoadInitialsTable();
    CreateLocalMarkets();
    // A live day that ended before the close gives way to the last finished
    // day, so that every page shows one day.
    finishedday::RestoreAfterPartDays();
    LoadCodeTableCaches("");
    GetLocalDataChannel().Connect(mainWindow, &handle);
    SetLocalStoreHandle(handle);
    OpenAllFenFiles();
    if (CVqDisk* disk = LocalDataChannel::FindHandle(handle)) disk->AnswerMajorIndexes(nullptr);
    return handle;
}

void StopLocalStore() {
    if (const DWORD handle = GetLocalStoreHandle()) {
        // Cleared before the release, so a lookup made while the channel goes down gets 0, and a
        // second stop skips the release.
        SetLocalStoreHandle(0);
        GetLocalDataChannel().Release(handle);
    }
    CloseAllFenFiles();
    ReleaseDataCaches();
}
