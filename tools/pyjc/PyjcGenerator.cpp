// pyjcgen: reads Unihan_Readings.txt (UTF-8) on standard input and writes
// pyjc.dat (GBK INI text) on standard output.
//
//   bzcat Unihan_Readings.txt.bz2 | pyjcgen > pyjc.dat
#include <cstdio>
#include <iostream>

#include "tools/pyjc/PyjcTable.h"

int main() {
    const InitialsByLetter byLetter = ReadUnihanReadings(std::cin);
    if (byLetter.empty()) {
        std::fprintf(stderr, "pyjcgen: no readings found on standard input\n");
        return 1;
    }
    const std::string out = FormatPyjc(byLetter);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
