#include "app/ModuleVersions.h"

#include <algorithm>
#include <cstring>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

// Held in two halves: a scanner linked into a module must not find its own
// marker text instead of the module's record.
std::string Marker()
{
    static const char* const first = "CorvelStar module version";
    static const char* const second = " record 7f3a9c2e51d04b8-v1";
    return std::string(first) + second;
}

constexpr size_t kChunk = 1 << 20;
constexpr size_t kNameMax = 63;
constexpr size_t kVersionMax = 15;

// The NUL-terminated text at pos, at most max characters; the position after
// its terminator (or the end).
std::string TextAt(const std::string& bytes, size_t& pos, size_t max)
{
    const size_t end = bytes.find('\0', pos);
    const size_t stop = end == std::string::npos ? bytes.size() : end;
    std::string text = bytes.substr(pos, std::min(stop - pos, max));
    pos = end == std::string::npos ? bytes.size() : end + 1;
    return text;
}

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

}  // namespace

bool ReadModuleVersionRecord(const std::string& systemPath, std::string& name, std::string& version)
{
    name.clear();
    version.clear();
    CFile file;
    if (!file.Open(systemPath.c_str(), CFile::modeRead | CFile::shareDenyNone)) return false;
    const std::string marker = Marker();
    const std::string wanted = marker + '\0';
    // Read in pieces that overlap by the marker's length, so a record across
    // two pieces is found; the record's texts may run into the next piece.
    std::string window;
    std::string piece(kChunk, '\0');
    for (;;) {
        const UINT got = file.Read(piece.data(), static_cast<UINT>(piece.size()));
        if (got == 0) return false;
        window.append(piece.data(), got);
        const size_t at = window.find(wanted);
        if (at != std::string::npos) {
            // Enough bytes for both texts after the marker.
            std::string tail = window.substr(at + wanted.size());
            while (tail.size() < kNameMax + kVersionMax + 2) {
                const UINT more = file.Read(piece.data(), static_cast<UINT>(piece.size()));
                if (more == 0) break;
                tail.append(piece.data(), more);
            }
            size_t pos = 0;
            name = TextAt(tail, pos, kNameMax);
            version = TextAt(tail, pos, kVersionMax);
            return true;
        }
        if (window.size() > wanted.size()) window.erase(0, window.size() - wanted.size());
    }
}

std::string SystemModuleName(const std::string& fileName)
{
    if (EndsWith(fileName, ".so")) {
        std::string base = fileName.substr(0, fileName.size() - 3);
        if (base.rfind("lib", 0) == 0) base.erase(0, 3);
        return base + ".dll";
    }
    if (fileName.find('.') == std::string::npos) return fileName + ".exe";
    return fileName;
}

namespace {

// A module's record with the module's own name from it.
struct NamedModule {
    ModuleVersionRecord record;
    CString module;
    CString file;  // the name on disk
};

std::vector<NamedModule> ScanNamedModules(const std::string& folder)
{
    std::string base = folder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    std::vector<NamedModule> executables, libraries;
    // Of the files without an extension only the running program counts: a
    // build folder also holds test programs of hundreds of megabytes.
    const std::string self = path::ExecutablePath();
    const std::string selfName = self.substr(path::FindLastSeparator(self) + 1);
    for (const files::Entry& entry : files::List(folder, "*")) {
        if (entry.isFolder) continue;
        const bool bare = entry.name.find('.') == std::string::npos;
        if (bare && entry.name != selfName) continue;
        const std::string systemName = SystemModuleName(entry.name);
        const bool library = EndsWith(systemName, ".dll");
        if (!library && !EndsWith(systemName, ".exe")) continue;
        std::string name, version;
        if (!ReadModuleVersionRecord(base + entry.name, name, version)) continue;
        (library ? libraries : executables)
            .push_back({{CString(systemName), CString(version)}, CString(name), CString(entry.name)});
    }
    executables.insert(executables.end(), libraries.begin(), libraries.end());
    return executables;
}

}  // namespace

std::vector<ModuleVersionRecord> ScanModuleVersions(const std::string& folder)
{
    std::vector<ModuleVersionRecord> records;
    for (NamedModule& module : ScanNamedModules(folder)) records.push_back(std::move(module.record));
    return records;
}

std::vector<ModuleFileVersion> ListModuleFiles(const std::string& folder)
{
    std::vector<ModuleFileVersion> files;
    for (NamedModule& module : ScanNamedModules(folder)) files.push_back({module.file, module.record.m_strVersion});
    return files;
}

bool ListModuleVersions(const std::string& pattern, std::vector<CString>& list, bool withName)
{
    const size_t separator = path::FindLastSeparator(pattern);
    const size_t cut = separator == std::string::npos ? 0 : separator + 1;
    const std::string mask = pattern.substr(cut);
    bool any = false;
    for (const NamedModule& named : ScanNamedModules(cut ? pattern.substr(0, cut) : std::string("."))) {
        const ModuleVersionRecord& module = named.record;
        if (!files::MatchWildcard(mask, module.m_strName.view())) continue;
        any = true;
        list.push_back(withName ? named.module + "(" + module.m_strName + ")\t" + module.m_strVersion
                                : module.m_strVersion);
    }
    return any;
}
