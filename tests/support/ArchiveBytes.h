// The bytes an object's Serialize stores, and loading an object back from
// bytes: for archive tests that compare against golden bytes.
#pragma once

#include <string>

#include "platform/Archive.h"
#include "platform/File.h"

namespace testsupport {

template <typename T>
std::string StoreBytes(T& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    return file.bytes();
}

// Throws CArchiveException when the bytes are short or damaged.
template <typename T>
void LoadBytes(T& object, const std::string& bytes) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

}  // namespace testsupport
