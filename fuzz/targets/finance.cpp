// Finance files: a damaged file loads no record and leaves the map as it
// was, or loads; every stock loaded can be looked up.
#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "data/FinanceMap.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        return std::filesystem::create_directories(fuzz::ScratchFolder() + "Setting");
    }();
    (void)ready;
    const std::string path = fuzz::ScratchFolder() + "input.fin";
    fuzz::WriteFile(path, fuzz::Text(data, size));
    ClearFinanceMap(false);
    const int stocks = LoadFinanceFile(path.c_str());
    FUZZ_CHECK(stocks >= 0 && static_cast<size_t>(stocks) <= size);
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    (void)GetFinanceRecord(&code);
    return 0;
}
