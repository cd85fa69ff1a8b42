/*
 * Turns bytes into letter pairs and back, and picks usable, unused file names. DecodeNibbleLetters
 * reverses EncodeNibbleLetters, on which EncodeInfoUrlRecord builds; MakeUniqueFileName uses
 * SplitFileTitle, and both replace a bad name by the same fallback.
 */
#include "app/TextEncoding.h"

#include <string>

#include "platform/FileSystem.h"

namespace {

constexpr const char* kBadNameChars = "\\/:*\"<>|";
constexpr const char* kFallbackTitle = "临时";
constexpr const char* kFallbackExtension = "tmp";

bool IsBadFileName(const char* name) { return !name || !*name || CString(name).FindOneOf(kBadNameChars) >= 0; }

bool NameExists(const CString& name) { return files::Exists(name.view()); }

}  // namespace

CString EncodeNibbleLetters(const void* bytes, int count) {
    CString text;
    if (!bytes || count <= 0) return text;
    const auto* p = static_cast<const signed char*>(bytes);
    std::string& s = text.str();
    s.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        // The low half comes first: 75 gives 65 + 11 and 65 + 4, "LE". Bytes from 0x80 up are
        // negative here, so 0xFE is -2 and gives "?A".
        int b = p[i];
        s += static_cast<char>(65 + b % 16);
        s += static_cast<char>(65 + b / 16);
    }
    return text;
}

void DecodeNibbleLetters(const char* text, int textLength, BYTE* out, int bufferLength) {
    if (!text || !out || bufferLength <= 0) return;
    int i = 0;
    for (; 2 * i < textLength && text[2 * i] != 0 && i < bufferLength; ++i) {
        int c0 = static_cast<signed char>(text[2 * i]);
        // An odd-length text pairs its last character with the terminator.
        int c1 = 2 * i + 1 < textLength ? static_cast<signed char>(text[2 * i + 1]) : 0;
        // 81 equals 65 + 16 * 65 modulo 256, so this undoes both cases: "LE" gives 76 + 16 * 69 -
        // 81 = 1099, masked to 75, and "?A" gives 1022, masked to 0xFE.
        out[i] = static_cast<BYTE>((c0 + 16 * c1 - 81) & 0xFF);
    }
    // This zero can land at out[bufferLength], so out needs room for bufferLength + 1 bytes.
    out[i] = 0;
}

CString EncodeInfoUrlRecord(const void* record, int count) {
    // Four 0xFE bytes lead the record, so the result starts with "?A?A?A?A", which is all that a
    // null or empty record gives.
    std::string bytes(4, '\xFE');
    if (record && count > 0) bytes.append(static_cast<const char*>(record), static_cast<size_t>(count));
    return EncodeNibbleLetters(bytes.data(), static_cast<int>(bytes.size()));
}

CString SplitFileTitle(const char* fileName, CString& extension) {
    if (IsBadFileName(fileName)) {
        extension = kFallbackExtension;
        return kFallbackTitle;
    }
    CString name(fileName);
    int dot = name.ReverseFind('.');
    CString title = dot >= 0 ? name.Left(dot) : name;
    extension = dot >= 0 ? name.Mid(dot + 1) : CString();
    // The path split keeps at most 255 characters of each part.
    if (title.GetLength() > 255) title = title.Left(255);
    if (extension.GetLength() > 254) extension = extension.Left(254);
    return title;
}

CString MakeUniqueFileName(const char* fileName) {
    CString name = IsBadFileName(fileName) ? CString(kFallbackTitle) + "." + kFallbackExtension : CString(fileName);
    if (!NameExists(name)) return name;
    CString extension;
    CString title = SplitFileTitle(name, extension);
    // The counter goes between title and extension: with "a.txt" and "a1.txt" taken, the result is
    // "a2.txt".
    for (long long counter = 1;; ++counter) {
        CString candidate = CString::Formatted("%s%lld.%s", title.GetString(), counter, extension.GetString());
        if (!NameExists(candidate)) return candidate;
    }
}
