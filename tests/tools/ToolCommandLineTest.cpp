// Every program of the project reads its command line alike: --help prints
// the usage and ends with 0, an unknown switch, a missing value or a folder
// that is not there ends with a message and 2, and a refused command line
// leaves nothing behind in the working folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tools/args/ToolArguments.h"

namespace {

namespace fs = std::filesystem;

// Wraps text so that the shell passes it on unchanged as one word. Inside single quotes only the
// quote itself is special, so each one closes the quoting, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What one run left behind. A status of -1 means that the shell could not be run or did not exit
// normally; it can equal neither the 0 nor the 2 that the cases expect.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs PROGRAM ARGS in the empty folder work, standard input empty.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& work,
            const std::string& scratch) {
    // The cd comes first, so relative arguments such as "home" or "." are resolved in work. The &&
    // keeps the program from running in the test's own folder when the cd fails.
    std::string command = "cd " + Quote(work) + " && " + Quote(std::string(CORVEL_TOOLS_BIN_DIR) + "/" + program);
    for (const std::string& arg : args) command += " " + Quote(arg);
    // out and err lie beside work, not in it, so the captured output does not count as something
    // the program left there. The names are appended directly, so scratch must end with a slash.
    command += " </dev/null >" + Quote(scratch + "out") + " 2>" + Quote(scratch + "err");
    Outcome outcome;
    const int raw = std::system(command.c_str());
    // system returns a wait status, not an exit code: WEXITSTATUS has a meaning only once
    // WIFEXITED holds, and a raw -1 is no wait status at all.
    outcome.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = testsupport::ReadFileBytes(scratch + "out");
    outcome.err = testsupport::ReadFileBytes(scratch + "err");
    return outcome;
}

}  // namespace

// Runs each row as a process of its own and checks its exit status, its message and the working
// folder. Messages are matched as substrings, so a row needs to give only the telling part of the
// text.
TEST(ToolCommandLine, EveryProgramAnswersHelpAndRefusesWhatItDoesNotTake) {
    struct Case {
        const char* program;
        // The words after the program's name. The working folder is empty at the start, so a
        // relative name like "home" stands for nothing that exists yet.
        std::vector<std::string> args;
        int status;
        const char* says;  // in standard output for 0, in standard error otherwise
    } cases[] = {
        {"corvelstar", {"--help"}, 0, "usage: corvelstar"},
        {"corvelstar", {"--bogus"}, 2, "--bogus: unknown switch"},
        {"corvelstar", {"--home"}, 2, "--home: the value is missing"},
        {"corvelstar", {"--home", "/no/such/folder"}, 2, "--home: no such folder: /no/such/folder"},
        {"corvel-quoteserver", {"--help"}, 0, "usage: corvel-quoteserver"},
        {"corvel-quoteserver", {"-h"}, 0, "--hostile-only FAULT"},
        {"corvel-quoteserver", {"--bogus"}, 2, "--bogus: unknown switch"},
        {"corvel-quoteserver", {"--port"}, 2, "--port: the value N is missing"},
        {"corvel-quoteserver", {"--port", "--trace"}, 2, "--port: the value N is missing"},
        {"corvel-quoteserver", {"--port", "70000"}, 2, "--port: not a whole number from 0 to 65535: 70000"},
        {"corvel-quoteserver", {"--home", "/no/such/folder"}, 2, "--home: no such folder: /no/such/folder"},
        {"corvel-quoteserver", {"--hostile-only=nothing", "--hostile", "3"}, 2, "--hostile-only: no such fault: nothing"},
        {"corvel-quoteserver", {"--trace", "--trace"}, 2, "--trace: given twice"},
        {"corvel-quoteserver", {"folder"}, 2, "folder: takes no plain arguments"},
        {"corvel-quoteserver", {"--opened", "09:30"}, 2, "--opened: needs a --clock at or after it"},
        {"corvel-quoteserver", {"--clock", "09:00", "--opened", "09:30"}, 2, "--opened: needs a --clock at or after it"},
        {"corvel-quoteserver", {"--clock", "11:45", "--opened", "9h"}, 2, "--opened: not a time HH:MM: 9h"},
        {"corvel-demodata", {"--help"}, 0, "usage: corvel-demodata"},
        {"corvel-demodata", {}, 2, "the folder HOME is missing"},
        {"corvel-demodata", {"--bogus"}, 2, "--bogus: unknown switch"},
        {"corvel-demodata", {"home", "many"}, 2, "STOCKS-PER-MARKET: not a whole number from 1 to 9999: many"},
        {"corvel-demodata", {"home", "5", "6"}, 2, "6: one argument too many"},
        {"corvel-demodata", {"/no/such/folder/home"}, 2, "HOME's parent: no such folder: /no/such/folder"},
        {"corvel-demodata", {"--other-markets", "/no/such/folder"}, 2, "HOME: no such folder: /no/such/folder"},
        {"corvel-demodata", {"--point-server", "/no/such/folder", "4000"}, 2, "HOME: no such folder: /no/such/folder"},
        {"corvel-demodata", {"--point-server", "."}, 2, "the PORT is missing"},
        {"corvel-demodata", {"--point-server", ".", "port"}, 2, "PORT: not a port from 1 to 65535: port"},
        {"corvel-demodata", {"home", "--auto-connect"}, 2, "--auto-connect goes with --point-server"},
        {"pyjcgen", {"--help"}, 0, "usage: pyjcgen"},
        {"pyjcgen", {"--bogus"}, 2, "--bogus: unknown switch"},
        {"pyjcgen", {"Unihan_Readings.txt"}, 2, "Unihan_Readings.txt: takes no arguments"},
    };
    const std::string scratch = testsupport::MakeScratchDir("tool-command-line");
    for (const Case& c : cases) {
        // The command line as one would type it, to tell in a failure message which row it was.
        std::string shown = c.program;
        for (const std::string& arg : c.args) shown += " " + arg;
        // The terminal is made only with the window half.
        if (!fs::exists(std::string(CORVEL_TOOLS_BIN_DIR) + "/" + c.program)) continue;
        const std::string work = scratch + "work/";
        // Cleared for each row, so that files left by one program are not charged to the next.
        fs::remove_all(work);
        fs::create_directories(work);
        const Outcome outcome = RunProgram(c.program, c.args, work, scratch);
        EXPECT_EQ(outcome.status, c.status) << shown << "\n" << outcome.err;
        // Help belongs on standard output and a refusal on standard error, so the text is looked
        // for only in the stream that goes with the expected status.
        EXPECT_NE((c.status == 0 ? outcome.out : outcome.err).find(c.says), std::string::npos)
            << shown << "\nout: " << outcome.out << "\nerr: " << outcome.err;
        // A refusal names the usage too; nothing is made in the working folder.
        if (c.status != 0) {
            EXPECT_NE(outcome.err.find("usage: "), std::string::npos) << shown;
        }
        EXPECT_TRUE(fs::is_empty(work)) << shown << " left files in its working folder";
    }
}

// The table's rules on their own: values joined or following, missing,
// given twice, a switch without a value given one.
TEST(ToolCommandLine, SwitchTableRules) {
    // A null value name marks a switch that takes no value; "N" is the name shown when the value
    // is missing.
    static const toolargs::Switch kSwitches[] = {{"--port", "N", ""}, {"--trace", nullptr, ""}};
    struct Case {
        std::vector<const char*> argv;
        const char* error;  // "" for none
        // port and plain are compared only in rows that expect no error.
        const char* port;
        size_t plain;
    } cases[] = {
        {{"t", "--port", "80", "a", "-"}, "", "80", 2},  // "-" alone is a plain argument
        {{"t", "--port=81", "--trace"}, "", "81", 0},
        {{"t", "--port"}, "--port: the value N is missing", "", 0},
        {{"t", "--port="}, "--port: the value N is missing", "", 0},
        {{"t", "--port", "--trace"}, "--port: the value N is missing", "", 0},
        {{"t", "--trace=1"}, "--trace: takes no value", "", 0},
        {{"t", "--port", "1", "--port", "2"}, "--port: given twice", "1", 0},
        {{"t", "-x"}, "-x: unknown switch", "", 0},
    };
    for (const Case& c : cases) {
        // Parse skips argv[0] as the program's name, so every row starts with a "t" that is not an
        // argument.
        const toolargs::Parsed args = toolargs::Parse(static_cast<int>(c.argv.size()), c.argv.data(), kSwitches);
        EXPECT_EQ(args.error, c.error) << c.argv[1];
        if (!*c.error) {
            EXPECT_EQ(args.Value("--port"), c.port) << c.argv[1];
            EXPECT_EQ(args.plain.size(), c.plain) << c.argv[1];
        }
    }
    // --help does not end the reading: the --trace after it is still parsed and help stays set.
    const char* help[] = {"t", "--help", "--trace"};
    EXPECT_TRUE(toolargs::Parse(3, help, kSwitches).help);
    // A switch and its value name are joined by a blank, and the help line appears although
    // kSwitches has no entry for it.
    const std::string usage = toolargs::Usage("usage: t", kSwitches);
    EXPECT_NE(usage.find("--port N"), std::string::npos);
    EXPECT_NE(usage.find("-h, --help"), std::string::npos);
}
