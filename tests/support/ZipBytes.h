// The bytes of zip archives for tests: one entry stored (not compressed),
// or several entries deflated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/Zlib.h"

namespace testsupport {

// Builds the three parts of the archive in separate writers and joins them at the end, because the
// end record needs the finished sizes. The central directory starts right after the local part, so
// local.size() serves as its offset. Stored data has method 0, which is why the same size is
// written twice, as packed and as unpacked size.
inline std::string OneEntryZip(const std::string& name, const std::string& data) {
    ByteWriter local, central, end;
    const uint32_t crc = zlib::Crc32(data);
    const auto size = static_cast<uint32_t>(data.size());
    local.U32(0x04034b50), local.U16(20), local.U16(0), local.U16(0), local.U16(0), local.U16(0);
    local.U32(crc), local.U32(size), local.U32(size), local.U16(static_cast<uint16_t>(name.size())), local.U16(0);
    local.Bytes(name.data(), name.size()), local.Bytes(data.data(), data.size());
    central.U32(0x02014b50), central.U16(20), central.U16(20);
    // These four zeros are the flags, the method (0, stored), the time and the date.
    for (int i = 0; i < 4; ++i) central.U16(0);
    central.U32(crc), central.U32(size), central.U32(size), central.U16(static_cast<uint16_t>(name.size()));
    for (int i = 0; i < 4; ++i) central.U16(0);
    // The second zero is the offset of the local header, which is 0 because the single entry opens
    // the archive.
    central.U32(0), central.U32(0), central.Bytes(name.data(), name.size());
    end.U32(0x06054b50), end.U16(0), end.U16(0), end.U16(1), end.U16(1);
    end.U32(static_cast<uint32_t>(central.size())), end.U32(static_cast<uint32_t>(local.size())), end.U16(0);
    return local.bytes() + central.bytes() + end.bytes();
}

// A deflated entry: its name, the compressed bytes, and the size and CRC of
// what they inflate to (so one compressed body can serve several entries).
struct DeflatedEntry {
    std::string name;
    std::string compressed;
    uint32_t size = 0;
    uint32_t crc = 0;
};

// Size and CRC come from the data before compression, as the zip headers require; the packed size
// is taken later from compressed.
inline DeflatedEntry Deflated(const std::string& name, const std::string& data) {
    DeflatedEntry entry{name, {}, static_cast<uint32_t>(data.size()), zlib::Crc32(data)};
    zlib::Deflate(data, entry.compressed, 9, true);
    return entry;
}

inline std::string DeflatedZip(const std::vector<DeflatedEntry>& entries) {
    ByteWriter local, central, end;
    for (const DeflatedEntry& e : entries) {
        // Must be read before this entry's header is written. With a 5-byte name and 20 packed
        // bytes the first entry takes 30 + 5 + 20 bytes, so the second gets offset 55.
        const auto offset = static_cast<uint32_t>(local.size());
        const auto packed = static_cast<uint32_t>(e.compressed.size());
        const auto nameSize = static_cast<uint16_t>(e.name.size());
        // The 8 is the deflate method and must match the one in the central header below.
        local.U32(0x04034b50), local.U16(20), local.U16(0), local.U16(8), local.U16(0), local.U16(0);
        local.U32(e.crc), local.U32(packed), local.U32(e.size), local.U16(nameSize), local.U16(0);
        local.Bytes(e.name.data(), e.name.size()), local.Bytes(e.compressed.data(), e.compressed.size());
        central.U32(0x02014b50), central.U16(20), central.U16(20), central.U16(0), central.U16(8);
        central.U16(0), central.U16(0);
        central.U32(e.crc), central.U32(packed), central.U32(e.size), central.U16(nameSize);
        for (int i = 0; i < 4; ++i) central.U16(0);
        central.U32(0), central.U32(offset), central.Bytes(e.name.data(), e.name.size());
    }
    const auto count = static_cast<uint16_t>(entries.size());
    end.U32(0x06054b50), end.U16(0), end.U16(0), end.U16(count), end.U16(count);
    end.U32(static_cast<uint32_t>(central.size())), end.U32(static_cast<uint32_t>(local.size())), end.U16(0);
    return local.bytes() + central.bytes() + end.bytes();
}

}  // namespace testsupport
