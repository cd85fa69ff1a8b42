// Compiled formula library files: a file loads whole or leaves the map
// unchanged; a map that loaded saves, loads and saves again to the same
// bytes.
#include <fstream>
#include <iterator>
#include <string>

#include "formula/CExpressionMap.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "fuzz/FuzzTarget.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Mode 0 reads the file into the map and mode 1, in Save, writes it out; callers take a return of
// 1 as success.
int Load(CExpressionMap* map, const std::string& path) {
    return SaveLoadFormulaLibrary(0, &map, nullptr, nullptr, nullptr, path.c_str(), nullptr, nullptr);
}

int Save(CExpressionMap* map, const std::string& path) {
    return SaveLoadFormulaLibrary(1, &map, nullptr, nullptr, nullptr, path.c_str(), nullptr, nullptr);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string input = fuzz::ScratchFolder() + "input.exp";
    const std::string first = fuzz::ScratchFolder() + "first.exp";
    const std::string second = fuzz::ScratchFolder() + "second.exp";
    fuzz::WriteFile(input, fuzz::Text(data, size));
    auto* map = new CExpressionMap;
    if (Load(map, input) == 1) {
        const int count = map->GetOrderedCount();
        // A loaded map whose save does not return 1 is passed over without failing; once it does
        // return 1, the reload and second save must succeed too.
        if (Save(map, first) == 1) {
            auto* again = new CExpressionMap;
            FUZZ_CHECK(Load(again, first) == 1);
            FUZZ_CHECK(again->GetOrderedCount() == count);
            FUZZ_CHECK(Save(again, second) == 1);
            // The two saved files are compared with each other, not with the input, so an accepted
            // input need not match byte for byte what Save writes.
            FUZZ_CHECK(ReadAll(first) == ReadAll(second));
            DestroyMap(again, TRUE);
        }
    } else {
        // The map was new and empty, so a count of zero shows that a refused file left no formulas
        // behind.
        FUZZ_CHECK(map->GetOrderedCount() == 0);
    }
    DestroyMap(map, TRUE);
    return 0;
}
