// corvel-demodata HOME [STOCKS]: makes the demo program folder in HOME.
// corvel-demodata --point-server HOME PORT [--auto-connect] [--info-server]:
// points the folder's quote-server entry at the loopback server listening
// on PORT; with --auto-connect the folder connects by itself at start, with
// --info-server its information link goes to the same server.
// corvel-demodata --other-markets HOME: adds the Hong Kong, futures and
// foreign-exchange demo markets to the demo folder in HOME.
#include <cstdio>
#include <string>

#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "tools/args/ToolArguments.h"
#include "tools/demodata/DemoDataMaker.h"
#include "tools/demodata/DemoShippedPages.h"
#include "tools/demodata/DemoServerEntry.h"

namespace {

const toolargs::Switch kSwitches[] = {
    {"--point-server", nullptr, "point the demo folder HOME at the quote server on PORT"},
    {"--auto-connect", nullptr, "with --point-server: connect by itself at start"},
    {"--info-server", nullptr, "with --point-server: the information link goes to the same server"},
    {"--other-markets", nullptr, "add the Hong Kong, futures and foreign-exchange markets to HOME"},
};

const char kSynopsis[] =
    "usage: corvel-demodata HOME [STOCKS-PER-MARKET]    make the demo program folder in HOME\n"
    "       corvel-demodata --point-server HOME PORT [--auto-connect] [--info-server]\n"
    "       corvel-demodata --other-markets HOME\n"
    "HOME is an existing folder, or a new one inside an existing folder when it is made;\n"
    "STOCKS-PER-MARKET is a whole number from 1 to 9999 (default 150).\n";

std::string AsFolder(std::string home) {
    if (home.empty() || home.back() != '/') home += '/';
    return home;
}

// The checks every mode shares beyond the table: how many plain arguments
// it takes, which switches go with it, and that its folder is there.
void CheckMode(toolargs::Parsed& args) {
    if (args.help || !args.error.empty()) return;
    const bool point = args.Has("--point-server"), other = args.Has("--other-markets");
    if (point && other) args.Refuse("--point-server and --other-markets go alone");
    if (!point && (args.Has("--auto-connect") || args.Has("--info-server")))
        args.Refuse((args.Has("--auto-connect") ? "--auto-connect" : "--info-server") + std::string(" goes with --point-server"));
    const size_t least = point ? 2 : 1, most = point ? 2 : other ? 1 : 2;
    if (args.plain.size() < least) args.Refuse(point && args.plain.size() == 1 ? "the PORT is missing" : "the folder HOME is missing");
    if (args.plain.size() > most) args.Refuse(args.plain[most] + ": one argument too many");
    if (!args.error.empty()) return;
    long number = 0;
    if (point && !toolargs::ParseNumber(args.plain[1], 1, 65535, number))
        args.Refuse("PORT: not a port from 1 to 65535: " + args.plain[1]);
    if (!point && !other && args.plain.size() > 1 && !toolargs::ParseNumber(args.plain[1], 1, demodata::kMaxStocksPerMarket, number))
        args.Refuse("STOCKS-PER-MARKET: not a whole number from 1 to " + std::to_string(demodata::kMaxStocksPerMarket) +
                    ": " + args.plain[1]);
    const std::string home = args.plain[0];
    if (point || other) {
        toolargs::RequireFolder(args, "HOME", home);
    } else if (!files::IsFolder(home)) {
        // A new folder is made, but only inside one that is there.
        std::string trimmed = home;
        while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
        const size_t slash = trimmed.rfind('/');
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
        if (files::Exists(home)) args.Refuse("HOME: not a folder: " + home);
        else toolargs::RequireFolder(args, "HOME's parent", parent);
    }
}

int PointServer(const toolargs::Parsed& args) {
    const std::string home = AsFolder(args.plain[0]);
    long port = 0;
    toolargs::ParseNumber(args.plain[1], 1, 65535, port);  // checked by CheckMode
    if (!demodata::PointDemoServerEntry(home, static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "corvel-demodata: no quote server entry to point in %s\n", home.c_str());
        return 1;
    }
    if (args.Has("--info-server") && !demodata::PointDemoInfoServer(home, static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "corvel-demodata: cannot add the information server entry in %s\n", home.c_str());
        return 1;
    }
    if (args.Has("--auto-connect") && !demodata::SetDemoAutoConnect(home)) {
        std::fprintf(stderr, "corvel-demodata: cannot set automatic connection in %s\n", home.c_str());
        return 1;
    }
    return 0;
}

int OtherMarkets(const toolargs::Parsed& args) {
    std::string report;
    const bool added = demodata::AddDemoOtherMarkets(AsFolder(args.plain[0]), demodata::DemoOptions{}, &report);
    std::printf("%s", gbk::ToUtf8(report).c_str());
    return added ? 0 : 1;
}

int MakeFolder(const toolargs::Parsed& args) {
    demodata::DemoOptions options;
    if (args.plain.size() > 1) {
        long stocks = 0;
        toolargs::ParseNumber(args.plain[1], 1, demodata::kMaxStocksPerMarket, stocks);  // checked by CheckMode
        options.stocksPerMarket = static_cast<int>(stocks);
    }
    const std::string home = AsFolder(args.plain[0]);
    if (!files::IsFolder(home) && !files::CreateFolder(home)) {
        std::fprintf(stderr, "corvel-demodata: cannot make the folder %s\n", home.c_str());
        return 1;
    }
    std::string report;
    const demodata::DemoResult result = demodata::MakeDemoFolder(home, options, &report);
    std::printf("%s", gbk::ToUtf8(report).c_str());
    // A folder made before keeps its list up to date (a made one has it).
    if (result == demodata::DemoResult::LeftAlone && demodata::WriteShippedPageList(home) < 0)
        std::fprintf(stderr, "corvel-demodata: cannot write the list of shipped pages\n");
    return result == demodata::DemoResult::Failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    toolargs::Parsed args = toolargs::Parse(argc, argv, kSwitches);
    CheckMode(args);
    if (const int exit = toolargs::Answer(args, toolargs::Usage(kSynopsis, kSwitches)); exit >= 0) return exit;
    if (args.Has("--point-server")) return PointServer(args);
    if (args.Has("--other-markets")) return OtherMarkets(args);
    return MakeFolder(args);
}
