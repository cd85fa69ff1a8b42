/*
 * Reads a command line against a table of switches and turns the result into an exit code. Parse
 * sorts the words into switch values and plain arguments; a caller can then check them with
 * ParseNumber and RequireFolder. Faults are recorded in the Parsed object, where the first one
 * stays, so Answer has to come after the checks. Usage builds its text from the same table that
 * Parse reads.
 */
#include "tools/args/ToolArguments.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace toolargs {

// A switch that takes no value is stored with an empty one, so an empty result does not tell
// whether the switch was given.
std::string Parsed::Value(const std::string& name) const {
    const auto found = values.find(name);
    return found == values.end() ? std::string() : found->second;
}

// Keeps the first reason; later checks may call it freely without hiding the original fault.
void Parsed::Refuse(const std::string& why) {
    if (error.empty()) error = why;
}

namespace {

// Names must match in full, with no abbreviations. The result points into the caller's table.
const Switch* FindSwitch(std::span<const Switch> switches, const std::string& name) {
    for (const Switch& s : switches)
        if (name == s.name) return &s;
    return nullptr;
}

// True for "-x", "--x": a switch, as opposed to a plain argument ("-" alone
// is the usual name of standard input, a plain argument).
bool LooksLikeSwitch(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

}  // namespace

// Stops at the first error, so a --help after it is not seen, while one before it stays set.
Parsed Parse(int argc, const char* const* argv, std::span<const Switch> switches) {
    Parsed args;
    args.program = argc > 0 && argv[0] ? path::FileName(argv[0]) : std::string("tool");
    for (int i = 1; i < argc && args.error.empty(); ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h") {
            args.help = true;
            continue;
        }
        if (!LooksLikeSwitch(arg)) {
            args.plain.push_back(arg);
            continue;
        }
        // Without '=' the name is the whole word. Only the first '=' splits, so --port=a=b gives
        // the value a=b.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const Switch* s = FindSwitch(switches, name);
        if (!s) {
            args.Refuse(arg + ": unknown switch");
            break;
        }
        if (args.Has(name)) {
            args.Refuse(name + ": given twice");
            break;
        }
        // Only a following word that starts with "--" is left alone: "--port -5" takes -5 as the
        // value, and the joined form takes any text.
        std::string value;
        if (!s->value) {
            if (equals != std::string::npos) args.Refuse(name + ": takes no value");
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc && argv[i + 1] && std::string(argv[i + 1]).rfind("--", 0) != 0) {
            // A following "--switch" is the next switch, not this value.
            value = argv[++i];
        }
        // Catches "--port=", --port as the last word and --port before another switch alike.
        if (s->value && value.empty()) args.Refuse(name + ": the value " + s->value + " is missing");
        args.values[name] = value;
    }
    return args;
}

std::string Usage(const std::string& synopsis, std::span<const Switch> switches) {
    std::string usage = synopsis;
    if (!usage.empty() && usage.back() != '\n') usage += '\n';
    // Must reach the longest left column, or the unsigned width - left.size() below would wrap.
    size_t width = 10;  // "-h, --help"
    for (const Switch& s : switches)
        width = std::max(width, std::string(s.name).size() + (s.value ? std::string(s.value).size() + 1 : 0));
    auto line = [&](const std::string& left, const char* help) {
        usage += "  " + left + std::string(width - left.size() + 2, ' ') + help + "\n";
    };
    for (const Switch& s : switches) line(std::string(s.name) + (s.value ? std::string(" ") + s.value : ""), s.help);
    line("-h, --help", "print this usage and exit");
    return usage;
}

// Returns the exit code, or -1 when the program should go on.
int Answer(const Parsed& args, const std::string& usage) {
    // A refusal wins over --help: "--port --help" lacks the port.
    if (!args.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", args.program.c_str(), args.error.c_str(), usage.c_str());
        return 2;
    }
    if (args.help) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    return -1;
}

// The whole text must be a number within the bounds: "9h" fails at the h. errno is cleared first
// because strtol sets it only on overflow. out is untouched on failure.
bool ParseNumber(const std::string& text, long low, long high, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end || value < low || value > high) return false;
    out = value;
    return true;
}

void RequireFolder(Parsed& args, const std::string& what, const std::string& folder) {
    if (!files::IsFolder(folder)) args.Refuse(what + ": no such folder: " + folder);
}

}  // namespace toolargs
