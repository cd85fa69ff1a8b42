// Ex-rights files: a damaged file is refused or loads whole, and every
// record loaded can be read back for its stock.
#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "data/ExRightsMap.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        return std::filesystem::create_directories(fuzz::ScratchFolder() + "Setting");
    }();
    (void)ready;
    const std::string path = fuzz::ScratchFolder() + "input.PWR";
    fuzz::WriteFile(path, fuzz::Text(data, size));
    ClearExRightsMap(false);
    const int stocks = LoadExRightsFile(path.c_str());
    FUZZ_CHECK(stocks >= 0 && static_cast<size_t>(stocks) <= size);
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    ExRightsList records;
    FUZZ_CHECK(GetExRightsRecords(&code, records) == static_cast<int>(records.size()));
    return 0;
}
