// The local store's start-up steps, run once when the first page frame is
// created: initials, local markets, code-table caches, the local data
// channel with the main window as its notify window, the snapshot files and
// the major-index answer; the frames send through the channel's handle.
#pragma once

#include "platform/WinTypes.h"

// Runs the steps on the first call; later calls do nothing. The channel
// handle (0 when it could not be opened).
DWORD StartLocalStoreOnce(DWORD mainWindow);

// At the program's end: closes the channel handle, saves and closes the
// snapshot files and empties the quote caches.
void StopLocalStore();
