/*
 * Splits an answer into runs of one market type and appends each run to that market's file, and
 * reads such a file back. Reading and writing both go through Open, which compares the head with
 * the market's current date and empties the file on a mismatch, so even a read can clear old
 * records.
 */
#include "data/CMssFile.h"

#include <cstring>
#include <set>

#include "app/DirectoryTable.h"
#include "app/MarketTypeName.h"
#include "app/RunLog.h"
#include "data/DataPaths.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/PlausibleRecords.h"

CString BuildOtherFilePath(uint16_t marketType, uint16_t fileKind) {
    // The folder is named after the market: only a market the tables know
    // names one (a damaged answer's bytes make no folder).
    if (!IsKnownMarketType(marketType)) return CString();
    CString folder = GetAfterHoursRoot() + MarketTypeName(marketType);
    folder.TrimRight(" \t\\/");
    folder += "\\OTHER\\";
    CreateDirectoryPath(folder, TRUE);
    // The cast to a signed 16-bit value makes %X print the extended sign: 0x8100 becomes FFFF8100,
    // while 0x0100 becomes 100.
    if (fileKind == 0x0205) return folder + CString::Formatted("%X", static_cast<int>(static_cast<int16_t>(marketType))) + ".GEN";
    if (fileKind == 0x0901) return folder + CString::Formatted("%X", fileKind) + ".MSS";
    return folder;
}

bool CMssFile::Open(CFile& file, uint16_t marketType, bool reset) {
    int32_t date = 0;
    {
        // The date is copied out under the lock, and the market pointer is not used after it. File
        // work starts only once the lock is released.
        MarketReadLock lock;
        const MarketInfo* market = GetMarketInfoOfType(marketType);
        if (!market) return false;
        date = market->Head().m_lDate;
    }
    const CString path = BuildOtherFilePath(marketType, 0x0901);
    if (path.IsEmpty()) return false;
    if (!file.Open(path, CFile::modeReadWrite | CFile::shareDenyNone | CFile::modeCreate | CFile::modeNoTruncate))
        return false;
    MssFileHead head{};
    // A file just created is empty, so this read falls short and the branch below writes its first
    // head.
    const bool read = file.Read(&head, sizeof head) == sizeof head;
    if (reset || !read || head.m_lDate != date || head.m_lTag != MssFileHead::kTag ||
        head.m_lVersion != MssFileHead::kVersion) {
        const MssFileHead fresh{MssFileHead::kTag, date, MssFileHead::kVersion, 0};
        file.SetLength(0);
        file.SeekToBegin();
        if (!file.Write(&fresh, sizeof fresh)) {
            file.Close();
            return false;
        }
    }
    return true;
}

bool CMssFile::Read(ByteBuffer& out, uint16_t marketType) {
    CFile file;
    if (!Open(file, marketType, false)) return false;
    const ULONGLONG length = file.GetLength();
    // Drops a partial record at the end: 70 bytes leave 54 after the head, hence 2 records or 48
    // bytes. The length test keeps the unsigned subtraction from wrapping.
    const int whole = length > 16 ? static_cast<int>((length - 16) / kRecordSize * kRecordSize) : 0;
    out.Resize(whole);
    if (!out.IsEmpty()) {
        file.Seek(16, CFile::begin);
        if (file.Read(out.GetData(), static_cast<UINT>(whole)) != static_cast<UINT>(whole)) out.Free();
    }
    return !out.IsEmpty();
}

bool CMssFile::Write(const void* records, int16_t count) {
    if (!records || count <= 0) return false;
    const auto* bytes = static_cast<const uint8_t*>(records);
    auto typeOf = [bytes](int i) {
        int16_t type;
        std::memcpy(&type, bytes + static_cast<size_t>(i) * kRecordSize + 4, sizeof type);
        return static_cast<uint16_t>(type);
    };
    std::set<uint16_t> reset;
    int unknown = 0;
    for (int first = 0; first < count;) {
        const uint16_t type = typeOf(first);
        int end = first + 1;
        while (end < count && typeOf(end) == type) ++end;
        if (!IsKnownMarketType(type)) {
            unknown += end - first;
            first = end;
            continue;
        }
        CFile file;
        // The insert succeeds only the first time a key is seen, so a market's later runs are
        // added to its earlier ones. The low four bits are masked off: types 0x0101 and 0x0102
        // share one key and one reset.
        if (!Open(file, type, reset.insert(type & 0xFFF0).second)) return false;
        // Open leaves the position just behind the head; without this seek a later run would
        // overwrite the earlier one.
        file.SeekToEnd();
        if (!file.Write(bytes + static_cast<size_t>(first) * kRecordSize, static_cast<UINT>((end - first) * kRecordSize)))
            return false;
        first = end;
    }
    if (unknown > 0) AppendRunLog(CString::Formatted("市场统计:丢弃市场不明的记录%d条", unknown).GetString());
    // Also reached when every record was of an unknown market and nothing was written.
    return true;
}
