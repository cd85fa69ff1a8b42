#include "platform/LaunchPolicy.h"

#include <mutex>
#include <vector>

#include "platform/DynLib.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace launch {
namespace {

struct InstallFolder {
    std::string canonical;  // native, without a trailing '/'
    bool withSubfolders;
};

std::mutex g_lock;
std::vector<InstallFolder> g_folders;  // guarded by g_lock

bool StartsWithNoCase(std::string_view text, std::string_view head) {
    return text.size() >= head.size() && path::EqualsNoCase(text.substr(0, head.size()), head);
}

bool InsideFolder(const std::string& file, const InstallFolder& folder) {
    if (folder.canonical.empty() || file.size() <= folder.canonical.size() + 1) return false;
    if (file.compare(0, folder.canonical.size(), folder.canonical) != 0 || file[folder.canonical.size()] != '/')
        return false;
    return folder.withSubfolders || file.find('/', folder.canonical.size() + 1) == std::string::npos;
}

}  // namespace

bool IsWebAddress(std::string_view address) {
    while (!address.empty() && (address.front() == ' ' || address.front() == '\t')) address.remove_prefix(1);
    if (address.size() > kMaxAddressLength) return false;
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    for (std::string_view scheme : {"http://", "https://", "mailto:"})
        if (StartsWithNoCase(address, scheme)) return address.size() > scheme.size();
    return false;
}

void AddInstallFolder(std::string_view systemFolder, bool withSubfolders) {
    std::string canonical = files::CanonicalNative(systemFolder);
    while (canonical.size() > 1 && canonical.back() == '/') canonical.pop_back();
    if (canonical.empty()) return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_folders.push_back({canonical, withSubfolders});
}

void ClearInstallFolders() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_folders.clear();
}

bool IsInstalledProgram(std::string_view systemPath) {
    if (systemPath.empty() || systemPath.size() > 4096 || !files::IsFile(systemPath)) return false;
    // The file named, and every file the library loader would open for that
    // name instead ("X.dll" loads "libX.so" or "X.so" beside it), must lie
    // in an install folder: the check is on what is really opened.
    std::vector<std::string> opened{files::CanonicalNative(systemPath)};
    for (const std::string& candidate : dynlib::CandidatePaths(systemPath, {}))
        if (files::IsFile(path::FromNative(candidate))) opened.push_back(files::CanonicalNative(path::FromNative(candidate)));
    std::lock_guard<std::mutex> guard(g_lock);
    for (const std::string& file : opened) {
        bool inside = false;
        for (const InstallFolder& folder : g_folders) inside = inside || InsideFolder(file, folder);
        if (!inside) return false;
    }
    return true;
}

}  // namespace launch
