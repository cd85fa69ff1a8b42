// The initials table (an INI file of letters and characters): any file
// loads, and the initials field of any name stays within its 16 bytes.
#include <cstring>
#include <string>

#include "data/InitialsTable.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    // The first byte splits the input: the file, then a name to abbreviate.
    const size_t split = size ? std::min<size_t>(data[0], size - 1) + 1 : 0;
    const std::string path = fuzz::ScratchFolder() + "pyjc.dat";
    fuzz::WriteFile(path, fuzz::Text(data + (size ? 1 : 0), split ? split - 1 : 0));
    InitialsTable table;
    table.LoadFromFile(path.c_str());
    const std::string name(fuzz::Text(data, size).substr(split));
    char field[17];
    std::memset(field, 0x55, sizeof field);
    table.MakeAbbreviation(name.c_str(), field, static_cast<int32_t>(name.size()));
    FUZZ_CHECK(field[16] == 0x55);
    int pos = 0;
    while (pos < static_cast<int>(name.size())) {
        const int before = pos;
        (void)table.NextCharInitials(name.c_str(), pos, static_cast<int>(name.size()));
        FUZZ_CHECK(pos > before && pos <= static_cast<int>(name.size()));
    }
    return 0;
}
