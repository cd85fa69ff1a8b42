// Bar files and period conversion: a file of any bytes, read in every load
// mode and merged into any period, gives null or bars that come from it. A
// result never holds more bars than the file, keeps the bars' order, takes
// its dates from the file's bars and carries no extra-information handle
// (the stored one belongs to another process).
//
// Input: kind and mode byte, period byte, skip byte, count byte, then the
// file.
#include <cstring>
#include <set>
#include <vector>

#include "app/DirectoryTable.h"
#include "data/BarWorker.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/AtomicFile.h"

namespace {

constexpr uint16_t kKinds[] = {kDataDayBars, kDataFiveMinuteBars, kDataMinuteBars, kDataSecondBars};
constexpr size_t kHead = 4;

void CheckResult(const BarArray* result, const std::vector<BarRecord>& file) {
    if (!result) return;
    FUZZ_CHECK(result->m_pBars && result->m_nCount > 0);
    FUZZ_CHECK(static_cast<size_t>(result->m_nCount) <= file.size());
    std::set<uint32_t> dates;
    for (const BarRecord& bar : file) dates.insert(bar.m_dwDate);
    for (int i = 0; i < result->m_nCount; ++i) {
        FUZZ_CHECK(result->m_pBars[i].m_dwExtraHandle == 0);
        FUZZ_CHECK(dates.count(result->m_pBars[i].m_dwDate) == 1);
    }
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    FUZZ_CHECK(fuzz::InstallMarket());
    if (size < kHead) return 0;
    const uint16_t kind = kKinds[data[0] & 3];
    const int mode = (data[0] >> 2) % 3;
    BarRequestHead body{};
    body.m_nKind = static_cast<int16_t>(kind);
    body.m_nPeriod = static_cast<int8_t>(data[1]);
    body.m_wSkip = data[2];
    body.m_wCount = data[3];
    body.m_code.m_wMarket = 0x1101;
    body.m_code.SetCodeText("600000");
    const CString path = BuildDataFilePath(&body.m_code, kind, 0, "", &body.m_nPeriod);
    if (path.IsEmpty()) return 0;
    // The folders of some kinds and periods are made by their first writer.
    CreateDirectoryForFile(path.GetString(), TRUE);
    FUZZ_CHECK(atomicfile::WriteFile(path.view(), fuzz::Text(data + kHead, size - kHead)));

    std::vector<BarRecord> file((size - kHead) / sizeof(BarRecord));
    if (!file.empty()) std::memcpy(file.data(), data + kHead, file.size() * sizeof(BarRecord));
    RequestHeader header{};
    header.m_nCount = 3;
    const BarArray* loaded = CVqDisk::LoadBarFile(&header, &body, mode, 0);
    if ((size - kHead) % sizeof(BarRecord) != 0) FUZZ_CHECK(loaded == nullptr);
    CheckResult(loaded, file);
    if (loaded && mode != CVqDisk::kLoadConverted) {
        // Stored order: the window is the run that ends skip records early.
        const size_t skip = mode == CVqDisk::kLoadWindow ? body.m_wSkip : 0;
        const size_t end = file.size() - skip;
        FUZZ_CHECK(end >= static_cast<size_t>(loaded->m_nCount));
        for (int i = 0; i < loaded->m_nCount; ++i) {
            BarRecord stored = file[end - loaded->m_nCount + i];
            stored.m_dwExtraHandle = 0;
            FUZZ_CHECK(std::memcmp(&stored, &loaded->m_pBars[i], sizeof stored) == 0);
        }
    }

    // The converter on its own, over the records as they stand.
    if (!file.empty()) {
        std::vector<BarRecord> bars = file;
        for (BarRecord& bar : bars) bar.m_dwExtraHandle = 0;
        const BarArray* merged = ConvertBars(bars.data(), static_cast<int>(bars.size()), &body, 1, 0, 1);
        CheckResult(merged, bars);
    }
    return 0;
}
