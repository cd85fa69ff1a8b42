/*
 * Stores a stock's memos as one index file of fixed-size records plus one body file per memo, all
 * in a folder named after the stock's code. A record's creation time names its body file, so it
 * links the two. For a new memo, take a free creation time, set it in the record, save the body
 * and then save the index, because the index leaves out records still marked new.
 */
#include "data/MemoIndex.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace {
// Byte positions inside a record. The fields adjoin: the title ends at 133, two 31-byte fields
// follow at 133 and 164, then the date at 195 and the creation time at 199. Changing one makes
// existing index files unreadable.
constexpr int kTitleOffset = 5;
constexpr int kTitleEnd = 133;
constexpr int kDateTimeFields[] = {133, 164};
constexpr int kDateTimeFieldSize = 31;
constexpr int kDateOffset = 195;
constexpr int kCreationOffset = 199;
constexpr const char* kDefaultName = "default";

CString FolderName(const StockCode* code);

// Trimmed because the text becomes folder and file names; a null code gives an empty text.
CString CodeText(const StockCode* code) {
    if (!code) return {};
    CString text = code->GetCode();
    text.Trim();
    return text;
}
}  // namespace

MemoIndexRecord::MemoIndexRecord() {
    // Sets the last byte of each 31-byte field: 133 + 31 - 1 = 163 and 164 + 31 - 1 = 194.
    for (int field : kDateTimeFields) bytes[static_cast<size_t>(field + kDateTimeFieldSize - 1)] = 255;
}

CString MemoIndexRecord::GetTitle() const {
    const auto* begin = reinterpret_cast<const char*>(bytes.data()) + kTitleOffset;
    const auto* end = reinterpret_cast<const char*>(bytes.data()) + kTitleEnd;
    // The search stops at the field's end, so a title that fills the field without a terminator is
    // read whole and no further.
    return CString(std::string(begin, std::find(begin, end, '\0')).c_str());
}

void MemoIndexRecord::SetTitle(const char* title) {
    // Clears the old title first, so a shorter one leaves no remains behind it and a null title
    // empties the field.
    std::memset(bytes.data() + kTitleOffset, 0, kTitleSize);
    if (!title) return;
    // Looking one byte past the limit tells a title that just fits from one that is too long,
    // without scanning the rest.
    size_t length = strnlen(title, kTitleSize + 1);
    if (length > static_cast<size_t>(kTitleSize)) {
        // Cut before the first byte of a double-byte character that would
        // not fit whole.
        size_t cut = 0;
        // Walks from the start, since a byte of 0x81 or more can also be the second half of a
        // character. With room for 5 bytes, three double-byte characters are cut to 4: the third
        // would end at 6.
        for (size_t i = 0; i < static_cast<size_t>(kTitleSize);) {
            const size_t step = (static_cast<unsigned char>(title[i]) >= 0x81 && title[i + 1]) ? 2 : 1;
            if (i + step > static_cast<size_t>(kTitleSize)) break;
            i += step;
            cut = i;
        }
        length = cut;
    }
    std::memcpy(bytes.data() + kTitleOffset, title, length);
}

// Copied with memcpy because offset 195 is not aligned for a 32-bit value.
void MemoIndexRecord::SetDate(int32_t date) { std::memcpy(bytes.data() + kDateOffset, &date, sizeof date); }

int32_t MemoIndexRecord::GetCreationTime() const {
    int32_t seconds = 0;
    std::memcpy(&seconds, bytes.data() + kCreationOffset, sizeof seconds);
    return seconds;
}

// Also decides the body file's name, so changing it after the body is saved makes the record point
// to another file.
void MemoIndexRecord::SetCreationTime(int32_t seconds) {
    std::memcpy(bytes.data() + kCreationOffset, &seconds, sizeof seconds);
}

int32_t MemoIndexRecord::GetDate() const {
    int32_t date = 0;
    std::memcpy(&date, bytes.data() + kDateOffset, sizeof date);
    return date;
}

CString MemoIndexPath(const StockCode* code) {
    const CString text = CodeText(code);
    // Without a code there is no path, whereas IndexFile falls back to the default folder. Code
    // 600000 gives 600000\600000.idx under the directory.
    if (text.IsEmpty()) return {};
    return GetDirectory(13) + text + "\\" + text + ".idx";
}

int LoadMemoIndex(const StockCode* code, std::vector<MemoIndexRecord>& list) {
    const CString path = MemoIndexPath(code);
    // Returns before the clear, so an empty code leaves the caller's list as it was; a missing or
    // unreadable file empties it.
    if (path.IsEmpty()) return 0;
    list.clear();
    std::string file;
    if (!files::Exists(path.GetString()) || !files::ReadAll(path.GetString(), file)) return 0;
    // The division drops an incomplete record at the end: a file of two and a half records loads
    // 2.
    const size_t count = file.size() / kMemoIndexRecordSize;
    list.resize(count);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(list[i].bytes.data(), file.data() + i * kMemoIndexRecordSize, kMemoIndexRecordSize);
    return static_cast<int>(count);
}

namespace {

// Null and blank codes share one folder, so their memos lie together.
CString FolderName(const StockCode* code) {
    const CString text = CodeText(code);
    return text.IsEmpty() ? CString(kDefaultName) : text;
}

CString IndexFile(const StockCode* code) {
    const CString name = FolderName(code);
    return MemoFolder(code) + name + ".idx";
}

CString BodyFile(const StockCode* code, int32_t creation) {
    CString name;
    name.Format("%d.cnt", creation);
    return MemoFolder(code) + name;
}

}  // namespace

CString MemoFolder(const StockCode* code) { return GetDirectory(13) + FolderName(code) + "\\"; }

bool ReadMemoIndex(const StockCode* code, std::vector<MemoIndexRecord>& list) {
    list.clear();
    const CString path = IndexFile(code);
    // No index file means no memos and counts as success; false is kept for a file that exists but
    // cannot be read.
    if (!files::Exists(path.view())) return true;
    std::string file;
    if (!files::ReadAll(path.view(), file)) return false;
    const size_t count = file.size() / kMemoIndexRecordSize;
    list.resize(count);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(list[i].bytes.data(), file.data() + i * kMemoIndexRecordSize, kMemoIndexRecordSize);
        list[i].SetState(MemoIndexRecord::kSaved);
    }
    return true;
}

bool SaveMemoIndex(const StockCode* code, const std::vector<MemoIndexRecord*>& records, bool readThisSession) {
    const CString folder = MemoFolder(code);
    // For the default folder only the index is emptied; the folder and its body files stay.
    // Without readThisSession nothing is touched and the call still returns true.
    if (records.empty()) {
        // Nothing left of the stock's memos: its folder goes, but only when
        // this session saw what it held.
        if (readThisSession && !CodeText(code).IsEmpty() && files::IsFolder(folder.view())) files::DeleteTree(folder.view());
        else if (readThisSession && files::IsFile(IndexFile(code).view())) return atomicfile::WriteFile(IndexFile(code).view(), "");
        return true;
    }
    if (!files::IsFolder(folder.view()) && !files::CreateFolderTree(folder.view())) return false;
    std::string bytes;
    bytes.reserve(records.size() * kMemoIndexRecordSize);
    for (MemoIndexRecord* record : records) {
        // A new record has no saved body yet; SaveMemoBody lifts that state. If every record is
        // skipped, an empty index is written.
        if (!record || record->GetState() == MemoIndexRecord::kNew) continue;
        record->SetState(MemoIndexRecord::kSaved);
        bytes.append(reinterpret_cast<const char*>(record->bytes.data()), kMemoIndexRecordSize);
    }
    return atomicfile::WriteFile(IndexFile(code).view(), bytes);
}

// With 1000.cnt and 1001.cnt present, a now of 1000 gives 1002. Nothing is reserved: until the
// body is saved, another call can return the same time.
int32_t FreeMemoCreationTime(const StockCode* code, int32_t now) {
    int32_t seconds = now;
    while (files::Exists(BodyFile(code, seconds).view())) ++seconds;
    return seconds;
}

bool SaveMemoBody(const StockCode* code, MemoIndexRecord& record, const CString& text) {
    const CString folder = MemoFolder(code);
    if (!files::IsFolder(folder.view()) && !files::CreateFolderTree(folder.view())) return false;
    // The body goes first and the state changes only on success, so a failed write leaves a new
    // record out of the next index. The index itself is not written here.
    if (!atomicfile::WriteFile(BodyFile(code, record.GetCreationTime()).view(), text.view())) return false;
    record.SetState(MemoIndexRecord::kSaved);
    return true;
}

CString LoadMemoBody(const StockCode* code, const MemoIndexRecord& record) {
    std::string bytes;
    // An unreadable body returns the same empty text as an empty memo.
    if (!files::ReadAll(BodyFile(code, record.GetCreationTime()).view(), bytes)) return {};
    return CString(bytes.c_str());
}
