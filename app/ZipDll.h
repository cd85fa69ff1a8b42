// CZipDll: the archive plug-in ("Zip.dll") and its seven entry points, in
// the library's order. UnZip (archive, folder) is the one the data store
// calls; a missing library or entry point answers 0.
#pragma once

#include "app/PluginModule.h"
#include "platform/WinTypes.h"

using ZipEntryFn = int (*)(const char*, const char*);

class CZipDll {
public:
    explicit CZipDll(const char* libraryName = "Zip.dll") : m_library(libraryName) {}
    CZipDll(const CZipDll&) = delete;
    CZipDll& operator=(const CZipDll&) = delete;

    // TRUE at once when loaded; else loads the library and looks up the
    // entry points (each may be missing).
    BOOL Load();
    BOOL IsLoaded() const { return m_library.IsLoaded(); }
    // Nonzero on success.
    int UnZip(const char* archive, const char* folder);

    ZipEntryFn m_pZip = nullptr;
    ZipEntryFn m_pUnZip = nullptr;
    ZipEntryFn m_pZipMultiFiles = nullptr;
    ZipEntryFn m_pNuvZipup = nullptr;
    ZipEntryFn m_pNuvUnzip = nullptr;
    ZipEntryFn m_pNuvSZipup = nullptr;
    ZipEntryFn m_pNuvSUnzip = nullptr;

private:
    PluginModule m_library;
};

// The process-wide wrapper, created and loaded on first use; null when the
// library cannot be loaded. ReleaseZipPlugin frees it.
CZipDll* GetZipPlugin();
void ReleaseZipPlugin();
