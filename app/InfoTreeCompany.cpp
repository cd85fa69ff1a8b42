/*
 * Collects the company entries of InfoTree.ini in two steps: first the matching section names,
 * then the keys of those sections. Both steps append to the caller's vectors and return only what
 * the call itself added.
 */
#include "app/InfoTreeCompany.h"

#include "app/DirectoryTable.h"
#include "app/IniListHelpers.h"

namespace {
CString InfoTreePath() { return GetDirectory(DIR_SETTING) + "InfoTree.ini"; }
}  // namespace

int GetInfoTreeCompanySections(std::vector<CString>& sections) {
    std::vector<CString> all;
    // All names go into a local list first, so the caller's vector receives only the matching
    // ones.
    ListIniSectionNames(InfoTreePath().GetString(), all);
    int found = 0;
    for (const CString& name : all)
        if (name.Find("网上个股资料") >= 0) {
            sections.push_back(name);
            ++found;
        }
    return found;
}

int GetInfoTreeCompanyKeys(const std::vector<CString>& sections, std::vector<CString>& keys) {
    const size_t before = keys.size();
    for (const CString& section : sections)
        ListIniSectionEntries(InfoTreePath().GetString(), section.GetString(), keys, nullptr);
    // ListIniSectionEntries returns the size of the whole vector, so the difference is taken
    // instead of summing its results: 2 keys before and 9 after give 7.
    return static_cast<int>(keys.size() - before);
}

BOOL HasInfoTreeCompanyItems() {
    std::vector<CString> sections, keys;
    // The order matters: the key lookup needs the sections that the first call fills in.
    return GetInfoTreeCompanySections(sections) > 0 && GetInfoTreeCompanyKeys(sections, keys) > 0 ? TRUE : FALSE;
}
