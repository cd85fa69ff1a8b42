/*
 * Recognises a wrapped picture and returns its content as a view into the caller's buffer, which
 * must outlive that view.
 */
#include "controls/WrappedPicture.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kMarkerFieldBytes = 64;
constexpr size_t kLengthOffset = 64;
constexpr size_t kEmbeddedOffset = 71;

}  // namespace

bool IsWrappedPicture(std::string_view file) {
    const size_t marker = sizeof(kWrappedPictureMarker);
    return file.size() >= marker && std::memcmp(file.data(), kWrappedPictureMarker, marker) == 0;
}

bool UnwrapPicture(std::string_view file, std::string_view& picture) {
    if (file.size() < kMarkerFieldBytes + 4) return false;
    uint32_t length = 0;
    std::memcpy(&length, file.data() + kLengthOffset, 4);
    // The size test comes first so the subtraction cannot wrap; a 100-byte file allows at most 29
    // picture bytes.
    if (length == 0 || file.size() < kEmbeddedOffset || length > file.size() - kEmbeddedOffset) return false;
    picture = file.substr(kEmbeddedOffset, length);
    return true;
}
