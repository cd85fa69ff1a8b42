/*
 * Reads argv in two separate passes. FindBadArgument checks the arguments through IsLauncherOption
 * and words the first complaint, while SplitLauncherOptions sorts them through TakeOption, which
 * reports nothing. The launcher option names stand in both passes, so a new option has to be added
 * to both. The resulting appArgs keep the program name at index 0, the place that
 * GetCommandLineSwitches skips.
 */
#include "app/ui/CommandLine.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

// "--name VALUE" or "--name=VALUE" at argv[i]; advances i past the value.
bool TakeOption(int argc, const char* const* argv, int& i, const char* name, std::string& value) {
    std::string arg = argv[i];
    std::string prefix = std::string("--") + name;
    if (arg == prefix) {
        // With no argument left the option still counts as taken, and value keeps what it held.
        if (i + 1 < argc) value = argv[++i];
        return true;
    }
    // rfind at position 0 is a prefix test: "--home=/a" gives "/a" (substr from 6 + 1), while
    // "--homes" matches neither form.
    if (arg.rfind(prefix + "=", 0) == 0) {
        value = arg.substr(prefix.size() + 1);
        return true;
    }
    return false;
}

}  // namespace

LauncherOptions SplitLauncherOptions(int argc, const char* const* argv) {
    LauncherOptions options;
    if (argc > 0 && argv[0]) options.appArgs.emplace_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        if (TakeOption(argc, argv, i, "home", options.home)) continue;
        if (TakeOption(argc, argv, i, "screenshot", options.screenshot)) continue;
        options.appArgs.emplace_back(argv[i]);
    }
    return options;
}

std::vector<std::string> GetCommandLineSwitches(const std::vector<std::string>& args) {
    std::vector<std::string> switches;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // One character goes, no more: "-x" gives "x", "--x" gives "-x", and a lone "-" gives an
        // empty switch.
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/')) switches.push_back(arg.substr(1));
    }
    return switches;
}

bool IsAutoConnectSwitch(const std::vector<std::string>& args) {
    std::vector<std::string> switches = GetCommandLineSwitches(args);
    // Later switches do not count: "-x -StartAutoConnect" gives false.
    return !switches.empty() && path::EqualsNoCase(switches.front(), "StartAutoConnect");
}

namespace {

// The program folder given with --home must be there: a mistyped one would
// otherwise start an empty terminal with no word.
std::string CheckHomeFolder(const std::string& folder) {
    return files::IsFolder(folder) ? std::string() : "--home: no such folder: " + folder;
}

// A launcher option at argv[i] ("--home DIR", "--home=DIR"): true when it is
// one, with i past its value; why names a missing value.
bool IsLauncherOption(int argc, const char* const* argv, int& i, std::string& why) {
    const std::string arg = argv[i];
    for (const std::string option : {"--home", "--screenshot"}) {
        if (arg == option) {
            // An empty value counts as missing too; of the two options, --home alone has its value
            // looked up on disk.
            if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) why = arg + ": the value is missing";
            else if (option == "--home") why = CheckHomeFolder(argv[i + 1]);
            // Steps onto the value, so that the caller's own ++i moves on to the argument after
            // it.
            ++i;
            return true;
        }
        if (arg.rfind(option + "=", 0) == 0) {
            // "--home=" has 7 characters, the 6 of the option and the "=", so no value follows.
            if (arg.size() == option.size() + 1) why = arg + ": the value is missing";
            else if (option == "--home") why = CheckHomeFolder(arg.substr(option.size() + 1));
            return true;
        }
    }
    return false;
}

}  // namespace

// Matches the exact spelling. FindBadArgument refuses "--help" and "-h" as unknown switches, so
// this has to be asked first.
bool IsHelpRequest(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h")) return true;
    return false;
}

std::string FindBadArgument(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        std::string why;
        if (IsLauncherOption(argc, argv, i, why)) {
            if (!why.empty()) return why;
            continue;
        }
        const std::string arg = argv[i];
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/')) {
            // One character is cut before comparing, so "/startautoconnect" passes and
            // "--StartAutoConnect" is refused.
            if (!path::EqualsNoCase(arg.substr(1), "StartAutoConnect")) return arg + ": unknown switch";
        } else if (!files::IsFile(arg)) {
            return arg + ": no such page file (switches begin with \"-\" or \"/\")";
        }
    }
    return {};
}

const char* CommandLineUsage() {
    return "usage: corvelstar [--home DIR] [--screenshot FILE] [-StartAutoConnect | /StartAutoConnect] [PAGE-FILE]\n"
           "  -h, --help          print this usage and exit\n"
           "  --home DIR          the program folder (default: $CORVELSTAR_HOME or the folder of the program)\n"
           "  --screenshot FILE   draw the main window off-screen into FILE and exit\n"
           "  -StartAutoConnect   connect to the quote server at start-up\n";
}
