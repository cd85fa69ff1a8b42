/*
 * Rewrites a contract's order file whole for each change instead of editing it in place.
 * ReadOrders collects the records still valid today, without the one whose number is being added
 * or removed; AppendLineOrder then puts the new record at the end, and WriteOrders stores the
 * result or deletes the file when nothing is left. Expired orders therefore vanish with the next
 * successful change.
 */
#include "dialogs/trading/LineOrderFile.h"

#include <cstring>
#include <string>

#include "app/RunLog.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace {

// Missing and unreadable are kept apart because a missing file is an empty start, while writing
// after a failed read would lose the orders in it.
enum class ReadState { kMissing, kRead, kDamaged, kUnreadable };

// The orders in force of the file, in file order.
ReadState ReadOrders(const CString& path, std::string& kept, int32_t skipNumber) {
    // Cleared first, so kept is empty for each result but kRead and a caller can append to it at
    // once.
    kept.clear();
    if (!files::IsFile(path.view())) return ReadState::kMissing;
    std::string bytes;
    if (!files::ReadAll(path.view(), bytes)) return ReadState::kUnreadable;
    // With 17516 bytes a record, 35032 bytes are two orders and 35000 are damage. A file of zero
    // bytes passes as one without orders.
    if (bytes.size() % kExchangeRecordSize != 0) return ReadState::kDamaged;
    for (size_t at = 0; at < bytes.size(); at += kExchangeRecordSize) {
        const auto* record = reinterpret_cast<const BYTE*>(bytes.data() + at);
        int32_t number = 0;
        // Copied out by offset, so the raw bytes need not be used as a LineOrderRecord object.
        std::memcpy(&number, record + offsetof(LineOrderRecord, m_nNumber), sizeof number);
        if (IsStampToday(record) && number != skipNumber) kept.append(bytes, at, kExchangeRecordSize);
    }
    return ReadState::kRead;
}

void PutAside(const CString& path) {
    const CString aside = path + ".bad";
    const bool moved = files::Rename(path.view(), aside.view());
    CString line;
    line.Format(moved ? "画线下单文件%s已损坏, 已改名为%s" : "画线下单文件%s已损坏, 无法改名为%s", path.GetString(),
                aside.GetString());
    AppendRunLog(line);
}

// An empty set means no file: one that is already absent counts as removed, and only a failed
// delete is a failure.
LineOrderFileResult WriteOrders(const CString& path, const std::string& bytes) {
    if (bytes.empty())
        return !files::IsFile(path.view()) || files::DeleteFile(path.view()) ? LineOrderFileResult::kRemoved
                                                                             : LineOrderFileResult::kFailed;
    // The folder may not exist before the first order, so it is created ahead of the write.
    const size_t slash = path.view().find_last_of("\\/");
    if (slash != std::string_view::npos) files::CreateFolderTree(path.view().substr(0, slash));
    return atomicfile::WriteFile(path.view(), bytes) ? LineOrderFileResult::kWritten : LineOrderFileResult::kFailed;
}

}  // namespace

CString LineOrderFilePath(const LineOrderRecord& record) { return ExchangeFilePath(&record.m_stock.m_code); }

LineOrderFileResult AppendLineOrder(const LineOrderRecord& record) {
    const CString path = LineOrderFilePath(record);
    if (path.IsEmpty()) return LineOrderFileResult::kNoCode;
    std::string bytes;
    // The same order is never kept twice.
    switch (ReadOrders(path, bytes, record.m_nNumber)) {
        case ReadState::kUnreadable: return LineOrderFileResult::kFailed;
        case ReadState::kDamaged: PutAside(path); break;
        default: break;
    }
    // Counted after expired orders and an older copy of this one have dropped out, so an order
    // already in a full file can still be replaced.
    if (bytes.size() / kExchangeRecordSize >= static_cast<size_t>(kExchangeRecordLimit)) return LineOrderFileResult::kFull;
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    return WriteOrders(path, bytes);
}

LineOrderFileResult RemoveLineOrder(const LineOrderRecord& record) {
    const CString path = LineOrderFilePath(record);
    if (path.IsEmpty()) return LineOrderFileResult::kNoCode;
    std::string bytes;
    switch (ReadOrders(path, bytes, record.m_nNumber)) {
        case ReadState::kMissing: return LineOrderFileResult::kRemoved;
        case ReadState::kUnreadable: return LineOrderFileResult::kFailed;
        case ReadState::kDamaged:
            PutAside(path);
            return LineOrderFileResult::kRemoved;
        case ReadState::kRead: break;
    }
    // When the removed order was the last one, bytes is empty and WriteOrders deletes the file.
    return WriteOrders(path, bytes);
}
