// The environment's two-level profile access: a primary file (the main
// profile when none is given) with an optional second file laid over it.
#include "app/MainProfile.h"

#include <string>

#include "app/Environment.h"
#include "app/ProfileHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"

namespace {

enum class Resolved { Primary, SecondAlone, Fail };

// Empty primary: the second takes its place, or else the main profile. A
// primary that does not exist hands the operation to the second file alone;
// it is never created.
Resolved ResolveFiles(CString& primary, CString& second) {
    if (primary.IsEmpty() && !second.IsEmpty()) {
        primary = second;
        second.Empty();
    } else if (primary.IsEmpty()) {
        primary = GetMainProfilePath();
    }
    if (primary.IsEmpty()) return Resolved::Fail;
    if (!files::Exists(primary.view())) return second.IsEmpty() ? Resolved::Fail : Resolved::SecondAlone;
    return Resolved::Primary;
}

// The file's lines with their line ends removed (a final line end does not
// start another line).
std::vector<std::string> ReadLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The zero-separated key list of a section, asked with a buffer as large as
// the file (as the profile API is asked), or empty when the file is empty or
// absurdly large.
std::string ReadKeyList(const char* section, const CString& file, uint64_t fileSize) {
    constexpr uint64_t kLargestProfile = 256u << 20;
    if (fileSize == 0 || fileSize > kLargestProfile) return {};
    std::string buffer(static_cast<size_t>(fileSize) + 1, '\0');
    GetPrivateProfileString(section, nullptr, "", buffer.data(), static_cast<DWORD>(fileSize), file);
    return buffer;
}

// Non-empty zero-terminated entries of buffer[0, limit).
std::vector<CString> KeyEntries(const std::string& buffer, size_t limit, bool stopAtEmpty) {
    std::vector<CString> keys;
    size_t pos = 0;
    limit = std::min(limit, buffer.size());
    while (pos < limit) {
        const size_t end = buffer.find('\0', pos);
        const size_t stop = end == std::string::npos ? limit : std::min(end, limit);
        if (stop == pos) {
            if (stopAtEmpty) break;
        } else {
            keys.emplace_back(buffer.substr(pos, stop - pos));
        }
        pos = stop + 1;
    }
    return keys;
}

}  // namespace

BOOL CEnvironment::ReadProfileString(const char* section, const char* key, CString& value, CString primary,
                                     CString second) {
    switch (ResolveFiles(primary, second)) {
        case Resolved::Fail: return FALSE;
        case Resolved::SecondAlone: return ReadProfileString(section, key, value, second);
        case Resolved::Primary: break;
    }
    // Read at any length, as every other profile read: a cut value would be
    // written back cut by read-modify-write callers.
    const CString found = GetPrivateProfileCString(section, key, "", primary);
    if (!found.IsEmpty()) {
        value = found;
        if (!second.IsEmpty()) ReadProfileString(section, key, value, second);  // the second wins where it has a value
        return TRUE;
    }
    return second.IsEmpty() ? FALSE : ReadProfileString(section, key, value, second);
}

BOOL CEnvironment::WriteProfileString(const char* section, const char* key, const char* value, CString primary,
                                      CString second) {
    switch (ResolveFiles(primary, second)) {
        case Resolved::Fail: return FALSE;
        case Resolved::SecondAlone: return WriteProfileString(section, key, value, second);
        case Resolved::Primary: break;
    }
    const BOOL written = WritePrivateProfileString(section, key, value, primary);
    if (!second.IsEmpty()) WriteProfileString(section, key, value, second);
    return written;
}

BOOL CEnvironment::ReadProfileSection(const char* section, std::vector<CString>& lines, CString primary,
                                      CString second) {
    switch (ResolveFiles(primary, second)) {
        case Resolved::Fail: return FALSE;
        case Resolved::SecondAlone: return ReadProfileSection(section, lines, second);
        case Resolved::Primary: break;
    }
    const uint64_t size = files::FileSize(primary.view()).value_or(0);
    const std::string keyList = ReadKeyList(section, primary, size);
    if (keyList.empty()) {
        if (!second.IsEmpty()) ReadProfileSection(section, lines, second);
        return FALSE;
    }
    const bool keysPresent = size <= 2 || keyList[0] != '\0' || keyList[1] != '\0';
    if (keysPresent) {
        for (CString& k : KeyEntries(keyList, static_cast<size_t>(size), false)) lines.push_back(std::move(k));
    } else {
        // Sections of bare lines (no "=") hold no keys for the profile API:
        // take their lines as written, up to the next section header.
        std::string bytes;
        if (files::ReadAll(primary.view(), bytes)) {
            const CString header = CString("[") + section + "]";
            bool inside = false;
            for (std::string& line : ReadLines(bytes)) {
                if (!inside) {
                    inside = header.CompareNoCase(line.c_str()) == 0;
                    continue;
                }
                if (!line.empty() && line[0] == '[') break;
                lines.emplace_back(std::move(line));
            }
        }
    }
    if (!second.IsEmpty()) ReadProfileSection(section, lines, second);
    return TRUE;
}

BOOL CEnvironment::ReadProfileInt(const char* section, const char* key, int& value, const char* file) {
    const CString path = file ? CString(file) : GetMainProfilePath();
    if (path.IsEmpty() || !files::Exists(path.view())) return FALSE;
    value = static_cast<int>(GetPrivateProfileInt(section, key, 0, path));
    return TRUE;
}

BOOL CEnvironment::ReadProfileIntList(const char* section, const char* key, std::vector<int>& values,
                                      const char* file) {
    CString text;
    if (!ReadProfileString(section, key, text, file ? CString(file) : GetMainProfilePath())) return FALSE;
    const std::string& s = text.str();
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(';', start);
        if (end == std::string::npos) end = s.size();
        if (end > start) values.push_back(ParseClampedInt(s.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return TRUE;
}

BOOL CEnvironment::WriteProfileIntList(const char* section, const char* key, const std::vector<int>& values,
                                       const char* file) {
    CString text;
    for (int v : values) text.AppendFormat("%d;", v);
    return WriteProfileString(section, key, text, file ? CString(file) : GetMainProfilePath());
}

BOOL CEnvironment::ReadSectionValues(const char* section, std::vector<CString>& values, CString primary,
                                     CString second) {
    switch (ResolveFiles(primary, second)) {
        case Resolved::Fail: return FALSE;
        case Resolved::SecondAlone: return ReadSectionValues(section, values, second);
        case Resolved::Primary: break;
    }
    const uint64_t size = files::FileSize(primary.view()).value_or(0);
    const std::string keyList = ReadKeyList(section, primary, size);
    if (keyList.empty()) return second.IsEmpty() ? FALSE : ReadSectionValues(section, values, second);
    for (const CString& k : KeyEntries(keyList, static_cast<size_t>(size), true))
        values.push_back(GetPrivateProfileCString(section, k, "", primary));
    if (!second.IsEmpty()) ReadSectionValues(section, values, second);
    return TRUE;
}

int CEnvironment::ReadSectionLines(const char* section, std::vector<CString>& lines, const char* file) {
    std::string bytes;
    if (!file || !*file || !files::ReadAll(file, bytes) || bytes.empty()) return 0;
    const CString header = CString("[") + (section ? section : "") + "]";
    bool inside = false;
    for (std::string& line : ReadLines(bytes)) {
        if (!line.empty() && line[0] == '[') {
            if (inside) break;
            inside = header.CompareNoCase(line.c_str()) == 0;
            continue;
        }
        if (inside) lines.emplace_back(std::move(line));
    }
    return static_cast<int>(lines.size());
}

BOOL CEnvironment::ReplaceLineInFile(const char* find, const char* replacement, const char* file, int) {
    if (!file || !*file || !find) return FALSE;
    std::string bytes;
    if (!files::Exists(file)) {
        if (!atomicfile::WriteFile(file, "")) return FALSE;
    } else if (!files::ReadAll(file, bytes)) {
        return FALSE;
    }
    const std::string target = find;
    const std::string repl = replacement ? replacement : "";
    // A line is a match between a line feed (or the file's start) and a
    // carriage return; an empty replacement drops the line with its CR LF.
    std::string out;
    size_t pos = 0;
    while (pos <= bytes.size()) {
        size_t end = bytes.find('\n', pos);
        const bool last = end == std::string::npos;
        if (last) end = bytes.size();
        const std::string_view line(bytes.data() + pos, end - pos);
        const bool match = line.size() == target.size() + 1 && line.back() == '\r' &&
                           line.substr(0, target.size()) == target;
        if (match && repl.empty() && !last) {
            // dropped with its CR LF
        } else if (match) {
            out += repl;
            out += '\r';
            if (!last) out += '\n';
        } else {
            out.append(line);
            if (!last) out += '\n';
        }
        if (last) break;
        pos = end + 1;
    }
    return atomicfile::WriteFile(file, out) ? TRUE : FALSE;
}
