/*
 * Puts together the HTML text of new tables and keeps no state. Both builders take their body from
 * the same row generator and return an empty string for sizes they refuse, which callers must test
 * before inserting. The dialog's typed texts pass through small converters that reduce them to
 * numbers, lengths or colours, so the attributes can be written without quotes.
 */
#include "html/editor/HtmlTableBuilder.h"

#include <cctype>
#include <cstdlib>

#include "html/editor/HtmlEditText.h"

namespace {

// The cell content is the same as CHtmlTableRow::InsertCell gives a new cell.
std::string Rows(int rows, int columns) {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        out += "<TR>";
        for (int c = 0; c < columns; ++c) out += "<TD><P>&nbsp;</P></TD>";
        out += "</TR>";
    }
    return out;
}

// Searches from the start after each removal and matches lower case only: "120px" becomes "120",
// while "120PX" stays.
std::string WithoutPx(std::string_view text) {
    std::string out(htmledit::TrimBlanks(text));
    for (size_t at = out.find("px"); at != std::string::npos; at = out.find("px")) out.erase(at, 2);
    return out;
}

// One style declaration, or nothing for a text shorter than two characters. "150%" is capped to
// 100%, "120" gives 120px, and a text without a leading number counts as 0.
std::string Length(const char* name, const std::string& text) {
    if (text.size() <= 1) return {};
    unsigned n = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10));
    if (text.find('%') != std::string::npos) return std::string(name) + ": " + std::to_string(n > 100 ? 100 : n) + "%;";
    return std::string(name) + ": " + std::to_string(n) + "px;";
}

// Reads the leading digits only, so "3px" gives 3 and "abc" gives 0.
std::string Number(const std::string& text) {
    return std::to_string(static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10)));
}

}  // namespace

std::string BuildPlainTableHtml(int rows, int columns) {
    if (rows <= 0 || columns <= 0) return {};
    return "<TABLE border=1 cellpadding=3>" + Rows(rows, columns) + "</TABLE>";
}

std::string BuildDialogTableHtml(const TableDialogValues& v) {
    const int rows = std::atoi(v.rows.c_str());
    const int columns = std::atoi(v.columns.c_str());
    if (rows < 1 || rows > 100 || columns < 1 || columns > 100) return {};
    std::string html = "<TABLE ";
    const std::string style = " style=\"" + Length("WIDTH", WithoutPx(v.width)) + Length("HEIGHT", WithoutPx(v.height)) + "\"";
    const size_t colon = style.find(':');
    // Without a width and a height the text is an empty style attribute, which has no colon, and
    // it is left out.
    if (colon != std::string::npos && colon > 4) html += style;
    if (!v.spacing.empty()) html += " cellSpacing=" + Number(v.spacing);
    if (!v.padding.empty()) html += " cellPadding=" + Number(v.padding);
    // Ordered like the rules field of TableDialogValues; -1 writes no attribute.
    static const char* const kRules[] = {" rules=all", " rules=rows", " rules=cols", " rules=none"};
    if (v.rules >= 0 && v.rules <= 3) html += kRules[v.rules];
    if (!v.border.empty()) html += " border=" + Number(v.border);
    if (const std::string c = NormaliseHtmlColor(v.borderColor); !c.empty()) html += " borderColor=" + c;
    if (const std::string c = NormaliseHtmlColor(v.background); !c.empty()) html += " bgColor=" + c;
    return html + ">" + Rows(rows, columns) + "</TABLE>";
}

// Every "#" is dropped wherever it stands. "#1g2" becomes "#102000" and "red" becomes "#0ed000",
// as e and d are hexadecimal digits; "xyz" gives an empty string, which callers take as no colour.
std::string NormaliseHtmlColor(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != '#') digits += c;
    if (digits.empty()) return {};
    std::string kept;
    bool any = false;
    for (size_t i = 0; i < digits.size() && i < 6; ++i) {
        const bool hex = std::isxdigit(static_cast<unsigned char>(digits[i])) != 0;
        any = any || hex;
        kept += hex ? digits[i] : '0';
    }
    if (!any) return {};
    kept.resize(6, '0');
    return "#" + kept;
}
