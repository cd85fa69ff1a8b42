/*
 * Splits and searches the service's texts and reads trimmed texts and item data from window
 * controls. Text cut into lines by the splitter is what the key lookups search; ReadTextLines uses
 * the same splitter on a file and drops comment lines. Results go into the caller's objects and
 * the returned int tells whether there is something to use, except that the splitter returns its
 * count and FindKeyValueInt the number itself.
 */
#include "info/service/InfoText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/DataBuffer.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

namespace {

std::string TrimBlanks(std::string_view s) {
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // For "  ab " first is 2 and the last non-blank is 3, so the length is 3 - 2 + 1 = 2. The last
    // search cannot fail, as first already found a character.
    return std::string(s.substr(first, s.find_last_not_of(blanks) - first + 1));
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Case folds only between two ASCII bytes; any other pair must be the same byte.
        if (x < 0x80 && y < 0x80) {
            if (std::tolower(x) != std::tolower(y)) return false;
        } else if (x != y) {
            return false;
        }
    }
    return true;
}

}  // namespace

int SplitInfoText(std::string_view text, std::vector<std::string>& out, std::string_view separator) {
    // text must not view a string inside out, because out is emptied before text is read. For
    // "a||b|" cut at "|" the fields are "a", "" and "b": start then reaches the length 5 and the
    // loop ends without a fourth field.
    out.clear();
    if (text.empty() || separator.empty()) return 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return static_cast<int>(out.size());
}

int SplitFirst(std::string_view text, std::string& before, std::string& after, std::string_view separator) {
    if (text.empty() || separator.empty()) return 0;
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        before.assign(text);
        after.clear();
    } else {
        // before is written first and after is then read from text, so text must not view before.
        before.assign(text.substr(0, at));
        after.assign(text.substr(at + separator.size()));
    }
    return 1;
}

int FindKeyValue(std::string_view key, DataBuffer& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The key is compared as it stands in the line, blanks included: "Name =x" is not found
        // under "Name".
        if (!EqualNoCase(std::string_view(line).substr(0, eq), key)) continue;
        // The splitter's second part ends at the next "=".
        std::string_view value = std::string_view(line).substr(eq + 1);
        // So "a=b=c" gives "b". Without a second "=" find returns npos and substr keeps the whole
        // rest.
        value = value.substr(0, value.find('='));
        char* data = out.AllocText(static_cast<int>(value.size()));
        if (!data) return 0;
        if (!value.empty()) std::memcpy(data, value.data(), value.size());
        return 1;
    }
    return 0;
}

int FindKeyValueInt(std::string_view key, const std::vector<std::string>& lines) {
    DataBuffer value;
    if (!FindKeyValue(key, value, lines) || !value.GetData()) return 0;
    // A value that does not start with a number also reads as 0, so the result alone does not tell
    // it from a missing key.
    return std::atoi(reinterpret_cast<const char*>(value.GetData()));
}

int ParseNumberList(const std::vector<std::string>& strings, std::vector<uint32_t>* out) {
    if (strings.empty() || !out) return 0;
    // Filled beforehand so that a string that fails keeps its place: "7", "x", "9" give 7,
    // 0xFFFFFFFF, 9.
    out->assign(strings.size(), 0xFFFFFFFFu);
    for (size_t i = 0; i < strings.size(); ++i) {
        unsigned value = 0;
        if (std::sscanf(strings[i].c_str(), "%u", &value) == 1) (*out)[i] = value;
    }
    return 1;
}

int GetWindowTextTrimmed(const CWnd* window, std::string& out) {
    out.clear();
    if (!window || !window->GetSafeHwnd()) return 0;
    CString text;
    window->GetWindowText(text);
    out = TrimBlanks(text.GetString());
    return out.empty() ? 0 : 1;
}

int GetDlgItemTextTrimmed(const CWnd* window, int item, std::string& out) {
    out.clear();
    if (!window || !window->GetSafeHwnd()) return 0;
    return GetWindowTextTrimmed(window->GetDlgItem(item), out);
}

int GetComboItemData(const CComboBox* combo, DWORD_PTR& out, int index) {
    out = 0;
    if (!combo || !combo->GetSafeHwnd()) return 0;
    // -1 is both the request for the current selection and GetCurSel's answer for no selection,
    // hence the second test.
    if (index == -1) index = combo->GetCurSel();
    if (index == -1) return 0;
    out = combo->GetItemData(index);
    return 1;
}

int FindListValue(std::string_view key, int& out, const std::vector<std::pair<int, std::string>>& list) {
    // An empty list returns before out is set, so out then keeps the caller's value.
    if (list.empty()) return 0;
    out = -1;
    for (const auto& [value, name] : list) {
        if (name == key) {
            out = value;
            return 1;
        }
    }
    return 0;
}

int ReadTextLines(std::vector<std::string>& lines, const char* path, std::string_view defaultText) {
    lines.clear();
    if (!path || !*path) return 0;
    std::string text;
    if (!files::ReadAll(path, text)) {
        // The default is written but not parsed: this call still returns 0 with no lines, and the
        // next one reads the new file.
        if (!defaultText.empty()) atomicfile::WriteFile(path, defaultText);
        return 0;
    }
    std::vector<std::string> all;
    SplitInfoText(text, all, "\r\n");
    for (std::string& line : all) {
        // Only the very start of a line is tested, so a ";" after a blank does not make a comment
        // line.
        if (line.empty() || line[0] == ';' || line.rfind("//", 0) == 0) continue;
        lines.push_back(std::move(line));
    }
    return lines.empty() ? 0 : 1;
}
