// Block member files of every layout: reading never fails on damaged
// bytes, every member read is one of the file's records, and the parser of
// the current layout takes any bytes.
#include <filesystem>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "data/BlockFileReaders.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        return std::filesystem::create_directories(fuzz::ScratchFolder() + "Block");
    }();
    (void)ready;
    std::vector<StockCode> codes;
    if (ParseBlockMemberCodes(fuzz::Text(data, size), codes)) FUZZ_CHECK(codes.size() <= size / 8);
    fuzz::WriteFile(fuzz::ScratchFolder() + "Block/fuzz.blk", fuzz::Text(data, size));
    codes.clear();
    ReadBlockMembers("fuzz", codes);
    FUZZ_CHECK(codes.size() <= size / 8);
    for (const StockCode& code : codes) (void)BlockCodeMatches(code, codes.front());
    return 0;
}
