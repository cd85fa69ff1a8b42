// The Hong Kong static table (hkstatic.dat): any file loads or is refused;
// the record of every code its index names is read inside the file and
// holds its three lists, or is refused.
#include <algorithm>
#include <cstring>
#include <string>

#include "data/HkStaticTable.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::ScratchFolder() + "hkstatic.dat";
    fuzz::WriteFile(path, fuzz::Text(data, size));
    CHkStaticTable table;
    const int loaded = table.Load(path.c_str());
    FUZZ_CHECK(loaded == 1 || loaded == -1);
    if (loaded != 1) return 0;
    FUZZ_CHECK(16 + static_cast<size_t>(table.GetCodeCount()) * sizeof(HkStaticIndexEntry) <= size);
    const size_t entries = std::min<size_t>((size - 16) / sizeof(HkStaticIndexEntry), 64);
    for (size_t i = 0; i < entries; ++i) {
        HkStaticIndexEntry entry;
        std::memcpy(&entry, data + 16 + i * sizeof entry, sizeof entry);
        const uint8_t* record = table.ReadRecord(&entry.m_code);
        if (record) {
            const size_t length = static_cast<size_t>(table.GetRecordLength());
            FUZZ_CHECK(length >= static_cast<size_t>(kHkListsOffset) && length <= size);
            uint16_t counts[3];
            std::memcpy(counts, record + kHkListCountsOffset, sizeof counts);
            FUZZ_CHECK(kHkListsOffset + (size_t{counts[0]} + counts[1] + counts[2]) * sizeof(StockCode) <= length);
        }
        (void)table.GetLotSize(&entry.m_code);
    }
    return 0;
}
