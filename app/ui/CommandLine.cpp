#include "app/ui/CommandLine.h"

#include "platform/Path.h"

namespace {

// "--name VALUE" or "--name=VALUE" at argv[i]; advances i past the value.
bool TakeOption(int argc, const char* const* argv, int& i, const char* name, std::string& value) {
    std::string arg = argv[i];
    std::string prefix = std::string("--") + name;
    if (arg == prefix) {
        if (i + 1 < argc) value = argv[++i];
        return true;
    }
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
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/')) switches.push_back(arg.substr(1));
    }
    return switches;
}

bool IsAutoConnectSwitch(const std::vector<std::string>& args) {
    std::vector<std::string> switches = GetCommandLineSwitches(args);
    return !switches.empty() && path::EqualsNoCase(switches.front(), "StartAutoConnect");
}
