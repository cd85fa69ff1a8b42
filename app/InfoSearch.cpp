/*
 * Searches stored index files for items by title or date, and holds two text helpers for the
 * information menu. SearchInfoFiles walks a folder tree depth-first, reads each matching file
 * whole, lets SearchOneFile choose a filter, and appends the finds before it opens the next file.
 * The filters hand back pointers into the file's bytes, not copies, so those bytes must outlive
 * the list. One optional stop flag is polled at folder, entry and item level.
 */
#include "app/InfoSearch.h"

#include <cstring>
#include <string_view>

#include "app/InfoIndexReply.h"
#include "app/InfoRecordFiles.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace {
// The fields lie unaligned and back to back: the date in bytes 3 to 6, the number in 7 to 10, the
// title in 11 to 74.
constexpr int kDateOffset = 3;
constexpr int kNumberOffset = 7;
constexpr int kTitleOffset = 11;
constexpr int kTitleSize = 64;

// A title that fills its whole field has no terminating zero, so strnlen bounds the read to size
// bytes.
CString FieldText(const BYTE* at, size_t size) {
    const char* text = reinterpret_cast<const char*>(at);
    return CString(std::string_view(text, strnlen(text, size)));
}

// A null flag means the search cannot be stopped. The flag is loaded once so that both comparisons
// see the same value.
bool Stopped(const std::atomic<int>* flag) {
    if (!flag) return false;
    const int value = flag->load();
    return value == 3 || value == 4;
}

// An empty keyword list gives true, so SearchOneFile uses this test only when there are keywords.
bool HasEveryKeyword(const CString& title, const std::vector<CString>& keywords) {
    for (const CString& k : keywords)
        if (title.Find(k.GetString()) < 0) return false;
    return true;
}

// The kept items of one index file's data; FALSE when the data is no index.
bool SearchOneFile(const std::string& bytes, const std::vector<CString>& keywords, int32_t firstDate,
                   int32_t lastDate, std::vector<const BYTE*>& kept, const std::atomic<int>* stopFlag) {
    int64_t first = 0, count = 0;
    const BYTE* data = reinterpret_cast<const BYTE*>(bytes.data());
    // The head check supplies the offset of the first item and the item count; both are used only
    // after it succeeds.
    if (!CheckInfoDataHead(data, static_cast<int64_t>(bytes.size()), &first, &count)) return false;
    const BYTE* items = data + first;
    // Keywords take precedence: when there is at least one, the date range is ignored.
    if (!keywords.empty())
        FilterInfoItemsByKeywords(items, static_cast<int>(count), kept, keywords, stopFlag);
    else
        FilterInfoItemsByDate(items, static_cast<int>(count), kept, firstDate, lastDate, stopFlag);
    // True means the data was an index, even when no item matched, so the caller still counts the
    // file.
    return true;
}

// Without an extension every name passes. A leading dot is dropped and case ignored: for "a.IDX"
// and ".idx", "IDX" is compared with "idx" and matches. A name without a dot passes only when no
// extension is asked for.
bool HasExtension(const std::string& name, const char* extension) {
    if (!extension || !*extension) return true;
    std::string_view ext(extension);
    if (ext.front() == '.') ext.remove_prefix(1);
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && CString(name.substr(dot + 1).c_str()).CompareNoCase(CString(ext).GetString()) == 0;
}
}  // namespace

int32_t InfoItemDate(const BYTE* item) { return LoadUnaligned<int32_t>(item + kDateOffset); }
int32_t InfoItemNumber(const BYTE* item) { return LoadUnaligned<int32_t>(item + kNumberOffset); }
CString InfoItemTitleText(const BYTE* item) { return FieldText(item + kTitleOffset, kTitleSize); }

int FilterInfoItemsByKeywords(const BYTE* items, int count, std::vector<const BYTE*>& out,
                              const std::vector<CString>& keywords, const std::atomic<int>* stopFlag) {
    out.clear();
    // A stop ends the loop but keeps the matches found so far, and SearchInfoFiles still appends
    // them.
    for (int i = 0; i < count && items && !Stopped(stopFlag); ++i) {
        const BYTE* item = items + static_cast<size_t>(i) * kInfoItemSize;
        if (HasEveryKeyword(InfoItemTitleText(item), keywords)) out.push_back(item);
    }
    return static_cast<int>(out.size());
}

int FilterInfoItemsByDate(const BYTE* items, int count, std::vector<const BYTE*>& out, int32_t first, int32_t last,
                          const std::atomic<int>* stopFlag) {
    out.clear();
    for (int i = 0; i < count && items && !Stopped(stopFlag); ++i) {
        const BYTE* item = items + static_cast<size_t>(i) * kInfoItemSize;
        const int32_t date = InfoItemDate(item);
        // Both ends are inclusive: 20240105 passes for 20240105 to 20240105. An item dated 0
        // passes only when first is 0 or less.
        if (date >= first && date <= last) out.push_back(item);
    }
    return static_cast<int>(out.size());
}

int SearchInfoFiles(const char* folder, const std::vector<CString>& keywords, int32_t firstDate, int32_t lastDate,
                    const char* provider, const char* key, const char* iniFile, const char* resultFile,
                    const char* extension, InfoSearchStatus status, const std::atomic<int>* stopFlag) {
    // Without keywords and with both dates 0 there is no criterion, so nothing is searched.
    if (Stopped(stopFlag) || !folder || (keywords.empty() && firstDate == 0 && lastDate == 0)) return 0;
    CString base(folder);
    // The recursion passes sub-folder paths without a trailing separator, so it is added here at
    // each level before entry names are joined on.
    if (!base.IsEmpty() && base.Right(1) != "\\" && base.Right(1) != "/") base += "\\";
    if (!files::IsFolder(base.view())) return 0;
    int read = 0;
    for (const files::Entry& entry : files::List(base.view())) {
        if (Stopped(stopFlag)) break;
        const CString path = base + entry.name.c_str();
        if (entry.isFolder) {
            // A link is never followed into a folder: the walk stays inside.
            if (!files::LinkTarget(path.view()))
                read += SearchInfoFiles(path.GetString(), keywords, firstDate, lastDate, provider, key, iniFile,
                                        resultFile, extension, status, stopFlag);
            continue;
        }
        if (!HasExtension(entry.name, extension)) continue;
        if (status) status(path);
        // Declared before kept, whose pointers refer into this buffer; it must stay unchanged
        // until AppendInfoRecords has returned.
        std::string bytes;
        if (!files::ReadAll(path.view(), bytes)) continue;
        std::vector<const BYTE*> kept;
        if (!SearchOneFile(bytes, keywords, firstDate, lastDate, kept, stopFlag)) continue;
        // Counts files accepted as an index, with or without finds; unreadable files and other
        // data are left out.
        ++read;
        // One replace per file: a stop or a crash keeps every file's finds
        // written before it.
        AppendInfoRecords(kept, nullptr, "%s特色资讯路径", provider, key, iniFile, resultFile);
    }
    return read;
}

BOOL IsInfoMenuMarker(const char* text) {
    if (!text) return FALSE;
    const CString t(text);
    for (const char* marker : {"添加主菜单", "添加资料子菜单", "_系统信息_", "$$$$$$"})
        if (t.Find(marker) >= 0) return TRUE;
    return FALSE;
}

// Splits at "\r\n" only, so a lone "\n" stays inside a line. Equal lines collapse into one key,
// and the map orders them by key rather than by position in the text. Bad arguments return before
// the map is cleared.
int LoadLineSet(const char* text, int length, std::map<CString, CString>* lines) {
    if (!text || length < 1 || !lines) return 0;
    lines->clear();
    const std::string_view all(text, strnlen(text, static_cast<size_t>(length)));
    // The <= lets a text ending in "\r\n" yield a last empty line: for "a\r\n" the second round
    // starts at 3, the size, and stores "". An empty text likewise gives one empty key.
    for (size_t at = 0; at <= all.size();) {
        const size_t end = all.find("\r\n", at);
        const std::string_view line = all.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        lines->emplace(CString(line), CString());
        if (end == std::string_view::npos) break;
        at = end + 2;
    }
    return 130;
}
