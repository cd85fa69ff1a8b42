/*
 * Reads, searches and rewrites files of 520-byte records, and makes the local folders that hold
 * such files. Both append functions load the whole file, test each item against the loaded bytes
 * through HoldsItem, add records built by MakeRecord and replace the file in one write. A file
 * whose length is no multiple of 520 is neither searched nor extended.
 */
#include "app/InfoRecordFiles.h"

#include <cstring>

#include "app/DirectoryTable.h"
#include "app/InfoIndexReply.h"
#include "app/InfoSearch.h"
#include "app/InfoRequests.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"

namespace {
constexpr int kCodeOffset = 256;
// The record is packed: 256 item bytes + 8 code bytes = 264, and 264 + 256 = 520.
constexpr int kFieldsOffset = 264;
constexpr int kFieldsSize = 256;

// Stock code and path fields do not count, so an item saved for one stock is already there for
// another.
bool SameItem(const BYTE* a, const BYTE* b) {
    return InfoItemDate(a) == InfoItemDate(b) && InfoItemNumber(a) == InfoItemNumber(b) &&
           InfoItemTitleText(a).CompareNoCase(InfoItemTitleText(b).GetString()) == 0;
}

// The records of bytes whose length must be a whole number of records.
bool HoldsItem(const std::string& bytes, const BYTE* item) {
    for (size_t at = 0; at + kInfoRecordSize <= bytes.size(); at += kInfoRecordSize)
        if (SameItem(reinterpret_cast<const BYTE*>(bytes.data() + at), item)) return true;
    return false;
}
}  // namespace

// Checks each part between separators: "a\..\b" is refused, while "a..b" passes because only a
// part that is exactly ".." climbs. An empty path is the base folder itself.
bool IsInsideInfoFolder(const CString& relative) {
    const std::string& s = relative.str();
    if (s.empty()) return true;
    if (s[0] == '\\' || s[0] == '/' || s.find(':') != std::string::npos) return false;
    size_t start = 0;
    for (size_t i = 0; i <= s.size();) {
        const bool end = i == s.size();
        // Steps by whole GBK characters, since the second byte of one can equal a backslash and
        // would split the path wrongly. The extra round at the end of the text checks the last
        // part.
        const size_t n = end ? 1 : gbk::CharLength(s, i);
        if (end || (n == 1 && (s[i] == '\\' || s[i] == '/'))) {
            if (s.compare(start, i - start, "..") == 0 && i - start == 2) return false;
            start = i + 1;
        }
        i += n;
    }
    return true;
}

CString GetInfoSubFolder(const char* name) {
    const CString sub = name && *name ? CString(name) : CString("Favorites\\");
    // The empty result means refusal; no folder has been created then.
    if (!IsInsideInfoFolder(sub)) return CString();
    CString folder = GetDirectory(DIR_INFO_DATA) + sub;
    if (!folder.IsEmpty() && folder.Right(1) != "\\" && folder.Right(1) != "/") folder += "\\";
    files::CreateFolderTree(folder.view());
    return folder;
}

CString GetInfoSearchFolder() { return GetInfoSubFolder("Search\\"); }

std::vector<BYTE> ReadRecordFile520(const char* path, int& count) {
    count = 0;
    std::string bytes;
    if (!path || !*path || !files::ReadAll(path, bytes)) return {};
    if (bytes.empty()) {
        files::DeleteFile(path);
        return {};
    }
    if (bytes.size() % kInfoRecordSize != 0) return {};
    count = static_cast<int>(bytes.size() / kInfoRecordSize);
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

BOOL IsInInfoRecordFile(const BYTE* item, const char* path) {
    if (!item) return FALSE;
    int count = 0;
    const std::vector<BYTE> records = ReadRecordFile520(path, count);
    for (int i = 0; i < count; ++i)
        if (SameItem(records.data() + static_cast<size_t>(i) * kInfoRecordSize, item)) return TRUE;
    return FALSE;
}

// Unlike ReadRecordFile520, this leaves an empty index file in place.
int IsInfoItemInIndex(const BYTE* record, const char* indexPath) {
    if (!record || !indexPath || !*indexPath) return 0;
    std::string bytes;
    if (!files::ReadAll(indexPath, bytes) || bytes.empty() || bytes.size() % kInfoRecordSize != 0) return 0;
    return HoldsItem(bytes, record) ? 1 : 0;
}

namespace {
// Starts from 520 zero bytes, so a missing code stays zero. The item must point to 256 readable
// bytes.
std::string MakeRecord(const BYTE* item, const StockCode* code, const CString& fields) {
    std::string record(kInfoRecordSize, '\0');
    std::memcpy(record.data(), item, kInfoItemSize);
    if (code) std::memcpy(record.data() + kCodeOffset, code, sizeof(StockCode));
    gbk::CopyToField(record.data() + kFieldsOffset, kFieldsSize, fields.view(), false);
    return record;
}
}  // namespace

BOOL AppendInfoRecord(const BYTE* item, const StockCode* code, const char* format, const char* provider,
                      const char* key, const char* iniFile, const char* path) {
    if (!item || !path || !*path) return FALSE;
    std::string bytes;
    // A missing file starts as an empty one, but an existing file that cannot be read must stop
    // here: the write below would replace its records with the new one alone.
    if (files::Exists(path) && !files::ReadAll(path, bytes)) return FALSE;
    // Records after a damaged tail would never be read again.
    if (bytes.size() % kInfoRecordSize != 0 || HoldsItem(bytes, item)) return FALSE;
    bytes += MakeRecord(item, code, JoinInfoPathFields(format, provider, key, iniFile));
    return atomicfile::WriteFile(path, bytes) ? TRUE : FALSE;
}

int AppendInfoRecords(const std::vector<const BYTE*>& items, const StockCode* code, const char* format,
                      const char* provider, const char* key, const char* iniFile, const char* path) {
    if (items.empty() || !path || !*path) return 0;
    std::string bytes;
    if (files::Exists(path) && !files::ReadAll(path, bytes)) return 0;
    if (bytes.size() % kInfoRecordSize != 0) return 0;
    const CString fields = JoinInfoPathFields(format, provider, key, iniFile);
    int added = 0;
    for (const BYTE* item : items) {
        // Checked against the records added here too: an index listing an
        // item twice adds it once.
        if (!item || HoldsItem(bytes, item)) continue;
        // Growing bytes inside the loop is what lets HoldsItem see earlier additions: items A, B,
        // A for a file holding B add one record.
        bytes += MakeRecord(item, code, fields);
        ++added;
    }
    // With nothing new the file is not rewritten.
    if (added == 0) return 0;
    return atomicfile::WriteFile(path, bytes) ? added : 0;
}

BOOL DeleteOrEmptyFile(const char* path, BOOL remove) {
    if (!path || !*path) return FALSE;
    if (remove) {
        files::DeleteFile(path);
        return TRUE;
    }
    return atomicfile::WriteFile(path, "") ? TRUE : FALSE;
}
