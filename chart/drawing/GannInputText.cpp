/*
 * Checks number texts character by character and reads a grid size out of one, cutting its
 * trailing stars first because the check would refuse them.
 */
#include "chart/drawing/GannInputText.h"

#include <cstdlib>
#include <string>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

CString Trimmed(const CString& text) {
    CString t = text;
    t.Trim();
    return t;
}
}  // namespace

bool IsGannNumberText(const CString& text, bool dotAllowed) {
    const CString t = Trimmed(text);
    for (int i = 0; i < t.GetLength(); ++i) {
        const char c = t[i];
        if ((c >= '0' && c <= '9') || c == '-' || c == '+') continue;
        if (c == '.' && dotAllowed) continue;
        return false;
    }
    return true;
}

bool ParseGannGridSize(const CString& text, int& size) {
    std::string t = text.GetString();
    while (!t.empty() && IsBlank(t.back())) t.pop_back();
    while (!t.empty() && t.back() == '*') t.pop_back();
    // "25 *" arrives here as "25 " and reads 25, while "25 * *" keeps its inner star and fails,
    // leaving size unchanged.
    const CString rest(t.c_str());
    if (!IsGannNumberText(rest, false)) return false;
    size = static_cast<int>(std::strtol(Trimmed(rest).GetString(), nullptr, 10));
    return true;
}
