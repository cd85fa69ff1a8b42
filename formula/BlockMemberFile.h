// The members of a block as its ".blk" file in the Block folder lists them
// (a 32-bit marker 888, then 8-byte stock codes), for the formula functions
// that average finance data over a block, in any layout the block reader
// knows.
#pragma once

#include <vector>

#include "app/StockCode.h"

// Without a code to test: appends the block's member codes to codes and
// returns their number. With a code: TRUE when it is a member (a code of
// market type 0 matches by its code text in any letter case, another by all
// eight bytes). 0 for a missing, empty or unknown file or an empty name.
int LoadBlockFile(const char* blockName, std::vector<StockCode>* codes, const StockCode* test);
