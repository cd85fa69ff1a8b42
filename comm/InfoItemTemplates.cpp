/*
 * Builds the HTML of one information item by filling text templates read from disk.
 * BuildInfoItemHtml prepares the heading, lets FillSubItem turn each sub-item line into a block of
 * its own, and then sets both into the body template. All filling goes through ReplaceAll, one
 * marker after another on the growing text, so the order of the passes decides which inserted text
 * is searched again. Server text is therefore escaped before it goes in, or hex-encoded for the
 * link configuration.
 */
#include "comm/InfoItemTemplates.h"

#include <array>

#include "platform/File.h"

namespace {

constexpr int kSubItemFields = 7;

std::string ReadWholeFile(const std::string& path) {
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone)) return {};
    std::string bytes;
    char chunk[8192];
    for (UINT got; (got = file.Read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
    return bytes;
}

// The seven fields, missing ones empty (a short sub-item still makes one).
std::array<std::string, kSubItemFields> SubItemFields(std::string_view text) {
    std::array<std::string, kSubItemFields> fields;
    size_t start = 0;
    for (int i = 0; i < kSubItemFields; ++i) {
        // Text after a seventh '|' is dropped, and the loop stops at the first missing separator:
        // "News|12||2" gives News, 12, an empty field, 2 and three more empty ones.
        const size_t at = text.find('|', start);
        fields[i] = std::string(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return fields;
}

// Returns a reference to one of its arguments, so both must outlive the result; a temporary passed
// as fallback would dangle. FillSubItem passes static strings for that reason.
const std::string& Or(const std::string& value, const std::string& fallback) {
    return value.empty() ? fallback : value;
}

// A server's cell as page text: markup characters become references, and
// "@" too, so a cell can neither open a tag nor name a template marker.
std::string EscapeCell(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (const char c : cell) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '@': out += "&#64;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string FillSubItem(std::string_view itemName, std::string_view subItem, const std::string& folder,
                        const std::string& keyText) {
    static const std::string kBlack = "#000000", kOne = "1", kZero = "0", kBlank = "about:blank";
    const auto f = SubItemFields(subItem);
    const std::string colour = f[2].empty() || f[2] == "0" ? kBlack : f[2];
    const std::string& showType = Or(f[3], kOne);
    const std::string& reservation = Or(f[4], kZero);
    const std::string& link = Or(f[5], kBlank);
    const std::string& showTitle = Or(f[6], kOne);
    // The cells are the server's: every one goes into the page escaped.
    std::string html = ReadTemplateReplace("@@@SubItem@@@", EscapeCell(f[0]), folder + "SubItem.txt") + "\r\n";
    html = ReplaceAll(html, "@@@Item@@@", EscapeCell(itemName));
    html = ReplaceAll(html, "@@@Key@@@", keyText);
    html = ReplaceAll(html, "@@@SubItemID@@@", EscapeCell(f[1]));
    html = ReplaceAll(html, "@@@FontColor@@@", EscapeCell(colour));
    html = ReplaceAll(html, "@@@ShowType@@@", EscapeCell(showType));
    html = ReplaceAll(html, "@@@Reservation@@@", EscapeCell(reservation));
    html = ReplaceAll(html, "@@@LinkURL@@@", EscapeCell(link));
    html = ReplaceAll(html, "@@@ShowTitle@@@", EscapeCell(showTitle));
    // Built from the raw cells, not the escaped ones, since hex digits cannot form markup or a
    // marker. Item "A" with sub-item "B|7" gives "A&B&7&1&0&about:blank&1" before encoding.
    std::string config(itemName);
    for (const std::string* part : {&f[0], &f[1], &showType, &reservation, &link, &showTitle}) config += '&' + *part;
    return ReplaceAll(html, "@@@HEX_Herf_Config@@@", HexEncodeText(config));
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view marker, std::string_view replacement) {
    // An empty marker would be found at every position without moving start on, and the loop would
    // never end.
    if (marker.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    // The search goes on in the source text, never in what was inserted, so a replacement may
    // contain the marker: "aXbX" with X replaced by "XX" gives "aXXbXX".
    for (size_t at; (at = text.find(marker, start)) != std::string_view::npos; start = at + marker.size()) {
        out.append(text.substr(start, at - start));
        out.append(replacement);
    }
    out.append(text.substr(start));
    return out;
}

std::string ReadTemplateReplace(std::string_view marker, std::string_view replacement, const std::string& path) {
    return ReplaceAll(ReadWholeFile(path), marker, replacement);
}

char HexDigit(int value) {
    if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
    if (value >= 10 && value <= 15) return static_cast<char>('A' + value - 10);
    return '0';
}

std::string HexEncodeText(std::string_view text) {
    std::string hex;
    hex.reserve(text.size() * 2);
    // The unsigned type matters: a negative char would shift to a negative value and HexDigit
    // would answer '0'. Byte 0xC4 gives 12 and 4, so "C4".
    for (unsigned char c : text) {
        hex += HexDigit(c >> 4);
        hex += HexDigit(c & 0x0F);
    }
    return hex;
}

std::string BuildInfoItemHtml(std::string_view itemName, const std::vector<std::string>& subItems,
                              const std::string& folder, int key) {
    const std::string item = ReadTemplateReplace("@@@Item@@@", EscapeCell(itemName), folder + "Item.txt");
    const std::string keyText = "KeyId" + std::to_string(key);
    std::string collected;
    for (const std::string& subItem : subItems) collected += FillSubItem(itemName, subItem, folder, keyText);
    std::string body = ReadTemplateReplace("@@@SubItem@@@", collected, folder + "Body.txt");
    // The sub-items had their own item markers filled with the plain name already, so the heading
    // lands only in those of the body template. The key comes last so that a key marker inside the
    // heading is filled as well.
    body = ReplaceAll(body, "@@@Item@@@", item);
    return ReplaceAll(body, "@@@Key@@@", keyText);
}
