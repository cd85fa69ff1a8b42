// The fixed records kept in class-library archives (settings headers, stock
// lists of pages and tasks, stock entries, indicator groups, block export
// heads): any bytes load or raise CArchiveException; a record that refuses
// its bytes is left as it was; what loads stores to bytes that load again
// and store to the same bytes.
//
// Input: a byte that picks the record (and the page-file version the stock
// list reads with), then the archive.
#include <string>
#include <string_view>

#include "app/ArchiveHeader.h"
#include "app/BlockExportHead.h"
#include "app/GroupRecords.h"
#include "app/PageFileVersion.h"
#include "app/StockParam.h"
#include "app/TaskStockSet.h"
#include "data/StockInfo.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/ArchiveBytes.h"

namespace {

// True when the record loaded; left is what the load did not read.
template <typename T>
bool Load(T& record, std::string_view bytes, unsigned long long& left) {
    CMemFile file{std::string(bytes)};
    CArchive ar(&file, CArchive::load);
    try {
        record.Serialize(ar);
    } catch (const CArchiveException&) {
        return false;
    }
    left = ar.BytesLeft();
    return true;
}

// unchanged: the record promises to keep its values when a load fails;
// whole: a load reads all that a store wrote.
template <typename T>
void Check(std::string_view bytes, bool unchanged, bool whole = true) {
    T record;
    const std::string before = testsupport::StoreBytes(record);
    unsigned long long left = 0;
    if (!Load(record, bytes, left)) {
        if (unchanged) FUZZ_CHECK(testsupport::StoreBytes(record) == before);
        return;
    }
    FUZZ_CHECK(left <= bytes.size());
    const std::string stored = testsupport::StoreBytes(record);
    T again;
    FUZZ_CHECK(Load(again, stored, left));
    FUZZ_CHECK(left == 0 || !whole);
    FUZZ_CHECK(testsupport::StoreBytes(again) == stored);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view bytes = fuzz::Text(data + 1, size - 1);
    switch (data[0] % 7) {
    case 0: Check<ArchiveHeader>(bytes, true); break;
    case 1: {
        // Page files before version 1 hold no market list, which a store
        // always writes.
        const bool withMarkets = (data[0] & 0x80) != 0;
        SetPageFileVersion(withMarkets ? 1 : 0);
        Check<CStockParam>(bytes, true, withMarkets);
        SetPageFileVersion(0);
        break;
    }
    case 2: Check<StockInfo>(bytes, false); break;
    case 3: Check<CGroupItem>(bytes, false); break;
    case 4: Check<CGroupList>(bytes, true); break;
    case 5: Check<CTaskStockSet>(bytes, false); break;
    case 6: Check<CBlockExportHead>(bytes, true); break;
    }
    return 0;
}
