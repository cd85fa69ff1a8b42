/*
 * Writes finance history records into one file per stock and installs whole packages of them.
 * Files are opened on demand and kept in a bounded cache that closes the least recently used one,
 * while the highest publication stamp seen is held in memory and saved in the main profile. An
 * install points the same write path at a staging folder, then swaps that folder with the live
 * one, or deletes it on failure. The folder, the cache and the stamp are shared state, so the
 * order in which an install switches them matters.
 */
#include "data/FinanceHistoryStore.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "data/RecordSort.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

namespace {

constexpr int kRecordSize = static_cast<int>(sizeof(FinanceHistoryRecord));
constexpr uint32_t kPackageFileType = 20040401;
constexpr uint32_t kPackageVersion = 2;
constexpr const char* kStampSection = "LastUpdated";
constexpr const char* kStampKey = "hisfinance.dat";

// The code characters up to the first zero; empty unless all are ASCII
// letters or digits (the code becomes a file name).
CString SafeCode(const char* text, size_t limit) {
    // A record's code field may have no closing zero, so the limit keeps the scan inside it.
    const size_t length = strnlen(text, limit);
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ok) return CString();
    }
    return CString(text, static_cast<int>(length));
}

bool HasValues(const FinanceHistoryRecord& record) {
    for (int i = 0; i < kFinanceHistoryValueCount; ++i) {
        float v;  // the packed values are not aligned
        std::memcpy(&v, reinterpret_cast<const char*>(record.m_fValues) + i * sizeof v, sizeof v);
        // Values up to 0.0005 in size count as empty, so 0.0004 does not make a record worth
        // storing but 0.001 does. The negated test also lets NaN count as a value.
        if (!(std::fabs(static_cast<double>(v)) <= 0.0005)) return true;
    }
    return false;
}

// Repeats partial reads until count bytes have arrived; a read of 0 bytes means the data ended
// early and gives false.
bool ReadWhole(CFile& file, void* buffer, UINT count) {
    UINT got = 0;
    while (got < count) {
        const UINT n = file.Read(static_cast<char*>(buffer) + got, count - got);
        if (n == 0) return false;
        got += n;
    }
    return true;
}

CString WithoutTrailingSeparator(CString folder) {
    std::string& s = folder.str();
    while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
    return folder;
}

// Puts the staged folder in place of the live one; the old one is removed
// only once the new one stands.
bool SwapFolders(const CString& staged, const CString& live) {
    const CString target = WithoutTrailingSeparator(live);
    const CString old = target + ".old";
    // A folder left over from an earlier swap would stand in the way of the rename below.
    DeleteDirectoryTree(old);
    const bool hadOld = files::Exists(target.str());
    if (hadOld && !files::Rename(target.str(), old.str())) return false;
    if (!files::Rename(WithoutTrailingSeparator(staged).str(), target.str())) {
        // The new folder could not take the place, so the old one is moved back.
        if (hadOld) files::Rename(old.str(), target.str());
        return false;
    }
    DeleteDirectoryTree(old);
    return true;
}

}  // namespace

// At least one file must be allowed: with a limit of 0 the eviction loop in GetFile would run on
// an empty list.
CFinanceHistoryStore::CFinanceHistoryStore(size_t maxOpenFiles) : m_maxOpenFiles(maxOpenFiles ? maxOpenFiles : 1) {}

// The cache owns the file it hands out. The pointer lasts only until the file is evicted by a
// later call or CloseAll runs, so callers should not keep it.
int CFinanceHistoryStore::GetFile(const char* codeText, CFile** out) {
    if (!out) return 0;
    *out = nullptr;
    const CString code = codeText ? SafeCode(codeText, 64) : CString();
    if (code.IsEmpty()) return 0;
    if (auto it = m_files.find(code); it != m_files.end()) {
        // Splicing moves the list node to the front without invalidating the iterator stored in
        // the map entry.
        m_useOrder.splice(m_useOrder.begin(), m_useOrder, it->second.use);
        *out = it->second.file.get();
        return 1;
    }
    while (m_files.size() >= m_maxOpenFiles) {
        // The map entry goes first because its key is read from the list's last element. With a
        // limit of 2 and A used before B, opening C closes A.
        m_files.erase(m_useOrder.back());  // closes the file
        m_useOrder.pop_back();
    }
    const CString folder = m_strFolder.IsEmpty() ? GetFinanceHistoryPath(nullptr) : m_strFolder;
    auto file = std::make_unique<CFile>();
    // Create together with no-truncate makes a missing file but keeps the records of an existing
    // one.
    if (!file->Open(folder + code + ".dat",
                    CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyNone |
                        CFile::typeBinary))
        return 0;
    m_useOrder.push_front(code);
    *out = file.get();
    m_files.emplace(code, OpenFile{std::move(file), m_useOrder.begin()});
    return 1;
}

int CFinanceHistoryStore::CloseAll() {
    m_files.clear();
    m_useOrder.clear();
    return 1;
}

int CFinanceHistoryStore::LoadStamp() {
    if (!m_bStampLoaded) {
        m_nStamp = static_cast<int>(GetPrivateProfileInt(kStampSection, kStampKey, 0, GetMainProfilePath()));
        m_bStampLoaded = true;
    }
    return m_nStamp;
}

// Marking the stamp as loaded keeps a later LoadStamp from replacing it with the profile's value.
// While an install defers saving, only the copy in memory changes.
void CFinanceHistoryStore::SaveStamp(int stamp) {
    m_nStamp = stamp;
    m_bStampLoaded = true;
    if (m_bDeferStamp) return;
    CString text;
    text.Format("%d", stamp);
    WritePrivateProfileString(kStampSection, kStampKey, text, GetMainProfilePath());
}

bool CFinanceHistoryStore::WriteOne(const FinanceHistoryRecord& record, bool append) {
    CFile* file = nullptr;
    const CString code = SafeCode(record.m_szCode, sizeof record.m_szCode);
    // Skipped records count as success, so they do not end the batch in WriteRecords.
    if (code.IsEmpty() || !HasValues(record) || !GetFile(code, &file)) return true;  // skipped
    const LONGLONG length = static_cast<LONGLONG>(file->GetLength());
    if (append) {
        // Append mode compares only with the last stored record: in a file of 972 bytes that is
        // the one at 486. The same date with a larger stamp overwrites it, with an equal or
        // smaller stamp the new record is dropped, and another date is added at the end.
        const LONGLONG pos = length - kRecordSize;
        file->SeekToEnd();
        if (pos >= 0) {
            FinanceHistoryRecord last;
            file->Seek(pos, CFile::begin);
            if (!ReadWhole(*file, &last, kRecordSize)) return false;
            if (last.m_nReportDate == record.m_nReportDate) {
                if (last.m_nStamp >= record.m_nStamp) return true;
                // Reading the last record moved the file position past it, so it has to be set
                // back before overwriting.
                file->Seek(pos, CFile::begin);
            } else {
                file->SeekToEnd();
            }
        }
    } else {
        // This mode loads the stored records to find the date by binary search, which needs them
        // in ascending date order. A match at position 2 is overwritten at offset 972 whatever its
        // stamp; without a match the record goes to the end.
        std::vector<FinanceHistoryRecord> stored(static_cast<size_t>(length / kRecordSize));
        file->SeekToBegin();
        if (!stored.empty() && !ReadWhole(*file, stored.data(), static_cast<UINT>(stored.size() * kRecordSize)))
            return false;
        RecordSortSpec spec;
        spec.m_pBase = stored.data();
        spec.m_nRecordSize = kRecordSize;
        spec.m_nKeyOffset = offsetof(FinanceHistoryRecord, m_nReportDate);
        spec.m_nKeyType = kKeyInt32;
        spec.m_lLast = static_cast<int32_t>(stored.size()) - 1;
        const int32_t date = record.m_nReportDate;
        const int found = stored.empty() ? -1 : BinarySearchRecords(&spec, &date, true);
        if (found >= 0)
            file->Seek(static_cast<LONGLONG>(found) * kRecordSize, CFile::begin);
        else
            file->SeekToEnd();
    }
    // A running maximum: a record with an older stamp does not lower it.
    if (record.m_nStamp > m_nStamp) m_nStamp = record.m_nStamp;
    return file->Write(&record, kRecordSize) != FALSE;
}

int CFinanceHistoryStore::WriteRecords(const FinanceHistoryRecord* records, SHORT count, bool append) {
    if (!records || count < 1) return 0;
    const int old = LoadStamp();
    bool ok = true;
    for (SHORT i = 0; i < count && ok; ++i) ok = WriteOne(records[i], append);
    // The profile is written at most once per batch, and only when the stamp has changed.
    if (m_nStamp != old) SaveStamp(m_nStamp);
    return ok ? 1 : 0;
}

// The window receives a pointer to the caller's progress object, which is a local of
// InstallPackage, so it must not be kept after the install.
void CFinanceHistoryStore::Notify(const InstallJobRecord& job, InstallProgress& progress, LONG position) {
    progress.m_nPosition = position;
    if (job.m_pNotifyWnd)
        job.m_pNotifyWnd->SendInstallMessage(kInstallProgressNotice, reinterpret_cast<LPARAM>(&progress));
}

CString CFinanceHistoryStore::InstallPackage(CString& result, const InstallJobRecord& job,
                                             const std::atomic<int>* keepGoing) {
    CFile package;
    if (!package.Open(job.m_strPath, CFile::modeRead | CFile::typeBinary)) {
        result = "无法打开指定的文件，请确定文件是否存在或是否有足够的访问权限！";
        return result;
    }
    uint32_t head[4] = {};
    const LONGLONG length = static_cast<LONGLONG>(package.GetLength());
    ReadWhole(package, head, sizeof head);  // a short package reads as zeros
    if (length < 16 || (head[0] != kPackageFileType && head[2] != kPackageVersion)) {
        result.Format("试图安装错误类型(或版本)的数据文件,\t\t\t\t\t\t\t\t  失败!\r\n文件类型:%d 版本:%d",
                      static_cast<int>(head[0]), static_cast<int>(head[2]));
        return result;
    }
    if (length - 16 < kRecordSize) {
        result = "试图安装没有数据的文件,失败!";
        return result;
    }
    // Only whole records are taken: a package of 1000 bytes has 984 after its head, which makes 2
    // records or 972 bytes, and the last 12 are ignored.
    const LONGLONG total = (length - 16) / kRecordSize * kRecordSize;

    // Build the new folder beside the live one.
    const CString live = GetFinanceHistoryPath(nullptr);
    // The closing separator is needed because GetFile joins folder and file name by plain
    // concatenation.
    const CString staged = WithoutTrailingSeparator(live) + ".new\\";
    // The cache is keyed by code alone, so a live file left open would be found again and written
    // instead of its staged counterpart.
    CloseAll();
    DeleteDirectoryTree(staged);
    m_strFolder = staged;
    m_bDeferStamp = true;
    // Marked as loaded with 0, the stamp is built from the package's records alone and not from
    // the profile's value.
    m_bStampLoaded = true;
    m_nStamp = 0;
    auto finish = [&](bool swap) {
        // Files must be closed before the folders are renamed, and none may stay cached from the
        // staging folder once m_strFolder is reset.
        CloseAll();
        const bool swapped = swap && SwapFolders(staged, live);
        if (!swapped) DeleteDirectoryTree(staged);
        m_strFolder = CString();
        // Deferring has to end before SaveStamp runs, or the new stamp would not reach the
        // profile. Without a swap the loaded flag is cleared instead, so the next LoadStamp reads
        // the stored value again.
        m_bDeferStamp = false;
        if (swapped)
            SaveStamp(m_nStamp);
        else
            m_bStampLoaded = false;
        return swapped;
    };
    if (!files::CreateFolderTree(WithoutTrailingSeparator(staged).str())) {
        finish(false);
        result = "安装失败！";
        return result;
    }

    InstallProgress progress;
    progress.m_nKind = 5;
    progress.m_nTotal = static_cast<LONG>(total);
    progress.m_strText = job.m_strPath;
    for (LONGLONG position = 0; position < total; position += kRecordSize) {
        Notify(job, progress, static_cast<LONG>(position));
        // The test follows the notice, so a stop requested while the window handles the message
        // takes effect before the next record. A null keepGoing means the install cannot be
        // stopped.
        if (keepGoing && keepGoing->load() == 0) {
            // Counts the records passed so far, skipped ones included: at position 1458 it is 3.
            // From one record on, a stopped install still swaps the staged folder in.
            const int done = static_cast<int>(position / kRecordSize);
            // Nothing done: the old history stays as it was.
            if (done > 0 && finish(true)) {
                result.Format("被用户强制终止,但已成功安装了%d个数据,请到%s查看安装结果\r\n\r\n", done, live.GetString());
            } else if (done > 0) {
                result = "安装失败！";
            } else {
                finish(false);
                result = "被用户强制终止, 没有安装任何数据!";
            }
            return result;
        }
        FinanceHistoryRecord record;
        // Records are appended in package order, so two neighbours with the same code and date
        // merge into the one with the larger stamp.
        if (!ReadWhole(package, &record, kRecordSize) || !WriteRecords(&record, 1, true)) {
            finish(false);
            result = "安装失败！";
            return result;
        }
    }
    if (!finish(true)) {
        result = "安装失败！";
        return result;
    }
    result.Format("成功安装了%d个数据,请到%s查看安装结果", static_cast<int>(total / kRecordSize), live.GetString());
    package.Close();
    // The closing notice carries the full total; the notices in the loop stop one record short of
    // it.
    Notify(job, progress, static_cast<LONG>(total));
    return result;
}
