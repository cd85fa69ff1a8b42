/*
 * Converts between the CR LF text buffer and a list of entries, reading back what writing laid
 * down.
 */
#include "app/PaneTabState.h"

#include <cstring>

std::vector<CString> PaneTabState::GetEntries() const {
    std::vector<CString> entries;
    size_t length = 0;
    while (length < sizeof text && text[length]) ++length;
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') {
            entries.emplace_back(text + start, static_cast<int>(i - start));
            start = i + 2;
            ++i;
        }
    }
    // A last line without CR LF still counts, while a closing CR LF adds no empty entry.
    if (start < length) entries.emplace_back(text + start, static_cast<int>(length - start));
    return entries;
}

void PaneTabState::SetEntries(const std::vector<CString>& entries) {
    std::memset(text, 0, sizeof text);
    size_t used = 0;
    for (const CString& entry : entries) {
        const size_t size = static_cast<size_t>(entry.GetLength());
        // The >= keeps a byte for the terminator: at used 14390 an entry of 9 bytes fits, one of
        // 10 does not.
        if (used + size + 2 >= sizeof text) break;
        std::memcpy(text + used, entry.GetString(), size);
        text[used + size] = '\r';
        text[used + size + 1] = '\n';
        used += size + 2;
    }
}
