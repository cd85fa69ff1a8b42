// The bytes of a zip archive for tests: one entry, stored (not compressed).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ByteReader.h"
#include "platform/Zlib.h"

namespace testsupport {

inline std::string OneEntryZip(const std::string& name, const std::string& data) {
    ByteWriter local, central, end;
    const uint32_t crc = zlib::Crc32(data);
    const auto size = static_cast<uint32_t>(data.size());
    local.U32(0x04034b50), local.U16(20), local.U16(0), local.U16(0), local.U16(0), local.U16(0);
    local.U32(crc), local.U32(size), local.U32(size), local.U16(static_cast<uint16_t>(name.size())), local.U16(0);
    local.Bytes(name.data(), name.size()), local.Bytes(data.data(), data.size());
    central.U32(0x02014b50), central.U16(20), central.U16(20);
    for (int i = 0; i < 4; ++i) central.U16(0);
    central.U32(crc), central.U32(size), central.U32(size), central.U16(static_cast<uint16_t>(name.size()));
    for (int i = 0; i < 4; ++i) central.U16(0);
    central.U32(0), central.U32(0), central.Bytes(name.data(), name.size());
    end.U32(0x06054b50), end.U16(0), end.U16(0), end.U16(1), end.U16(1);
    end.U32(static_cast<uint32_t>(central.size())), end.U32(static_cast<uint32_t>(local.size())), end.U16(0);
    return local.bytes() + central.bytes() + end.bytes();
}

}  // namespace testsupport
