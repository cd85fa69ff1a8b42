/*
 * Searches HTML as plain text instead of parsing it, and takes addresses apart in the same way.
 * The tag and attribute finders search a lower-cased copy and cut their results out of the
 * original. The address functions ask SchemeOf first and choose their path by its answer.
 * Character references are decoded on the assumption that the text is GBK already, which is what
 * PageBytesToGbk produces.
 */
#include "platform/HtmlText.h"

#include <cctype>
#include <cstdlib>

#include "platform/GbkText.h"
#include "platform/Path.h"

namespace htmltext {

namespace {

// Works byte by byte and keeps the length, so an offset found in the result is valid in the input.
// The cast is needed because std::tolower is undefined for negative values, which bytes from 0x80
// up are where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A code point as GBK; '?' for none.
std::string CodePointToGbk(unsigned long cp) {
    // The code point is first written as UTF-8, then handed to the GBK converter. Zero and
    // anything past 0x10FFFF, the last Unicode code point, go no further.
    if (cp == 0 || cp > 0x10FFFF) return "?";
    std::string utf8;
    if (cp < 0x80) {
        utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
        utf8 += static_cast<char>(0xC0 | (cp >> 6));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x4E2D gives 0xE4, 0xB8, 0xAD.
        utf8 += static_cast<char>(0xE0 | (cp >> 12));
        utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (cp >> 18));
        utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
    std::string gbk;
    return gbk::FromUtf8Exact(utf8, gbk) ? gbk : std::string("?");
}

bool HasDriveLetter(std::string_view a) {
    return a.size() >= 2 && std::isalpha(static_cast<unsigned char>(a[0])) && a[1] == ':' &&
           (a.size() == 2 || a[2] == '\\' || a[2] == '/');
}

bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length: 110 means 2 bytes, 1110 means 3, 11110
        // means 4. A stray continuation byte such as 0x80 gets 0 and fails, as does a character
        // cut off by the end of the text.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

std::string DeclaredCharset(std::string_view bytes) {
    const std::string head = Lower(bytes.substr(0, 4096));
    size_t at = head.find("charset");
    while (at != std::string::npos) {
        // Seven is the length of "charset". For charset="utf-8" the scan steps over the equals
        // sign and the quote, then takes letters, digits, '-' and '_' up to the closing quote,
        // giving utf-8.
        size_t i = at + 7;
        while (i < head.size() && (head[i] == ' ' || head[i] == '\t')) ++i;
        if (i < head.size() && head[i] == '=') {
            ++i;
            while (i < head.size() && (head[i] == ' ' || head[i] == '"' || head[i] == '\'')) ++i;
            size_t end = i;
            while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' ||
                                         head[end] == '_'))
                ++end;
            if (end > i) return head.substr(i, end - i);
        }
        at = head.find("charset", at + 7);
    }
    return std::string();
}

bool PageBytesToGbk(std::string_view bytes, std::string& gbk) {
    const bool bom = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
                     static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF;
    // The mark is removed so that it does not end up in the text. It also outranks the
    // declaration: a page with a mark that names gb2312 is still converted from UTF-8.
    if (bom) bytes.remove_prefix(3);
    const std::string charset = DeclaredCharset(bytes);
    if (bom || charset == "utf-8" || charset == "utf8") {
        // Characters without a GBK form become '?': the text stays readable.
        if (!IsUtf8(bytes)) return false;
        gbk = gbk::FromUtf8(bytes);
        return true;
    }
    gbk.assign(bytes);
    return true;
}

std::string DecodeCharRefs(std::string_view text) {
    static const struct {
        const char* name;
        const char* text;
    } kNamed[] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A double-byte character is copied whole, so its second byte is not examined as a
        // character of its own. A lead byte at the very end of the text falls through and is
        // copied alone.
        if (gbk::IsLeadByte(c) && i + 1 < text.size()) {
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        if (c != '&') {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const size_t semi = text.find(';', i + 1);
        // The limit leaves at most 9 characters between '&' and ';', enough for "#x10FFFF", and
        // keeps a bare '&' from pairing with a ';' far off in the text.
        if (semi == std::string_view::npos || semi - i > 10) {
            out += '&';
            ++i;
            continue;
        }
        const std::string name(text.substr(i + 1, semi - i - 1));
        std::string decoded;
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            char* end = nullptr;
            const unsigned long cp = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            // strtoul has to stop at the very end of the digits, so "&#12a;" is left undecoded.
            // "&#0;" does parse and comes out as '?'.
            if (!digits.empty() && end && *end == 0) decoded = CodePointToGbk(cp);
        } else {
            for (const auto& n : kNamed)
                if (Lower(name) == n.name) decoded = n.text;
        }
        if (decoded.empty()) {
            out += '&';
            ++i;
            continue;
        }
        out += decoded;
        // Moving past the ';' means a result is not decoded again: "&amp;lt;" becomes "&lt;" and
        // stays so.
        i = semi + 1;
    }
    return out;
}

std::string SchemeOf(std::string_view address) {
    if (HasDriveLetter(address)) return std::string();
    for (size_t i = 0; i < address.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        // At least two characters have to stand before the colon, so "C:x", which HasDriveLetter
        // does not recognise, still gets no scheme.
        if (c == ':') return i >= 2 ? Lower(address.substr(0, i)) : std::string();
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.') || (i == 0 && !std::isalpha(c)))
            return std::string();
    }
    return std::string();
}

std::string HostOf(std::string_view address) {
    const std::string scheme = SchemeOf(address);
    if (scheme != "http" && scheme != "https") return std::string();
    size_t begin = scheme.size() + 1;
    while (begin < address.size() && address[begin] == '/') ++begin;
    size_t end = begin;
    while (end < address.size() && address[end] != '/' && address[end] != '?' && address[end] != '#' &&
           address[end] != ':' && address[end] != '&')
        ++end;
    std::string host = Lower(address.substr(begin, end - begin));
    if (const size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    return host;
}

bool IsLocalAddress(std::string_view address) {
    const std::string scheme = SchemeOf(address);
    return scheme.empty() || scheme == "file" || scheme == "res" || scheme == "about";
}

std::string FilePathOf(std::string_view address) {
    if (SchemeOf(address) != "file") return std::string(address);
    std::string_view rest = address.substr(5);
    // "file:///C:/x" and "file:///home/x" both name the path after the slashes
    // that precede it; a Unix path keeps its own leading slash.
    size_t slashes = 0;
    while (slashes < rest.size() && rest[slashes] == '/') ++slashes;
    rest.remove_prefix(slashes);
    if (HasDriveLetter(rest)) return std::string(rest);
    return "/" + std::string(rest);
}

std::string ResolveLink(std::string_view base, std::string_view link) {
    if (link.empty() || base.empty() || !SchemeOf(link).empty() || HasDriveLetter(link)) return std::string(link);
    const std::string scheme = SchemeOf(base);
    if (scheme == "http" || scheme == "https") {
        const size_t hostBegin = base.find("//") == std::string_view::npos ? scheme.size() + 1 : base.find("//") + 2;
        size_t hostEnd = base.find('/', hostBegin);
        if (hostEnd == std::string_view::npos) hostEnd = base.size();
        const std::string origin(base.substr(0, hostEnd));
        if (link[0] == '/') return origin + std::string(link);
        std::string_view path = base.substr(hostEnd);
        if (const size_t q = path.find_first_of("?#"); q != std::string_view::npos) path = path.substr(0, q);
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string_view::npos ? "/" : std::string(path.substr(0, slash + 1));
        return origin + folder + std::string(link);
    }
    if (scheme == "about" || scheme == "res") return std::string(link);
    if (link[0] == '/' || link[0] == '\\') return std::string(link);
    const std::string basePath = FilePathOf(base);
    const size_t sep = path::FindLastSeparator(basePath);
    if (sep == std::string::npos) return std::string(link);
    return basePath.substr(0, sep + 1) + std::string(link);
}

void FindBody(std::string_view page, size_t& begin, size_t& end) {
    const std::string lower = Lower(page);
    // The whole page is the starting answer, so the early returns below leave a usable range.
    begin = 0;
    end = page.size();
    size_t open = lower.find("<body");
    while (open != std::string::npos) {
        const char next = open + 5 < lower.size() ? lower[open + 5] : '\0';
        if (next == '>' || next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '/') break;
        open = lower.find("<body", open + 5);
    }
    if (open == std::string::npos) return;
    const size_t close = lower.find('>', open);
    if (close == std::string::npos) return;
    begin = close + 1;
    const size_t bodyEnd = lower.find("</body>", begin);
    // For "<BODY bgcolor=red>Hi</BODY>" begin is 18 and end is 20. Without an end tag the body
    // runs to the end of the page.
    end = bodyEnd == std::string::npos ? page.size() : bodyEnd;
}

}  // namespace htmltext

namespace htmltext {

namespace {

// The value of an attribute inside a tag's text (after the tag name);
// empty when absent.
std::string AttributeOf(std::string_view tag, std::string_view name) {
    // The search runs on lower-case text, so name has to be passed in lower case; the value is cut
    // from the original and keeps its case.
    const std::string lower = Lower(tag);
    for (size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
        // White space has to stand before the name, so "xhref" does not pass for "href". A match
        // at the very start is refused too, which is why LinkTargets passes the tag text beginning
        // with the white space after the "a".
        if (at == 0 || !std::isspace(static_cast<unsigned char>(lower[at - 1]))) continue;
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size()) return {};
        if (tag[i] == '"' || tag[i] == '\'') {
            const char quote = tag[i];
            const size_t end = tag.find(quote, i + 1);
            return std::string(tag.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
        }
        size_t end = i;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
        return std::string(tag.substr(i, end - i));
    }
    return {};
}

}  // namespace

std::map<std::string, std::string> LinkTargets(std::string_view page) {
    std::map<std::string, std::string> targets;
    const std::string lower = Lower(page);
    for (size_t at = lower.find("<a"); at != std::string::npos; at = lower.find("<a", at + 2)) {
        if (at + 2 >= lower.size() || !std::isspace(static_cast<unsigned char>(lower[at + 2]))) continue;
        const size_t end = lower.find('>', at);
        if (end == std::string::npos) break;
        const std::string_view tag = page.substr(at + 2, end - at - 2);
        const std::string target = AttributeOf(tag, "target");
        const std::string href = AttributeOf(tag, "href");
        // emplace does not overwrite, which is what lets the first link of an href win.
        if (!target.empty() && !href.empty()) targets.emplace(href, target);
    }
    return targets;
}

std::vector<std::string> MarqueeTexts(std::string_view page) {
    std::vector<std::string> texts;
    const std::string lower = Lower(page);
    for (size_t at = lower.find("<marquee"); at != std::string::npos; at = lower.find("<marquee", at + 8)) {
        const size_t open = lower.find('>', at);
        if (open == std::string::npos) break;
        const size_t close = lower.find("</marquee", open);
        const std::string_view inner =
            page.substr(open + 1, (close == std::string::npos ? page.size() : close) - open - 1);
        std::string text;
        bool inTag = false, blank = false;
        for (char c : inner) {
            if (c == '<') inTag = true;
            else if (c == '>') inTag = false;
            else if (!inTag) {
                if (std::isspace(static_cast<unsigned char>(c))) {
                    // White space is only noted here and written before the next visible
                    // character, so none is left at either end: " Big  <b>sale</b> " becomes "Big
                    // sale".
                    blank = !text.empty();
                    continue;
                }
                if (blank) text += ' ';
                blank = false;
                text += c;
            }
        }
        // Decoding comes after the tags are gone; done earlier, a decoded "<" would start a tag
        // and swallow text.
        text = DecodeCharRefs(text);
        if (!text.empty()) texts.push_back(text);
        if (close == std::string::npos) break;
    }
    return texts;
}

}  // namespace htmltext
