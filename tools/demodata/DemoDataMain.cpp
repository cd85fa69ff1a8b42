// corvel-demodata HOME [STOCKS]: makes the demo program folder in HOME.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "platform/GbkText.h"
#include "tools/demodata/DemoDataMaker.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: corvel-demodata HOME [STOCKS-PER-MARKET]\n");
        return 2;
    }
    std::string home = argv[1];
    if (home.empty() || home.back() != '/') home += '/';
    demodata::DemoOptions options;
    if (argc > 2) options.stocksPerMarket = std::max(1, std::min(900, std::atoi(argv[2])));
    std::string report;
    const demodata::DemoResult result = demodata::MakeDemoFolder(home, options, &report);
    std::printf("%s", gbk::ToUtf8(report).c_str());
    return result == demodata::DemoResult::Failed ? 1 : 0;
}
