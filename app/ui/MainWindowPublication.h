// Where other programs find the main window: its handle, the program's
// path and the window's title as values of the registry store (current
// user), under "Software\\ZiDuro\\RedUvIzodoz\\" when that key exists,
// else under "Software\\ZiDuro\\DeZoveda". "ProcessId" goes with them:
// handles are per process, so readers need the process too.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CWnd;

inline constexpr const char* kPublishedWindowKey = "Software\\ZiDuro\\RedUvIzodoz\\";
inline constexpr const char* kPublishedWindowFallbackKey = "Software\\ZiDuro\\DeZoveda";

// The key the values go under now.
CString PublishedWindowKey();
// Writes "Handle" (decimal), "Name" and "ProcessId" and, for a non-empty
// title, "Title"; FALSE, with "Title" as it was, for an empty title or
// when the store cannot be written.
BOOL PublishMainWindowInRegistry(CWnd* mainWindow, const char* title);
