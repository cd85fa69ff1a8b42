/*
 * Decides for each market with a kept table whether its kept day replaces the current one, by
 * comparing the dates in the table and snapshot files and checking how far the current day's
 * quotes ran. Table and snapshot are handled as a pair, since one is of no use without the other
 * of the same date. RestoreAfterPartDays drives this from the files found in the folders, then
 * clears kept snapshots left without a table.
 */
#include "data/FinishedDayFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "data/MarketHead.h"
#include "data/MarketType.h"
#include "data/PartDayBars.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace finishedday {

namespace {

constexpr int32_t kTableVersion = 1000;
constexpr size_t kFenHead = 16;
constexpr size_t kFenEntry = 318;
constexpr size_t kEntryCommon = 24;  // the slot's common record after the code and the slot's head
constexpr int kMaxFenEntries = 10000;

// The market's file in the folder, as MarketInfo names it ("4352.int").
std::string MarketFile(int directoryId, MarketType type, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "%i.%s", MarketTypeAsInt(type), extension);
    return (GetDirectory(directoryId) + name).str();
}

int32_t SnapshotDate(std::string_view bytes) {
    // A snapshot too short for its head gives 0, which matches no table day, as ReadTableDay
    // accepts only dates above 0.
    return bytes.size() >= kFenHead ? LoadUnaligned<int32_t>(bytes.data() + 4) : 0;
}

// Both kept files go; false when one stays.
bool Forget(const std::string& keptTable, const std::string& keptSnapshot) {
    // Both deletions are tried before the results are combined, so a failure on the table does not
    // spare the snapshot.
    const bool table = !files::Exists(keptTable) || files::DeleteFile(keptTable);
    const bool snapshot = !files::Exists(keptSnapshot) || files::DeleteFile(keptSnapshot);
    return table && snapshot;
}

// One market: true when its kept day was put back.
bool RestoreMarket(MarketType type) {
    const std::string table = MarketFile(DIR_INIT_DAT, type, "int");
    const std::string snapshot = MarketFile(DIR_FENSHI_DAT, type, "fen");
    const std::string keptTable = table + kKeptSuffix;
    const std::string keptSnapshot = snapshot + kKeptSuffix;
    std::string tableBytes, keptTableBytes, snapshotBytes, keptSnapshotBytes;
    int32_t day = 0, keptDay = 0;
    int minutes = 0, keptMinutes = 0;
    // The order matters: ReadTableDay fills keptDay before the kept snapshot's date is compared
    // with it.
    if (!files::ReadAll(keptTable, keptTableBytes) || !ReadTableDay(keptTableBytes, keptDay, keptMinutes) ||
        !files::ReadAll(keptSnapshot, keptSnapshotBytes) || SnapshotDate(keptSnapshotBytes) != keptDay) {
        Forget(keptTable, keptSnapshot);  // half a kept day or an unreadable one is no day to go back to
        return false;
    }
    // Only a strictly later current day can give way; with equal days the kept pair has nothing
    // older to offer and is removed.
    if (!files::ReadAll(table, tableBytes) || !ReadTableDay(tableBytes, day, minutes) || day <= keptDay) {
        Forget(keptTable, keptSnapshot);
        return false;
    }
    // The snapshot of another day than the table's holds nothing of it.
    if (!files::ReadAll(snapshot, snapshotBytes) || SnapshotDate(snapshotBytes) != day) return false;
    // From here table and snapshot agree on the day, so the table's trading minutes can measure
    // the snapshot's quotes. A mismatch just above leaves the kept pair in place for a later
    // start.
    if (SnapshotRanToClose(snapshotBytes, day, minutes)) {
        Forget(keptTable, keptSnapshot);
        return false;
    }
    // The snapshot goes first; when it cannot be renamed, the table is not touched and the current
    // day stays.
    if (!files::Rename(keptSnapshot, snapshot) || !files::Rename(keptTable, table)) return false;
    char line[160];
    std::snprintf(line, sizeof line, "盘中数据:交易日%d未到收盘,显示上一交易日%d (市场%d)", day, keptDay,
                  static_cast<int>(MarketTypeAsInt(type)));
    AppendRunLog(line);
    return true;
}

}  // namespace

bool Keep(std::string_view path, std::string_view bytes) {
    return atomicfile::WriteFile(std::string(path) + kKeptSuffix, bytes);
}

bool ReadTableDay(std::string_view bytes, int32_t& date, int& tradingMinutes) {
    // The 4 bytes are the version number read ahead of the head.
    if (bytes.size() < 4 + MarketHead::kStoredSize) return false;
    ByteReader reader(bytes.data(), bytes.size());
    if (reader.I32() != kTableVersion) return false;
    MarketHead head{};
    if (!head.Decode(reader) || head.m_lDate <= 0) return false;
    int shortest = 0;
    const int kinds = std::clamp<int>(head.m_nKindCount, 0, MarketHead::kMaxKinds);
    // Zero in shortest means no kind found yet, so kinds without minutes are passed over: 240, 0
    // and 120 give 120. Without a positive count the result stays 0.
    for (int i = 0; i < kinds; ++i) {
        const int kindMinutes = head.m_kinds[i].m_nTradingMinutes;
        if (kindMinutes > 0 && (shortest == 0 || kindMinutes < shortest)) shortest = kindMinutes;
    }
    date = head.m_lDate;
    tradingMinutes = shortest;
    return true;
}

bool SnapshotRanToClose(std::string_view bytes, int32_t date, int tradingMinutes) {
    if (bytes.size() < kFenHead) return false;
    const int32_t stated = LoadUnaligned<int32_t>(bytes.data() + 12);
    const size_t whole = (bytes.size() - kFenHead) / kFenEntry;
    // The stated count is trusted only as far as the file reaches: 970 bytes hold 3 whole entries
    // after the head, so a stated 5 becomes 3. A negative count becomes 0.
    const size_t count = std::min<size_t>(whole, static_cast<size_t>(std::clamp(stated, 0, kMaxFenEntries)));
    for (size_t i = 0; i < count; ++i) {
        const auto* common = reinterpret_cast<const uint8_t*>(bytes.data() + kFenHead + i * kFenEntry + kEntryCommon);
        // One slot that reached the close is enough, as other stocks may have stopped trading
        // earlier.
        if (QuoteRanToClose(common, date, tradingMinutes)) return true;
    }
    return false;
}

int RestoreAfterPartDays() {
    int restored = 0;
    const std::string folder = GetDirectory(DIR_INIT_DAT).str();
    for (const files::Entry& entry : files::List(folder, std::string("*.int") + kKeptSuffix)) {
        if (entry.isFolder) continue;
        // Reads the leading digits, so "4352.int.last" gives 4352; a name that does not start with
        // a number gives 0 and is skipped.
        const long number = std::strtol(entry.name.c_str(), nullptr, 10);
        if (number == 0) continue;
        if (RestoreMarket(static_cast<MarketType>(number))) ++restored;
    }
    // A kept snapshot without its table (a run that stopped between the two,
    // or a start on the snapshot's own day) is half a day: it goes.
    const std::string snapshots = GetDirectory(DIR_FENSHI_DAT).str();
    // This must follow the loop above, which needs the kept snapshots for its own decisions.
    for (const files::Entry& entry : files::List(snapshots, std::string("*.fen") + kKeptSuffix)) {
        const long number = std::strtol(entry.name.c_str(), nullptr, 10);
        if (entry.isFolder || number == 0) continue;
        const auto type = static_cast<MarketType>(number);
        if (!files::Exists(MarketFile(DIR_INIT_DAT, type, "int") + kKeptSuffix))
            files::DeleteFile(MarketFile(DIR_FENSHI_DAT, type, "fen") + kKeptSuffix);
    }
    return restored;
}

}  // namespace finishedday
