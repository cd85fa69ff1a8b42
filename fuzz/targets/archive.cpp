// Archives: strings read from any bytes either load or are refused with
// CArchiveException; what loads stores and loads back to the same strings.
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/Archive.h"
#include "platform/File.h"

int FuzzOne(const uint8_t* data, size_t size) {
    std::vector<CString> strings;
    {
        CMemFile file{std::string(fuzz::Text(data, size))};
        CArchive ar(&file, CArchive::load);
        try {
            while (ar.BytesLeft() > 0) {
                strings.push_back(ar.ReadCString());
                // A UTF-16 character becomes at most two GBK bytes.
                FUZZ_CHECK(static_cast<size_t>(strings.back().GetLength()) <= size);
            }
        } catch (const CArchiveException&) {
        }
    }
    std::string stored;
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            for (const CString& s : strings) ar << s;
        }
        stored = file.bytes();
    }
    CMemFile file(stored);
    CArchive ar(&file, CArchive::load);
    for (const CString& s : strings) FUZZ_CHECK(ar.ReadCString() == s);
    FUZZ_CHECK(ar.BytesLeft() == 0);
    return 0;
}
