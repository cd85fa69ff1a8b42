// System paths: GBK bytes with '\' or '/' separators and Windows'
// case-insensitive names. A GBK trail byte 0x5C is not a separator.
#pragma once

#include <string>
#include <string_view>

namespace path {

// The native (UTF-8, '/') form of a system path. When a component does not
// exist as written but an entry differing only in ASCII letter case does,
// that entry is used; missing components are kept as written.
std::string ToNative(std::string_view systemPath);

// The system (GBK) form of a native path, with '\' separators kept as '/'.
std::string FromNative(std::string_view nativePath);

}  // namespace path
