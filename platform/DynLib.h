// Shared libraries loaded by the system's names. A name "X.dll" (or any
// other extension, "X.ocx") is looked for as "libX.so", then "X.so", in the
// library folder and then beside the executable; a name that already ends
// in ".so" is taken as it is. Folder parts of the name are kept, relative
// names are found below those folders, and letter case in names is matched
// as Windows would (an existing entry differing only in ASCII case is used).
// A missing library or export gives null.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using HMODULE = void*;
using FARPROC = void*;

namespace dynlib {

// The folder searched first (system path, usually the program folder); set
// once at start-up. Empty: only the executable's folder is searched.
void SetLibraryFolder(std::string_view systemFolder);
std::string GetLibraryFolder();

// The native file names tried for a system library name, in order.
std::vector<std::string> CandidatePaths(std::string_view name, std::string_view systemFolder);

// Loads a library (reference counted: each load needs its free); null when
// no candidate exists or none loads. folder overrides the library folder.
HMODULE Load(std::string_view name, std::string_view systemFolder = {});
// An export's address, or null (also for a null module or name).
FARPROC Symbol(HMODULE module, const char* exportName);
void Free(HMODULE module);
// The loader's text for the last failure (for logs), or empty.
std::string LastError();

}  // namespace dynlib

// The class-library calls over the same map.
inline HMODULE LoadLibrary(const char* name) { return name ? dynlib::Load(name) : nullptr; }
inline FARPROC GetProcAddress(HMODULE module, const char* exportName) { return dynlib::Symbol(module, exportName); }
inline int FreeLibrary(HMODULE module) {
    if (!module) return 0;
    dynlib::Free(module);
    return 1;
}

// Owns one loaded library; frees it on destruction.
class CDynLib {
public:
    CDynLib() = default;
    explicit CDynLib(std::string_view name, std::string_view systemFolder = {}) { Load(name, systemFolder); }
    ~CDynLib() { Free(); }
    CDynLib(const CDynLib&) = delete;
    CDynLib& operator=(const CDynLib&) = delete;

    bool Load(std::string_view name, std::string_view systemFolder = {});
    void Free();
    bool IsLoaded() const { return m_module != nullptr; }
    HMODULE Handle() const { return m_module; }
    FARPROC Symbol(const char* exportName) const { return dynlib::Symbol(m_module, exportName); }
    template <class Fn>
    Fn Function(const char* exportName) const {
        return reinterpret_cast<Fn>(Symbol(exportName));
    }

private:
    HMODULE m_module = nullptr;
};
