/*
 * Checks contact form entries byte by byte, and loads and searches list files. The three
 * validators keep no state and do not depend on each other. LoadTextLines gets a file through
 * ReadFileBytes, cuts it with SplitInfoText and filters out comment lines; FindStringNoCase can
 * then search such a list.
 */
#include "info/service/InputValidators.h"

#include <cstring>

#include "app/TextFileWriter.h"
#include "info/service/InfoText.h"
#include "platform/FileSystem.h"

namespace {

// List and configuration files are small; a bigger one is not read.
constexpr uint64_t kMaxListFile = 16u << 20;

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Double-byte characters compare as they are; ASCII letters fold.
        if (x >= 0x80 || y >= 0x80) {
            if (x != y) return false;
            // A byte from 0x81 up leads a two-byte character whose second byte may look like an
            // ASCII letter. That byte is compared exactly and skipped, so 0x81 0x41 and 0x81 0x61
            // stay different.
            if (x >= 0x81 && i + 1 < a.size()) {
                ++i;
                if (a[i] != b[i]) return false;
            }
            continue;
        }
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

bool TooLong(const std::string& text, int maxLength) {
    // A text as long as the limit is already too long: with maxLength 20, 19 bytes pass and 20
    // fail.
    return maxLength > 0 && static_cast<int64_t>(text.size()) >= maxLength;
}

}  // namespace

BOOL IsValidPersonName(const std::string& text, int maxLength) {
    if (text.empty() || TooLong(text, maxLength)) return FALSE;
    return text.find_first_of("0123456789") == std::string::npos ? TRUE : FALSE;
}

BOOL IsValidEmail(const std::string& text, int maxLength) {
    if (text.empty() || TooLong(text, maxLength)) return FALSE;
    const size_t at = text.find('@');
    if (at == std::string::npos || at < 2) return FALSE;
    // At least two bytes must follow the "@": with it at index 2, a length of 4 fails and 5
    // passes.
    if (at + 2 >= text.size()) return FALSE;
    if (text.find('@', at + 1) != std::string::npos) return FALSE;
    return text.find('.', at + 1) != std::string::npos ? TRUE : FALSE;
}

BOOL IsValidPhone(const std::string& text, int minLength, BOOL anyPrefix) {
    // The length counts blanks and hyphens too, so "12-34" has 5 bytes for minLength.
    if (text.empty() || (minLength > 0 && static_cast<int64_t>(text.size()) < minLength)) return FALSE;
    if (!anyPrefix) {
        static const char* const kPrefixes[] = {"13", "14", "15", "17", "18", "19"};
        bool known = false;
        // compare uses at most the bytes there are, so a one-byte text matches no prefix and is
        // refused.
        for (const char* prefix : kPrefixes) known = known || text.compare(0, 2, prefix) == 0;
        if (!known) return FALSE;
    }
    return text.find_first_not_of(" -0123456789") == std::string::npos ? TRUE : FALSE;
}

int ReadFileBytes(std::unique_ptr<char[]>& out, int& length, const std::string& path) {
    // A filled buffer is refused, not replaced, and length then keeps its old value.
    if (out || path.empty()) return 0;
    length = 0;
    const auto size = files::FileSize(path);
    if (!size || *size == 0 || *size > kMaxListFile) return 0;
    std::string bytes;
    // The size is tested again because the file can change between the two calls. The limit of
    // 16,777,216 bytes also lets the length fit an int.
    if (!files::ReadAll(path, bytes) || bytes.empty() || bytes.size() > kMaxListFile) return 0;
    out = std::make_unique<char[]>(bytes.size());
    std::memcpy(out.get(), bytes.data(), bytes.size());
    length = static_cast<int>(bytes.size());
    return 1;
}

int LoadTextLines(std::vector<std::string>& out, const std::string& path, const std::string& defaultText) {
    out.clear();
    std::unique_ptr<char[]> bytes;
    int length = 0;
    if (ReadFileBytes(bytes, length, path)) {
        std::vector<std::string> lines;
        SplitInfoText(std::string_view(bytes.get(), static_cast<size_t>(length)), lines, "\r\n");
        for (std::string& line : lines) {
            // Empty lines pass and are kept, unlike in ReadTextLines, so a file of blank lines
            // alone still gives 1.
            if (!line.empty() && line[0] == ';') continue;
            if (line.compare(0, 2, "；") == 0) continue;
            out.push_back(std::move(line));
        }
        return out.empty() ? 0 : 1;
    }
    // Only a missing file takes the default: a present but unreadable one is
    // not overwritten.
    if (!defaultText.empty() && !files::Exists(path)) WriteTextFile(path.c_str(), defaultText);
    return 0;
}

int FindStringNoCase(const std::vector<std::string>& strings, const std::string& text, int start) {
    // A caller can go on from the last hit plus one: past the end this test gives -1.
    if (text.empty() || start < 0 || start >= static_cast<int>(strings.size())) return -1;
    for (size_t i = static_cast<size_t>(start); i < strings.size(); ++i)
        if (EqualNoCase(strings[i], text)) return static_cast<int>(i);
    return -1;
}
