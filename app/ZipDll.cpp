/*
 * Shares one wrapper of the archive library. GetZipPlugin stores it only after a successful Load,
 * so a failed load is tried again at the next call. ReleaseZipPlugin destroys it, and pointers
 * handed out before must not be used afterwards.
 */
#include "app/ZipDll.h"

#include <memory>

namespace {
std::unique_ptr<CZipDll> g_zip;
}  // namespace

BOOL CZipDll::Load() {
    if (m_library.IsLoaded()) return TRUE;
    if (!m_library.Load()) return FALSE;
    // A missing entry point does not make Load fail, which is why UnZip tests its pointer before
    // the call.
    m_library.LookUp(m_pZip, "Zip");
    m_library.LookUp(m_pUnZip, "UnZip");
    m_library.LookUp(m_pZipMultiFiles, "ZipMultiFiles");
    m_library.LookUp(m_pNuvZipup, "NuvZipup");
    m_library.LookUp(m_pNuvUnzip, "NuvUnzip");
    m_library.LookUp(m_pNuvSZipup, "NuvSZipup");
    m_library.LookUp(m_pNuvSUnzip, "NuvSUnzip");
    return TRUE;
}

int CZipDll::UnZip(const char* archive, const char* folder) { return m_pUnZip ? m_pUnZip(archive, folder) : 0; }

CZipDll* GetZipPlugin() {
    if (!g_zip) {
        auto zip = std::make_unique<CZipDll>();
        if (!zip->Load()) return nullptr;
        g_zip = std::move(zip);
    }
    return g_zip.get();
}

void ReleaseZipPlugin() { g_zip.reset(); }
