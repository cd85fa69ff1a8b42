/*
 * Cuts narrow text at whole characters and converts it to and from UTF-8 and UTF-16. The cutting
 * helpers walk from the start with CharLength. The conversions share one loop, Convert, over four
 * descriptors made on first use, each with its own lock, so different directions do not block each
 * other. If a descriptor cannot be opened, Convert returns an empty string.
 */
#include "platform/GbkText.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace gbk {

size_t CutLength(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes) return s.size();
    size_t i = 0;
    // With maxBytes 2, 'A' plus a double-byte character gives 1: the second character would end at
    // 3.
    while (i < maxBytes) {
        size_t n = CharLength(s, i);
        if (i + n > maxBytes) break;
        i += n;
    }
    return i;
}

void CopyToField(char* field, size_t fieldSize, std::string_view s, bool terminated) {
    if (fieldSize == 0) return;
    // The field is cleared before the copy, so s must not point into it.
    std::memset(field, 0, fieldSize);
    size_t room = terminated ? fieldSize - 1 : fieldSize;
    size_t n = CutLength(s, room);
    std::memcpy(field, s.data(), n);
}

// Scans from the start because a trail byte can also have the value of a lead byte or an ASCII
// character. An i past the end gives false.
bool IsTrailPosition(std::string_view s, size_t i) {
    size_t p = 0;
    while (p < s.size()) {
        size_t n = CharLength(s, p);
        if (i < p + n) return i != p;
        p += n;
    }
    return false;
}

namespace {

// iconv descriptors are not thread-safe; one per direction, guarded.
struct Converter {
    iconv_t cd;
    std::mutex lock;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

// Converts in pieces; an undecodable input unit is replaced and skipped.
std::string Convert(Converter& c, const char* in, size_t inLen, size_t unit, std::string_view replacement) {
    std::string out;
    if (c.cd == reinterpret_cast<iconv_t>(-1)) return out;
    std::lock_guard<std::mutex> guard(c.lock);
    // The descriptor outlives the call, so any state left by an earlier text is reset.
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    char buf[4096];
    char* src = const_cast<char*>(in);
    size_t left = inLen;
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof(buf);
        size_t r = iconv(c.cd, &src, &left, &dst, &room);
        // Output made before an error is valid and must be kept.
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            // The buffer is full; src and left have already advanced, so the loop resumes with an
            // empty one.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: replace one input unit and go on.
            out.append(replacement);
            // Limits the skip to what is left, since left is unsigned and would wrap.
            size_t skip = left < unit ? left : unit;
            src += skip;
            left -= skip;
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

Converter& GbkToUtf8Conv() {
    static Converter c("UTF-8", "GBK");
    return c;
}
Converter& Utf8ToGbkConv() {
    static Converter c("GBK", "UTF-8");
    return c;
}
Converter& GbkToUtf16Conv() {
    static Converter c("UTF-16LE", "GBK");
    return c;
}
Converter& Utf16ToGbkConv() {
    static Converter c("GBK", "UTF-16LE");
    return c;
}

bool IsAscii(std::string_view s) {
    for (unsigned char ch : s)
        if (ch >= 0x80) return false;
    return true;
}

}  // namespace

std::string ToUtf8(std::string_view s) {
    if (IsAscii(s)) return std::string(s);
    return Convert(GbkToUtf8Conv(), s.data(), s.size(), 1, "\xEF\xBF\xBD");
}

std::string FromUtf8(std::string_view s) {
    if (IsAscii(s)) return std::string(s);
    return Convert(Utf8ToGbkConv(), s.data(), s.size(), 1, "?");
}

bool FromUtf8Exact(std::string_view s, std::string& out) {
    out = FromUtf8(s);
    // out is filled even when the result is false.
    return IsAscii(s) || ToUtf8(out) == s;
}

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    if (IsAscii(s)) {
        out.assign(s.begin(), s.end());
        return out;
    }
    // The replacement is U+FFFD in little-endian byte order.
    std::string bytes = Convert(GbkToUtf16Conv(), s.data(), s.size(), 1, std::string_view("\xFD\xFF", 2));
    out.resize(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

std::string FromUtf16(std::u16string_view s) {
    // Lengths are in bytes here; the unit of 2 keeps skips aligned to UTF-16 code units.
    return Convert(Utf16ToGbkConv(), reinterpret_cast<const char*>(s.data()), s.size() * 2, 2, "?");
}

}  // namespace gbk
