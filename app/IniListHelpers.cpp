/*
 * Lists the section names of an INI file, or the keys of one section with their values on request.
 * Results are appended to the caller's vectors, and the returned number is the vector's total
 * size, earlier entries included. A null path or a missing or empty file returns 0 and leaves the
 * vectors alone.
 */
#include "app/IniListHelpers.h"

#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/Profile.h"

namespace {
bool HasContent(const char* path) {
    if (!path) return false;
    const auto size = files::FileSize(path);
    return size && *size > 0;
}
}  // namespace

int ListIniSectionNames(const char* path, std::vector<CString>& names) {
    if (!HasContent(path)) return 0;
    for (const CString& name : GetProfileSectionNames(path)) names.push_back(name);
    return static_cast<int>(names.size());
}

int ListIniSectionEntries(const char* path, const char* section, std::vector<CString>& keys,
                          std::vector<CString>* values) {
    if (!HasContent(path)) return 0;
    for (const CString& key : GetProfileKeyNames(section, path)) {
        keys.push_back(key);
        // Without a values vector only the keys are collected. With one, each key gets exactly one
        // value, so vectors of equal size stay matched by index.
        if (!values) continue;
        const CString value = GetPrivateProfileCString(section, key, "", path);
        values->push_back(value.Left(static_cast<int>(gbk::CutLength(value.view(), kIniListValueLimit))));
    }
    return static_cast<int>(keys.size());
}
