/*
 * Resolves a library's export by name, keeping the loader's map in a shared cache slot so later
 * calls reuse it.
 */
#include "formula/ExternDllProc.h"

#include "data/ExternalDllLoader.h"
#include "formula/DllFunctionCache.h"

namespace {
// One cache entry: the loader's map holding this library's module.
class ExternDllEntry : public CObject {
public:
    ExternalDllMap m_map;
};
}  // namespace

FARPROC LoadExternDllProc(const char* libraryFile, const char* exportName) {
    if (!libraryFile || !exportName) return nullptr;
    CString key(libraryFile);
    // "My.dll" and "MY.DLL" share one slot; the loader still gets the caller's spelling.
    key.MakeLower();
    std::lock_guard<std::mutex> guard(GetDllFunctionCacheLock());
    std::unique_ptr<CObject>& slot = GetDllFunctionCache()[key.str()];
    // A new slot is null and fails the cast; an entry of another type is destroyed and replaced.
    if (!dynamic_cast<ExternDllEntry*>(slot.get())) slot = std::make_unique<ExternDllEntry>();
    return GetExternalProc(static_cast<ExternDllEntry*>(slot.get())->m_map, libraryFile, exportName);
}
