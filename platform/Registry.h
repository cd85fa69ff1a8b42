// The registry: a small file-backed store under the user's configuration
// folder ($XDG_CONFIG_HOME or ~/.config, folder "CorvelStar"), with string,
// DWORD and binary values under keys like "Software\\Trevane\\VqNewQuote".
// Root keys are kept apart (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE).
// Writes go through the atomic replace; the store is thread-safe.
#pragma once

#include <optional>
#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"

namespace registry {

enum class Root { CurrentUser, LocalMachine };

bool SetString(Root root, const char* key, const char* name, const char* value);
std::optional<CString> GetString(Root root, const char* key, const char* name);
bool SetDword(Root root, const char* key, const char* name, DWORD value);
std::optional<DWORD> GetDword(Root root, const char* key, const char* name);
bool SetBinary(Root root, const char* key, const char* name, const void* data, size_t length);
std::optional<std::string> GetBinary(Root root, const char* key, const char* name);
bool DeleteValue(Root root, const char* key, const char* name);
// Whether the key, or a key below it, holds a value.
bool KeyExists(Root root, const char* key);

// Gives the current user's store of this process its own file for the
// program folder: two copies of the program on different folders never
// share window places, recent lists or settings. The file's name holds a
// hash of the folder's path; while it does not exist yet, the values are
// read from the store shared by earlier versions, and the first change
// writes the folder's own file. Empty: the shared store.
void SetStoreScope(const std::string& programFolderNative);

// Points the store at another folder (tests); empty restores the default.
void SetStoreFolderForTesting(const std::string& nativeFolder);

}  // namespace registry
