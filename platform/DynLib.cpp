/*
 * Finds and opens shared libraries by their Windows-style names. Load takes the paths to try from
 * CandidatePaths and returns the first one that opens. The library folder is shared by all threads
 * under a lock, while the error text is kept per thread. CDynLib adds ownership of a single handle
 * on top.
 */
#include "platform/DynLib.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>

#include "platform/Path.h"

namespace dynlib {
namespace {

std::mutex g_lock;
std::string g_folder;        // guarded by g_lock
thread_local std::string t_lastError;

bool IsRegularFile(const std::string& native) {
    struct stat st;
    // stat follows symbolic links, so a link to a library file counts too.
    return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && path::EqualsNoCase(s.substr(s.size() - tail.size()), tail);
}

bool IsAbsolute(std::string_view name) {
    return !name.empty() && (name[0] == '/' || name[0] == '\\');
}

}  // namespace

void SetLibraryFolder(std::string_view systemFolder) {
    std::lock_guard<std::mutex> g(g_lock);
    g_folder = std::string(systemFolder);
}

std::string GetLibraryFolder() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_folder;
}

std::vector<std::string> CandidatePaths(std::string_view name, std::string_view systemFolder) {
    std::vector<std::string> out;
    if (name.empty()) return out;
    std::string folderPart = path::Folder(name);
    std::string file = path::FileName(name);
    if (file.empty()) return out;
    std::vector<std::string> files;
    if (EndsWithNoCase(file, ".so")) {
        files.push_back(file);
    } else {
        const std::string title = path::Title(file);  // the whole name when it has no extension
        files.push_back("lib" + title + ".so");
        files.push_back(title + ".so");
    }
    std::vector<std::string> folders;
    if (IsAbsolute(name)) {
        folders.push_back(folderPart);
    } else {
        if (!systemFolder.empty()) folders.push_back(path::Join(systemFolder, folderPart));
        folders.push_back(path::Join(path::ExecutableFolder(), folderPart));
    }
    // Both file names are tried in one folder before the next folder is looked at.
    for (const auto& folder : folders)
        for (const auto& f : files) {
            std::string native = path::ToNative(path::Join(folder, f));
            // The same path comes up twice when the library folder is also the executable's
            // folder.
            if (std::find(out.begin(), out.end(), native) == out.end()) out.push_back(std::move(native));
        }
    return out;
}

HMODULE Load(std::string_view name, std::string_view systemFolder) {
    std::string folder = systemFolder.empty() ? GetLibraryFolder() : std::string(systemFolder);
    t_lastError.clear();
    for (const auto& candidate : CandidatePaths(name, folder)) {
        if (!IsRegularFile(candidate)) continue;
        // RTLD_NOW makes a library with unresolved symbols fail here, not at a later call;
        // RTLD_LOCAL keeps its symbols from resolving those of libraries loaded afterwards.
        if (void* h = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
        const char* err = ::dlerror();
        t_lastError = err ? err : "dlopen failed";
    }
    // Reached with no text only when no candidate was a regular file, so a loader error is not
    // overwritten.
    if (t_lastError.empty()) t_lastError = "library not found: " + std::string(name);
    return nullptr;
}

FARPROC Symbol(HMODULE module, const char* exportName) {
    // A null handle must not reach dlsym, which can take it as a search through the program's
    // global symbols.
    if (!module || !exportName || !*exportName) return nullptr;
    return ::dlsym(module, exportName);
}

void Free(HMODULE module) {
    if (module) ::dlclose(module);
}

std::string LastError() { return t_lastError; }

}  // namespace dynlib

bool CDynLib::Load(std::string_view name, std::string_view systemFolder) {
    // The old library is released first, so a failed load leaves the object empty.
    Free();
    m_module = dynlib::Load(name, systemFolder);
    return m_module != nullptr;
}

void CDynLib::Free() {
    dynlib::Free(m_module);
    // Clearing the handle makes a repeated Free, such as the destructor's, do nothing.
    m_module = nullptr;
}
