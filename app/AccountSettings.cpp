/*
 * Splits account text into name=value pairs held in a map, and keeps the one shared map that
 * GetAccountSettings hands out by reference.
 */
#include "app/AccountSettings.h"

#include <string_view>

// The record is not cleared first, so names from an earlier call stay unless this text replaces
// them.
int ParseAccountSettings(const char* text, AccountSettings* record) {
    if (!record || !text) return 0;
    int stored = 0;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t bar = rest.find('|');
        const std::string_view piece = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        const size_t equals = piece.find('=');
        if (equals == std::string_view::npos || equals == 0) continue;
        (*record)[std::string(piece.substr(0, equals))] = std::string(piece.substr(equals + 1));
        // Counts assignments, not distinct names: "a=1|a=2" returns 2 and leaves one entry, a=2.
        ++stored;
    }
    return stored;
}

AccountSettings& GetAccountSettings() {
    static AccountSettings settings;
    return settings;
}
