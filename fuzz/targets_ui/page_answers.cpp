// Server answers that pages and windows read without a window of their own:
// the real-time commentary push, the condition-alert list, and a day answer
// merged into a stock's day file. Every entry taken lies inside the answer,
// every alert names a stock of the market, and the day file written reads
// back as merged, whatever file was there before.
//
// Input: byte 0 picks the reader (and for the day answer, whether the
// previous input's day file or a damaged one is merged into); the rest is
// the answer.
#include <cstring>
#include <string>
#include <vector>

#include "data/MarketRegistry.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "info/AlertList.h"
#include "info/service/CommentaryPush.h"
#include "pages/DayFile.h"
#include "platform/FileSystem.h"

namespace {

void ReadCommentary(const uint8_t* answer, int length) {
    CommentaryPush push;
    if (!ReadCommentaryPush(answer, length, push)) return;
    FUZZ_CHECK(push.entries.size() <= static_cast<size_t>(push.count < 0 ? 0 : push.count));
    // Each entry is 76 bytes of head and its text inside the answer.
    size_t bytes = 20;
    for (const CommentaryEntry& entry : push.entries) {
        FUZZ_CHECK(entry.title.size() <= 64);
        bytes += 76 + (entry.text.empty() ? 1 : entry.text.size());
        FUZZ_CHECK(bytes <= static_cast<size_t>(length));
        FUZZ_CHECK(!CommentaryFirstLine(entry).empty());
        FUZZ_CHECK(!CommentaryBody(entry).empty());
    }
    ShouldShowCommentaryKind(push.kind, FALSE);
}

void ReadAlerts(const uint8_t* answer, int length) {
    std::vector<AlertItem> items;
    const int count = ParseAlertList(answer, length, items);
    FUZZ_CHECK(count == static_cast<int>(items.size()));
    // Entries are at least 152 bytes after the 24-byte head.
    FUZZ_CHECK(count == 0 || 24 + static_cast<int64_t>(count) * 152 <= length);
    for (const AlertItem& item : items) {
        FUZZ_CHECK(FindStock(&item.stock.m_code, false) != nullptr);
        FUZZ_CHECK(!item.text.IsEmpty());
    }
}

void MergeDay(uint8_t mode, const uint8_t* answer, size_t length) {
    const CString path = CString(fuzz::ScratchFolder().c_str()) + "LMEDATA/1-600000.dat";
    files::CreateFolderTree((fuzz::ScratchFolder() + "LMEDATA").c_str());
    files::DeleteFile((path + ".bad").view());
    if (mode & 2) fuzz::WriteFile(path.str(), std::string(41, 'x'));  // no whole record: set aside
    else if (mode & 4) files::DeleteFile(path.view());
    std::vector<DayAnswerRecord> records;
    if (!ParseDayAnswer(answer, length, records)) return;
    FUZZ_CHECK(20 + records.size() * kDayAnswerRecordSize <= length);
    const std::vector<DayFileRecord> file = ReadDayFile(path);
    if (mode & 2) {
        FUZZ_CHECK(file.empty());
        FUZZ_CHECK(files::Exists((path + ".bad").view()));
    }
    const float divisor = (mode & 8) ? 100.0f : 1000.0f;
    const std::vector<DayFileRecord> merged = MergeDayRecords(file, records, divisor);
    FUZZ_CHECK(merged.size() >= records.size() && merged.size() >= file.size());
    FUZZ_CHECK(merged.size() <= records.size() + file.size());
    if (merged.size() > static_cast<size_t>(kDayFileMaxRecords)) return;
    FUZZ_CHECK(WriteDayFile(path, merged));
    FUZZ_CHECK(EncodeDayFile(ReadDayFile(path)) == EncodeDayFile(merged));
    DayRequestCount(records.empty() ? 0 : records.back().date, 1700000000);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    FUZZ_CHECK(fuzz::InstallMarket());
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t* answer = data + 1;
    const int length = static_cast<int>(size - 1);
    switch (data[0] % 3) {
    case 0: ReadCommentary(answer, length); break;
    case 1: ReadAlerts(answer, length); break;
    default: MergeDay(data[0], answer, size - 1); break;
    }
    return 0;
}
