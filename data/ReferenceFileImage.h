// Shared pieces of the reference-file loaders (finance, ex-rights): reading
// a whole file image and taking little-endian values out of it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/CString.h"

// The whole file; false when it cannot be read or is empty.
bool ReadReferenceFile(const CString& path, std::string* bytes);

// The value at pos; the caller has checked that it fits.
template <typename T>
T LoadValueAt(const std::string& bytes, size_t pos) {
    T value;
    std::memcpy(&value, bytes.data() + pos, sizeof value);
    return value;
}
