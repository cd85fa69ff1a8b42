// Page files: a file is read whole or refused, and a refused file leaves the
// document as it was; what reads writes back to bytes that read again to
// the same document (written once more, the same bytes).
#include <string>

#include "app/PageFile.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    PageFileDocument document;
    document.pages.emplace_back();
    const PageFileReadResult result = ReadPageFile(data, size, document);
    if (!result.ok()) {
        // Refused: the document keeps its one default page.
        FUZZ_CHECK(document.pages.size() == 1 && !document.pages[0].IsDivided());
        return 0;
    }
    int records = 0;
    for (const PageFileRecord& page : document.pages) records += page.CountRecords();
    FUZZ_CHECK(static_cast<size_t>(records) <= size);
    const std::string written = WritePageFile(document);
    PageFileDocument again;
    FUZZ_CHECK(ReadPageFile(written.data(), written.size(), again).ok());
    FUZZ_CHECK(again.pages.size() == document.pages.size());
    FUZZ_CHECK(WritePageFile(again) == written);
    return 0;
}
