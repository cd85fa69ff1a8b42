/*
 * Supplies a folder tree view with its entries, level by level. TopFolders gives the starting
 * points and ListSubFolders the children of one folder; both build entries through Entry, which
 * pairs the native path with a GBK name for display and looks one level down for sub-folders.
 */
#include "platform/ShellFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/GbkText.h"
#include "platform/Path.h"

namespace shellfolders {

namespace {

namespace fs = std::filesystem;

bool IsHidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.empty() || name[0] == '.';
}

// Whether the folder holds at least one shown sub-folder.
bool HasSubFolders(const fs::path& folder) {
    // Stops at the first match. A folder that cannot be read counts as having none.
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code kind;
        if (!IsHidden(it->path()) && it->is_directory(kind)) return true;
    }
    return false;
}

std::string Shown(const std::string& utf8Name) {
    std::string gbk;
    // A name GBK cannot hold exactly still gets a display form; the entry's native path is
    // unaffected.
    if (gbk::FromUtf8Exact(utf8Name, gbk)) return gbk;
    return gbk::FromUtf8(utf8Name);
}

FolderEntry Entry(const fs::path& folder, const std::string& name) {
    return FolderEntry{folder.string(), Shown(name), HasSubFolders(folder)};
}

}  // namespace

std::vector<FolderEntry> TopFolders() {
    std::vector<FolderEntry> top;
    if (const char* home = std::getenv("HOME"); home && *home) {
        fs::path p = fs::path(home).lexically_normal();
        // "/home/u/" has an empty last part and becomes "/home/u"; "/" has no relative part and
        // stays.
        if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();  // no trailing separator
        const std::string name = p.filename().string();
        top.push_back(Entry(p, name.empty() ? p.string() : name));
    }
    top.push_back(Entry(fs::path("/"), "/"));
    return top;
}

bool ListSubFolders(const std::string& nativePath, std::vector<FolderEntry>& out) {
    out.clear();
    std::error_code ec;
    fs::directory_iterator it(nativePath, fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code kind;
        // is_directory follows symbolic links, so a link to a folder is listed too.
        if (IsHidden(it->path()) || !it->is_directory(kind)) continue;
        out.push_back(Entry(it->path(), it->path().filename().string()));
    }
    std::stable_sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return path::CompareNoCase(a.displayName, b.displayName) < 0;
    });
    return true;
}

// Opens without skip_permission_denied, so a folder the user may not read fails here, while
// ListSubFolders reports it as empty.
bool CanBind(const std::string& nativePath) {
    std::error_code ec;
    fs::directory_iterator it(nativePath, ec);
    return !ec;
}

bool SystemPathOf(const std::string& nativePath, std::string& systemPath) {
    std::string gbk;
    // Only an exact conversion will do, since an approximate path would name another folder. On
    // failure systemPath is left untouched.
    if (nativePath.empty() || !gbk::FromUtf8Exact(nativePath, gbk)) return false;
    systemPath = std::move(gbk);
    return true;
}

}  // namespace shellfolders
