/*
 * Holds the text helpers of the editor: conversions between UTF-8, UTF-16, GBK and ASCII with
 * hexadecimal entities, plus small searches in markup. Conversions to GBK go by way of UTF-16, and
 * entities are written and read in one fixed form of eight bytes. Case is folded for ASCII letters
 * only, byte by byte, so a folded copy has the same length and offsets as its source.
 */
#include "html/editor/HtmlEditText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/GbkText.h"

HtmlVariant HtmlVariant::Int(int32_t v) {
    HtmlVariant out;
    out.vt = VT_I4;
    out.lVal = v;
    return out;
}

// VARIANT_TRUE is -1, not 1, and VariantToText prints that number.
HtmlVariant HtmlVariant::Bool(bool v) {
    HtmlVariant out;
    out.vt = VT_BOOL;
    out.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return out;
}

HtmlVariant HtmlVariant::Text(std::u16string v) {
    HtmlVariant out;
    out.vt = VT_BSTR;
    out.nullText = false;
    out.text = std::move(v);
    return out;
}

// Text clears the null mark; this leaves it as constructed. VariantToText gives an empty string
// for null and for empty text alike.
HtmlVariant HtmlVariant::NullText() {
    HtmlVariant out;
    out.vt = VT_BSTR;
    return out;
}

// Both counts work in two directions: count comes in as the characters available and goes out as
// those consumed, size comes in as the buffer's capacity and goes out as the bytes written without
// the terminator. A caller can thus continue after a full buffer. A null character ends the text
// early.
void EncodeNonAscii(const char16_t* source, int& count, char* buffer, int& size) {
    int used = 0;
    int written = 0;
    // Room for a whole entity and the terminator is required even before a plain character, so a
    // buffer of eight bytes or fewer takes nothing.
    while (used < count && written + 8 < size) {
        const char16_t c = source[used];
        if (c == 0) break;
        // 127 is a control character and is escaped as well, as "&#x007F;".
        if (c <= 126) {
            buffer[written++] = static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            char* out = buffer + written;
            // Always four digits: U+4E2D becomes "&#x4E2D;". A character above U+FFFF arrives as
            // two surrogates and gives two entities.
            out[0] = '&';
            out[1] = '#';
            out[2] = 'x';
            out[3] = kHex[(c >> 12) & 0xF];
            out[4] = kHex[(c >> 8) & 0xF];
            out[5] = kHex[(c >> 4) & 0xF];
            out[6] = kHex[c & 0xF];
            out[7] = ';';
            written += 8;
        }
        ++used;
    }
    if (size > 0) buffer[written] = '\0';
    count = used;
    size = written;
}

std::string BstrToEscapedText(std::u16string_view text) {
    if (text.empty()) return {};
    // Eight bytes a character and the terminator, plus the room the encoder
    // keeps free for one more entity.
    std::vector<char> buffer(text.size() * 8 + 9);
    int count = static_cast<int>(text.size());
    int size = static_cast<int>(buffer.size());
    EncodeNonAscii(text.data(), count, buffer.data(), size);
    return std::string(buffer.data(), static_cast<size_t>(size));
}

// Any other character counts as 0, so callers that must reject bad digits test them first, as
// PercentDecode does.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// The reverse of EncodeNonAscii, with the same two-way counts. The buffer needs one element more
// than count, because the terminator is written after the last character even when count is
// reached.
void DecodeEntities(const char* source, int& length, char16_t* buffer, int& count) {
    int pos = 0;
    int written = 0;
    while (pos < length && written < count && source[pos] != 0) {
        // Only the eight-byte form is recognised, and the length test keeps the look-ahead inside
        // the source. A shorter entity such as "&#x41;" is copied character by character.
        if (pos + 8 <= length && source[pos] == '&' && source[pos + 1] == '#' && source[pos + 2] == 'x' &&
            source[pos + 7] == ';') {
            buffer[written++] = static_cast<char16_t>(HexDigitValue(source[pos + 3]) * 4096 +
                                                      HexDigitValue(source[pos + 4]) * 256 +
                                                      HexDigitValue(source[pos + 5]) * 16 +
                                                      HexDigitValue(source[pos + 6]));
            pos += 8;
        } else {
            // The byte's value becomes the character's value, without regard to a code page; the
            // cast to unsigned keeps bytes from 128 up from turning negative.
            buffer[written++] = static_cast<char16_t>(static_cast<unsigned char>(source[pos]));
            ++pos;
        }
    }
    buffer[written] = 0;
    length = pos;
    count = written;
}

std::string DecodeEntityText(std::string_view text) {
    if (text.empty()) return {};
    // Decoding never lengthens the text, as each character uses at least one byte, so the input's
    // size plus a terminator is enough.
    std::vector<char16_t> buffer(text.size() + 1);
    int length = static_cast<int>(text.size());
    int count = static_cast<int>(text.size());
    DecodeEntities(text.data(), length, buffer.data(), count);
    return gbk::FromUtf16(std::u16string_view(buffer.data(), static_cast<size_t>(count)));
}

std::string VariantToText(const HtmlVariant& value) {
    switch (value.vt) {
    case VT_I4:
        return std::to_string(value.lVal);
    case VT_BOOL:
        return std::to_string(value.boolVal);
    case VT_BSTR:
        return value.nullText || value.text.empty() ? std::string() : gbk::FromUtf16(value.text);
    default:
        return {};
    }
}

// "%41" becomes "A", while a percent sign without two hex digits after it is copied as it is. A
// plus sign is not turned into a blank, and the bytes are not converted to another character set.
std::string PercentDecode(std::string_view text) {
    auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The low 16 bits of the flags choose the mode, 1 or 2. A start of -1 is refused, but other
// negative starts pass and are later taken as 0.
BOOL IsValidSearch(const DelimitedSearch& search) {
    const uint32_t mode = search.flags & 0xFFFFu;
    return !search.opening.empty() && !search.closing.empty() && search.start != -1 && (mode == 1 || mode == 2);
}

// In mode 1 the part starts at the last opening before the first closing; in mode 2 the closing is
// matched to the first opening. With brackets as delimiters, "(a(b)c)" gives "(b)" in mode 1 and
// the whole text in mode 2; with partWanted 1 the delimiters are left off, giving "b" and "a(b)c".
// An invalid search returns FALSE without touching the found positions, while a failed one sets
// both to -1.
BOOL ExtractDelimited(std::string_view source, DelimitedSearch& search, std::string& result, int partWanted) {
    if (source.empty() || !IsValidSearch(search)) return FALSE;
    // The high 16 bits of the flags ask for a search without regard to case when they are 2.
    const bool noCase = (search.flags >> 16) == 2;
    const std::string text = noCase ? htmledit::ToLower(source) : std::string(source);
    const std::string open = noCase ? htmledit::ToLower(search.opening) : search.opening;
    const std::string close = noCase ? htmledit::ToLower(search.closing) : search.closing;
    const size_t from = search.start < 0 ? 0 : static_cast<size_t>(search.start);
    auto fail = [&search]() {
        search.foundBegin = search.foundEnd = -1;
        return FALSE;
    };
    size_t o = text.find(open, from);
    if (o == std::string::npos) return fail();
    size_t c = text.find(close, o + 1);
    if (c == std::string::npos) return fail();
    if ((search.flags & 0xFFFFu) == 1) {
        for (size_t n = text.find(open, o + 1); n != std::string::npos && n < c; n = text.find(open, n + 1)) o = n;
    } else {
        // Each opening between the last one counted and the current closing needs a closing of its
        // own, so the end moves on by that many. The new stretch may hold further openings, hence
        // the repeat until none is found. In "(a(b)c)" the closing moves from 4 to 6, and the next
        // round finds nothing.
        size_t countFrom = o;
        for (;;) {
            int between = 0;
            size_t last = countFrom;
            for (size_t n = text.find(open, countFrom + 1); n != std::string::npos && n < c;
                 n = text.find(open, n + 1)) {
                ++between;
                last = n;
            }
            if (between == 0) break;
            for (int i = 0; i < between; ++i) {
                c = text.find(close, c + 1);
                if (c == std::string::npos) return fail();
            }
            countFrom = last;
        }
    }
    const size_t begin = partWanted == 1 ? o + open.size() : o;
    const size_t end = partWanted == 1 ? c : c + close.size();
    // The closing is searched from one past the opening's start, so the two can overlap: in
    // "<!-->" with "<!--" and "-->" the content would begin at 4 and end at 2.
    if (begin > end) return fail();
    result = text.substr(begin, end - begin);
    search.foundBegin = static_cast<int32_t>(begin);
    search.foundEnd = static_cast<int32_t>(end);
    return TRUE;
}

// Takes off one enclosing tag with its attributes: "<P align=left>x</P>" gives "x". Text that is
// not wrapped comes back trimmed.
std::string StripOuterTag(std::string_view text, std::string_view tag) {
    const std::string_view trimmed = htmledit::TrimBlanks(text);
    const std::string name = htmledit::ToUpper(tag);
    const std::string opening = "<" + name;
    const std::string closing = "</" + name + ">";
    // The length is tested first, so that the two substr calls stay in range and the opening and
    // closing cannot overlap.
    const bool wrapped = trimmed.size() >= opening.size() + closing.size() &&
                         htmledit::EqualNoCase(trimmed.substr(0, opening.size()), opening) &&
                         htmledit::EqualNoCase(trimmed.substr(trimmed.size() - closing.size()), closing);
    if (!wrapped) return std::string(trimmed);
    const size_t closeAt = trimmed.size() - closing.size();
    const size_t gt = trimmed.find('>', opening.size());
    // The first ">" belongs to the closing tag here, as in "<P</P>", so there is no content to
    // return.
    if (gt == std::string_view::npos || gt >= closeAt) return {};
    return std::string(trimmed.substr(gt + 1, closeAt - gt - 1));
}

// Removes the affix once at most and ignores ASCII case: "Image.GIF" without ".gif" at the end is
// "Image". Text that does not match is returned unchanged.
std::string StripAffix(std::string_view text, std::string_view affix, BOOL fromEnd) {
    if (text.empty() || affix.empty() || text.size() < affix.size()) return std::string(text);
    if (fromEnd) {
        if (htmledit::EqualNoCase(text.substr(text.size() - affix.size()), affix))
            return std::string(text.substr(0, text.size() - affix.size()));
    } else if (htmledit::EqualNoCase(text.substr(0, affix.size()), affix)) {
        return std::string(text.substr(affix.size()));
    }
    return std::string(text);
}

namespace htmledit {

// Never fails: a byte that starts no proper sequence becomes U+FFFD and the reading goes on with
// the next byte.
std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        // Tests the bounds as well as the bit pattern, so a sequence cut off at the end of the
        // text is not read past it.
        auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b < 0xE0 && cont(1)) {
            cp = ((b & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            len = 2;
        } else if (b >= 0xE0 && b < 0xF0 && cont(1) && cont(2)) {
            cp = ((b & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            len = 3;
            // Overlong forms and encoded surrogates have a well-formed pattern, so the whole
            // sequence is consumed and gives a single U+FFFD.
            if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
        } else if (b >= 0xF0 && b < 0xF5 && cont(1) && cont(2) && cont(3)) {
            cp = ((b & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and
            // DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        // Joins a high surrogate with the low one after it, and the extra step skips that second
        // unit. A surrogate without its partner falls to the next branch and becomes U+FFFD.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string EscapedFromUtf8(std::string_view utf8) { return BstrToEscapedText(Utf8ToUtf16(utf8)); }
std::string GbkToUtf8(std::string_view text) { return gbk::ToUtf8(text); }
std::string Utf8ToGbk(std::string_view utf8) { return gbk::FromUtf16(Utf8ToUtf16(utf8)); }

std::string ToUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && ToLower(a) == ToLower(b); }

// The result is a view into the caller's text and is valid only as long as that text. Text made up
// of blanks gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
    const char* blanks = " \t\r\n";
    const size_t b = text.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    return text.substr(b, text.find_last_not_of(blanks) - b + 1);
}

}  // namespace htmledit
