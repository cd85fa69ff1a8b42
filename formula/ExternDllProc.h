// Exports of user libraries in the ExternDll folder, found through the
// process-wide cache of formula/DllFunctionCache.h: one entry per
// lower-cased library file name, each owning what it loaded. The cache's
// lock is held for the lookup only, never while an export runs.
#pragma once

#include "platform/DynLib.h"

// The export's address, or null (no such file, a library that does not load,
// no such export, or a library name that names a folder).
FARPROC LoadExternDllProc(const char* libraryFile, const char* exportName);
