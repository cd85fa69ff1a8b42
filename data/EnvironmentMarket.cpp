#include "data/EnvironmentMarket.h"

namespace {

CEnvironmentMarket& Market() {
    static CEnvironmentMarket market;
    return market;
}

[[maybe_unused]] const bool g_marketInstalled = (SetEnvironmentMarket(&Market()), true);

}  // namespace

// Keeps this file's object, and so the installation above, in every program
// linking the folder: the environment's callers never name it.
extern "C" {
int corvel_environment_market_anchor = 0;
}
