/*
 * Asks the system for write rights on a folder, and opens files read-write with a fall-back to
 * reading when errno shows that writing was refused.
 */
#include "platform/FileAccess.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Path.h"

namespace fileaccess {

bool CanWriteInFolder(std::string_view systemPath) {
    const std::string native = path::ToNative(systemPath);
    return !native.empty() && ::access(native.c_str(), W_OK | X_OK) == 0;
}

bool OpenForUpdate(CFile& file, const char* systemPath, UINT flags, bool* readOnly) {
    if (readOnly) *readOnly = false;
    // These bits are dropped from both tries, so neither can create or empty a file.
    constexpr UINT kAccess = 0x3, kOpenOnly = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeAppend;
    const UINT kept = flags & ~(kAccess | kOpenOnly);
    if (file.Open(systemPath, kept | CFile::modeReadWrite)) return true;
    if (errno != EROFS && errno != EACCES && errno != EPERM) return false;
    if (!file.Open(systemPath, kept | CFile::modeRead)) return false;
    if (readOnly) *readOnly = true;
    return true;
}

}  // namespace fileaccess
