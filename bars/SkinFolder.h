// The current skin: its name (profile section and key "当前皮肤"), its
// folder "Skins\<name>\" below the program folder and its settings file
// (folder + name + ".ini"). Process-wide; set at start-up.
#pragma once

#include "platform/CString.h"

inline constexpr const char* kDefaultSkinName = "3.14经典皮肤";

// "<program folder>Skins\<name>\" for kind 1 (else empty); the folder is
// created, every missing level, when it is not there.
CString GetSkinDataPath(int kind, const char* skinName);
// Stores the skin (its name reduced to a plain folder name: cut at its
// first character that a file name cannot hold; an empty name, "." or ".."
// gives the default skin), its folder and its settings file; returns the
// folder. The paths are stored even when the folder cannot be made.
CString SetCurrentSkin(const char* skinName);
CString GetCurrentSkinName();
CString GetCurrentSkinFolder();
CString GetCurrentSkinIniPath();
// The plain folder name a stored skin name stands for.
CString ReduceSkinName(const char* skinName);
