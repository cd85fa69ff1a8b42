// The program's command line: the options of the launcher ("--home DIR",
// "--screenshot FILE") and the application's switches (arguments that begin
// with "-" or "/").
#pragma once

#include <string>
#include <vector>

struct LauncherOptions {
    std::string home;        // "--home DIR" or "--home=DIR"; empty when not given
    std::string screenshot;  // "--screenshot FILE" or "--screenshot=FILE"
    // argv[0] and every argument that is not a launcher option, in order.
    std::vector<std::string> appArgs;
};

// Takes the launcher options out of the command line, so that the
// application's switch rules see only its own arguments.
LauncherOptions SplitLauncherOptions(int argc, const char* const* argv);

// The switches among the arguments after the program name, in order, each
// without its leading "-" or "/".
std::vector<std::string> GetCommandLineSwitches(const std::vector<std::string>& args);

// True when the first switch is "StartAutoConnect" in any letter case.
bool IsAutoConnectSwitch(const std::vector<std::string>& args);

// The application accepts the switch "StartAutoConnect" (after "-" or "/")
// and a page file to open. The first other argument (an unknown switch, a
// bare word that names no file, a launcher option without its value, a
// --home folder that is not there) with
// the reason; empty when every argument is accepted.
std::string FindBadArgument(int argc, const char* const* argv);

// True when an argument is "--help" or "-h": the usage goes to standard
// output and the program ends with status 0.
bool IsHelpRequest(int argc, const char* const* argv);

// What the program accepts, for standard error.
const char* CommandLineUsage();
