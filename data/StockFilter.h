// Market and code filters that the market search consults: the stock
// filter text (codes and markets hidden from typed searches) and the map of
// markets restricted by the user's rights. Small stand-ins kept here until
// the environment code owns these settings; the settings are filled from the
// server's configuration.
#pragma once

#include <string>
#include <vector>

#include "data/MarketType.h"

// TRUE when a typed search of code in the market type must be hidden: the
// filter text contains "ERRORFILTER", or "|TTTT|" (the type's four upper-case
// hexadecimal digits), or, for a non-empty code, "|TTTT-CODE|" with the code
// in upper case. Type 0 is never filtered.
bool IsErrorCodeFiltered(MarketType type, const char* code);
void SetErrorCodeFilterText(const std::string& text);

// TRUE when the type is one of the restricted markets; type 0 never is.
bool IsMarketInRightsMap(MarketType type);
void SetRestrictedMarkets(const std::vector<MarketType>& types);
