// The block report's store (BlockReport.dat): any file loads, fails to open
// or raises CArchiveException, with every count bounded by the bytes left;
// what loads saves to a file that loads and saves again to the same bytes.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/Archive.h"
#include "tasks/BlockReportStore.h"

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string in = fuzz::ScratchFolder() + "BlockReport.dat";
    static const std::string out = fuzz::ScratchFolder() + "BlockReport2.dat";
    fuzz::WriteFile(in, fuzz::Text(data, size));
    BlockReportStore store;
    try {
        FUZZ_CHECK(store.LoadFromFile(in.c_str()));
    } catch (const CArchiveException&) {
        return 0;
    }
    // An item is at least a market type, three empty strings and a count.
    FUZZ_CHECK(static_cast<size_t>(store.GetItemCount()) * 9 <= size);
    FUZZ_CHECK(store.SaveToFile(out.c_str()));
    const std::string saved = fuzz::ReadFile(out);
    BlockReportStore again;
    FUZZ_CHECK(again.LoadFromFile(out.c_str()));
    FUZZ_CHECK(again.GetItemCount() == store.GetItemCount());
    FUZZ_CHECK(again.SaveToFile(out.c_str()));
    FUZZ_CHECK(fuzz::ReadFile(out) == saved);
    return 0;
}
