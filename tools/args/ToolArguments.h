// The command line of a tool: switches from a table (each with or without a
// value), "--help" or "-h", and plain arguments. Anything else beginning with
// "-" is refused, so that a mistyped switch never becomes a folder name.
//
//   static const toolargs::Switch kSwitches[] = {
//       {"--port", "N", "listen on port N"},
//       {"--trace", nullptr, "log every packet"},
//   };
//   toolargs::Parsed args = toolargs::Parse(argc, argv, kSwitches);
//   if (const int exit = toolargs::Answer(args, usage); exit >= 0) return exit;
//
// Adding a switch is one more row of the table.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

namespace toolargs {

struct Switch {
    const char* name;   // "--port"
    const char* value;  // the value's name in the usage ("N"); nullptr when it takes none
    const char* help;   // one line for the usage
};

struct Parsed {
    std::string program;  // argv[0]'s file name
    bool help = false;
    std::string error;  // why the command line is refused; empty when it is not
    std::map<std::string, std::string> values;  // every switch given, by name ("" for one without a value)
    std::vector<std::string> plain;             // the other arguments, in order

    bool Has(const std::string& name) const { return values.count(name) != 0; }
    std::string Value(const std::string& name) const;
    // Refuses the command line with this reason unless it is refused already.
    void Refuse(const std::string& why);
};

// Reads argv against the table. A switch's value follows it ("--port 80") or
// is joined by "=" ("--port=80"); an empty value, a value missing at the end
// and a switch given twice are refused.
Parsed Parse(int argc, const char* const* argv, std::span<const Switch> switches);

// The usage: the synopsis lines, then one line per switch of the table.
std::string Usage(const std::string& synopsis, std::span<const Switch> switches);

// For main: prints the usage on standard output and gives 0 for --help;
// prints "PROGRAM: REASON" and the usage on standard error and gives 2 for a
// refused command line; gives -1 to go on.
int Answer(const Parsed& args, const std::string& usage);

// A decimal whole number within [low, high], the whole text.
bool ParseNumber(const std::string& text, long low, long high, long& out);

// Refuses args unless path names an existing folder: "WHAT: no such folder: PATH".
void RequireFolder(Parsed& args, const std::string& what, const std::string& path);

}  // namespace toolargs
