/*
 * Stores lists of named groups as single text values in one profile section and splits them back
 * into groups. Saving runs through FormatFavoriteGroups and then WriteFavoriteEntry. Nothing is
 * escaped, so names and items have to be free of ";" and ",". The page hooks are plain pointers
 * without a lock.
 */
#include "app/FavoriteStore.h"

#include <cstring>

#include "app/IniListHelpers.h"
#include "app/MainProfile.h"
#include "app/SystemUtils.h"
#include "platform/Profile.h"

namespace {

FavoritePageFiller g_pageFiller = nullptr;
FavoritePageFinder g_pageFinder = nullptr;

// A key that reads back as the same key from its own INI line.
bool IsStorableKey(const char* key) {
    // At the start of an INI line "[" opens a section and ";" a comment.
    if (!key || !*key || *key == '[' || *key == ';') return false;
    // "=" would end the key early, and a line break would split the line.
    return std::strpbrk(key, "=\r\n") == nullptr;
}

}  // namespace

int LoadFavoriteKeys(std::vector<CString>& keys) {
    const CString profile = GetMainProfilePath();
    return ListIniSectionEntries(profile, kFavoriteSection, keys, nullptr);
}

int ReadFavoriteGroups(const char* key, std::vector<NamedStringList>& groups) {
    // A null key is turned into an empty one, since by Windows convention null asks for the list
    // of key names.
    const CString value = GetPrivateProfileCString(kFavoriteSection, key ? key : "", "", GetMainProfilePath());
    std::vector<CString> parts;
    SplitText(value, ";", parts);
    for (const CString& part : parts) {
        if (part.IsEmpty()) continue;
        std::vector<CString> fields;
        SplitText(part, ",", fields);
        NamedStringList group;
        group.name = fields.front();
        // "M1,S1,S2" gives the name M1 and the items S1 and S2; a name alone gives no items.
        group.items.assign(fields.begin() + 1, fields.end());
        groups.push_back(std::move(group));
    }
    return static_cast<int>(groups.size());
}

CString FormatFavoriteGroups(const std::vector<NamedStringList>& groups) {
    CString text;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].name.IsEmpty()) continue;
        text += groups[i].name;
        for (const CString& item : groups[i].items) text += "," + item;
        // The index decides on the separator, not the next name, so M1 followed by an unnamed
        // group gives "M1;". Reading skips the empty part.
        if (i + 1 < groups.size()) text += ";";
    }
    return text;
}

int SaveFavoriteCombination(const char* key, const std::vector<NamedStringList>& groups) {
    if (!IsStorableKey(key)) return 0;
    return WriteFavoriteEntry(key, FormatFavoriteGroups(groups)) ? 1 : 0;
}

BOOL WriteFavoriteEntry(const char* key, const char* text) {
    if (!IsStorableKey(key)) return FALSE;
    return WritePrivateProfileString(kFavoriteSection, key, text, GetMainProfilePath());
}

void SetFavoritePageFiller(FavoritePageFiller filler) { g_pageFiller = filler; }
FavoritePageFiller GetFavoritePageFiller() { return g_pageFiller; }
void SetFavoritePageFinder(FavoritePageFinder finder) { g_pageFinder = finder; }
CWnd* FindFavoritePage() { return g_pageFinder ? g_pageFinder() : nullptr; }
