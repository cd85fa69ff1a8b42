/*
 * Brings up the local data store for the main window once, and takes it down at exit. Starting
 * loads the tables, markets and settings before connecting, then publishes the handle for the rest
 * of the program.
 */
#include "app/ui/LocalStoreStartup.h"

#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "data/CVqDisk.h"
#include "data/CodeTableCache.h"
#include "data/InitialsTable.h"
#include "data/LocalDataChannel.h"
#include "data/MarketRegistry.h"
#include "data/NegativeIndexTexts.h"
#include "data/SnapshotFiles.h"
#include "frames/FrameDataAccess.h"
#include "platform/ui/Wnd.h"

namespace {
// Answers reach the window synchronously, as the plug-in's data events.
bool SendAnswerEvent(DWORD window, UINT message, CommNotify* event) {
    const HWND hwnd = HwndFromHandle(window);
    // False means no window was there to receive the event; a message of 0 falls back to
    // g_uMsgCommData.
    if (!::IsWindow(hwnd)) return false;
    ::SendMessage(hwnd, message ? message : g_uMsgCommData, 0, reinterpret_cast<LPARAM>(event));
    return true;
}
}  // namespace

DWORD StartLocalStoreOnce(DWORD mainWindow) {
    static bool started = false;
    static DWORD handle = 0;
    if (started) return handle;
    // Set before the work, so a call made while starting cannot start a second time.
    started = true;
    SetAnswerNotifySender(&SendAnswerEvent);
    LoadInitialsTable();
    CreateLocalMarkets();
    LoadCodeTableCaches("");
    LoadNegativeIndexSettings();
    GetLocalDataChannel().Connect(mainWindow, &handle);
    SetLocalStoreHandle(handle);
    OpenAllFenFiles();
    if (CVqDisk* disk = LocalDataChannel::FindHandle(handle)) disk->AnswerMajorIndexes(nullptr);
    return handle;
}

void StopLocalStore() {
    if (const DWORD handle = GetLocalStoreHandle()) {
        // The shared handle is cleared first, so code running during the release no longer finds
        // it.
        SetLocalStoreHandle(0);
        GetLocalDataChannel().Release(handle);
    }
    CloseAllFenFiles();
    ReleaseDataCaches();
}
