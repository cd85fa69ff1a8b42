// corvel-quoteserver: the loopback quote server as a program. Listens on
// 127.0.0.1 (the port given with --port, else a free one), prints the port
// and serves until its standard input closes.
//
// With --home DIR it answers from a private copy of that program folder
// through the data store's own answer code; without it, from the built-in
// table of two markets. The folder's market moves (MarketSimulator.h):
// --seed picks the market's course, --clock the simulated time at start
// (default: the local time), --speed the simulated seconds per real second
// (0: the market stands still); --opened the time the day began trading,
// played through to --clock before the server listens (a terminal started
// at noon finds the morning traded). The market trades the next trading day
// after the folder's last stored day, so the terminal appends a live day
// and keeps every stored one. A server stopped and started again on that
// day (the terminal keeps the day's tables) resumes it at the second it
// stopped: it keeps its state beside the folder (ServerState.h) and replays
// the day with the same seed. With --user-server every login is followed
// by the user server's login (login kind 2059), which shows the trading
// bar where the terminal's settings ask for it. Lines of standard input can drop the links
// or make the next answer misbehave (RunCommand). With --hostile SEED, after
// each normal login a seeded share of the answers (--hostile-percent, default
// 20) goes out damaged: cut, with lying counts, random bytes or wild prices,
// followed by an unasked file answer, flooded, or cut midway by a close;
// --hostile-only NAME gives every damaged answer that one fault (flood, cut,
// lying-count, random-bytes, wild-prices, unasked-file, close-midway).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <iostream>
#include <string>
#include <vector>

#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "platform/FileSystem.h"
#include "platform/SessionEnd.h"
#include "tools/args/ToolArguments.h"
#include "tools/quoteserver/DeliveredFilePush.h"
#include "tools/quoteserver/FolderStore.h"
#include "tools/quoteserver/MarketSimulator.h"
#include "tools/quoteserver/QuoteServer.h"
#include "tools/quoteserver/ServerState.h"

namespace {

struct Arguments {
    uint16_t port = 0;
    std::string home;
    uint64_t seed = 1;
    double speed = 1.0;
    int clock = -1;  // seconds of the day; -1: the local time now
    int opened = -1;  // seconds of the day the market began trading; -1: at the clock
    bool trace = false;
    bool userServer = false;
    uint64_t hostileSeed = 0;
    int hostilePercent = 20;
    quoteserver::HostileFault hostileOnly = quoteserver::HostileFault::None;
};

const toolargs::Switch kSwitches[] = {
    {"--home", "DIR", "answer from a private copy of the program folder DIR"},
    {"--seed", "S", "with --home: the market's course (0 to 2147483647, default 1)"},
    {"--speed", "X", "with --home: simulated seconds per real second (0 to 3600, default 1)"},
    {"--clock", "HH:MM", "with --home: the simulated time at start (default: the local time)"},
    {"--opened", "HH:MM", "with --home and --clock: the day traded from this time up to the clock before serving"},
    {"--port", "N", "listen on 127.0.0.1:N (default: a free port)"},
    {"--user-server", nullptr, "follow every login by the user server's login"},
    {"--hostile", "SEED", "damage a seeded share of the answers after each login"},
    {"--hostile-percent", "P", "with --hostile: the share damaged (0 to 100, default 20)"},
    {"--hostile-only", "FAULT", "with --hostile: only this fault (flood, cut, lying-count, random-bytes, wild-prices, unasked-file, close-midway)"},
    {"--trace", nullptr, "log every packet on standard error"},
};

const char kSynopsis[] =
    "usage: corvel-quoteserver [--home DIR [--seed S] [--speed X] [--clock HH:MM [--opened HH:MM]]] [--port N] [--user-server]\n"
    "                          [--hostile SEED [--hostile-percent P] [--hostile-only FAULT]] [--trace]\n"
    "Serves until its standard input closes; lines of standard input drop the links or make the next answer misbehave.\n";

// A number switch within its range, into out; refuses args otherwise.
template <typename T>
void TakeNumber(toolargs::Parsed& args, const char* name, long low, long high, T& out) {
    if (!args.Has(name)) return;
    long number = 0;
    if (!toolargs::ParseNumber(args.Value(name), low, high, number))
        args.Refuse(std::string(name) + ": not a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                    ": " + args.Value(name));
    else out = static_cast<T>(number);
}

toolargs::Parsed Parse(int argc, char** argv, Arguments& out) {
    toolargs::Parsed args = toolargs::Parse(argc, argv, kSwitches);
    if (!args.error.empty()) return args;
    if (!args.plain.empty()) args.Refuse(args.plain[0] + ": takes no plain arguments");
    TakeNumber(args, "--port", 0, 65535, out.port);
    TakeNumber(args, "--seed", 0, 2147483647L, out.seed);
    TakeNumber(args, "--hostile", 1, 2147483647L, out.hostileSeed);
    TakeNumber(args, "--hostile-percent", 0, 100, out.hostilePercent);
    out.trace = args.Has("--trace");
    out.userServer = args.Has("--user-server");
    out.home = args.Value("--home");
    if (!out.home.empty()) toolargs::RequireFolder(args, "--home", out.home);
    if (args.Has("--hostile-only")) {
        out.hostileOnly = quoteserver::HostileFaultOfName(args.Value("--hostile-only").c_str());
        if (out.hostileOnly == quoteserver::HostileFault::None)
            args.Refuse("--hostile-only: no such fault: " + args.Value("--hostile-only"));
    }
    if (args.Has("--speed")) {
        const std::string text = args.Value("--speed");
        char* end = nullptr;
        out.speed = std::strtod(text.c_str(), &end);
        if (*end || !(out.speed >= 0 && out.speed <= 3600)) args.Refuse("--speed: not a number from 0 to 3600: " + text);
    }
    if (args.Has("--clock")) {
        out.clock = quoteserver::ParseClock(args.Value("--clock").c_str());
        if (out.clock < 0) args.Refuse("--clock: not a time HH:MM: " + args.Value("--clock"));
    }
    if (args.Has("--opened")) {
        out.opened = quoteserver::ParseClock(args.Value("--opened").c_str());
        if (out.opened < 0) args.Refuse("--opened: not a time HH:MM: " + args.Value("--opened"));
        else if (out.clock < out.opened) args.Refuse("--opened: needs a --clock at or after it");
    }
    return args;
}

// A line of standard input: "drop" closes every link; "commentary" pushes
// two entries of real-time commentary to every client, "message" a server
// message ("测试消息"), "infotree" the information tree's notice (3332, upon
// which clients ask for their service list); "publishing KEY" the columns
// and departments to the publishing window of that key (hexadecimal);
// "infoitem TITLE" a pushed information item of that title; "deliver
// NAME PATH" the file PATH as an unasked delivered file, "answer PATH" the
// file PATH as a whole unasked answer (DeliveredFilePush.h);
// "fault NAME" makes
// the next answer or push misbehave (bad-magic, over-cap, unknown-kind,
// truncate, corrupt-zlib, lying-size, count-30000).
void RunCommand(QuoteServer& server, const std::string& line) {
    static const std::pair<const char*, NextFault> kFaults[] = {
        {"bad-magic", NextFault::BadMagic},         {"over-cap", NextFault::OverCapLength},
        {"unknown-kind", NextFault::UnknownKind},   {"truncate", NextFault::TruncateAndClose},
        {"corrupt-zlib", NextFault::CorruptZlib},   {"lying-size", NextFault::LyingUnpacked},
        {"count-30000", NextFault::CountBeyondRecords},
    };
    if (line == "drop") {
        server.DropNow();
        return;
    }
    if (line == "commentary") {
        server.Push(BuildDemoCommentaryPush());
        return;
    }
    if (line == "infotree") {
        server.Push(BuildInfoTreeNotice());
        return;
    }
    if (line == "message") {
        server.Push(BuildMessageNotice("测试消息"));
        return;
    }
    if (line.rfind("infoitem ", 0) == 0) {
        server.Push(BuildPushedInfoItem(line.substr(9)));
        return;
    }
    if (line.rfind("publishing ", 0) == 0) {
        // The columns and departments for the publishing window of that
        // key (hexadecimal), which asks for none itself.
        char* end = nullptr;
        const unsigned long key = std::strtoul(line.c_str() + 11, &end, 16);
        if (end != line.c_str() + 11 && !*end && key <= 0xFFFFFFFFul) {
            for (const std::string& text : quoteserver::PublishedItems::ColumnTexts(static_cast<uint32_t>(key)))
                server.Push(text);
            return;
        }
    }
    if (const std::string delivery = BuildDeliveryForLine(line); !delivery.empty()) {
        server.Push(delivery);
        return;
    }
    if (line.rfind("fault ", 0) == 0) {
        for (const auto& [name, fault] : kFaults)
            if (line.substr(6) == name) {
                server.SetNextFault(fault);
                return;
            }
    }
    if (!line.empty()) std::fprintf(stderr, "corvel-quoteserver: unknown command: %s\n", line.c_str());
}

int LocalSecondOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

std::string ScratchRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// A day this server opened and stopped (the state naming the day the
// markets trade now, and the seed) goes on from the second it stopped,
// whether or not a terminal kept that day's tables in the folder before the
// stop; otherwise the day starts at the simulator's clock, or, with opened,
// is traded from then up to the clock.
void ResumeTheDay(quoteserver::MarketSimulator& simulator, const std::string& statePath,
                  quoteserver::ServerState& state, int opened) {
    quoteserver::ServerState stored;
    std::string error;
    const bool read = quoteserver::ReadServerState(statePath, stored, &error);
    if (!read && !error.empty() && files::Exists(statePath))
        std::fprintf(stderr, "corvel-quoteserver: %s not taken: %s\n", statePath.c_str(), error.c_str());
    if (read && stored.date == state.date && stored.seed == state.seed) {
        simulator.ResumeAt(stored.startSecond, stored.second);
        state.startSecond = stored.startSecond;
        std::fprintf(stderr, "corvel-quoteserver: resumed at %02d:%02d:%02d\n", stored.second / 3600,
                     stored.second / 60 % 60, stored.second % 60);
        return;
    }
    if (opened >= 0) {
        const int clock = simulator.Second();
        simulator.ResumeAt(opened, clock);
        state.startSecond = opened;
        return;
    }
    state.startSecond = simulator.Second();
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    const toolargs::Parsed parsed = Parse(argc, argv, args);
    if (const int exit = toolargs::Answer(parsed, toolargs::Usage(kSynopsis, kSwitches)); exit >= 0) return exit;
    QuoteServerOptions options;
    options.compressEvery = 10;
    options.trace = args.trace;
    options.userServerLogin = args.userServer;
    options.hostileSeed = args.hostileSeed;
    options.hostilePercent = args.hostilePercent;
    options.hostileOnly = args.hostileOnly;
    std::string copy;
    std::unique_ptr<quoteserver::MarketSimulator> simulator;
    std::string statePath;
    quoteserver::ServerState state;
    // Where the day stood when the server ends (StoreLock is not taken:
    // the push thread has stopped).
    auto keepState = [&] {
        if (!simulator || state.date <= 0) return;
        state.second = std::max(simulator->Second(), state.startSecond);
        if (!quoteserver::WriteServerState(statePath, state))
            std::fprintf(stderr, "corvel-quoteserver: cannot write %s\n", statePath.c_str());
    };
    if (!args.home.empty()) {
        std::string error;
        copy = quoteserver::CopyFolderAside(args.home, ScratchRoot(), error);
        if (copy.empty() || !quoteserver::LoadFolderStore(copy, error)) {
            if (!copy.empty()) files::DeleteTree(copy);
            std::fprintf(stderr, "corvel-quoteserver: %s\n", error.c_str());
            return 1;
        }
        options.fromStore = true;
        statePath = quoteserver::StateFileOf(args.home);
        state.seed = args.seed;
        quoteserver::SimulatorOptions market;
        market.seed = args.seed;
        market.startSecond = args.clock >= 0 ? args.clock : LocalSecondOfDay();
        market.nextTradingDay = true;
        simulator = std::make_unique<quoteserver::MarketSimulator>(market);
        {
            std::lock_guard<std::recursive_mutex> g(quoteserver::StoreLock());
            simulator->Load();
            // The day the markets trade (a restart names the same one).
            if (const std::vector<uint16_t> types = quoteserver::FolderMarketTypes(); !types.empty())
                if (const MarketInfo* first = GetMarketInfo(types.front())) {
                    state.date = first->Head().m_lDate;
                    std::fprintf(stderr, "corvel-quoteserver: trading day %d\n", state.date);
                }
            ResumeTheDay(*simulator, statePath, state, args.opened);
        }
        options.simulator = simulator.get();
        options.speed = args.speed;
    }
    int result = 0;
    {
        QuoteServer server(options);
        const uint16_t listening = server.Start(args.port);
        if (!listening) {
            std::fprintf(stderr, "corvel-quoteserver: cannot listen on 127.0.0.1:%u\n", args.port);
            result = 1;
        } else {
            // SIGTERM, SIGINT and SIGHUP end the server as the end of its
            // input does: its private copy of the folder goes too.
            sessionend::Install([&server, &copy, &keepState] {
                server.Stop();
                keepState();
                if (!copy.empty()) {
                    CloseAllFenFiles();
                    files::DeleteTree(copy);
                }
                std::_Exit(0);
            });
            std::printf("listening on 127.0.0.1:%u\n", listening);
            std::fflush(stdout);
            std::string line;
            while (std::getline(std::cin, line)) RunCommand(server, line);
            server.Stop();
            keepState();
        }
    }
    if (!copy.empty()) {
        CloseAllFenFiles();
        files::DeleteTree(copy);
    }
    return result;
}
