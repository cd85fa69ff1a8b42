/*
 * Goes through one folder's listing and deletes the files whose extension matches, counting only
 * deletions that succeed; a null or empty argument gives 0 with nothing deleted.
 */
#include "app/FileCleanup.h"

#include <string>

#include "platform/FileSystem.h"
#include "platform/Path.h"

int DeleteFilesByExtension(const char* folder, const char* extension) {
    if (!folder || !*folder || !extension || !*extension) return 0;
    int deleted = 0;
    for (const files::Entry& entry : files::List(folder)) {
        if (entry.isFolder || !path::EqualsNoCase(path::Extension(entry.name), extension)) continue;
        if (files::DeleteFile(path::Join(folder, entry.name))) ++deleted;
    }
    return deleted;
}
