// Readers of block member files ("Block\<name>.blk"): the current layout is
// a 32-bit marker 888 followed by 8-byte stock codes. Files of the old
// layout (16-bit marker 165, then 12-byte records whose bytes 2-7 hold the
// code characters) are converted: when every record's code is known to the
// market tables the file is rewritten in the current layout (atomic
// replace); otherwise it is read in memory and left as it is, so a block
// read before the code tables load is never emptied. Other layouts (1974,
// "SELF") read as 0 and are not touched. Every failure answers 0.
#pragma once

#include <string_view>
#include <vector>

#include "app/GlobalMemoryBuffer.h"
#include "app/StockCode.h"
#include "platform/CString.h"

struct StockInfo;

constexpr int32_t kBlockFileMarker = 888;

CString BlockMemberFilePath(const char* blockName);
// The codes of a file image of the current layout; false for another layout.
bool ParseBlockMemberCodes(std::string_view bytes, std::vector<StockCode>& codes);

// The block's codes (8 bytes each) into buffer; their number.
int ReadBlockFileCodes(GlobalMemoryBuffer& buffer, const char* blockName);
// The member stocks the market tables know, appended to list (may be null);
// their number.
int LoadBlockStocks(std::vector<StockInfo*>* list, const char* blockName);
// membership false: like LoadBlockStocks, also filling names and code texts
// (each may be null); a code the tables do not know adds its code text and
// counts too. membership true: 1 when code (non-null) is a member, else 0.
int QueryBlockFile(std::vector<StockInfo*>* list, const char* blockName, bool membership, const StockCode* code,
                   std::vector<CString>* names, std::vector<CString>* codeTexts);
