/*
 * Decides whether a section or key may be shown, finding the section by a scan because the map's
 * own look-up would tell letter case apart.
 */
#include "frames/InfoUserRights.h"

const InfoUserRights::Section* InfoUserRights::Find(const CString& section) const {
    for (const auto& [name, entry] : sections)
        if (section.CompareNoCase(name.c_str()) == 0) return &entry;
    return nullptr;
}

bool InfoUserRights::AllowsSection(const CString& section) const {
    const Section* entry = Find(section);
    return !entry || !entry->refused;
}

// The refused flag is not looked at here, so a caller has to ask AllowsSection as well.
bool InfoUserRights::AllowsKey(const CString& section, const CString& key) const {
    const Section* entry = Find(section);
    if (!entry || !active) return true;
    for (const std::string& granted : entry->grantedKeys)
        if (key.CompareNoCase(granted.c_str()) == 0) return true;
    return false;
}

InfoUserRights& GetInfoUserRights() {
    static InfoUserRights rights;
    return rights;
}
