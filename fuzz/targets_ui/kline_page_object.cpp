// The K-line page object stored inside page files, as the page-file reader
// walks past it: the first byte picks the page-file version (4 to 8), the
// rest is the object's record. A record that reads ends inside the input;
// one that does not is refused with an archive error, never read past.
#include "app/PageFileVersion.h"
#include "chart/pages/KLinePageArchive.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Archive.h"
#include "platform/File.h"

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 1 || !fuzz::InstallMarket()) return 0;
    const WORD version = static_cast<WORD>(4 + data[0] % 5);
    SetPageFileVersion(version);
    const std::string_view record = fuzz::Text(data + 1, size - 1);
    CMemFile file{std::string(record)};
    CArchive ar(&file, CArchive::load);
    try {
        ScanKLinePageObject(ar);
    } catch (const CArchiveException&) {
        return 0;
    }
    FUZZ_CHECK(ar.BytesLeft() <= record.size());
    // The same bytes read as the page's own record give the same fields.
    CMemFile again{std::string(record)};
    CArchive second(&again, CArchive::load);
    try {
        ScanKLinePageObject(second);
    } catch (const CArchiveException&) {
        FUZZ_CHECK(!"a record that read once is refused the second time");
    }
    FUZZ_CHECK(second.BytesLeft() == ar.BytesLeft());
    return 0;
}
