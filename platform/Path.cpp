#include "platform/Path.h"

#include "platform/GbkText.h"

namespace path {

// Minimal form; the full resolver replaces this.
std::string ToNative(std::string_view systemPath) {
    std::string s(systemPath);
    for (size_t i = 0; i < s.size(); i += gbk::CharLength(s, i))
        if (s[i] == '\\') s[i] = '/';
    return gbk::ToUtf8(s);
}

std::string FromNative(std::string_view nativePath) { return gbk::FromUtf8(nativePath); }

}  // namespace path
