// What a text that came from a file or page a server can fill may be
// turned into:
// - an address for the desktop's opener only when it is a web or mail
//   address (http://, https://, mailto:; any letter case, leading blanks
//   ignored), has something after the scheme, holds no control character
//   or blank, and is at most kMaxAddressLength bytes;
// - a program to start or a library to load only when it is an existing
//   regular file inside one of the install folders registered at start-up,
//   judged on its real path (symbolic links and ".." resolved), so a file
//   stored from an answer in another folder is refused by where it lies,
//   whatever its mode.
// With no install folder registered, no path is an installed program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace launch {

constexpr size_t kMaxAddressLength = 2048;

bool IsWebAddress(std::string_view address);

// Adds a folder (system path) programs and libraries may come from; with
// subfolders false only the files directly inside it count.
void AddInstallFolder(std::string_view systemFolder, bool withSubfolders);
void ClearInstallFolders();

bool IsInstalledProgram(std::string_view systemPath);

}  // namespace launch
