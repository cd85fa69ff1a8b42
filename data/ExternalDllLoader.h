// Functions of user libraries in the ExternDll folder (directory id 23),
// called by indicator formulas as "<library>@<function>". A library "X.DLL"
// is found there as the shared object DynLib names for it ("libX.so",
// "X.so") or under its own name; it may be stored plainly or wrapped in a
// "DllFile" container (tag at 0, payload length at 290, payload from 294).
//
// A library is loaded only when the file's bytes, as stored (a container
// whole), are shipped with the program or on the trader's list
// (platform/TrustedCode.h): a library an answer wrote, under any name, with
// or without the container, is refused, and so is a listed one whose bytes
// changed. Each refusal writes one run-log line naming the file, the
// function asked for and the reason, once for each version of the file.
//
// The library is loaded from a private copy in the program's temporary
// folder, so the user can replace the file while the program runs; the copy
// is deleted as soon as it is mapped. A library is copied and loaded again
// only when its file's modification time or size changed. A replaced
// library stays mapped until the process ends, because another formula
// thread may still be running in it.
//
// Procedures are looked up under the name the caller passes ("_f@4") and
// then under the plain name ("f"); misses are cached too. The map's lock
// guards every lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/CString.h"
#include "platform/DynLib.h"

struct ExternalDllModule {
    HMODULE m_hModule = nullptr;
    int32_t m_nFlag = 0;
    int64_t m_sourceTime = 0;  // nanoseconds, of the file the copy came from
    uint64_t m_sourceSize = 0;
    // The file version last refused, and the lists' generation then.
    int64_t m_refusedTime = 0;
    uint64_t m_refusedSize = 0;
    unsigned m_refusedGeneration = 0;
    std::unordered_map<std::string, FARPROC> m_procs;

    ExternalDllModule() = default;
    ~ExternalDllModule() { Unload(); }
    ExternalDllModule(const ExternalDllModule&) = delete;
    ExternalDllModule& operator=(const ExternalDllModule&) = delete;

    // Loads a copy (deleting the copy once mapped); the module it replaces
    // is kept mapped.
    bool Load(const CString& copyPath);
    // Forgets the procedures; the mapping stays until the process ends.
    void Unload();
};

// Lower-case library name -> module, with the lock of its users.
struct ExternalDllMap {
    std::mutex m_lock;
    std::unordered_map<std::string, std::unique_ptr<ExternalDllModule>> m_modules;
};

// The procedure's address, or null (no file, an empty or damaged one, a
// library that does not load, no such export).
FARPROC GetExternalProc(ExternalDllMap& map, const char* dllName, const char* procName);
// A fresh copy of the library (unwrapped) in the temporary folder, or empty
// (refusal, when given, receives why a file that exists was not copied).
CString PrepareDllCopy(const char* dllName, std::string* refusal = nullptr);
// The library file a name stands for in the ExternDll folder, or empty.
CString FindExternalDll(const char* dllName);
bool IsPackedDllFile(std::string_view content);
// Modification time of the file in seconds, 0 when it cannot be read.
int64_t GetFileModifyTime(const char* path);
void DeleteFileQuietly(const char* path);
