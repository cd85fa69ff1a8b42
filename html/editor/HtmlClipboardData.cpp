/*
 * Wraps a fragment in the clipboard's HTML layout. The header is first written with zeros in its
 * number fields, and the byte offsets are filled in once the text is complete.
 */
#include "html/editor/HtmlClipboardData.h"

#include <cstdio>

namespace {
// Overwrites eight digits with eight digits, so the length and the offsets already measured stay
// valid.
void PutNumber(std::string& data, std::string_view key, size_t value) {
    const size_t at = data.find(key);
    if (at == std::string::npos) return;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08u", static_cast<unsigned>(value));
    data.replace(at + key.size(), 8, digits, 8);
}
}  // namespace

std::string BuildHtmlClipboardData(std::string_view fragment) {
    std::string data =
        "Version:0.9\r\n"
        "StartHTML:00000000\r\n"
        "EndHTML:00000000\r\n"
        "StartFragment:00000000\r\n"
        "EndFragment:00000000\r\n"
        "<html><body>\r\n"
        "<!--StartFragment -->\r\n";
    data.append(fragment);
    data += "\r\n<!--EndFragment-->\r\n</body>\r\n</html>";
    // The header before it is 97 bytes long, so this field reads 00000097.
    PutNumber(data, "StartHTML:", data.find("<html>"));
    PutNumber(data, "EndHTML:", data.size());
    PutNumber(data, "StartFragment:", data.find("<!--StartFrag"));
    // Searched from the end, since the fragment may hold such a comment itself.
    PutNumber(data, "EndFragment:", data.rfind("<!--EndFrag"));
    return data;
}
