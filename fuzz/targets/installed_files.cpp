// Files an install job takes in: another product's day data (.dad), the
// program's own exchange file (.dfx), and a downloaded bar answer saved over
// the stored bars of a stock (whole or merged). Every mapped entry reads
// within the file; a saved bar file holds whole records.
//
// Input: byte 0 picks the reader (.dad, .dfx, a whole save, a merge over
// the file the previous input of this kind left); the rest is the file.
#include <cstring>
#include <string>

#include "app/DataRequest.h"
#include "data/BarRecord.h"
#include "data/CDadFileReader.h"
#include "data/DataPaths.h"
#include "data/DownloadedBarFiles.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"

namespace {

const char* const kCodes[] = {"600000", "600001", "600002", "600003", "600004"};

void ReadEntries(CDadFileReader& reader, const std::string& path, size_t fileSize) {
    std::atomic<int> keepGoing{1};
    if (!reader.Open(path.c_str(), &keepGoing)) return;
    for (int i = 0; i < 5; ++i) {
        StockCode code{};
        code.m_wMarket = static_cast<uint16_t>(i < 3 ? 0x1101 : 0x1102);
        code.SetCodeText(kCodes[i]);
        if (const std::vector<uint8_t>* data = reader.ReadEntryData(code)) FUZZ_CHECK(data->size() <= fileSize);
        int count = 0;
        const uint8_t* records = reader.ReadRecords30(code, &count);
        FUZZ_CHECK(count >= 0);
        FUZZ_CHECK(!records || static_cast<size_t>(count) * 30 <= fileSize + 30);
        DataRequest request;
        request.m_header.m_wType = kDataDayBars;
        request.m_code = code;
        const ConvertedBars bars = reader.ReadBars(request, 1000);
        FUZZ_CHECK(bars.m_nCount >= 0);
        for (int b = 0; bars && b < bars.m_nCount; ++b) (void)bars.m_pBars[b].m_nClose;
    }
    int64_t position = 0;
    for (int walked = 0; walked < 10000; ++walked) {
        const int64_t before = position;
        if (reader.GetEntryLength(&position) == 0) break;
        FUZZ_CHECK(position > before);
        StockCode code{};
        reader.ParseEntryCode(before, &code);
    }
    reader.Open("", nullptr);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    FUZZ_CHECK(fuzz::InstallMarket());
    if (size < 1 || size > (1u << 20)) return 0;
    const std::string_view bytes = fuzz::Text(data + 1, size - 1);
    const std::string folder = fuzz::ScratchFolder();
    switch (data[0] % 4) {
        case 0: {
            fuzz::WriteFile(folder + "import.dad", bytes);
            CDadFileReader reader;
            ReadEntries(reader, folder + "import.dad", bytes.size());
            break;
        }
        case 1: {
            fuzz::WriteFile(folder + "import.dfx", bytes);
            CDfxFileReader reader;
            ReadEntries(reader, folder + "import.dfx", bytes.size());
            break;
        }
        default: {
            const std::string path = folder + "data/bars.day";
            const bool merge = data[0] % 4 == 3;
            if (SaveDownloadedBars(CString(path), bytes, merge)) {
                // A whole answer is the file; a merge holds whole records
                // or, over a file it could not use, the answer.
                const std::string saved = fuzz::ReadFile(path);
                if (merge) FUZZ_CHECK(saved.size() % sizeof(BarRecord) == 0 || saved == bytes);
                else FUZZ_CHECK(saved == bytes);
            }
            break;
        }
    }
    return 0;
}
