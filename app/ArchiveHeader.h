// ArchiveHeader: the 16 bytes at the start of the settings archives (the
// index ticker settings, the shortcut keys, the drawn lines): four 32-bit
// little-endian integers.
#pragma once

#include <cstdint>

class CArchive;

struct ArchiveHeader {
    int32_t first = 0;
    int32_t accepted = 1;
    int32_t reserved1 = 0;  // not read by anyone
    int32_t reserved2 = 0;

    // Writes or reads the four integers in order. A short archive throws
    // CArchiveException and leaves the header as it was.
    void Serialize(CArchive& ar);
    bool Accept() {
        accepted = 1;
        return true;
    }
};
