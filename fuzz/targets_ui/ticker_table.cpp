// The status bar's index ticker table (UserDefineIndex.dat): a file that
// cannot be read is set aside as ".bad" with its bytes and the table keeps
// what it had; one that reads gives a table whose save reads back the same.
//
// Input: the file.
#include <cstring>
#include <filesystem>

#include "bars/IndexTickerTable.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Path.h"

int FuzzOne(const uint8_t* data, size_t size) {
    if (!fuzz::InstallMarket()) return 0;  // sets the program folder
    static const std::string path = [] {
        const std::string native = path::ToNative(IndexTickerTable::FilePath().view());
        std::filesystem::create_directories(std::filesystem::path(native).parent_path());
        return native;
    }();
    const std::string_view file = fuzz::Text(data, size);
    std::filesystem::remove(path + ".bad");
    fuzz::WriteFile(path, file);
    IndexTickerTable table;
    if (!table.Load()) {
        FUZZ_CHECK(!std::filesystem::exists(path));
        FUZZ_CHECK(fuzz::ReadFile(path + ".bad") == file);
        return 0;
    }
    FUZZ_CHECK(table.Save());
    const std::string saved = fuzz::ReadFile(path);
    IndexTickerTable again;
    FUZZ_CHECK(again.Load());
    FUZZ_CHECK(again.m_rotationInterval == table.m_rotationInterval);
    for (int t = 0; t < IndexTickerTable::kTickers; ++t)
        for (int c = 0; c < IndexTickerTable::kCandidates; ++c)
            FUZZ_CHECK(std::memcmp(&again.Candidate(t, c).stock.m_code, &table.Candidate(t, c).stock.m_code, sizeof(StockCode)) == 0);
    FUZZ_CHECK(again.Save());
    FUZZ_CHECK(fuzz::ReadFile(path) == saved);
    return 0;
}
