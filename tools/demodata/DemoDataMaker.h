// Makes a demo program folder: two markets of made-up stocks with three
// years of day bars, the last days' minute bars and today's snapshot,
// written through the store's own code. Deterministic: the same options
// give the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace demodata {

constexpr int kMakerVersion = 19;

// The most stocks a market may hold: codes 600000-609998 and 000001-009999,
// and the market's stock count stays within its 16-bit field.
constexpr int kMaxStocksPerMarket = 9999;

struct DemoOptions {
    uint64_t seed = 20241231;
    int32_t date = 20241231;  // a Tuesday
    int stocksPerMarket = 150;  // 1 to kMaxStocksPerMarket
    int dayCount = 783;       // weekdays of three years
    int minuteDays = 5;
};

enum class DemoResult { Made, LeftAlone, Failed };

// Makes the demo data in home (a folder path ending in '/') unless it holds
// market data already: demo data of this version or the user's own data are
// left alone, demo data of an older version is renamed aside first.
DemoResult MakeDemoFolder(const std::string& home, const DemoOptions& options, std::string* report);

// Adds a small Hong Kong market, a futures market and a foreign-exchange
// market (a few codes each, with bars and today's quote) to a demo folder
// that MakeDemoFolder made, and their tabs on the board; the stock markets'
// data stay as they are. False without a demo folder or when a market
// could not be written.
bool AddDemoOtherMarkets(const std::string& home, const DemoOptions& options, std::string* report);

}  // namespace demodata
