// SHA-256 of a byte string, as 64 lower-case hex digits (FIPS 180-4).
#pragma once

#include <string>
#include <string_view>

namespace sha256 {

std::string HexDigest(std::string_view bytes);

}  // namespace sha256
