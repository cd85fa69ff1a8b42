/*
 * Reads a whole file into the caller's string, refusing empty ones.
 */
#include "data/ReferenceFileImage.h"

#include "platform/FileSystem.h"

bool ReadReferenceFile(const CString& path, std::string* bytes) {
    bytes->clear();
    return files::ReadAll(path.str(), *bytes) && !bytes->empty();
}
