// The one rule every road that starts a program or loads a library by a
// path from a settings file, an item or a button passes (the information
// and service items, trading program items, 外部程序 entries, the [system]
// program entries, tab buttons):
// - a program or library starts only when it is shipped with the program or
//   on the trader's list with its present bytes (launch::IsTrustedProgram);
// - a trader's own entry (a menu, button or setting the trader made) that
//   names a program not on the list asks, on the GUI thread only, a question
//   naming the program and its SHA-256; a yes puts it on the trader's list.
//   An item (text from a file a server may deliver) never asks;
// - a local file that is no program is never handed to the desktop's
//   opener for an item; for the trader's own entry it opens as a document;
// - each refusal writes one run-log line naming the file and the reason.
#pragma once

#include "platform/CString.h"
#include "platform/ui/Messages.h"

namespace launcher {

enum class Caller {
    kItem,    // text a server may have written
    kTrader,  // the trader's own entry
};

// Whether the program or library at path (a system path) may be started or
// loaded for the caller.
bool MayStart(const CString& path, Caller caller);

// Starts what path names for the caller: greater than 32 when started or
// opened, else 0 (refused) or the opener's error.
INT_PTR Start(HWND owner, const CString& path, const CString& parameters, const CString& folder, Caller caller);

}  // namespace launcher
