// corvel-demodata HOME [STOCKS]: makes the demo program folder in HOME.
// corvel-demodata --point-server HOME PORT [--auto-connect] [--info-server]:
// points the folder's quote-server entry at the loopback server listening
// on PORT; with --auto-connect the folder connects by itself at start, with
// --info-server its information link goes to the same server.
// corvel-demodata --other-markets HOME: adds the Hong Kong, futures and
// foreign-exchange demo markets to the demo folder in HOME.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "platform/GbkText.h"
#include "tools/demodata/DemoDataMaker.h"
#include "tools/demodata/DemoShippedPages.h"
#include "tools/demodata/DemoServerEntry.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: corvel-demodata HOME [STOCKS-PER-MARKET]\n");
        return 2;
    }
    if (std::string(argv[1]) == "--point-server") {
        bool autoConnect = false, infoServer = false, known = argc >= 4;
        for (int i = 4; i < argc && known; ++i) {
            const std::string option = argv[i];
            if (option == "--auto-connect") autoConnect = true;
            else if (option == "--info-server") infoServer = true;
            else known = false;
        }
        if (!known) {
            std::fprintf(stderr, "usage: corvel-demodata --point-server HOME PORT [--auto-connect] [--info-server]\n");
            return 2;
        }
        std::string home = argv[2];
        if (home.empty() || home.back() != '/') home += '/';
        const int port = std::atoi(argv[3]);
        if (port < 1 || port > 65535 || !demodata::PointDemoServerEntry(home, static_cast<uint16_t>(port))) {
            std::fprintf(stderr, "corvel-demodata: no quote server entry to point in %s\n", home.c_str());
            return 1;
        }
        if (infoServer && !demodata::PointDemoInfoServer(home, static_cast<uint16_t>(port))) {
            std::fprintf(stderr, "corvel-demodata: cannot add the information server entry in %s\n", home.c_str());
            return 1;
        }
        if (autoConnect && !demodata::SetDemoAutoConnect(home)) {
            std::fprintf(stderr, "corvel-demodata: cannot set automatic connection in %s\n", home.c_str());
            return 1;
        }
        return 0;
    }
    if (std::string(argv[1]) == "--other-markets") {
        if (argc != 3) {
            std::fprintf(stderr, "usage: corvel-demodata --other-markets HOME\n");
            return 2;
        }
        std::string home = argv[2];
        if (home.empty() || home.back() != '/') home += '/';
        std::string report;
        const bool added = demodata::AddDemoOtherMarkets(home, demodata::DemoOptions{}, &report);
        std::printf("%s", gbk::ToUtf8(report).c_str());
        return added ? 0 : 1;
    }
    std::string home = argv[1];
    if (home.empty() || home.back() != '/') home += '/';
    demodata::DemoOptions options;
    if (argc > 2) options.stocksPerMarket = std::max(1, std::min(900, std::atoi(argv[2])));
    std::string report;
    const demodata::DemoResult result = demodata::MakeDemoFolder(home, options, &report);
    std::printf("%s", gbk::ToUtf8(report).c_str());
    // A folder made before keeps its list up to date (a made one has it).
    if (result == demodata::DemoResult::LeftAlone && demodata::WriteShippedPageList(home) < 0)
        std::fprintf(stderr, "corvel-demodata: cannot write the list of shipped pages\n");
    return result == demodata::DemoResult::Failed ? 1 : 0;
}
