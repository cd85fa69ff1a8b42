// corvel-quoteserver: the loopback quote server as a program. Listens on
// 127.0.0.1 (the port given with --port, else a free one), prints the port
// and serves until its standard input closes.
//
// With --home DIR it answers from a private copy of that program folder
// through the data store's own answer code; without it, from the built-in
// table of two markets. The folder's market moves (MarketSimulator.h):
// --seed picks the market's course, --clock the simulated time at start
// (default: the local time), --speed the simulated seconds per real second
// (0: the market stands still). The market trades the next trading day
// after the folder's last stored day, so the terminal appends a live day
// and keeps every stored one. With --user-server every login is followed
// by the user server's login (login kind 2059), which shows the trading
// bar where the terminal's settings ask for it. Lines of standard input can drop the links
// or make the next answer misbehave (RunCommand). With --hostile SEED, after
// each normal login a seeded share of the answers (--hostile-percent, default
// 20) goes out damaged: cut, with lying counts, random bytes or wild prices,
// followed by an unasked file answer, flooded, or cut midway by a close;
// --hostile-only NAME gives every damaged answer that one fault (flood, cut,
// lying-count, random-bytes, wild-prices, unasked-file, close-midway).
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
#include "tools/quoteserver/DeliveredFilePush.h"
#include "tools/quoteserver/FolderStore.h"
#include "tools/quoteserver/MarketSimulator.h"
#include "tools/quoteserver/QuoteServer.h"

namespace {

struct Arguments {
    uint16_t port = 0;
    std::string home;
    uint64_t seed = 1;
    double speed = 1.0;
    int clock = -1;  // seconds of the day; -1: the local time now
    bool trace = false;
    bool userServer = false;
    uint64_t hostileSeed = 0;
    int hostilePercent = 20;
    quoteserver::HostileFault hostileOnly = quoteserver::HostileFault::None;
};

bool ParseNumber(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < low || value > high) return false;
    out = value;
    return true;
}

bool Parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (std::strcmp(argv[i], "--port") == 0 && hasValue && ParseNumber(argv[i + 1], 0, 65535, number)) {
            args.port = static_cast<uint16_t>(number);
            ++i;
        } else if (std::strcmp(argv[i], "--trace") == 0) {
            args.trace = true;
        } else if (std::strcmp(argv[i], "--user-server") == 0) {
            args.userServer = true;
        } else if (std::strcmp(argv[i], "--home") == 0 && hasValue) {
            args.home = argv[++i];
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue && ParseNumber(argv[i + 1], 0, 2147483647L, number)) {
            args.seed = static_cast<uint64_t>(number);
            ++i;
        } else if (std::strcmp(argv[i], "--hostile") == 0 && hasValue &&
                   ParseNumber(argv[i + 1], 1, 2147483647L, number)) {
            args.hostileSeed = static_cast<uint64_t>(number);
            ++i;
        } else if (std::strcmp(argv[i], "--hostile-percent") == 0 && hasValue &&
                   ParseNumber(argv[i + 1], 0, 100, number)) {
            args.hostilePercent = static_cast<int>(number);
            ++i;
        } else if (std::strcmp(argv[i], "--hostile-only") == 0 && hasValue) {
            args.hostileOnly = quoteserver::HostileFaultOfName(argv[++i]);
            if (args.hostileOnly == quoteserver::HostileFault::None) return false;
        } else if (std::strcmp(argv[i], "--speed") == 0 && hasValue) {
            char* end = nullptr;
            args.speed = std::strtod(argv[++i], &end);
            if (!*argv[i] || *end || !(args.speed >= 0 && args.speed <= 3600)) return false;
        } else if (std::strcmp(argv[i], "--clock") == 0 && hasValue) {
            args.clock = quoteserver::ParseClock(argv[++i]);
            if (args.clock < 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

// A line of standard input: "drop" closes every link; "commentary" pushes
// two entries of real-time commentary to every client, "message" a server
// message ("测试消息"), "infotree" the information tree's notice (3332, upon
// which clients ask for their service list); "publishing KEY" the columns
// and departments to the publishing window of that key (hexadecimal);
// "infoitem TITLE" a pushed information item of that title; "deliver
// NAME PATH" the file PATH as an unasked delivered file (DeliveredFilePush.h);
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

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!Parse(argc, argv, args)) {
        std::fprintf(stderr,
                     "usage: corvel-quoteserver [--home DIR [--seed S] [--speed X] [--clock HH:MM]] [--port N] [--user-server]\n"
                     "                          [--hostile SEED [--hostile-percent P] [--hostile-only FAULT]] [--trace]\n");
        return 2;
    }
    QuoteServerOptions options;
    options.compressEvery = 10;
    options.trace = args.trace;
    options.userServerLogin = args.userServer;
    options.hostileSeed = args.hostileSeed;
    options.hostilePercent = args.hostilePercent;
    options.hostileOnly = args.hostileOnly;
    std::string copy;
    std::unique_ptr<quoteserver::MarketSimulator> simulator;
    if (!args.home.empty()) {
        std::string error;
        copy = quoteserver::CopyFolderAside(args.home, ScratchRoot(), error);
        if (copy.empty() || !quoteserver::LoadFolderStore(copy, error)) {
            if (!copy.empty()) files::DeleteTree(copy);
            std::fprintf(stderr, "corvel-quoteserver: %s\n", error.c_str());
            return 1;
        }
        options.fromStore = true;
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
                if (const MarketInfo* first = GetMarketInfo(types.front()))
                    std::fprintf(stderr, "corvel-quoteserver: trading day %d\n", first->Head().m_lDate);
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
            sessionend::Install([&server, &copy] {
                server.Stop();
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
        }
    }
    if (!copy.empty()) {
        CloseAllFenFiles();
        files::DeleteTree(copy);
    }
    return result;
}
