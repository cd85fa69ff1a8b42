// GBK (code page 936) byte helpers and conversions. Every narrow string in
// the system is GBK; only the platform layer converts, for Qt (UTF-16) and
// for file-system paths and terminal output (UTF-8).
#pragma once

#include <string>
#include <string_view>

namespace gbk {

// A GBK lead byte starts a double-byte character (0x81..0xFE).
constexpr bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Byte length of the character starting at s[i] (1 or 2); a lead byte at
// the very end counts as one byte.
inline size_t CharLength(std::string_view s, size_t i) {
    return (i + 1 < s.size() && IsLeadByte(static_cast<unsigned char>(s[i]))) ? 2 : 1;
}

// Largest prefix length <= maxBytes that does not split a double-byte
// character.
size_t CutLength(std::string_view s, size_t maxBytes);

// Copies s into a fixed field of fieldSize bytes, cut at the last whole
// character so that at most fieldSize - 1 bytes (terminated) or fieldSize
// bytes (unterminated) are used; the rest of the field is zero.
void CopyToField(char* field, size_t fieldSize, std::string_view s, bool terminated = true);

// True when position i of s is the trail byte of a double-byte character.
bool IsTrailPosition(std::string_view s, size_t i);

// Conversions; undecodable input becomes '?' (GBK) or U+FFFD (Unicode).
// Pure ASCII text is returned as it is, without a call into iconv.
std::string ToUtf8(std::string_view gbkText);
std::string FromUtf8(std::string_view utf8Text);
// The GBK form of UTF-8 text only when it converts back to the same bytes;
// false for text with characters GBK lacks or bytes that are not UTF-8.
bool FromUtf8Exact(std::string_view utf8Text, std::string& gbkText);
std::u16string ToUtf16(std::string_view gbkText);
std::string FromUtf16(std::u16string_view text);

}  // namespace gbk
