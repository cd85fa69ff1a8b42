// What a text that came from a file or page a server can fill may be
// turned into:
// - an address for the desktop's opener only when it is a web or mail
//   address (http://, https://, mailto:; any letter case, leading blanks
//   ignored), has something after the scheme, holds no control character
//   or blank, and is at most kMaxAddressLength bytes;
// - a program to start or a library to load only when it is an existing
//   regular file that was shipped with the program or that the trader
//   installed (platform/TrustedCode.h: the shipped folder, the shipped list
//   and the trader's list, each with the file's SHA-256), judged on its real
//   path (symbolic links and ".." resolved) and on its present bytes, so a
//   file an answer stored anywhere, under any name, is refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace launch {

constexpr size_t kMaxAddressLength = 2048;

bool IsWebAddress(std::string_view address);

// Whether the file, and every file the library loader would open for that
// name instead ("X.dll" loads "libX.so" or "X.so" beside it), is shipped or
// trader-installed with its listed bytes. why, when given, receives the
// reason of a refusal.
bool IsTrustedProgram(std::string_view systemPath, std::string* why = nullptr);

}  // namespace launch
