// A scratch copy of a folder tree, made quickly: for a process that works
// on a private copy of a program folder and throws it away at its end.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace files {

// Copies the folder `from` into the new folder `to`: no syncs, symbolic
// links left out, and `skip` (a folder inside `from`, or empty) too. A file
// whose native name `share` accepts becomes a second name of the same file
// (a hard link: both names share the bytes until one is replaced by a new
// file) where the file system allows; every other file is copied byte for
// byte. Paths are resolved once at the roots, not for every file. False
// with the failing path in error.
bool CopyScratchTree(std::string_view from, std::string_view to, std::string_view skip,
                     const std::function<bool(std::string_view nativeName)>& share, std::string& error);

}  // namespace files
