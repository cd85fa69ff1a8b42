// Files and folders that may only be read: a program folder on a read-only
// mount (root may write anywhere else), or one without the rights.
#pragma once

#include <string_view>

#include "platform/File.h"

namespace fileaccess {

// Whether files may be made in a folder.
bool CanWriteInFolder(std::string_view systemPath);

// Opens an existing file for reading and writing with the flags' share and
// type bits; when the file system or the file's rights allow no writing,
// opens it for reading instead, so that what is only read still shows.
// *readOnly tells which; false when the file cannot be opened at all.
bool OpenForUpdate(CFile& file, const char* systemPath, UINT flags, bool* readOnly = nullptr);

}  // namespace fileaccess
