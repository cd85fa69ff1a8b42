// The HTML of a new table: the plain one of the Ctrl+T key and the one the
// new-table dialog describes.
#pragma once

#include <string>
#include <string_view>

// What the new-table dialog gives (texts as typed).
struct TableDialogValues {
    std::string rows = "4";
    std::string columns = "4";
    std::string border;
    std::string borderColor;
    std::string background;
    std::string padding;
    std::string spacing;
    std::string width;
    std::string height;
    int rules = -1;  // 0 all, 1 rows, 2 cols, 3 none; else no attribute
};

// "<TABLE border=1 cellpadding=3>" with rows of "<TD><P>&nbsp;</P></TD>".
std::string BuildPlainTableHtml(int rows, int columns);
// Empty when rows or columns lie outside 1 to 100.
std::string BuildDialogTableHtml(const TableDialogValues& values);
// "#" and six hexadecimal digits from the first six characters (others
// count as "0", short texts padded with "0"); empty without one digit.
std::string NormaliseHtmlColor(std::string_view text);
