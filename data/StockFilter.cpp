/*
 * Answers the market search from two settings that their setters replace whole: the filter text
 * and the set of restricted types. One mutex guards both, and an atomic empty flag for each lets a
 * query return without locking while nothing is set.
 */
#include "data/StockFilter.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>


namespace {

std::mutex g_mutex;
std::string g_filterText;
std::atomic<bool> g_filterEmpty{true};
std::set<MarketType> g_restricted;
std::atomic<bool> g_restrictedEmpty{true};

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return u;
}

}  // namespace

bool IsErrorCodeFiltered(MarketType type, const char* code) {
    if (type == 0 || g_filterEmpty.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_filterText.find("ERRORFILTER") != std::string::npos) return true;
    char hex[8];
    std::snprintf(hex, sizeof(hex), "%04X", static_cast<unsigned>(type));
    // The closing bar keeps a whole-market entry apart from a code entry: type 0x12 looks for
    // "|0012|", which "|0012-600000|" does not contain.
    if (g_filterText.find(std::string("|") + hex + "|") != std::string::npos) return true;
    if (code && *code) {
        std::string pair = std::string("|") + hex + "-" + Upper(code) + "|";
        if (g_filterText.find(pair) != std::string::npos) return true;
    }
    return false;
}

void SetErrorCodeFilterText(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_filterText = text;
    g_filterEmpty.store(text.empty(), std::memory_order_release);
}

bool IsMarketInRightsMap(MarketType type) {
    if (type == 0 || g_restrictedEmpty.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_restricted.count(type) != 0;
}

void SetRestrictedMarkets(const std::vector<MarketType>& types) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_restricted = std::set<MarketType>(types.begin(), types.end());
    // Dropped before the flag is computed, so a list holding only type 0 counts as empty.
    g_restricted.erase(0);
    g_restrictedEmpty.store(g_restricted.empty(), std::memory_order_release);
}
