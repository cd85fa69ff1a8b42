// The browser page's menus and the trader's favourites: a favourite is an
// Internet shortcut file ("NAME.url", [InternetShortcut] URL=address) in the
// favourites folder or a folder below it.
//
// The favourites folder is the registry store's value "Favorites" of
// "Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
// (with $VARIABLES and %VARIABLES% expanded), else the folder "Favorites"
// of the information data folder, made when missing.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CMenu;

struct BrowserMenuEntry {
    const char* text;
    int command;  // -1 a separator, -2 the font-size sub-menu
};

namespace browsermenu {

inline constexpr int kSeparator = -1;
inline constexpr int kFontSizes = -2;
inline constexpr int kBack = 1, kForward = 2, kStop = 3, kRefresh = 4, kPrint = 6, kSaveAs = 7, kClose = 10,
                     kLargest = 11, kSmallest = 15, kActivateNew = 16, kCopy = 17;

// The browser menu (15 entries; the last two only while the tab strip shows)
// and its font-size sub-menu (5 entries, command c for zoom level 15 - c).
const std::vector<BrowserMenuEntry>& MenuTable();
const std::vector<BrowserMenuEntry>& FontSizeTable();

}  // namespace browsermenu

inline constexpr const char* kFavoritesKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The favourites folder (system path, ending in a backslash).
CString GetFavoritesFolder();

// The address of an Internet shortcut file: "URL" of [InternetShortcut],
// at most 2048 characters; empty when missing.
CString ReadFavoriteAddress(const char* path);

// Writes "NAME.url" into the folder; characters a file name cannot hold
// become "_". FALSE for an empty name or when the file cannot be written.
BOOL WriteFavorite(const CString& folder, const CString& name, const CString& address);

// Fills the pop-up with the favourites of the folder tree: sub-folders first
// (as pop-ups, by name ignoring case, those without favourites left out),
// then the folder's favourites by caption ignoring case, each with command
// id = its position in the address list + 1. The list may be null. Answers
// the next free index.
int BuildFavoritesMenu(const CString& folder, int firstIndex, CMenu* menu, std::vector<CString>* addresses);
