// The user's favourites: named lists of groups of items (an indicator
// combination, for instance: a main formula and further formulas), kept in
// section "我的收藏夹" of the main profile, one key per favourite. A value
// holds the groups separated by ";"; within a group the name comes first and
// the items follow, all separated by ",": "M1,S1,S2;M2".
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CWnd;

inline constexpr const char* kFavoriteSection = "我的收藏夹";

// One group: its name and its items.
struct NamedStringList {
    CString name;
    std::vector<CString> items;

    // A group of named objects (formulas ...): the first object's name is
    // the group's name, the further objects' names are its items.
    template <typename Range>
    static NamedStringList FromNamed(const Range& objects) {
        NamedStringList group;
        bool first = true;
        for (const auto& object : objects) {
            if (first) group.name = object->GetName();
            else group.items.push_back(object->GetName());
            first = false;
        }
        return group;
    }
};

// Appends every favourite's key; the array's count, 0 when the profile is
// missing or empty.
int LoadFavoriteKeys(std::vector<CString>& keys);
// Appends the key's non-empty groups; the array's count.
int ReadFavoriteGroups(const char* key, std::vector<NamedStringList>& groups);
// Writes the groups under the key (a group without a name is left out).
// The result of the write; 0, with nothing written, for a key that an INI
// line cannot hold (empty, with "=", CR or LF, or starting with "[" or ";").
int SaveFavoriteCombination(const char* key, const std::vector<NamedStringList>& groups);
// Writes the text under the key; a null text deletes the key. The result of
// the write; FALSE for a key an INI line cannot hold.
BOOL WriteFavoriteEntry(const char* key, const char* text);
// The value text of the groups as SaveFavoriteCombination writes it.
CString FormatFavoriteGroups(const std::vector<NamedStringList>& groups);

// The pocket bar's favourites page fills itself through this hook, which
// the bar installs once it exists; with none installed nothing is filled.
using FavoritePageFiller = void (*)(const std::vector<CString>& keys);
void SetFavoritePageFiller(FavoritePageFiller filler);
FavoritePageFiller GetFavoritePageFiller();
// The favourites page's window (a tree when the bar has one), through the
// finder the bar installs with its filler; null without one or without a
// page.
using FavoritePageFinder = CWnd* (*)();
void SetFavoritePageFinder(FavoritePageFinder finder);
CWnd* FindFavoritePage();
