// The market categories a report tab can show: the kinds of the loaded code
// tables that have a name, at least one stock and a category id, in market
// order, then kinds 30 to 35 of market 0x1140.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"

struct TabCategory {
    CString name;  // trimmed
    uint16_t type;  // the kind's market type
};

std::vector<TabCategory> ListTabCategories();
// The trimmed name of the kind of a market type; empty when the market or
// the kind is missing.
CString TabCategoryName(uint16_t type);
