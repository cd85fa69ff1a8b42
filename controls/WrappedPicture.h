// Wrapped picture files: a marker text in a 64-byte field, the embedded
// picture's length (u32 at 64), and the picture itself from byte 71.
#pragma once

#include <string_view>

// The marker that starts a wrapped picture file (compared as a text, with
// its terminating zero).
inline constexpr char kWrappedPictureMarker[] = "!@#$%^&*()-2011-03-30";

bool IsWrappedPicture(std::string_view file);
// The embedded picture of a wrapped file, inside the file; false when its
// length is 0 or does not fit the file (such a file is unreadable, not cut).
bool UnwrapPicture(std::string_view file, std::string_view& picture);
