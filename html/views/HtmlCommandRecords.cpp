/*
 * Turns the query strings of HTML pages into fixed-layout byte records, and unpacks download
 * answers into files. Both builders split their text at "&", start from a zero-filled vector and
 * write at fixed offsets, so whatever they do not set stays zero. The download reader walks the
 * packet with a running offset, checks each entry against the packet's length, chooses a folder
 * and name by kind, and leaves the writing to delivery::Write. Nothing is kept between calls.
 */
#include "html/views/HtmlCommandRecords.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/ServerFileNames.h"
#include "app/TextEncoding.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"

namespace {

constexpr WORD kAddUserKind = 0x0B30;
constexpr WORD kExpressKind = 9;
constexpr int kNameSize = 260;

// Empty parts are kept, so "a&&b" gives three parts and an empty text gives one empty part; the
// result is never an empty vector.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

bool SameNoCase(const std::string& a, const char* b) { return CString(a.c_str()).CompareNoCase(b) == 0; }

// The value of a name=value pair of the query: found and with "=" or not.
struct Field {
    bool present = false;
    bool hasValue = false;
    std::string value;
};

// The first pair with the name wins and later duplicates are ignored. The split is at the first
// "=", so "comment=a=b" has the value "a=b"; a pair without "=" is compared as a whole.
Field FindField(const std::vector<std::string>& pairs, const char* name) {
    Field field;
    for (const std::string& pair : pairs) {
        const size_t eq = pair.find('=');
        if (!SameNoCase(pair.substr(0, eq), name)) continue;
        field.present = true;
        field.hasValue = eq != std::string::npos;
        if (field.hasValue) field.value = pair.substr(eq + 1);
        return field;
    }
    return field;
}

// The default serves only a name written without "=": "limit" gives withoutValue, while "limit="
// gives 0. The cast keeps the low eight bits, so "300" becomes 44.
BYTE NumberOf(const Field& field, BYTE withoutValue) {
    if (!field.present) return 0;
    if (!field.hasValue) return withoutValue;
    return static_cast<BYTE>(std::atoi(field.value.c_str()));
}

// Longer text is cut at size and no terminator is added: a 16-byte user fills bytes 23 to 38,
// right up to the password at 39.
void PutText(std::vector<BYTE>& record, size_t at, size_t size, const Field& field) {
    std::memcpy(record.data() + at, field.value.data(), std::min(size, field.value.size()));
}

// A name of the program folder: relative, every part a plain name.
bool IsSafeProgramPath(const std::string& name) {
    if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
    std::string part;
    // The loop takes one step past the last byte so that the final part goes through the same
    // check as the others. It moves by whole GBK characters because the second byte of one can
    // equal a backslash, which must not count as a separator.
    for (size_t i = 0; i <= name.size(); i += i < name.size() ? gbk::CharLength(name, i) : 1) {
        const bool end = i == name.size();
        const bool separator = !end && gbk::CharLength(name, i) == 1 && (name[i] == '\\' || name[i] == '/');
        if (end || separator) {
            if (!IsSafeServerFileName(part, "received file")) return false;
            part.clear();
            if (end) break;
            continue;
        }
        part.append(name, i, gbk::CharLength(name, i));
    }
    return true;
}

}  // namespace

std::vector<BYTE> BuildExpressRequest(const char* value, BYTE serial) {
    if (!value || !*value) return {};
    const std::vector<std::string> items = SplitAt(value, '&');
    // 280 is the 20-byte header plus the 260 closing zero bytes; two items make 2 × 260 + 280 =
    // 800 bytes.
    std::vector<BYTE> record(items.size() * kExpressEntrySize + 280, 0);
    StoreUnaligned<WORD>(record.data(), kExpressKind);
    record[2] = serial;
    StoreUnaligned<int32_t>(record.data() + 16, static_cast<int32_t>(items.size()));
    size_t entry = 0;
    for (const std::string& pair : items) {
        std::string item = pair.substr(0, pair.find('='));
        constexpr const char* kPrefix = "NuvExpressCommand";
        if (item.size() >= std::strlen(kPrefix) && SameNoCase(item.substr(0, std::strlen(kPrefix)), kPrefix))
            item.erase(0, std::strlen(kPrefix));
        BYTE decoded[kExpressEntrySize + 1] = {};
        DecodeNibbleLetters(item.c_str(), static_cast<int>(item.size()), decoded, kExpressEntrySize);
        const size_t length = strnlen(reinterpret_cast<const char*>(decoded), kExpressEntrySize);
        // The entry index does not move here, so the entries that are filled stay packed from byte
        // 20, while the count at 16 still includes the skipped item.
        if (length == 0) continue;
        std::memcpy(record.data() + 20 + entry * kExpressEntrySize, decoded, length);
        ++entry;
    }
    return record;
}

std::vector<BYTE> BuildAddUserRequest(const char* query, BYTE serial) {
    if (!query || !*query) return {};
    const std::vector<std::string> pairs = SplitAt(query, '&');
    std::vector<BYTE> record(kAddUserRequestSize, 0);
    StoreUnaligned<WORD>(record.data(), kAddUserKind);
    record[2] = serial;
    StoreUnaligned<WORD>(record.data() + 16, 1);
    record[18] = NumberOf(FindField(pairs, "NuvAddUsrCommand"), 255);
    PutText(record, 23, 16, FindField(pairs, "user"));
    PutText(record, 39, 16, FindField(pairs, "password"));
    record[56] = NumberOf(FindField(pairs, "limit"), 1);
    record[57] = NumberOf(FindField(pairs, "overtime"), 5);
    PutText(record, 62, 128, FindField(pairs, "comment"));
    return record;
}

CString UniqueTempName(const CString& folder, const char* name) {
    CString extension;
    const CString title = SplitFileTitle(name, extension);
    CString candidate = title + "." + extension;
    // A taken "a.txt" is followed by "a1.txt", then "a2.txt". The name is only tested, not
    // reserved, so it has to be written before the next one is asked for. The folder is joined as
    // it stands and must end with its separator.
    for (long long counter = 1; files::Exists((folder + candidate).GetString()); ++counter)
        candidate = CString::Formatted("%s%lld.%s", title.GetString(), counter, extension.GetString());
    return candidate;
}

std::vector<CString> SaveDownloadAnswer(const BYTE* packet, int length) {
    std::vector<CString> written;
    if (!packet || length < 20) return written;
    const int kind = LoadUnaligned<WORD>(packet) & 0x0F;
    if (kind != 8 && kind != 9) return written;
    const int32_t count = LoadUnaligned<int32_t>(packet + 16);
    const CString program = GetAppDirectory();
    const CString temp = GetDirectory(DIR_SELF_TEMP);
    size_t at = 20;
    for (int32_t i = 0; i < count; ++i) {
        // The name and the length, then the data: all inside the packet.
        if (at + kNameSize + 4 > static_cast<size_t>(length)) break;
        const char* raw = reinterpret_cast<const char*>(packet + at);
        const std::string name(raw, strnlen(raw, kNameSize));
        const int32_t size = LoadUnaligned<int32_t>(packet + at + kNameSize);
        // The sign is tested before the cast, which would turn a negative size into a huge one.
        // The subtraction cannot wrap, because the check above has shown that the name and length
        // fields fit.
        if (size < 0 || static_cast<size_t>(size) > static_cast<size_t>(length) - at - kNameSize - 4) break;
        const std::string_view data(reinterpret_cast<const char*>(packet + at + kNameSize + 4),
                                    static_cast<size_t>(size));
        // The next entry starts 265 bytes after this one's data begins.
        at += static_cast<size_t>(size) + kNameSize + 5;
        // Every entry goes through the delivery gate: a named entry only
        // into the folders a page's download may reach, never over the
        // trader's own files or into an install folder.
        CString path;
        if (kind == 9) {
            // Drops only this entry; the offset has already moved to the next one.
            if (!IsSafeProgramPath(name)) continue;
            if (delivery::Write(delivery::kPageDownload, program, name, data, &path)) written.push_back(path);
        } else {
            if (delivery::Write(delivery::kPageDownload, temp, UniqueTempName(temp, name.c_str()).view(), data, &path))
                written.push_back(path);
        }
    }
    return written;
}
