// pyjcgen: reads Unihan_Readings.txt (UTF-8) on standard input and writes
// pyjc.dat (GBK INI text) on standard output.
//
//   bzcat Unihan_Readings.txt.bz2 | pyjcgen > pyjc.dat
#include <cstdio>
#include <iostream>

#include "tools/args/ToolArguments.h"
#include "tools/pyjc/PyjcTable.h"

int main(int argc, char** argv) {
    const char synopsis[] =
        "usage: pyjcgen < Unihan_Readings.txt > pyjc.dat\n"
        "Reads the Unihan readings (UTF-8) on standard input and writes the initials table (GBK) on standard output.\n";
    toolargs::Parsed args = toolargs::Parse(argc, argv, {});
    if (!args.plain.empty()) args.Refuse(args.plain[0] + ": takes no arguments; the readings come on standard input");
    if (const int exit = toolargs::Answer(args, toolargs::Usage(synopsis, {})); exit >= 0) return exit;
    const InitialsByLetter byLetter = ReadUnihanReadings(std::cin);
    if (byLetter.empty()) {
        std::fprintf(stderr, "pyjcgen: no readings found on standard input\n");
        return 1;
    }
    const std::string out = FormatPyjc(byLetter);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
