// What the downloaded-file installer asks of the window half: data/ has no
// windows, so the program installs these at start-up (tests record them).
// Each may be left null: the installer then skips that step.
#pragma once

#include "platform/WinTypes.h"

struct DownloadedFileHooks {
    // WM_COPYDATA (wParam the window's own handle, data kind, the text
    // without its terminator) to the window of the 32-bit handle; false
    // when the handle names no window.
    bool (*copyDataToWindow)(DWORD handle, DWORD kind, const char* text) = nullptr;
    // Sends (post false) or posts the registered message of that name to
    // the main window; with addMessage the message's number is added to
    // wParam. False without a main window.
    bool (*messageMainWindow)(const char* name, WPARAM wParam, LPARAM lParam, bool post, bool addMessage) = nullptr;
};

void SetDownloadedFileHooks(const DownloadedFileHooks& hooks);
const DownloadedFileHooks& GetDownloadedFileHooks();
